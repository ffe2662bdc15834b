// Any bytes as a TileInfo file: a file of a known length reads and writes back byte for byte;
// any other length is refused and leaves the planes and the episode state as they were.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/scratch_folder.h"
#include "tileinfo/tileinfo.h"

namespace {

using fuzzing::require;

// Reads the whole file as raw bytes; a file that cannot be opened reads as empty, which then fails
// the length comparison below.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The scratch folder is made once, before the first input, and every input reuses the same two
// file names in it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::makeScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora;
    const std::filesystem::path input = fuzzing::scratch / "input.tli";
    const std::filesystem::path output = fuzzing::scratch / "output.tli";
    fuzzing::writeFile(input, data, size);

    // The planes and the episode digit are globals that persist across inputs, so they are copied
    // before the read to prove a refused file leaves them exactly as the previous accepted input
    // set them.
    const auto bgBefore = bgTileInfo;
    const auto fgBefore = fgTileInfo;
    const char digitBefore = episodeDigit;
    const ReadResult result = readTileInfo(input.string());
    // The expected layout is looked up from the input length alone, independently of the read, so
    // the two must name the same layout.
    const EpisodeLayout* layout = findEpisodeLayout(static_cast<std::int64_t>(size));

    if (layout == nullptr) {
        require(result.outcome == ReadOutcome::UnknownLength && result.layout == nullptr);
        require(bgTileInfo == bgBefore && fgTileInfo == fgBefore && episodeDigit == digitBefore);
        return 0;
    }
    require(result.outcome == ReadOutcome::Read && result.layout == layout);
    require(episodeDigit == layout->episodeDigit && bgTileCount == layout->bgTileCount &&
            fgTileCount == layout->fgTileCount);
    // Writing back must succeed and give the input byte for byte; the lambda compares as unsigned
    // bytes so values above 127 match whatever the signedness of char.
    require(writeTileInfo(output.string()).ok);
    const std::string written = readFile(output);
    require(written.size() == size &&
            std::equal(written.begin(), written.end(), data,
                       [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    return 0;
}
