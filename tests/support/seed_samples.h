#pragma once
// Named sample files made in code: the seed corpora of the fuzzers and the fixtures of the
// tests that feed broken files to the program.

#include <string>
#include <vector>

#include "tests/support/bmp_writer.h"

namespace seeds {

struct Sample {
    std::string name;  // a file name: letters, digits, '-' and '.'
    Bytes bytes;
};

// Bitmaps Qt decodes: every depth and encoding, tiny, and whole tile sheets, run-length
// encoded and uncompressed (up to the 1.5 MB of an 8-bit episode 5 foreground sheet).
std::vector<Sample> validBitmaps();

// Broken bitmaps: truncated headers and pixels, zero, negative and huge dimensions, palette
// counts and pixel offsets past the file or inside the palette, RLE runs past a row or the
// image, unknown compression, OS/2 headers, trailing junk, files that are no bitmap at all,
// whole episode 5 sheets cut short. Some still decode (Qt is lenient with RLE streams that overrun), but none
// at the size of an episode 5 tile sheet (288 x 1344, 576 x 2624): loaded as one, each is
// refused or the wrong size.
std::vector<Sample> malformedBitmaps();

// TileInfo files of the three known lengths and of lengths just beside them.
std::vector<Sample> tileInfoFiles();

}  // namespace seeds
