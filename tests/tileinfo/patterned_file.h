#pragma once
// TileInfo files whose bytes name their plane and tile.

#include <cstdint>

#include "tests/support/temp_folder.h"
#include "tests/support/tileinfo_bytes.h"
#include "tileinfo/tileinfo.h"

namespace velmora::testing {

// Byte t of file plane k (0-based) is (31 * k + t) mod 256, so a plane read from the wrong
// place shows.
inline vtest::Bytes patternedFile(const EpisodeLayout& layout) {
    return vtest::tileInfoBytes({layout.bgTileCount, layout.fgTileCount}, [](int plane, int tile) {
        return static_cast<std::uint8_t>(31 * plane + tile);
    });
}

}  // namespace velmora::testing
