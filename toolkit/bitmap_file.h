#pragma once
// Reading BMP files into RGB32 images, refusing anything that is not a sane bitmap before
// Qt allocates for it.

#include <QByteArray>
#include <QImage>
#include <string>

namespace tk {

// Largest width or height accepted, and largest decoded image (RGB32 bytes).
inline constexpr qint64 kMaxBitmapSide = 16384;
inline constexpr qint64 kMaxBitmapBytes = 256LL * 1024 * 1024;

// The bitmap in `bytes` as Format_RGB32, or a null image when the bytes are not a BMP that
// Qt can decode, are truncated, or describe an image over the bounds above.
QImage decodeBitmap(const QByteArray& bytes);

// The BMP file at `path` as Format_RGB32; a null image when the file is missing, unreadable,
// not a BMP or absurdly large.
QImage readBitmapFile(const std::string& path);

}  // namespace tk
