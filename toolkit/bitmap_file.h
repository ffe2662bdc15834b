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
// Largest bitmap file read: the largest image above as 32-bit pixels, with room for its
// headers, palette and padding. No more than this is ever read from a file.
inline constexpr qint64 kMaxBitmapFileBytes = kMaxBitmapBytes + 1024 * 1024;

// The bitmap in `bytes` as Format_RGB32, or a null image when the bytes are not a BMP that
// Qt can decode, are truncated (a run-length stream included), or describe an image over the
// bounds above.
QImage decodeBitmap(const QByteArray& bytes);

// The BMP file at `path` as Format_RGB32; a null image when the file is missing, unreadable,
// not a regular file (a pipe, a device, a folder: refused at once, never waited for), not a
// BMP or larger than kMaxBitmapFileBytes.
QImage readBitmapFile(const std::string& path);

}  // namespace tk
