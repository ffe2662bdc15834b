#include "toolkit/bitmap_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace tk {
namespace {

constexpr qint64 kFileHeaderBytes = 14;
constexpr quint32 kCoreHeaderBytes = 12;  // OS/2 1.x header with 16-bit sizes
constexpr quint32 kCompressionNone = 0;
constexpr quint32 kCompressionRle8 = 1;
constexpr quint32 kCompressionRle4 = 2;
constexpr quint32 kCompressionBitfields = 3;
constexpr quint32 kMasksInsideHeaderBytes = 108;  // V4 and later headers hold the bit masks
// The start of a file that readSaneHeader reads: the file header and a 40-byte info header.
constexpr qint64 kHeadBytes = kFileHeaderBytes + 40;

quint32 readLe(const QByteArray& bytes, qint64 at, int width) {
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

// Whether the run-length stream from `at` reaches its last row. Qt decodes a stream that
// ends early into an image of full size, the rows it never reached at palette entry 0, so a
// sheet cut short would load as if whole. An end-of-bitmap code ends the stream where it
// stands (the rest is left at the background on purpose); without one, the data must reach
// the end of the last row.
bool runLengthStreamIsComplete(const QByteArray& bytes, qint64 at, qint64 width, qint64 height,
                               bool fourBit) {
    const qint64 end = bytes.size();
    auto byte = [&bytes](qint64 i) { return static_cast<quint8>(bytes[i]); };
    qint64 x = 0, y = 0;
    while (y < height) {
        if (at + 2 > end) return y == height - 1 && x >= width;
        const int count = byte(at), code = byte(at + 1);
        at += 2;
        if (count > 0) {
            x += count;  // a run of one index (RLE4: two alternating)
        } else if (code == 0) {
            x = 0;  // end of line
            ++y;
        } else if (code == 1) {
            return true;  // end of bitmap
        } else if (code == 2) {
            if (at + 2 > end) return false;
            x += byte(at);
            y += byte(at + 1);
            at += 2;
        } else {
            // `code` pixels given one by one, padded to a 16-bit boundary.
            const qint64 dataBytes = fourBit ? (code + 1) / 2 : code;
            if (at + dataBytes > end) return false;
            at += (dataBytes + 1) / 2 * 2;
            x += code;
        }
    }
    return true;
}

// What a header claims.
struct Header {
    qint64 width = 0;
    qint64 height = 0;  // rows, stored bottom-up or top-down
    quint32 compression = kCompressionNone;
    qint64 dataOffset = 0;
};

// Whether Qt's reader decodes this depth with this compression, on one plane.
bool decoderKnows(qint64 bitCount, quint32 compression, qint64 planes) {
    if (planes != 1) return false;
    switch (compression) {
        case kCompressionNone:
            return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
                   bitCount == 32;
        case kCompressionRle8:
            return bitCount == 8;
        case kCompressionRle4:
            return bitCount == 4;
        case kCompressionBitfields:
            return bitCount == 16 || bitCount == 32;
        default:
            return false;
    }
}

// The header's claims when all of them can hold for a file of `fileLength` bytes that Qt's
// reader decodes: the magic, an info header that fits, dimensions within the bounds, a depth
// and compression the reader knows, a colour table of at most 256 entries, pixel data that
// start at or past the end of that table and, uncompressed, fit in the file. Only a
// run-length stream is left to check. Reads no more of `bytes` (the file's start) than its
// first kHeadBytes.
std::optional<Header> readSaneHeader(const QByteArray& bytes, qint64 fileLength) {
    if (bytes.size() < kFileHeaderBytes + 4 || bytes[0] != 'B' || bytes[1] != 'M') return {};
    const quint32 headerBytes = readLe(bytes, 14, 4);
    if (headerBytes < kCoreHeaderBytes || kFileHeaderBytes + headerBytes > fileLength ||
        bytes.size() < std::min(kFileHeaderBytes + headerBytes, kHeadBytes))
        return {};

    Header header;
    qint64 planes = 0, bitCount = 0, coloursUsed = 0;
    if (headerBytes == kCoreHeaderBytes) {
        header.width = readLe(bytes, 18, 2);
        header.height = readLe(bytes, 20, 2);
        planes = readLe(bytes, 22, 2);
        bitCount = readLe(bytes, 24, 2);
    } else {
        if (headerBytes < 16) return {};
        header.width = static_cast<int32_t>(readLe(bytes, 18, 4));
        header.height = std::llabs(static_cast<int32_t>(readLe(bytes, 22, 4)));  // negative: top-down
        planes = readLe(bytes, 26, 2);
        bitCount = readLe(bytes, 28, 2);
        if (headerBytes >= 20) header.compression = readLe(bytes, 30, 4);
        if (headerBytes >= 40) coloursUsed = readLe(bytes, 46, 4);
    }
    if (header.width <= 0 || header.height <= 0 || header.width > kMaxBitmapSide ||
        header.height > kMaxBitmapSide || header.width * header.height * 4 > kMaxBitmapBytes)
        return {};
    if (!decoderKnows(bitCount, header.compression, planes)) return {};

    // Masks follow a header older than V4; a palette, up to 8 bits per pixel, has the colours
    // the header says it uses (Qt reads that many, also more than the depth needs) or all.
    const qint64 maskBytes =
        header.compression == kCompressionBitfields && headerBytes < kMasksInsideHeaderBytes ? 12 : 0;
    const qint64 colours = bitCount > 8 ? 0 : coloursUsed != 0 ? coloursUsed : 1LL << bitCount;
    if (colours > 256) return {};
    const qint64 entryBytes = headerBytes == kCoreHeaderBytes ? 3 : 4;
    const qint64 tableEnd = kFileHeaderBytes + headerBytes + maskBytes + colours * entryBytes;
    // An offset inside the table is a lie like any other: Qt's reader would start the pixels
    // at the table's end and leave the rows the file then lacks blank.
    header.dataOffset = readLe(bytes, 10, 4);
    if (header.dataOffset < tableEnd || header.dataOffset > fileLength) return {};
    if (header.compression == kCompressionNone || header.compression == kCompressionBitfields) {
        const qint64 rowBytes = (header.width * bitCount + 31) / 32 * 4;
        if (header.dataOffset + rowBytes * header.height > fileLength) return {};
    }
    return header;
}

// Reads up to `count` bytes into `to`; returns how many the file gave.
qsizetype readUpTo(int fd, char* to, qsizetype count) {
    qsizetype done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, to + done, static_cast<std::size_t>(count - done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += got;
    }
    return done;
}

BitmapFile readOpenFile(int fd, QSize wanted) {
    struct stat info {};
    // Only a regular file has an end; a device such as /dev/zero would be read for ever.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxBitmapFileBytes) return {};
    const qint64 length = info.st_size;
    QByteArray bytes(static_cast<qsizetype>(std::min(length, kHeadBytes)), Qt::Uninitialized);
    if (readUpTo(fd, bytes.data(), bytes.size()) != bytes.size()) return {};
    const std::optional<Header> header = readSaneHeader(bytes, length);
    if (!header) return {};
    const QSize size(static_cast<int>(header->width), static_cast<int>(header->height));
    if (size != wanted) return {QImage(), size};

    // The rest, and one byte more than the file's length, so that a file growing meanwhile shows.
    const qsizetype head = bytes.size();
    bytes.resize(static_cast<qsizetype>(length) + 1);
    // A file that changed while it was read is not the bitmap the user chose.
    if (head + readUpTo(fd, bytes.data() + head, bytes.size() - head) != length) return {};
    bytes.resize(static_cast<qsizetype>(length));
    QImage image = decodeBitmap(bytes);
    if (image.isNull()) return {};
    return {std::move(image), size};
}

}  // namespace

QImage decodeBitmap(const QByteArray& bytes) {
    const std::optional<Header> header = readSaneHeader(bytes, bytes.size());
    if (!header) return {};
    const bool runLength = header->compression == kCompressionRle8 || header->compression == kCompressionRle4;
    if (runLength && !runLengthStreamIsComplete(bytes, header->dataOffset, header->width, header->height,
                                                header->compression == kCompressionRle4))
        return {};
    QImageReader::setAllocationLimit(static_cast<int>(kMaxBitmapBytes / (1024 * 1024)));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setDecideFormatFromContent(false);
    // The reader reads the header on its own, and its reading decides what it allocates and
    // the image's size: it must be the size checked above (and the one a caller compared).
    const QSize size = reader.size();
    if (size.width() != header->width || std::llabs(qint64{size.height()}) != header->height) return {};
    // Run-length data need not reach every pixel (an end-of-bitmap code, a jump); the reader
    // decodes into an image of the same size and format as given, so those pixels become
    // index 0 instead of whatever the memory held.
    QImage image;
    if (reader.imageFormat() == QImage::Format_Indexed8) {
        image = QImage(static_cast<int>(header->width), static_cast<int>(header->height),
                       QImage::Format_Indexed8);
        image.fill(0);
    }
    if (!reader.read(&image) || image.isNull()) return {};
    // Converted once here so every later blit is a plain copy.
    return image.convertToFormat(QImage::Format_RGB32);
}

BitmapFile readBitmapFile(const std::string& path, QSize wanted) {
    // Without O_NONBLOCK the open of a pipe would wait for a writer for good.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {};
    BitmapFile file = readOpenFile(fd, wanted);
    ::close(fd);
    return file;
}

}  // namespace tk
