/*
 * Looks up an episode's layout by exact file length in a three-row table and converts between
 * unsigned bytes and signed offsets. The two conversions are inverses over 0 to 255 and -128 to
 * 127.
 */
#include "tileinfo/tileinfo.h"

namespace velmora {

const std::array<EpisodeLayout, 3> episodeTable = {{
    {'4', 23004, 1296, 2916,
     "Episode:\nFour\n\nFile size:\n23,004 bytes\n\nBackground:\n1,296 tiles\n\nForeground:\n2,916 "
     "tiles\n\nOffset:\n$249C2"},
    {'5', 23688, 1512, 2952,
     "Episode:\nFive\n\nFile size:\n23,688 bytes\n\nBackground:\n1,512 tiles\n\nForeground:\n2,952 "
     "tiles\n\nOffset:\n$25B22"},
    {'6', 23904, 2376, 2736,
     "Episode:\nSix\n\nFile size:\n23,904 bytes\n\nBackground:\n2,376 tiles\n\nForeground:\n2,736 "
     "tiles\n\nOffset:\n$25212"},
}};

// A match needs the length to equal a row's fileSize exactly, so any other length gives nullptr.
const EpisodeLayout* findEpisodeLayout(std::int64_t length) {
    for (const EpisodeLayout& row : episodeTable) {
        if (row.fileSize == length) return &row;
    }
    return nullptr;
}

// Values above 127 wrap down by 256, so byte 200 gives -56, and byteFromOffset turns -56 back into
// 200.
int offsetFromByte(int byte) {
    return byte > 127 ? byte - 256 : byte;
}

int byteFromOffset(int offset) {
    return offset < 0 ? offset + 256 : offset;
}

}  // namespace velmora
