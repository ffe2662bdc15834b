/*
 * Tests the tile-info writer. readTileInfo loads a file into shared plane arrays such as
 * fgTileInfo, and writeTileInfo serialises those planes to whatever path it is given, so every
 * test reads first and writes afterwards. Tests may edit the planes in between to shape what gets
 * written. planesToBytes is checked on its own: it lays nine planes out in file order and yields
 * nothing when their lengths fit no episode layout. Results are compared byte for byte through
 * vtest::readBytes, and file modes through stat.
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

// Masks with 07777 to keep the permission, setuid, setgid and sticky bits and drop the file-type
// bits, so results compare with plain octal modes. A failed stat is recorded as a test failure and
// yields 0 from the zeroed struct.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Each layout's patterned file must survive a read followed by a write unchanged, both over itself
// and into a file that did not exist yet.
TEST(WriteTileInfo, WritesBackByteForByteToTheSameAndAnotherPath) {
    TempFolder folder;
    for (const EpisodeLayout& row : episodeTable) {
        SCOPED_TRACE(row.episodeDigit);
        const std::string original = folder.file(std::string("in") + row.episodeDigit);
        const std::string copy = folder.file(std::string("out") + row.episodeDigit);
        const Bytes file = testing::patternedFile(row);
        vtest::writeBytes(original, file);
        // The read fills the planes that both writes below serialise, so it has to succeed first.
        ASSERT_EQ(readTileInfo(original).outcome, ReadOutcome::Read);

        WriteResult same = writeTileInfo(original);
        EXPECT_TRUE(same.ok) << same.error;
        EXPECT_EQ(same.error, "");
        EXPECT_EQ(vtest::readBytes(original), file);

        WriteResult other = writeTileInfo(copy);
        EXPECT_TRUE(other.ok) << other.error;
        EXPECT_EQ(vtest::readBytes(copy), file);
    }
}

// A 23688-byte all-zero file reads as a valid layout. With byte 100 of the kFgSpecial plane set to
// 0x85, the output carries it at offset 17884, which puts that plane's start at 17784.
TEST(WriteTileInfo, WritesTheChangedByteInPlaceAndReplacesALongerFileWhole) {
    TempFolder folder;
    const std::string path = folder.file("k5");
    vtest::writeBytes(path, Bytes(23688, 0));
    ASSERT_EQ(readTileInfo(path).outcome, ReadOutcome::Read);
    fgTileInfo[kFgSpecial][100] = 0x85;

    // The target is first grown to 40000 bytes of 0xAA, so a write that kept any of the old tail
    // or content would differ from the 23688-byte expectation.
    vtest::writeBytes(path, Bytes(40000, 0xAA));
    ASSERT_TRUE(writeTileInfo(path).ok);
    Bytes expected(23688, 0);
    expected[17884] = 0x85;
    EXPECT_EQ(vtest::readBytes(path), expected);
}

TEST(WriteTileInfo, KeepsTheTargetsPermissionsAndGivesANewFileTheUmaskDefault) {
    TempFolder folder;
    const std::string path = folder.file("k4");
    vtest::writeBytes(path, testing::patternedFile(episodeTable[0]));
    ASSERT_EQ(readTileInfo(path).outcome, ReadOutcome::Read);

    // An existing target keeps its own mode across a write, here the unusual 0604.
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    ASSERT_TRUE(writeTileInfo(path).ok);
    EXPECT_EQ(modeOf(path), 0604u);

    // A new file gets the default creation mode minus the umask: 0666 with 027 cleared gives 0640.
    // The old umask is restored before asserting, so a failure cannot leak the mask into later
    // tests.
    mode_t previous = ::umask(027);
    WriteResult fresh = writeTileInfo(folder.file("new"));
    ::umask(previous);
    ASSERT_TRUE(fresh.ok) << fresh.error;
    EXPECT_EQ(modeOf(folder.file("new")), 0640u);
}

TEST(WriteTileInfo, SavingThroughASymbolicLinkReplacesTheLinkedFile) {
    TempFolder folder;
    const std::string real = folder.file("real");
    const std::string link = folder.file("link");
    const Bytes file = testing::patternedFile(episodeTable[2]);
    vtest::writeBytes(real, Bytes(23904, 0));
    // The link target is the relative name "real", resolved in the link's own folder.
    ASSERT_EQ(::symlink("real", link.c_str()), 0);
    vtest::writeBytes(folder.file("source"), file);
    ASSERT_EQ(readTileInfo(folder.file("source")).outcome, ReadOutcome::Read);

    // Afterwards lstat must still see a symbolic link, and the bytes must have landed in the file
    // it points to.
    ASSERT_TRUE(writeTileInfo(link).ok);
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(vtest::readBytes(real), file);
}

TEST(PlanesToBytes, PutsThePlanesInFileOrderAndRefusesLengthsOfNoLayout) {
    for (const EpisodeLayout& row : episodeTable) {
        SCOPED_TRACE(row.episodeDigit);
        std::array<Plane, 2> bg;
        std::array<Plane, 7> fg;
        Bytes expected;
        // k 0 and 1 fill the two background planes, k 2 to 8 the seven foreground ones. Each byte
        // is 31*k + t truncated to 8 bits, so every plane's content differs and misordering shows.
        for (int k = 0; k < 9; ++k) {
            Plane& plane = k < 2 ? bg[k] : fg[k - 2];
            plane.assign(static_cast<std::size_t>(k < 2 ? row.bgTileCount : row.fgTileCount), 0);
            for (std::size_t t = 0; t < plane.size(); ++t) plane[t] = static_cast<std::uint8_t>(31 * k + t);
            expected.insert(expected.end(), plane.begin(), plane.end());
        }
        EXPECT_EQ(planesToBytes(bg, fg), expected);
        EXPECT_EQ(expected, testing::patternedFile(row));

        // One plane a byte short, or the counts of another row swapped in: no file at all.
        std::array<Plane, 7> short_ = fg;
        short_[kFgTime].pop_back();
        EXPECT_TRUE(planesToBytes(bg, short_).empty());
        // The swap gives the background planes the foreground lengths and every foreground plane
        // the background length.
        std::array<Plane, 2> swapped = {fg[0], fg[1]};
        std::array<Plane, 7> others;
        others.fill(bg[0]);
        EXPECT_TRUE(planesToBytes(swapped, others).empty());
    }
}

TEST(WriteTileInfo, RefusesPlanesThatMatchNoLayout) {
    TempFolder folder;
    const std::string path = folder.file("k4");
    const Bytes file = testing::patternedFile(episodeTable[0]);
    vtest::writeBytes(path, file);
    ASSERT_EQ(readTileInfo(path).outcome, ReadOutcome::Read);
    // One byte fewer in the kFgTime plane leaves a total that matches no layout.
    fgTileInfo[kFgTime].pop_back();

    WriteResult result = writeTileInfo(path);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error, "");
    // A refused write must leave the existing file exactly as it was.
    EXPECT_EQ(vtest::readBytes(path), file);
}

}  // namespace
}  // namespace velmora
