#pragma once
// The TileInfo resource: nine attribute planes of one Keen episode, the episode table that
// recognises a file by its exact length, and reading and writing the file.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tileinfo/file_bytes.h"

namespace velmora {

struct EpisodeLayout {
    char episodeDigit;  // '4', '5' or '6'
    int fileSize;       // exact length of the file in bytes
    int bgTileCount;
    int fgTileCount;
    const char* infoText;  // shown in the file group
};

// The three known layouts, in the order the length is tested.
extern const std::array<EpisodeLayout, 3> episodeTable;

// The row whose file size equals `length`, or nullptr.
const EpisodeLayout* findEpisodeLayout(std::int64_t length);

using Plane = std::vector<std::uint8_t>;

// Plane indices into bgTileInfo / fgTileInfo, in file order.
enum BgPlane { kBgTime = 0, kBgNext = 1 };
enum FgPlane { kFgTop = 0, kFgRight, kFgBottom, kFgLeft, kFgNext, kFgSpecial, kFgTime };

// Program-wide resource state: set together by the one successful readTileInfo of a run.
extern std::array<Plane, 2> bgTileInfo;
extern std::array<Plane, 7> fgTileInfo;
extern char episodeDigit;
extern int bgTileCount;
extern int fgTileCount;

enum class ReadOutcome { NotOpened, UnknownLength, Read };

struct ReadResult {
    ReadOutcome outcome;
    const EpisodeLayout* layout;  // the recognised row when outcome == Read, else nullptr
};

// Reads the whole file into the planes. Anything short of a complete read of a file of a
// known length (a folder, a file that shrinks or vanishes while read) is NotOpened, and
// then neither the planes nor the episode state change.
ReadResult readTileInfo(const std::string& path);

// The nine planes in file order: the bytes of the file they make. Empty when the lengths of
// the planes match no known layout (such a file could not be opened again).
std::vector<std::uint8_t> planesToBytes(const std::array<Plane, 2>& bg, const std::array<Plane, 7>& fg);

// Writes bgTileInfo and fgTileInfo to `path` (writeFileBytes: never destroys the file it
// replaces and keeps what the file is). Never changes the planes.
WriteResult writeTileInfo(const std::string& path);

// Plane byte <-> signed next-tile offset (-128..127).
int offsetFromByte(int byte);
int byteFromOffset(int offset);

}  // namespace velmora
