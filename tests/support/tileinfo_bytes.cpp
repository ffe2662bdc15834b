/*
 * Builds TileInfo contents for tests. countsOf maps an episode digit to its tile counts,
 * fileSizeOf derives the file length from them, and tileInfoBytes lays out all nine planes in file
 * order, taking each byte from the callback.
 */
#include "tests/support/tileinfo_bytes.h"

#include <stdexcept>

namespace vtest {

EpisodeCounts countsOf(char episode) {
    switch (episode) {
        case '4':
            return {1296, 2916};
        case '5':
            return {1512, 2952};
        case '6':
            return {2376, 2736};
    }
    throw std::invalid_argument("unknown episode");
}

int fileSizeOf(char episode) {
    const EpisodeCounts c = countsOf(episode);
    // Two background planes and seven foreground ones. For episode '5' that is 2*1512 + 7*2952 =
    // 23688.
    return 2 * c.bgTiles + 7 * c.fgTiles;
}

std::vector<std::uint8_t> tileInfoBytes(EpisodeCounts counts, const PlaneFn& fn) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(2 * counts.bgTiles + 7 * counts.fgTiles));
    for (int plane = 0; plane < 9; ++plane) {
        // Planes 0 and 1 hold one byte per background tile, and planes 2 to 8 hold one per
        // foreground tile.
        const int count = plane < 2 ? counts.bgTiles : counts.fgTiles;
        for (int tile = 0; tile < count; ++tile) bytes.push_back(fn ? fn(plane, tile) : 0);
    }
    return bytes;
}

std::vector<std::uint8_t> tileInfoBytes(char episode, const PlaneFn& fn) {
    return tileInfoBytes(countsOf(episode), fn);
}

}  // namespace vtest
