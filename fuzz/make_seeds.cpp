// Writes the seed corpora: <folder>/bitmap (valid and broken BMPs), <folder>/bitmap_file (the
// same behind the byte that makes them a regular file, and each other kind of path once) and
// <folder>/tileinfo.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/seed_samples.h"

namespace {

bool writeAll(const std::filesystem::path& folder, const std::vector<seeds::Sample>& samples) {
    std::filesystem::create_directories(folder);
    for (const seeds::Sample& sample : samples) {
        std::ofstream out(folder / sample.name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(sample.bytes.data()),
                  static_cast<std::streamsize>(sample.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "make_seeds: cannot write %s\n", (folder / sample.name).c_str());
            return false;
        }
    }
    return true;
}

// The bitmaps as inputs of fuzz_bitmap_file: its first byte 0 names a regular file holding
// the rest; 1 to 9 name the other kinds of path it knows.
std::vector<seeds::Sample> asFileInputs(const std::vector<seeds::Sample>& bitmaps) {
    std::vector<seeds::Sample> inputs;
    for (const seeds::Sample& bitmap : bitmaps) {
        seeds::Sample input{bitmap.name, {0}};
        input.bytes.insert(input.bytes.end(), bitmap.bytes.begin(), bitmap.bytes.end());
        inputs.push_back(std::move(input));
    }
    const seeds::Bytes small = bitmaps.empty() ? seeds::Bytes{} : bitmaps.front().bytes;
    for (std::uint8_t kind = 1; kind <= 9; ++kind) {
        seeds::Sample input{"kind-" + std::to_string(kind) + ".bmp", {kind}};
        input.bytes.insert(input.bytes.end(), small.begin(), small.end());
        inputs.push_back(std::move(input));
    }
    return inputs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const bool ok = writeAll(folder / "bitmap", seeds::validBitmaps()) &&
                    writeAll(folder / "bitmap", seeds::malformedBitmaps()) &&
                    writeAll(folder / "bitmap_file", asFileInputs(seeds::validBitmaps())) &&
                    writeAll(folder / "bitmap_file", asFileInputs(seeds::malformedBitmaps())) &&
                    writeAll(folder / "tileinfo", seeds::tileInfoFiles());
    return ok ? 0 : 1;
}
