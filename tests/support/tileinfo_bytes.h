#pragma once
// TileInfo files made in code: the nine planes in file order, each byte chosen by the test.

#include <cstdint>
#include <functional>
#include <vector>

namespace vtest {

// Byte of plane `plane` at tile `tile`. Planes 0-1 are the background planes (time, next),
// 2-8 the foreground ones (top, right, bottom, left, next, special, time).
using PlaneFn = std::function<std::uint8_t(int plane, int tile)>;
inline constexpr int kPlaneBgTime = 0, kPlaneBgNext = 1, kPlaneFgTop = 2, kPlaneFgRight = 3,
                     kPlaneFgBottom = 4, kPlaneFgLeft = 5, kPlaneFgNext = 6, kPlaneFgSpecial = 7,
                     kPlaneFgTime = 8;

struct EpisodeCounts {
    int bgTiles;
    int fgTiles;
};
// Tile counts of episode '4', '5' or '6' (1296/2916, 1512/2952, 2376/2736).
EpisodeCounts countsOf(char episode);
int fileSizeOf(char episode);

// The file's bytes: two background planes and seven foreground ones; every byte 0 when `fn` is
// empty.
std::vector<std::uint8_t> tileInfoBytes(EpisodeCounts counts, const PlaneFn& fn = {});
std::vector<std::uint8_t> tileInfoBytes(char episode, const PlaneFn& fn = {});

}  // namespace vtest
