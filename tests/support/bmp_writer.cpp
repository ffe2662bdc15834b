/*
 * Builds BMP files in memory for decoder tests. makeBmp first makes the pixel data, either as
 * padded uncompressed rows from putRow or as a run-length stream from encodeRle, because the
 * data's size goes into the info header. It then writes the info header (with optional colour
 * masks) and a full palette, and puts the file header in front. That header's data offset is 14
 * plus the size of everything written before the pixels. wrapPixels reuses makeBmp's headers and
 * palette around given bytes and patches the fields that change. Every pixel value comes from the
 * 16 x 16 tile it lies in, so a decoded image shows whether its rows landed in the right place.
 */
#include "tests/support/bmp_writer.h"

#include <cstdlib>

namespace seeds {
namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;

// Tiles are 16 pixels square, 18 to a row. For example, (20, 35) is column 1, row 2, so it is tile
// 1 + 2 * 18 = 37.
int tileAt(int x, int y) {
    return x / 16 + y / 16 * 18;
}

// The modulo keeps the index inside the palette, so tile numbers past the colour count wrap
// around.
std::uint8_t tileIndexAt(int x, int y, int colours) {
    return static_cast<std::uint8_t>(tileAt(x, y) % colours);
}

// Wide bands of one index keep RLE streams of whole tile sheets small.
std::uint8_t bandIndexAt(int x, int y, int colours) {
    // Bands are 96 pixels wide, three to each 288-pixel row of tiles. For example, (100, 20) gives
    // 1 + 1 * 3 = 4.
    return static_cast<std::uint8_t>((x / 96 + y / 16 * 3) % colours);
}

// Palette entries are stored blue, green, red. The fourth byte appears only in non-OS/2 headers,
// whose entries are four bytes long.
void putColour(Bytes& out, int index, bool withReserved) {
    out.push_back(static_cast<std::uint8_t>(index * 53));      // blue
    out.push_back(static_cast<std::uint8_t>(index * 91));      // green
    out.push_back(static_cast<std::uint8_t>(index * 37 + 1));  // red
    if (withReserved) out.push_back(0);
}

// One stored row of uncompressed pixels, padded to a multiple of four bytes.
void putRow(Bytes& out, const BmpSpec& spec, int y) {
    const std::size_t start = out.size();
    // For depths up to 8, the indices are packed with the first pixel in the high bits. `pending`
    // is flushed each time it fills a byte.
    if (spec.bits <= 8) {
        const int colours = 1 << spec.bits;
        int bitsUsed = 0;
        std::uint32_t pending = 0;
        for (int x = 0; x < spec.width; ++x) {
            pending = (pending << spec.bits) | tileIndexAt(x, y, colours);
            bitsUsed += spec.bits;
            if (bitsUsed == 8) {
                out.push_back(static_cast<std::uint8_t>(pending));
                bitsUsed = 0;
                pending = 0;
            }
        }
        // A partial last byte is shifted so its pixels sit in the high bits. For example, a
        // 17-pixel 4-bit row gives 8 full bytes plus one nibble, which becomes 0xN0.
        if (bitsUsed > 0) out.push_back(static_cast<std::uint8_t>(pending << (8 - bitsUsed)));
    } else {
        for (int x = 0; x < spec.width; ++x) {
            // For true colour, red takes the tile's low byte and green takes the tile's high bits
            // plus the column within the tile. Blue takes the row within the tile and always has
            // bit 7 set.
            const int tile = tileAt(x, y);
            const std::uint32_t red = static_cast<std::uint32_t>(tile & 0xFF);
            const std::uint32_t green = static_cast<std::uint32_t>((tile >> 8) * 64 + (x & 15) * 4);
            const std::uint32_t blue = static_cast<std::uint32_t>(0x80 | (y & 15) * 8);
            if (spec.bits == 16) {
                // The channels are packed 5-6-5: red's top five bits go into bits 11-15, green's
                // top six bits of its low byte go into bits 5-10, and blue's top five bits go into
                // bits 0-4.
                put16(out, (red >> 3) << 11 | ((green & 0xFF) >> 2) << 5 | (blue >> 3));
            } else {
                out.push_back(static_cast<std::uint8_t>(blue));
                out.push_back(static_cast<std::uint8_t>(green));
                out.push_back(static_cast<std::uint8_t>(red));
                if (spec.bits == 32) out.push_back(0xFF);
            }
        }
    }
    while ((out.size() - start) % 4 != 0) out.push_back(0);
}

// Runs of equal indices, one row after the other, each row closed by end-of-line and the
// bitmap by end-of-bitmap.
Bytes encodeRle(const BmpSpec& spec, int rows) {
    const int colours = 1 << spec.bits;
    Bytes out;
    for (int stored = 0; stored < rows; ++stored) {
        // A positive height stores the bottom row first, so stored row 0 is image row rows - 1. A
        // negative height keeps image order.
        const int y = spec.height > 0 ? rows - 1 - stored : stored;
        int x = 0;
        while (x < spec.width) {
            const std::uint8_t index = bandIndexAt(x, y, colours);
            int run = 1;
            while (x + run < spec.width && run < 255 && bandIndexAt(x + run, y, colours) == index) ++run;
            out.push_back(static_cast<std::uint8_t>(run));
            // RLE4 packs two pixel indices into each byte. Putting the index in both nibbles makes
            // every pixel of the run take it.
            out.push_back(spec.bits == 4 ? static_cast<std::uint8_t>(index << 4 | index) : index);
            x += run;
        }
        // Each row ends with the end-of-line code. For example, a 288-pixel row of three 96-pixel
        // bands takes 3 * 2 + 2 = 8 bytes.
        out.push_back(0);
        out.push_back(0);
    }
    // End-of-bitmap closes the stream.
    out.push_back(0);
    out.push_back(1);
    return out;
}

}  // namespace

