// Saves against real permissions and limits. Failures root cannot bypass must report the
// system's reason, leave the target as it was, the planes unchanged and no temporary file
// behind; a save that can only go in place must go there; and a save as root must keep what
// another user's file is.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <optional>

#include "tests/tileinfo/inode_flags.h"
#include "tests/tileinfo/patterned_file.h"
#include "tileinfo/tileinfo.h"

namespace velmora {
namespace {

using vtest::Bytes;
using vtest::TempFolder;

class WriteFailure : public ::testing::Test {
  protected:
    void SetUp() override {
        original = testing::patternedFile(episodeTable[1]);
        vtest::writeBytes(folder.file("original"), original);
        ASSERT_EQ(readTileInfo(folder.file("original")).outcome, ReadOutcome::Read);
        // Planes that differ from every file on disk, so a write that happened would show.
        for (Plane& plane : fgTileInfo) plane.assign(plane.size(), 0x5A);
        bgBefore = bgTileInfo;
        fgBefore = fgTileInfo;
    }

    void expectNothingChanged(const std::vector<std::string>& entries) {
        EXPECT_EQ(vtest::readBytes(folder.file("original")), original);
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
    vtest::writeBytes(folder.file("folder/inside"), {1, 2, 3});
    // Replaced by a rename, a pipe (or a device a link names) would become a plain file.
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/null", folder.file("null").c_str()), 0);

    const std::string notRegular = "It is not a regular file.";
    const std::pair<std::string, std::string> cases[] = {
        {folder.file("missing/out.tli"), std::strerror(ENOENT)},
        {folder.file("original/out.tli"), std::strerror(ENOTDIR)},
        {folder.file("folder"), std::strerror(EISDIR)},
        {folder.file("pipe"), notRegular},
        {folder.file("null"), notRegular},
    };
    for (const auto& [path, reason] : cases) {
        WriteResult result = writeTileInfo(path);
        EXPECT_FALSE(result.ok) << path;
        EXPECT_EQ(result.error, reason) << path;
    }
    EXPECT_EQ(vtest::readBytes(folder.file("folder/inside")), (Bytes{1, 2, 3}));
    std::vector<std::string> inFolder;
    for (const auto& entry : std::filesystem::directory_iterator(folder.file("folder"))) {
        inFolder.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(inFolder, std::vector<std::string>{"inside"});
    struct stat pipe {};
    ASSERT_EQ(::lstat(folder.file("pipe").c_str(), &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("null")));
    expectNothingChanged({"folder", "null", "original", "pipe"});
}

// Whatever the way the bytes would go (a rename, or in place beside a second link), a write
// that would pass the process's file-size limit is refused before a byte is written: with
// SIGXFSZ at its default it would kill the process. In place, that includes putting back the
// old bytes of a file longer than the new ones.
TEST_F(WriteFailure, ALengthPastTheFileSizeLimitIsRefusedAtOnce) {
    struct Case {
        const char* name;
        bool linked;
        std::size_t oldLength;  // 0: the original file as it is
        rlim_t limit;
    };
    const Case cases[] = {
        {"by rename", false, 0, 4096},
        {"in place", true, 0, 4096},
        {"in place onto a longer file whose old bytes pass the limit", true, 30000, 25000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.oldLength != 0) {
            original.resize(c.oldLength, 0x33);
            vtest::writeBytes(folder.file("original"), original);
        }
        if (c.linked && !std::filesystem::exists(folder.file("link"))) {
            ASSERT_EQ(::link(folder.file("original").c_str(), folder.file("link").c_str()), 0);
        }
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_DFL);
            struct rlimit limit {
                c.limit, c.limit
            };
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
            WriteResult result = writeTileInfo(folder.file("original"));
            if (result.ok) ::_exit(1);
            ::_exit(result.error == std::strerror(EFBIG) ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: wrong reason, 3: no limit";
        if (c.linked) {
            EXPECT_EQ(vtest::readBytes(folder.file("link")), original);
            expectNothingChanged({"link", "original"});
        } else {
            expectNothingChanged({"original"});
        }
    }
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

// Runs `save` in a child process as the unprivileged user (when run as root, who writes any
// file) and returns its exit status: 0 for a successful save.
template <typename Save>
int asUnprivileged(Save save) {
    pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        ::_exit(save());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(WriteFailure, AWritableFileInAFolderTheUserMayNotWriteIsSavedInPlace) {
    ASSERT_EQ(::chmod(folder.file("original").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.file("").c_str(), 0555), 0);
    const int status = asUnprivileged([this] {
        WriteResult result = writeTileInfo(folder.file("original"));
        return result.ok ? 0 : result.error == std::strerror(EACCES) ? 1 : 2;
    });
    ::chmod(folder.file("").c_str(), 0755);
    EXPECT_EQ(status, 0)
        << "1: refused as the folder is not writable, 2: other failure, 3: could not drop root";
    EXPECT_EQ(vtest::readBytes(folder.file("original")), planesToBytes(bgTileInfo, fgTileInfo));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"original"});
}

// What a save as root must keep of another user's file, whichever way the bytes go.
struct Kept {
    uid_t owner;
    gid_t group;
    mode_t mode;
    nlink_t links;
    std::optional<std::string> label, acl;  // none: the attribute is missing
    bool operator==(const Kept&) const = default;
};

std::optional<std::string> attribute(const std::string& path, const char* name) {
    char value[256];
    const ssize_t length = ::getxattr(path.c_str(), name, value, sizeof value);
    if (length < 0) return std::nullopt;
    return std::string(value, static_cast<std::size_t>(length));
}

Kept keptOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return {info.st_uid,
            info.st_gid,
            info.st_mode & 07777,
            info.st_nlink,
            attribute(path, "user.velmora"),
            attribute(path, "system.posix_acl_access")};
}

// An access ACL in the kernel's xattr form: the owner and user 1000 may read and write, the
// owning group read, others nothing.
std::string accessAcl() {
    std::string acl;
    auto put = [&acl](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) acl.push_back(static_cast<char>(value >> (8 * i)));
    };
    put(2, 4);  // version
    const std::uint32_t entries[][3] = {{0x01, 6, 0xFFFFFFFF},
                                        {0x02, 6, 1000},
                                        {0x04, 4, 0xFFFFFFFF},
                                        {0x10, 6, 0xFFFFFFFF},
                                        {0x20, 0, 0xFFFFFFFF}};
    for (const auto& entry : entries) {
        put(entry[0], 2);
        put(entry[1], 2);
        put(entry[2], 4);
    }
    return acl;
}

TEST_F(WriteFailure, RootKeepsOwnerGroupModeAttributesAndLinksOfAnotherUsersFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to own a file of another user";
    const std::string path = folder.file("original");
    const std::string acl = accessAcl();
    bool attributes = false;
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "second hard link: in place" : "one link: by rename");
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        attributes = ::setxattr(path.c_str(), "user.velmora", "kept", 4, 0) == 0;
        if (attributes) {
            ASSERT_EQ(::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
        } else {
            ASSERT_EQ(errno, ENOTSUP);
        }
        ASSERT_EQ(::chmod(path.c_str(), 02660), 0);
        if (linked) {
            ASSERT_EQ(::link(path.c_str(), folder.file("link").c_str()), 0);
        }
        const Kept before = keptOf(path);
        fgTileInfo[kFgTime][0] = linked ? 1 : 2;

        WriteResult result = writeTileInfo(path);
        ASSERT_TRUE(result.ok) << result.error;
        const Bytes written = planesToBytes(bgTileInfo, fgTileInfo);
        EXPECT_EQ(vtest::readBytes(path), written);
        EXPECT_EQ(keptOf(path), before);
        if (linked) {
            EXPECT_EQ(vtest::readBytes(folder.file("link")), written);
            EXPECT_EQ(keptOf(path).links, 2u);
        }
        std::vector<std::string> present = folder.entries();
        std::sort(present.begin(), present.end());
        const std::vector<std::string> names =
            linked ? std::vector<std::string>{"link", "original"} : std::vector<std::string>{"original"};
        EXPECT_EQ(present, names);
    }
    if (!attributes)
        GTEST_SKIP() << "no extended attributes on this file system: owner, group, mode and links checked";
}

ino_t inodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A single file mounted over a name (as a container is given one file) cannot be renamed
// over; its bytes go into the mounted file itself.
TEST_F(WriteFailure, AFileThatIsAMountOfItsOwnIsSavedInPlace) {
    TempFolder elsewhere;
    const std::string source = elsewhere.file("mounted");
    const std::string target = folder.file("original");
    vtest::writeBytes(source, original);
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        if (errno == EPERM) GTEST_SKIP() << "may not mount here (needs CAP_SYS_ADMIN)";
        FAIL() << "mount --bind: " << std::strerror(errno);
    }
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{target};

