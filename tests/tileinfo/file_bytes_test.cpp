// The file step of a save with its system calls failing on purpose: each failure names its
// step and reason, leaves the file as it was (the old bytes put back after an in-place
// failure) and no temporary file behind, with unnamed new files and with named ones where the
// file system offers no unnamed files.
#include "tileinfo/file_bytes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "tests/tileinfo/inode_flags.h"
#include "tests/tileinfo/patterned_file.h"

namespace velmora {
namespace {

using vtest::Bytes;
using vtest::TempFolder;

enum Call {
    kOpenUnnamed,
    kMakeTemp,
    kFsetxattr,
    kSetFlags,
    kPwrite,
    kFtruncate,
    kFsync,
    kLinkat,
    kRename,
    kUnlink,
    kCallCount
};

// Call `call` fails at its `nth` use (0: at every use) with `error`.
struct Fault {
    Call call;
    int nth;
    int error;
};

std::vector<Fault> faults;
std::array<int, kCallCount> uses;

bool fails(Call call) {
    const int use = ++uses[call];
    for (const Fault& fault : faults) {
        if (fault.call == call && (fault.nth == 0 || fault.nth == use)) {
            errno = fault.error;
            return true;
        }
    }
    return false;
}

// The system's calls, each failing where a fault says; writes go in pieces of 4 KiB, so a
// fault in the third one strikes midway.
const FileCalls faulty{
    [](const char* folder) { return fails(kOpenUnnamed) ? -1 : systemFileCalls().openUnnamed(folder); },
    [](char* pattern) { return fails(kMakeTemp) ? -1 : systemFileCalls().makeTemp(pattern); },
    systemFileCalls().fchown,
    [](int fd, const char* name, const void* value, std::size_t size, int flags) {
        return fails(kFsetxattr) ? -1 : ::fsetxattr(fd, name, value, size, flags);
    },
    [](int fd, int flags) { return fails(kSetFlags) ? -1 : systemFileCalls().setFlags(fd, flags); },
    [](int fd, const void* data, std::size_t size, off_t at) -> ssize_t {
        return fails(kPwrite) ? -1 : ::pwrite(fd, data, std::min<std::size_t>(size, 4096), at);
    },
    [](int fd, off_t length) { return fails(kFtruncate) ? -1 : ::ftruncate(fd, length); },
    [](int fd) { return fails(kFsync) ? -1 : ::fsync(fd); },
    [](int fromFolder, const char* from, int toFolder, const char* to, int flags) {
        return fails(kLinkat) ? -1 : ::linkat(fromFolder, from, toFolder, to, flags);
    },
    [](const char* from, const char* to) { return fails(kRename) ? -1 : ::rename(from, to); },
    [](const char* path) { return fails(kUnlink) ? -1 : ::unlink(path); },
};

// A file system without unnamed files: the new file is a named temporary one.
constexpr Fault kNoUnnamedFiles{kOpenUnnamed, 0, EOPNOTSUPP};

// New: no file yet. Single: a file of one link, replaced by a rename. Linked: a second hard
// link, so the bytes go in place. Long: linked and longer than the resource. TooLong: linked
// and longer than the bytes held for restoring.
enum class Target { New, Single, Linked, Long, TooLong };

struct Case {
    const char* name;
    Target target;
    std::vector<Fault> faults;
    WriteStep step;  // None: the write succeeds
    int error;
    int restoreError = 0;
    bool sameFile = false;         // on success: the bytes went into the file itself
    const char* reason = nullptr;  // a failure's reason where it is not the system's
};

bool injects(const Case& c, Call call) {
    return std::any_of(c.faults.begin(), c.faults.end(),
                       [call](const Fault& fault) { return fault.call == call; });
}

vtest::Bytes oldBytes(Target target) {
    switch (target) {
        case Target::Long:
            return Bytes(30000, 0x11);
        case Target::TooLong:
            return Bytes(kMaxHeldBytes + 1, 0x22);
        default:
            return testing::patternedFile(episodeTable[2]);
    }
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

ino_t inodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class FileBytes : public ::testing::TestWithParam<Case> {};

TEST_P(FileBytes, FailuresNameTheirStepAndLeaveTheFileAsItWas) {
    const Case& c = GetParam();
    TempFolder folder;
    const std::string path = folder.file("target");
    // The old file is longer than the new bytes, so that its length must be put back too.
    const Bytes old = oldBytes(c.target);
    const Bytes bytes = testing::patternedFile(episodeTable[0]);
    std::vector<std::string> entries = {"target"};
    if (c.target != Target::New) {
        vtest::writeBytes(path, old);
        // An attribute to copy, so that copying it can fail.
        const bool attributes = ::setxattr(path.c_str(), "user.velmora", "kept", 4, 0) == 0;
        if (injects(c, kFsetxattr) && !attributes)
            GTEST_SKIP() << "no extended attributes on this file system";
        // A flag to copy, so that copying it can fail.
        if (injects(c, kSetFlags) && !vtest::changeInodeFlags(path, FS_NODUMP_FL))
            GTEST_SKIP() << "no inode flags on this file system";
    }
    if (c.target == Target::Linked || c.target == Target::Long || c.target == Target::TooLong) {
        ASSERT_EQ(::link(path.c_str(), folder.file("link").c_str()), 0);
        entries.push_back("link");
    }
    const ino_t inode = inodeOf(path);

    faults = c.faults;
    uses = {};
    const WriteResult result = writeFileBytes(path, bytes, faulty);
    faults.clear();

    EXPECT_EQ(result.ok, c.step == WriteStep::None);
    EXPECT_EQ(result.step, c.step);
    EXPECT_EQ(result.error, c.reason ? c.reason : c.error ? std::strerror(c.error) : "");
    EXPECT_EQ(result.restoreError, c.restoreError ? std::strerror(c.restoreError) : "");
    if (c.step == WriteStep::None) {
        EXPECT_TRUE(vtest::readBytes(path) == bytes);
        EXPECT_EQ(inodeOf(path) == inode, c.sameFile);
    } else if (c.target == Target::New && c.step != WriteStep::Restore) {
        entries.clear();
    } else if (c.step != WriteStep::Restore) {
        EXPECT_TRUE(vtest::readBytes(path) == old) << "the old bytes are not back";
        EXPECT_EQ(inodeOf(path), inode);
    }
    std::vector<std::string> present = folder.entries();
    std::sort(present.begin(), present.end());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(present, entries) << "a temporary file was left, or the file is gone";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FileBytes,
    ::testing::Values(
        Case{"NewFile", Target::New, {}, WriteStep::None, 0},
        Case{"NewFileNotCreated", Target::New, {{kOpenUnnamed, 1, ENOSPC}}, WriteStep::Create, ENOSPC},
        Case{"NewFileWriteFails", Target::New, {{kPwrite, 3, ENOSPC}}, WriteStep::Write, ENOSPC},
        Case{"NewFileFlushFails", Target::New, {{kFsync, 1, EIO}}, WriteStep::Flush, EIO},
        // The new file takes the target's name directly; refused, it had none to remove.
        Case{
            "NewFileNotNamed", Target::New, {{kLinkat, 0, EIO}, {kUnlink, 0, EPERM}}, WriteStep::Rename, EIO},
        Case{"Replaced", Target::Single, {}, WriteStep::None, 0},
        Case{"ReplacementWriteFails", Target::Single, {{kPwrite, 3, ENOSPC}}, WriteStep::Write, ENOSPC},
        Case{"ReplacementFlushFails", Target::Single, {{kFsync, 1, EIO}}, WriteStep::Flush, EIO},
        Case{"ReplacementRenameFails", Target::Single, {{kRename, 1, EBUSY}}, WriteStep::Rename, EBUSY},
        // A write that fails where nothing may be removed: the unnamed file had no name.
        Case{"ReplacementWriteFailsNothingRemovable",
             Target::Single,
             {{kPwrite, 3, ENOSPC}, {kUnlink, 0, EPERM}},
             WriteStep::Write,
             ENOSPC},
        // A new file that cannot be made, made the original's equal or named: in place instead.
        Case{
            "NoNewFileGoesInPlace", Target::Single, {{kOpenUnnamed, 1, EACCES}}, WriteStep::None, 0, 0, true},
        Case{"AttributesNotKeptGoesInPlace",
             Target::Single,
             {{kFsetxattr, 0, EPERM}},
             WriteStep::None,
             0,
             0,
             true},
        Case{"FlagsNotKeptGoesInPlace", Target::Single, {{kSetFlags, 0, EPERM}}, WriteStep::None, 0, 0, true},
        Case{"NotNamedGoesInPlace", Target::Single, {{kLinkat, 0, EPERM}}, WriteStep::None, 0, 0, true},
        // Without unnamed files: a named temporary file, removed on failure.
        Case{"NamedNewFile", Target::New, {kNoUnnamedFiles}, WriteStep::None, 0},
        Case{"NamedNewFileRenameFails",
             Target::New,
             {kNoUnnamedFiles, {kRename, 1, EBUSY}},
             WriteStep::Rename,
             EBUSY},
        Case{"NamedReplaced", Target::Single, {kNoUnnamedFiles}, WriteStep::None, 0},
        Case{"NamedReplacementWriteFails",
             Target::Single,
             {kNoUnnamedFiles, {kPwrite, 3, ENOSPC}},
             WriteStep::Write,
             ENOSPC},
        Case{"NamedReplacementRenameFails",
             Target::Single,
             {kNoUnnamedFiles, {kRename, 1, EBUSY}},
             WriteStep::Rename,
             EBUSY},
        Case{"NoNamedFileGoesInPlace",
             Target::Single,
             {kNoUnnamedFiles, {kMakeTemp, 1, EACCES}},
             WriteStep::None,
             0,
             0,
             true},
        Case{"InPlace", Target::Linked, {}, WriteStep::None, 0, 0, true},
        Case{"InPlaceWriteFailsMidway", Target::Linked, {{kPwrite, 3, ENOSPC}}, WriteStep::InPlace, ENOSPC},
        Case{"InPlaceLengthNotSet", Target::Linked, {{kFtruncate, 1, EIO}}, WriteStep::InPlace, EIO},
        Case{"InPlaceFlushFails", Target::Linked, {{kFsync, 1, EIO}}, WriteStep::InPlace, EIO},
        Case{"InPlaceAndRestoreFail",
             Target::Linked,
             {{kPwrite, 3, ENOSPC}, {kPwrite, 5, EIO}},
             WriteStep::Restore,
             ENOSPC,
             EIO},
        Case{"InPlaceNeverFlushes", Target::Linked, {{kFsync, 0, EIO}}, WriteStep::Restore, EIO, EIO},
        // A file longer than the resource ends at the resource's length; a failure after the
        // length was cut puts the whole old file back.
        Case{"InPlaceOntoALongerFile", Target::Long, {}, WriteStep::None, 0, 0, true},
        Case{"InPlaceOntoALongerFileFlushFails", Target::Long, {{kFsync, 1, EIO}}, WriteStep::InPlace, EIO},
        // Too long to hold for restoring: refused before a byte is written.
        Case{"InPlaceTooLongToHold",
             Target::TooLong,
             {},
             WriteStep::InPlace,
             0,
             0,
             false,
             "The file is longer than 16 MiB: too long to hold its present contents to put back should the "
             "save fail."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
