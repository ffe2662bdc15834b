#include "toolkit/bitmap_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImageReader>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace tk {
namespace {

constexpr qint64 kFileHeaderBytes = 14;
constexpr quint32 kCoreHeaderBytes = 12;  // OS/2 1.x header with 16-bit sizes
constexpr quint32 kCompressionNone = 0;
constexpr quint32 kCompressionRle8 = 1;
constexpr quint32 kCompressionRle4 = 2;
constexpr quint32 kCompressionBitfields = 3;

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

// What the header claims, checked before any pixel is decoded: the magic, a header that
// fits, sane dimensions and, for uncompressed pixels, that the file holds all of them.
bool headerIsSane(const QByteArray& bytes) {
    const qint64 length = bytes.size();
    if (length < kFileHeaderBytes + 4 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const quint32 dataOffset = readLe(bytes, 10, 4);
    const quint32 headerBytes = readLe(bytes, 14, 4);
    if (headerBytes < kCoreHeaderBytes || kFileHeaderBytes + headerBytes > length) return false;

    qint64 width = 0, height = 0, bitCount = 0;
    quint32 compression = kCompressionNone;
    if (headerBytes == kCoreHeaderBytes) {
        width = readLe(bytes, 18, 2);
        height = readLe(bytes, 20, 2);
        bitCount = readLe(bytes, 24, 2);
    } else {
        if (headerBytes < 16) return false;
        width = static_cast<int32_t>(readLe(bytes, 18, 4));
        height = std::llabs(static_cast<int32_t>(readLe(bytes, 22, 4)));  // negative: top-down
        bitCount = readLe(bytes, 28, 2);
        if (headerBytes >= 20) compression = readLe(bytes, 30, 4);
    }
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return false;
    if (width * height * 4 > kMaxBitmapBytes) return false;

    if (compression == kCompressionNone || compression == kCompressionBitfields) {
        const qint64 rowBytes = (width * bitCount + 31) / 32 * 4;
        const qint64 pixelStart =
            dataOffset >= kFileHeaderBytes + headerBytes ? dataOffset : kFileHeaderBytes + headerBytes;
        if (pixelStart + rowBytes * height > length) return false;
    }
    if (compression == kCompressionRle8 || compression == kCompressionRle4) {
        // Where Qt's reader starts: past the palette, or at the data offset when that is further.
        const qint64 colours = headerBytes >= 40 && readLe(bytes, 46, 4) != 0 ? readLe(bytes, 46, 4)
                               : bitCount <= 8                                ? 1 << bitCount
                                                                              : 0;
        const qint64 afterPalette = kFileHeaderBytes + headerBytes + 4 * colours;
        const qint64 pixelStart = dataOffset > afterPalette ? dataOffset : afterPalette;
        return runLengthStreamIsComplete(bytes, pixelStart, width, height, compression == kCompressionRle4);
    }
    return true;
}

}  // namespace

QImage decodeBitmap(const QByteArray& bytes) {
    if (!headerIsSane(bytes)) return {};
    QImageReader::setAllocationLimit(static_cast<int>(kMaxBitmapBytes / (1024 * 1024)));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setDecideFormatFromContent(false);
    // The reader's own reading of the header decides what it allocates; bound that too.
    const QSize size = reader.size();
    const qint64 width = size.width(), height = std::abs(size.height());
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
        width * height * 4 > kMaxBitmapBytes)
        return {};
    // Run-length data need not reach every pixel (an end-of-bitmap code, a jump); the reader
    // decodes into an image of the same size and format as given, so those pixels become
    // index 0 instead of whatever the memory held.
    QImage image;
    if (reader.imageFormat() == QImage::Format_Indexed8) {
        image = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_Indexed8);
        image.fill(0);
    }
    if (!reader.read(&image) || image.isNull()) return {};
    // Converted once here so every later blit is a plain copy.
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage readBitmapFile(const std::string& path) {
    // Without O_NONBLOCK the open of a pipe would wait for a writer for good.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {};
    struct stat info {};
    QByteArray bytes;
    // Only a regular file has an end; a device such as /dev/zero would be read for ever.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxBitmapFileBytes) {
        // One byte more than the file's length, so that a file growing meanwhile shows.
        bytes.resize(static_cast<qsizetype>(info.st_size) + 1);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t got =
                ::read(fd, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += got;
        }
        // A file that changed while it was read is not the bitmap the user chose.
        bytes.resize(done == info.st_size ? done : 0);
    }
    ::close(fd);
    return bytes.isEmpty() ? QImage() : decodeBitmap(bytes);
}

}  // namespace tk
