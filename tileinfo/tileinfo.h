#pragma once
// The TileInfo resource: nine attribute planes of one Keen episode, the episode table that
// recognises a file by its exact length, and reading and writing the file.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

struct WriteResult {
    bool ok;
    std::string error;  // the operating system's reason when !ok
};

// Writes the nine planes to `path` without ever destroying the file it replaces: a
// temporary file in the same folder is written, flushed and renamed over the target,
// keeping the target's permission bits. On failure the target is untouched.
// Never changes the planes.
WriteResult writeTileInfo(const std::string& path);

// Plane byte <-> signed next-tile offset (-128..127).
int offsetFromByte(int byte);
int byteFromOffset(int offset);

}  // namespace velmora
