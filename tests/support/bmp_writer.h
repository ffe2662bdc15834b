#pragma once
// Hand-built BMP files, byte by byte, so that every header field can be set to any value:
// valid bitmaps of each depth and encoding, and the broken ones made from them.

#include <cstdint>
#include <vector>

namespace seeds {

using Bytes = std::vector<std::uint8_t>;

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3 };

struct BmpSpec {
    int width = 16;
    int height = 16;  // negative: rows stored top-down
    int bits = 24;    // 1, 4, 8, 16, 24 or 32
    std::uint32_t compression = kRgb;
    std::uint32_t headerBytes = 40;  // 12 (OS/2 1.x), 40, 108 or 124
};

// Appends little-endian values.
void put16(Bytes& out, std::uint32_t value);
void put32(Bytes& out, std::uint32_t value);

// A well-formed file for `spec`: every pixel's colour or palette index is a function of the
// 16 x 16 tile it lies in, so a decoded image shows whether the rows landed right.
Bytes makeBmp(const BmpSpec& spec);

// Field offsets in a file made by makeBmp with a 40-byte header.
inline constexpr std::size_t kFileSizeAt = 2;
inline constexpr std::size_t kDataOffsetAt = 10;
inline constexpr std::size_t kHeaderSizeAt = 14;
inline constexpr std::size_t kWidthAt = 18;
inline constexpr std::size_t kHeightAt = 22;
inline constexpr std::size_t kPlanesAt = 26;
inline constexpr std::size_t kBitsAt = 28;
inline constexpr std::size_t kCompressionAt = 30;
inline constexpr std::size_t kImageSizeAt = 34;
inline constexpr std::size_t kColoursUsedAt = 46;

// Overwrites a little-endian field in place.
void set16(Bytes& file, std::size_t at, std::uint32_t value);
void set32(Bytes& file, std::size_t at, std::uint32_t value);

// A 40-byte-header bitmap around pixel data given as is (for RLE streams that are broken
// on purpose). `bits` is 8 for RLE8 and 4 for RLE4; the palette is full.
Bytes wrapPixels(int width, int height, int bits, std::uint32_t compression, const Bytes& pixels);

}  // namespace seeds
