// Writes the seed corpora: <folder>/bitmap (valid and broken BMPs) and <folder>/tileinfo.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/seed_samples.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const bool ok = writeAll(folder / "bitmap", seeds::validBitmaps()) &&
                    writeAll(folder / "bitmap", seeds::malformedBitmaps()) &&
                    writeAll(folder / "tileinfo", seeds::tileInfoFiles());
    return ok ? 0 : 1;
}