void put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(Bytes& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void set16(Bytes& file, std::size_t at, std::uint32_t value) {
    file[at] = static_cast<std::uint8_t>(value);
    file[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void set32(Bytes& file, std::size_t at, std::uint32_t value) {
    set16(file, at, value & 0xFFFF);
    set16(file, at + 2, value >> 16);
}

Bytes makeBmp(const BmpSpec& spec) {
    const int rows = std::abs(spec.height);
    // A 12-byte OS/2 header holds 16-bit sizes and no compression field. It stores the row count
    // unsigned, so such a file is always read bottom-up.
    const bool core = spec.headerBytes == 12;
    const bool masks = spec.compression == kBitfields;
    // Every indexed depth gets its full palette: 2, 16 or 256 entries.
    const int paletteEntries = spec.bits <= 8 ? 1 << spec.bits : 0;

    Bytes pixels;
    if (spec.compression == kRle8 || spec.compression == kRle4) {
        pixels = encodeRle(spec, rows);
    } else {
        for (int stored = 0; stored < rows; ++stored) {
            putRow(pixels, spec, spec.height > 0 ? rows - 1 - stored : stored);
        }
    }

    Bytes header;
    put32(header, spec.headerBytes);
    if (core) {
        put16(header, static_cast<std::uint32_t>(spec.width));
        put16(header, static_cast<std::uint32_t>(rows));
        put16(header, 1);
        put16(header, static_cast<std::uint32_t>(spec.bits));
    } else {
        put32(header, static_cast<std::uint32_t>(spec.width));
        put32(header, static_cast<std::uint32_t>(spec.height));
        put16(header, 1);
        put16(header, static_cast<std::uint32_t>(spec.bits));
        put32(header, spec.compression);
        // The image-size field needs the pixel data, which is why the pixels are built before the
        // header.
        put32(header, static_cast<std::uint32_t>(pixels.size()));
        put32(header, 2835);  // 72 dpi
        put32(header, 2835);
        put32(header, 0);  // every palette entry is used
        put32(header, 0);
        // A 16-bit image uses 5-6-5 masks, and other depths use 8 bits per channel.
        const std::uint32_t red = spec.bits == 16 ? 0xF800 : 0xFF0000;
        const std::uint32_t green = spec.bits == 16 ? 0x07E0 : 0x00FF00;
        const std::uint32_t blue = spec.bits == 16 ? 0x001F : 0x0000FF;
        // Headers longer than 40 bytes always hold the mask fields (zero unless bitfields are
        // used), followed by alpha and colour-space type. Zeros then pad the header to its stated
        // size.
        if (spec.headerBytes > 40) {
            put32(header, masks ? red : 0);
            put32(header, masks ? green : 0);
            put32(header, masks ? blue : 0);
            put32(header, 0);           // no alpha
            put32(header, 0x73524742);  // 'sRGB'
            while (header.size() < spec.headerBytes) header.push_back(0);
        } else if (masks) {
            put32(header, red);
            put32(header, green);
            put32(header, blue);
        }
    }
    for (int i = 0; i < paletteEntries; ++i) putColour(header, i, !core);

    Bytes file{'B', 'M'};
    // For example, an 8-bit file with a 40-byte header has its data at 14 + 40 + 256 * 4 = 1078.
    const auto dataOffset = static_cast<std::uint32_t>(kFileHeaderBytes + header.size());
    put32(file, static_cast<std::uint32_t>(dataOffset + pixels.size()));
    put32(file, 0);
    put32(file, dataOffset);
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

Bytes wrapPixels(int width, int height, int bits, std::uint32_t compression, const Bytes& pixels) {
    Bytes file = makeBmp({width, height, bits, kRgb, 40});
    // Only the offset's low 16 bits are read. The headers and palette makeBmp writes never reach
    // 65536 bytes.
    const std::uint32_t dataOffset = static_cast<std::uint32_t>(file[kDataOffsetAt]) |
                                     static_cast<std::uint32_t>(file[kDataOffsetAt + 1]) << 8;
    // This drops makeBmp's own uncompressed pixels and keeps the headers and palette up to the
    // data offset.
    file.resize(dataOffset);
    file.insert(file.end(), pixels.begin(), pixels.end());
    // These patches must follow the insert, because the file size counts the new pixel bytes.
    set32(file, kFileSizeAt, static_cast<std::uint32_t>(file.size()));
    set32(file, kCompressionAt, compression);
    set32(file, kImageSizeAt, static_cast<std::uint32_t>(pixels.size()));
    return file;
}

}  // namespace seeds
