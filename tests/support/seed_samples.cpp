#include "tests/support/seed_samples.h"

#include <cstdint>
#include <string_view>

namespace seeds {
namespace {

// Two by two tiles: small enough for quick fuzzing, big enough for several runs per row.
constexpr int kTinyWidth = 36;
constexpr int kTinyHeight = 32;

Bytes tiny(int bits, std::uint32_t compression = kRgb, std::uint32_t headerBytes = 40) {
    return makeBmp({kTinyWidth, kTinyHeight, bits, compression, headerBytes});
}

Bytes withField32(Bytes file, std::size_t at, std::uint32_t value) {
    set32(file, at, value);
    return file;
}

Bytes withField16(Bytes file, std::size_t at, std::uint32_t value) {
    set16(file, at, value);
    return file;
}

Bytes cut(Bytes file, std::size_t length) {
    file.resize(length);
    return file;
}

Bytes text(std::string_view chars) {
    return Bytes(chars.begin(), chars.end());
}

Bytes rle8(int width, int height, const Bytes& stream) {
    return wrapPixels(width, height, 8, kRle8, stream);
}
Bytes rle4(int width, int height, const Bytes& stream) {
    return wrapPixels(width, height, 4, kRle4, stream);
}

// The data offset moved `back` bytes into the colour table and the file cut by as many, so
// that the pixels from the offset on fill the file exactly.
Bytes offsetIntoPalette(Bytes file, std::uint32_t back) {
    const std::uint32_t offset = static_cast<std::uint32_t>(file[kDataOffsetAt]) |
                                 static_cast<std::uint32_t>(file[kDataOffsetAt + 1]) << 8;
    file.resize(file.size() - back);
    set32(file, kDataOffsetAt, offset - back);
    return file;
}

// An RLE8 stream of `rows` rows of one run each, then end-of-bitmap.
Bytes rowsOfRuns(int rows, std::uint8_t run) {
    Bytes stream;
    for (int row = 0; row < rows; ++row) stream.insert(stream.end(), {run, 3, 0, 0});
    stream.insert(stream.end(), {0, 1});
    return stream;
}

}  // namespace

std::vector<Sample> validBitmaps() {
    std::vector<Sample> samples = {
        {"tiny-1bit.bmp", tiny(1)},
        {"tiny-4bit.bmp", tiny(4)},
        {"tiny-8bit.bmp", tiny(8)},
        {"tiny-16bit-565.bmp", tiny(16, kBitfields)},
        {"tiny-24bit.bmp", tiny(24)},
        {"tiny-32bit.bmp", tiny(32)},
        {"tiny-32bit-bitfields.bmp", tiny(32, kBitfields)},
        {"tiny-rle8.bmp", tiny(8, kRle8)},
        {"tiny-rle4.bmp", tiny(4, kRle4)},
        {"tiny-24bit-top-down.bmp", makeBmp({kTinyWidth, -kTinyHeight, 24})},
        {"tiny-os2-8bit.bmp", tiny(8, kRgb, 12)},
        {"tiny-os2-24bit.bmp", tiny(24, kRgb, 12)},
        {"tiny-v4-32bit.bmp", tiny(32, kBitfields, 108)},
        {"tiny-v5-24bit.bmp", tiny(24, kRgb, 124)},
        // Widths that leave every row padded.
        {"odd-1bit.bmp", makeBmp({17, 3, 1})},
        {"odd-4bit.bmp", makeBmp({17, 3, 4})},
        {"odd-24bit.bmp", makeBmp({17, 3, 24})},
        {"one-pixel-8bit.bmp", makeBmp({1, 1, 8})},
        // An RLE8 stream with an absolute run and a delta, as other writers make them.
        {"rle8-absolute-delta.bmp", rle8(8, 2, {0, 4, 1, 2, 3, 4, 4, 5, 0, 0, 0, 2, 2, 0, 2, 6, 0, 1})},
        // Whole tile sheets of the three episodes, background then foreground.
        {"sheet4-bg-1bit.bmp", makeBmp({288, 1152, 1})},
    };
    const int sheetHeights[][2] = {{1152, 2592}, {1344, 2624}, {2112, 2432}};
    for (int episode = 4; episode <= 6; ++episode) {
        const int* heights = sheetHeights[episode - 4];
        const std::string prefix = "sheet" + std::to_string(episode);
        samples.push_back({prefix + "-bg-rle8.bmp", makeBmp({288, heights[0], 8, kRle8})});
        samples.push_back({prefix + "-fg-rle8.bmp", makeBmp({576, heights[1], 8, kRle8})});
    }
    samples.push_back({"sheet4-bg-rle4.bmp", makeBmp({288, 1152, 4, kRle4})});
    samples.push_back({"sheet4-fg-rle4.bmp", makeBmp({576, 2592, 4, kRle4})});
    samples.push_back({"sheet5-fg-rle4.bmp", makeBmp({576, 2624, 4, kRle4})});
    // Uncompressed, as most paint programs save them; the 8-bit episode 5 foreground sheet is
    // the largest a user gives (1.5 MB).
    samples.push_back({"sheet4-bg-8bit.bmp", makeBmp({288, 1152, 8})});
    samples.push_back({"sheet5-fg-8bit.bmp", makeBmp({576, 2624, 8})});
    samples.push_back({"sheet6-bg-4bit.bmp", makeBmp({288, 2112, 4})});
    return samples;
}

std::vector<Sample> malformedBitmaps() {
    const Bytes rgb = tiny(24);
    const Bytes indexed = tiny(8);
    const Bytes runs = tiny(8, kRle8);
    const Bytes os2 = tiny(24, kRgb, 12);
    const std::uint32_t dataOffset = 14 + 40 + 256 * 4;  // of `indexed`
    const Bytes bg5 = makeBmp({288, 1344, 8, kRle8});
    const Bytes fg5 = makeBmp({576, 2624, 4, kRle4});

    Bytes junk = rgb;
    for (int i = 0; i < 1000; ++i) junk.push_back(static_cast<std::uint8_t>(i * 131));

    return {
        // Not a bitmap at all.
        {"empty.bmp", {}},
        {"text.bmp", text("This is a text file, not a bitmap.\n")},
        {"magic-only.bmp", text("BM")},
        {"magic-then-text.bmp", text("BM and then nothing that a bitmap would hold, only words.\n")},
        {"png-signature.bmp", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'}},
        // Truncated headers.
        {"file-header-cut.bmp", cut(rgb, 10)},
        {"info-header-cut.bmp", cut(rgb, 30)},
        {"palette-cut.bmp", cut(indexed, 14 + 40 + 100)},
        {"header-size-zero.bmp", withField32(rgb, kHeaderSizeAt, 0)},
        {"header-size-huge.bmp", withField32(rgb, kHeaderSizeAt, 0xFFFFFFF0)},
        {"header-size-past-file.bmp",
         withField32(rgb, kHeaderSizeAt, static_cast<std::uint32_t>(rgb.size()))},
        // Dimensions.
        {"width-zero.bmp", withField32(rgb, kWidthAt, 0)},
        {"height-zero.bmp", withField32(rgb, kHeightAt, 0)},
        {"width-negative.bmp", withField32(rgb, kWidthAt, static_cast<std::uint32_t>(-kTinyWidth))},
        {"height-most-negative.bmp", withField32(rgb, kHeightAt, 0x80000000)},
        {"width-huge.bmp", withField32(rgb, kWidthAt, 0x7FFFFFFF)},
        {"both-100000.bmp", withField32(withField32(rgb, kWidthAt, 100000), kHeightAt, 100000)},
        {"width-16385.bmp", withField32(withField32(indexed, kWidthAt, 16385), kHeightAt, 1)},
        {"rle8-16384-square.bmp", withField32(withField32(runs, kWidthAt, 16384), kHeightAt, 16384)},
        {"rle8-past-byte-bound.bmp", withField32(withField32(runs, kWidthAt, 16384), kHeightAt, 4097)},
        // Exactly at the decoded-size bound: loads, at its own (wrong) size.
        {"rle8-at-byte-bound.bmp", withField32(withField32(runs, kWidthAt, 16384), kHeightAt, 4096)},
        // Header fields no decoder should trust.
        {"bits-zero.bmp", withField16(rgb, kBitsAt, 0)},
        {"bits-three.bmp", withField16(rgb, kBitsAt, 3)},
        {"bits-64.bmp", withField16(rgb, kBitsAt, 64)},
        {"planes-zero.bmp", withField16(rgb, kPlanesAt, 0)},
        {"file-size-huge.bmp", withField32(rgb, kFileSizeAt, 0xFFFFFFFF)},
        {"palette-count-past-file.bmp", withField32(indexed, kColoursUsedAt, 0x10000000)},
        {"palette-count-257.bmp", withField32(indexed, kColoursUsedAt, 257)},
        {"palette-count-past-file-1bit.bmp", withField32(tiny(1), kColoursUsedAt, 1000)},
        // Pixel data out of reach.
        {"pixel-offset-past-end.bmp",
         withField32(indexed, kDataOffsetAt, static_cast<std::uint32_t>(indexed.size() + 100))},
        {"pixel-offset-max.bmp", withField32(indexed, kDataOffsetAt, 0xFFFFFFFF)},
        {"pixel-offset-zero.bmp", withField32(indexed, kDataOffsetAt, 0)},
        {"rle8-offset-past-end.bmp",
         withField32(runs, kDataOffsetAt, static_cast<std::uint32_t>(runs.size() + 1))},
        {"pixels-cut-8bit.bmp", cut(indexed, dataOffset + kTinyWidth * kTinyHeight / 2)},
        {"pixels-cut-24bit.bmp", cut(rgb, rgb.size() - 10)},
        {"pixels-cut-rle8.bmp", cut(runs, runs.size() - runs.size() / 3)},
        {"pixels-cut-rle4.bmp", cut(tiny(4, kRle4), tiny(4, kRle4).size() - 7)},
        {"pixels-cut-sheet-rle8.bmp", cut(makeBmp({288, 1152, 8, kRle8}), 4000)},
        // Whole episode 5 sheets cut short: at full size they would load with rows missing.
        {"sheet5-bg-rle8-cut-half.bmp", cut(bg5, bg5.size() / 2)},
        {"sheet5-bg-rle8-cut-last-run.bmp", cut(bg5, bg5.size() - 6)},
        {"sheet5-fg-rle4-cut-half.bmp", cut(fg5, fg5.size() / 2 + 1)},
        {"sheet5-fg-rle4-cut-last-run.bmp", cut(fg5, fg5.size() - 6)},
        {"sheet5-fg-8bit-cut.bmp", cut(makeBmp({576, 2624, 8}), 1000000)},
        // Pixel data said to start inside the colour table, the file cut by as much: at full
        // size they would load with their top rows blank.
        {"offset-in-palette-8bit.bmp", offsetIntoPalette(indexed, 1024)},
        {"sheet5-bg-8bit-offset-in-palette.bmp", offsetIntoPalette(makeBmp({288, 1344, 8}), 1024)},
        {"sheet5-fg-4bit-offset-in-palette.bmp", offsetIntoPalette(makeBmp({576, 2624, 4}), 64)},
        // RLE streams that leave the row or the image.
        {"rle8-run-past-row.bmp", rle8(16, 4, {200, 1, 0, 0, 0, 1})},
        {"rle8-run-past-image.bmp", rle8(16, 4, rowsOfRuns(40, 16))},
        {"rle8-absolute-past-row.bmp",
         rle8(8, 2, {0, 40, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 1})},
        {"rle8-absolute-past-file.bmp", rle8(16, 4, {0, 200, 1, 2, 3})},
        {"rle8-delta-past-image.bmp", rle8(16, 4, {0, 2, 255, 255, 5, 1, 0, 1})},
        {"rle8-delta-cut.bmp", rle8(16, 4, {0, 2, 3})},
        {"rle8-no-end.bmp", rle8(16, 4, {4, 1, 4, 2, 4, 3})},
        {"rle8-past-sheet.bmp", rle8(288, 1151, rowsOfRuns(1300, 255))},
        {"rle4-run-past-row.bmp", rle4(16, 4, {250, 0x12, 0, 0, 0, 1})},
        {"rle4-absolute-past-file.bmp", rle4(16, 4, {0, 200, 0x12, 0x34})},
        {"rle4-absolute-past-row.bmp", rle4(4, 2, {0, 30, 0x12, 0x34, 0x56, 0x78, 0, 1})},
        // Compression that does not fit the depth, or is unknown.
        {"rle8-with-24bit.bmp", withField16(runs, kBitsAt, 24)},
        {"rle4-with-8bit.bmp", withField16(tiny(4, kRle4), kBitsAt, 8)},
        {"bitfields-with-8bit.bmp", withField32(indexed, kCompressionAt, kBitfields)},
        {"bitfields-masks-zero.bmp",
         withField32(withField32(withField32(tiny(16, kBitfields), 54, 0), 58, 0), 62, 0)},
        {"compression-jpeg.bmp", withField32(rgb, kCompressionAt, 4)},
        {"compression-png.bmp", withField32(rgb, kCompressionAt, 5)},
        {"compression-unknown.bmp", withField32(rgb, kCompressionAt, 7)},
        {"compression-max.bmp", withField32(rgb, kCompressionAt, 0xFFFFFFFF)},
        // OS/2 headers.
        {"os2-header-cut.bmp", cut(os2, 20)},
        {"os2-pixels-cut.bmp", cut(os2, os2.size() - 50)},
        {"os2-width-zero.bmp", withField16(os2, kWidthAt, 0)},
        {"os2-v2-header.bmp", withField32(tiny(24), kHeaderSizeAt, 64)},
        // Decodes, with bytes after the pixels: at its own (wrong) size.
        {"trailing-junk.bmp", junk},
    };
}

std::vector<Sample> tileInfoFiles() {
    auto patterned = [](int length) {
        Bytes bytes(static_cast<std::size_t>(length));
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
        return bytes;
    };
    std::vector<Sample> samples = {
        {"empty.tli", {}},
        {"one-byte.tli", {0x42}},
        {"ep4-all-ff.tli", Bytes(23004, 0xFF)},
        {"ep4-all-zero.tli", Bytes(23004, 0)},
        {"two-ep4.tli", patterned(2 * 23004)},
    };
    for (int length : {23004, 23688, 23904}) {
        const std::string size = std::to_string(length);
        samples.push_back({"size-" + size + ".tli", patterned(length)});
        samples.push_back({"size-" + size + "-minus-1.tli", patterned(length - 1)});
        samples.push_back({"size-" + size + "-plus-1.tli", patterned(length + 1)});
    }
    return samples;
}

}  // namespace seeds
