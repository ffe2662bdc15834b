#pragma once
// What the fuzzers that go through files share: a scratch folder made once per run (memory-
// backed when the system has it: every run writes files) and removed at exit, a check that
// ends the run as a finding, and writing an input to a file.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzzing {

inline void require(bool condition) {
    if (!condition) std::abort();
}

inline std::filesystem::path scratch;

inline void makeScratchFolder() {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/velmora-fuzz-XXXXXX";
    require(::mkdtemp(pattern.data()) != nullptr);
    scratch = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    });
}

inline void writeFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    require(static_cast<bool>(out));
}

}  // namespace fuzzing