    WriteResult result = writeTileInfo(target);
    ASSERT_TRUE(result.ok) << result.error;
    const Bytes written = planesToBytes(bgTileInfo, fgTileInfo);
    EXPECT_EQ(vtest::readBytes(target), written);
    EXPECT_EQ(vtest::readBytes(source), written) << "not written into the mounted file";
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"original"});
    ASSERT_EQ(::umount2(target.c_str(), 0), 0);
    EXPECT_EQ(vtest::readBytes(target), original) << "the file under the mount changed";
}

// A folder flagged append-only lets names be added but none removed or renamed over: a file
// there is written in place, a new one takes its name at once, and no other file is left.
TEST_F(WriteFailure, AnAppendOnlyFolderIsSavedInPlaceLeavingNoOtherFile) {
    if (!vtest::changeInodeFlags(folder.path(), FS_APPEND_FL))
        GTEST_SKIP() << "cannot flag the folder append-only (needs root and a file system with inode flags)";
    struct Unflag {
        std::string path;
        ~Unflag() { vtest::changeInodeFlags(path, 0, FS_APPEND_FL); }
    } unflag{folder.path()};
    const ino_t inode = inodeOf(folder.file("original"));

    WriteResult saved = writeTileInfo(folder.file("original"));
    WriteResult savedAs = writeTileInfo(folder.file("copy.ck5"));
    EXPECT_TRUE(saved.ok) << saved.error;
    EXPECT_TRUE(savedAs.ok) << savedAs.error;
    const Bytes written = planesToBytes(bgTileInfo, fgTileInfo);
    EXPECT_EQ(vtest::readBytes(folder.file("original")), written);
    EXPECT_EQ(inodeOf(folder.file("original")), inode);
    EXPECT_EQ(vtest::readBytes(folder.file("copy.ck5")), written);
    std::vector<std::string> present = folder.entries();
    std::sort(present.begin(), present.end());
    EXPECT_EQ(present, (std::vector<std::string>{"copy.ck5", "original"}));
}

// The inode flags a user sets (lsattr's d, A) are the file's after a save, and a flag the new
// file would take from its folder is not added.
TEST_F(WriteFailure, TheFilesInodeFlagsAreKept) {
    const std::string path = folder.file("original");
    const int userFlags = FS_NODUMP_FL | FS_NOATIME_FL;
    struct Case {
        const char* name;
        int fileFlags, folderFlags;
    };
    const Case cases[] = {{"flags on the file", userFlags, 0}, {"flags on the folder only", 0, userFlags}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!vtest::changeInodeFlags(path, c.fileFlags, userFlags ^ c.fileFlags) ||
            !vtest::changeInodeFlags(folder.path(), c.folderFlags, userFlags ^ c.folderFlags))
            GTEST_SKIP() << "cannot set inode flags d and A on this file system";
        WriteResult result = writeTileInfo(path);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(vtest::readBytes(path), planesToBytes(bgTileInfo, fgTileInfo));
        EXPECT_EQ(vtest::inodeFlags(path) & userFlags, c.fileFlags);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"original"});
    }
}

}  // namespace
}  // namespace velmora
