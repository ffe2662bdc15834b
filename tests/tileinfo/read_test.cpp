/*
 * Checks readTileInfo against files written to a scratch folder. Each episode's patterned file
 * must fill the global planes and episode globals, and any byte values must load as they are.
 * Every rejected path must return a null layout and leave the globals from the last good read as
 * they were.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/tileinfo/patterned_file.h"
#include "tileinfo/tileinfo.h"

namespace velmora {
namespace {

using vtest::Bytes;
using vtest::TempFolder;

TEST(ReadTileInfo, ReadsEachEpisodeIntoItsNinePlanes) {
    TempFolder folder;
    for (const EpisodeLayout& row : episodeTable) {
        SCOPED_TRACE(row.episodeDigit);
        const std::string path = folder.file(std::string("tileinfo") + row.episodeDigit);
        const Bytes file = testing::patternedFile(row);
        vtest::writeBytes(path, file);

        // result.layout points into episodeTable, so comparing it with &row checks which row was
        // chosen, not just equal counts.
        ReadResult result = readTileInfo(path);
        ASSERT_EQ(result.outcome, ReadOutcome::Read);
        EXPECT_EQ(result.layout, &row);
        EXPECT_EQ(episodeDigit, row.episodeDigit);
        EXPECT_EQ(bgTileCount, row.bgTileCount);
        EXPECT_EQ(fgTileCount, row.fgTileCount);

        // Every plane is a slice of the file at its documented start.
        std::size_t start = 0;
        // The planes lie end to end: two background planes of bgTileCount bytes, then seven
        // foreground planes of fgTileCount bytes. The pattern shifts each plane by 31, so a slice
        // taken at the wrong start fails std::equal.
        for (const Plane& plane : bgTileInfo) {
            ASSERT_EQ(plane.size(), static_cast<std::size_t>(row.bgTileCount));
            EXPECT_TRUE(std::equal(plane.begin(), plane.end(), file.begin() + start));
            start += plane.size();
        }
        for (const Plane& plane : fgTileInfo) {
            ASSERT_EQ(plane.size(), static_cast<std::size_t>(row.fgTileCount));
            EXPECT_TRUE(std::equal(plane.begin(), plane.end(), file.begin() + start));
            start += plane.size();
        }
    }
}

TEST(ReadTileInfo, SpecialPlaneOfTile100InEpisode5IsFileByte17884) {
    TempFolder folder;
    // An all-zero file with one marked byte pins where tile 100 of kFgSpecial lies; zeros at tiles
    // 99 and 101 rule out an off-by-one.
    Bytes file(23688, 0);
    file[17884] = 0x85;
    vtest::writeBytes(folder.file("k5"), file);
    ASSERT_EQ(readTileInfo(folder.file("k5")).outcome, ReadOutcome::Read);
    EXPECT_EQ(fgTileInfo[kFgSpecial][100], 0x85);
    EXPECT_EQ(fgTileInfo[kFgSpecial][99], 0);
    EXPECT_EQ(fgTileInfo[kFgSpecial][101], 0);
}

TEST(ReadTileInfo, AcceptsAnyBytes) {
    TempFolder folder;
    vtest::writeBytes(folder.file("ff"), Bytes(23904, 0xFF));
    ASSERT_EQ(readTileInfo(folder.file("ff")).outcome, ReadOutcome::Read);
    // The byte 0xFF in a next plane must come back as offset -1, so the byte is taken as signed.
    EXPECT_EQ(offsetFromByte(bgTileInfo[kBgNext][0]), -1);
    EXPECT_EQ(fgTileInfo[kFgTime][2735], 255);
}

TEST(ReadTileInfo, FailuresLeaveTheLoadedStateUntouched) {
    TempFolder folder;
    const std::string good = folder.file("good");
    vtest::writeBytes(good, testing::patternedFile(episodeTable[0]));
    ASSERT_EQ(readTileInfo(good).outcome, ReadOutcome::Read);
    const auto bgBefore = bgTileInfo;
    const auto fgBefore = fgTileInfo;

    vtest::writeBytes(folder.file("empty"), {});
    // Episode 4 is 2 * 1296 + 7 * 2916 = 23004 bytes, so 23003 and 23005 miss it by one; 23905 is
    // one past the 23904 bytes read above.
    vtest::writeBytes(folder.file("short"), Bytes(23003, 1));
    vtest::writeBytes(folder.file("long"), Bytes(23005, 1));
    vtest::writeBytes(folder.file("six-plus-one"), Bytes(23905, 1));
    ASSERT_EQ(::mkdir(folder.file("folder").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0644), 0);

    const std::pair<const char*, ReadOutcome> cases[] = {
        {"empty", ReadOutcome::UnknownLength}, {"short", ReadOutcome::UnknownLength},
        {"long", ReadOutcome::UnknownLength},  {"six-plus-one", ReadOutcome::UnknownLength},
        {"missing", ReadOutcome::NotOpened},   {"folder", ReadOutcome::NotOpened},
        {"fifo", ReadOutcome::NotOpened},      {"good/below-a-file", ReadOutcome::NotOpened},
    };
    for (auto [name, outcome] : cases) {
        ReadResult result = readTileInfo(folder.file(name));
        EXPECT_EQ(result.outcome, outcome) << name;
        EXPECT_EQ(result.layout, nullptr) << name;
    }
    // These are episode 4's values, loaded from the good file before the failed reads.
    EXPECT_EQ(episodeDigit, '4');
    EXPECT_EQ(bgTileCount, 1296);
    EXPECT_EQ(fgTileCount, 2916);
    EXPECT_EQ(bgTileInfo, bgBefore);
    EXPECT_EQ(fgTileInfo, fgBefore);
}

}  // namespace
}  // namespace velmora
