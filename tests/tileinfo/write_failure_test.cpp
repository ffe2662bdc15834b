// Failures of a save that root cannot bypass; each must report the system's reason, leave the
// target as it was, the planes unchanged and no temporary file behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "temp_folder.h"
#include "tileinfo/tileinfo.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::TempFolder;

class WriteFailure : public ::testing::Test {
  protected:
    void SetUp() override {
        original = testing::patternedFile(episodeTable[1]);
        testing::writeBytes(folder.file("original"), original);
        ASSERT_EQ(readTileInfo(folder.file("original")).outcome, ReadOutcome::Read);
        // Planes that differ from every file on disk, so a write that happened would show.
        for (Plane& plane : fgTileInfo) plane.assign(plane.size(), 0x5A);
        bgBefore = bgTileInfo;
        fgBefore = fgTileInfo;
    }

    void expectNothingChanged(const std::vector<std::string>& entries) {
        EXPECT_EQ(testing::readBytes(folder.file("original")), original);
        EXPECT_EQ(bgTileInfo, bgBefore);
        EXPECT_EQ(fgTileInfo, fgBefore);
        std::vector<std::string> present = folder.entries();
        std::sort(present.begin(), present.end());
        EXPECT_EQ(present, entries);
    }

    TempFolder folder;
    Bytes original;
    std::array<Plane, 2> bgBefore;
    std::array<Plane, 7> fgBefore;
};

TEST_F(WriteFailure, PathsThatCannotHoldTheFileReportTheReason) {
    ASSERT_EQ(::mkdir(folder.file("folder").c_str(), 0755), 0);
    testing::writeBytes(folder.file("folder/inside"), {1, 2, 3});

    const std::pair<std::string, int> cases[] = {
        {folder.file("missing/out.tli"), ENOENT},
        {folder.file("original/out.tli"), ENOTDIR},
        {folder.file("folder"), EISDIR},
    };
    for (const auto& [path, error] : cases) {
        WriteResult result = writeTileInfo(path);
        EXPECT_FALSE(result.ok) << path;
        EXPECT_EQ(result.error, std::strerror(error)) << path;
    }
    EXPECT_EQ(testing::readBytes(folder.file("folder/inside")), (Bytes{1, 2, 3}));
    std::vector<std::string> inFolder;
    for (const auto& entry : std::filesystem::directory_iterator(folder.file("folder"))) {
        inFolder.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(inFolder, std::vector<std::string>{"inside"});
    expectNothingChanged({"folder", "original"});
}

TEST_F(WriteFailure, AWriteThatFailsMidwayLeavesTheOriginalIntact) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file-size limit makes the write fail after a few kilobytes, as a full disk would.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {
            4096, 4096
        };
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        WriteResult result = writeTileInfo(folder.file("original"));
        if (result.ok) ::_exit(1);
        ::_exit(result.error == std::strerror(EFBIG) ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: wrong reason, 3: no limit";
    expectNothingChanged({"original"});
}

TEST_F(WriteFailure, AReadOnlyTargetIsNotReplaced) {
    // The folder lets anyone create files, so only the target's own bits can refuse the save.
    ASSERT_EQ(::chmod(folder.file("").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder.file("original").c_str(), 0444), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root writes any file, so the save runs as an ordinary user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        WriteResult result = writeTileInfo(folder.file("original"));
        if (result.ok) ::_exit(1);
        ::_exit(result.error == std::strerror(EACCES) ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: wrong reason, 3: could not drop root";
    expectNothingChanged({"original"});
}

}  // namespace
}  // namespace velmora
