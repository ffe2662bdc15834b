#pragma once
// Reading BMP files into RGB32 images, refusing anything that is not a sane bitmap before
// Qt allocates for it.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <string>

namespace tk {

// Largest width or height accepted, and largest decoded image (RGB32 bytes).
inline constexpr qint64 kMaxBitmapSide = 16384;
inline constexpr qint64 kMaxBitmapBytes = 256LL * 1024 * 1024;
// Largest bitmap file read: the largest image above as 32-bit pixels, with room for its
// headers, palette and padding. No more than this is ever read from a file.
inline constexpr qint64 kMaxBitmapFileBytes = kMaxBitmapBytes + 1024 * 1024;

// The bitmap in `bytes` as Format_RGB32, or a null image when the bytes are not a BMP that
// Qt can decode, are truncated (a run-length stream included), have their pixel data start
// inside the colour table, or describe an image over the bounds above. A decoded image is
// always of the size the header gives (a top-down one's rows counted as rows).
QImage decodeBitmap(const QByteArray& bytes);

// A bitmap file read for one wanted size.
struct BitmapFile {
    QImage image;  // null unless the file holds a bitmap of the wanted size
    // The size the file's header gives; (0, 0) when the file holds no bitmap.
    QSize size{0, 0};
};

// The BMP file at `path` as Format_RGB32 when its header gives it the size `wanted`. A bitmap
// of another size is refused at the cost of its header: no more of the file is read, nothing
// decoded, so a header and file length that are sane give their size even when a run-length
// stream behind them is broken. Gives no image and size (0, 0) when the file is missing,
// unreadable, not a regular file (a pipe, a device, a folder: refused at once, never waited
// for), not a BMP that decodeBitmap decodes or larger than kMaxBitmapFileBytes.
BitmapFile readBitmapFile(const std::string& path, QSize wanted);

}  // namespace tk
