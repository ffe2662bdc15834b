#include "toolkit/bitmap_file.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <cstdint>
#include <cstdlib>

namespace tk {
namespace {

constexpr qint64 kFileHeaderBytes = 14;
constexpr quint32 kCoreHeaderBytes = 12;  // OS/2 1.x header with 16-bit sizes
constexpr quint32 kCompressionNone = 0;
constexpr quint32 kCompressionBitfields = 3;
// Headers, palette and any padding a sane writer puts around the pixels.
constexpr qint64 kMaxFileBytes = kMaxBitmapBytes + 1024 * 1024;

quint32 readLe(const QByteArray& bytes, qint64 at, int width) {
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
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
    // Run-length data need not reach every pixel (an early end, a jump); the reader decodes
    // into an image of the same size and format as given, so those pixels become index 0
    // instead of whatever the memory held.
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
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return {};
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size()) return {};
    return decodeBitmap(bytes);
}

}  // namespace tk
