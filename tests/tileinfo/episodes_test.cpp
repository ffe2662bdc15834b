/*
 * Checks the episode table: lookup by exact file length, each row's tile counts and info text, and
 * the conversion between a next-tile byte and its signed offset.
 */
#include <gtest/gtest.h>

#include "tileinfo/tileinfo.h"

namespace velmora {
namespace {

TEST(EpisodeTable, RecognisesOnlyTheThreeExactLengths) {
    struct Case {
        std::int64_t length;
        char digit;  // '\0': unknown
    };
    // Each known length is surrounded by lengths one off, zero and a negative length. The last
    // value equals 23004 modulo 2^32, so a lookup that cut the length to 32 bits would wrongly
    // match episode four.
    const Case cases[] = {
        {23004, '4'},  {23688, '5'},  {23904, '6'},  {0, '\0'},      {23003, '\0'},
        {23005, '\0'}, {23689, '\0'}, {23905, '\0'}, {-23004, '\0'}, {23004 + (std::int64_t{1} << 32), '\0'},
    };
    for (const Case& c : cases) {
        const EpisodeLayout* row = findEpisodeLayout(c.length);
        if (c.digit == '\0') {
            EXPECT_EQ(row, nullptr) << c.length;
        } else {
            ASSERT_NE(row, nullptr) << c.length;
            EXPECT_EQ(row->episodeDigit, c.digit);
        }
    }
}

TEST(EpisodeTable, RowsHoldTheirCountsAndInfoTexts) {
    const EpisodeLayout& four = *findEpisodeLayout(23004);
    EXPECT_EQ(four.bgTileCount, 1296);
    EXPECT_EQ(four.fgTileCount, 2916);
    EXPECT_STREQ(four.infoText,
                 "Episode:\nFour\n\nFile size:\n23,004 bytes\n\nBackground:\n1,296 tiles\n\nForeground:\n"
                 "2,916 tiles\n\nOffset:\n$249C2");
    EXPECT_STREQ(findEpisodeLayout(23688)->infoText,
                 "Episode:\nFive\n\nFile size:\n23,688 bytes\n\nBackground:\n1,512 tiles\n\nForeground:\n"
                 "2,952 tiles\n\nOffset:\n$25B22");
    EXPECT_STREQ(findEpisodeLayout(23904)->infoText,
                 "Episode:\nSix\n\nFile size:\n23,904 bytes\n\nBackground:\n2,376 tiles\n\nForeground:\n"
                 "2,736 tiles\n\nOffset:\n$25212");
    for (const EpisodeLayout& row : episodeTable) {
        // Each row's size must follow from its counts. For episode four that is 2*1296 + 7*2916 =
        // 2592 + 20412 = 23004.
        EXPECT_EQ(row.fileSize, 2 * row.bgTileCount + 7 * row.fgTileCount) << row.episodeDigit;
        EXPECT_EQ(row.bgTileCount % 18, 0);
        EXPECT_EQ(row.fgTileCount % 18, 0);
    }
}

TEST(NextTileOffset, ConvertsBetweenByteAndSignedOffset) {
    // Bytes 128 to 255 stand for negative offsets, the byte minus 256: 200 gives -56 and 255 gives
    // -1.
    const std::pair<int, int> byteToOffset[] = {{0, 0},      {1, 1},     {127, 127},
                                                {128, -128}, {200, -56}, {255, -1}};
    for (auto [byte, offset] : byteToOffset) {
        EXPECT_EQ(offsetFromByte(byte), offset) << byte;
        EXPECT_EQ(byteFromOffset(offset), byte) << offset;
    }
    // The round trip must return every one of the 256 byte values unchanged.
    for (int byte = 0; byte < 256; ++byte) EXPECT_EQ(byteFromOffset(offsetFromByte(byte)), byte);
}

}  // namespace
}  // namespace velmora
