/*
 * Rebuilds the file's bytes from the planes: planesToBytes checks the nine planes against a known
 * layout and joins them in file order, and writeTileInfo saves them with writeFileBytes, or stops
 * before touching the file when no layout matches.
 */
#include "tileinfo/tileinfo.h"

namespace velmora {

std::vector<std::uint8_t> planesToBytes(const std::array<Plane, 2>& bg, const std::array<Plane, 7>& fg) {
    const std::size_t bgLength = bg[0].size(), fgLength = fg[0].size();
    for (const Plane& plane : bg) {
        if (plane.size() != bgLength) return {};
    }
    for (const Plane& plane : fg) {
        if (plane.size() != fgLength) return {};
    }
    // The same total length could come from a different split between the two kinds of plane, so
    // the background length must also equal the row's; once it does, the foreground length follows
    // from the total.
    const EpisodeLayout* layout = findEpisodeLayout(static_cast<std::int64_t>(2 * bgLength + 7 * fgLength));
    if (layout == nullptr || static_cast<std::size_t>(layout->bgTileCount) != bgLength) return {};

    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(layout->fileSize));
    for (const Plane& plane : bg) bytes.insert(bytes.end(), plane.begin(), plane.end());
    for (const Plane& plane : fg) bytes.insert(bytes.end(), plane.begin(), plane.end());
    return bytes;
}

WriteResult writeTileInfo(const std::string& path) {
    const std::vector<std::uint8_t> bytes = planesToBytes(bgTileInfo, fgTileInfo);
    if (bytes.empty())
        return {false, WriteStep::None, "The tile planes do not match a known TileInfo layout.", {}};
    return writeFileBytes(path, bytes);
}

}  // namespace velmora
