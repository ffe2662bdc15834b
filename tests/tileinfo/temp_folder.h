#pragma once
// A scratch folder per test and small helpers to make and inspect files in it.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tileinfo/tileinfo.h"

namespace velmora::testing {

using Bytes = std::vector<std::uint8_t>;

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

  private:
    std::filesystem::path path_;
};

// A file of the given length whose bytes name their plane and tile: byte t of file plane k
// (0-based) is (31 * k + t) mod 256, so a plane read from the wrong place shows.
inline Bytes patternedFile(const EpisodeLayout& layout) {
    Bytes bytes;
    auto addPlanes = [&bytes](int first, int count, int length) {
        for (int k = first; k < first + count; ++k) {
            for (int t = 0; t < length; ++t) bytes.push_back(static_cast<std::uint8_t>(31 * k + t));
        }
    };
    addPlanes(0, 2, layout.bgTileCount);
    addPlanes(2, 7, layout.fgTileCount);
    return bytes;
}

inline void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace velmora::testing
