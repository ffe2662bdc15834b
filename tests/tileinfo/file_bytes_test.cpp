// The file step of a save with its system calls failing on purpose: each failure names its
// step and reason, leaves the file as it was (the old bytes put back after an in-place
// failure) and no temporary file behind, with unnamed new files and with named ones where the
// file system offers no unnamed files. What an earlier save left at the temporary name is
// removed; anything else there is neither followed nor removed.
#include "tileinfo/file_bytes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

#include "tests/tileinfo/inode_flags.h"
#include "tests/tileinfo/patterned_file.h"

namespace velmora {
namespace {

using vtest::Bytes;
using vtest::TempFolder;

enum Call {
    kOpenUnnamed,
    kOpenNew,
    kFchmod,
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
    [](const char* path) { return fails(kOpenNew) ? -1 : systemFileCalls().openNew(path); },
    systemFileCalls().fchown,
    [](int fd, mode_t mode) { return fails(kFchmod) ? -1 : ::fchmod(fd, mode); },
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

// New: no file yet. Single: a file of one link, replaced by a rename. SameLength: single and
// as long as the new bytes. Linked: a second hard link, so the bytes go in place. Long: linked
// and longer than the resource. TooLong: linked and longer than the bytes held for restoring.
enum class Target { New, Single, SameLength, Linked, Long, TooLong };

// What sits at the file's temporary name before the save: a file an earlier save left, or
// things that are not ours (a link to a file elsewhere, a second hard link of one, a folder, a
// file of a user who owns neither the target nor the save).
enum class Leftover { None, Ours, Symlink, HardLink, Folder, AnotherUsers };

struct Case {
    const char* name;
    Target target;
    std::vector<Fault> faults = {};
    WriteStep step;  // None: the write succeeds
    int error = 0;
    int restoreError = 0;
    bool sameFile = false;         // on success: the bytes went into the file itself
    const char* reason = nullptr;  // a failure's reason where it is not the system's
    Leftover leftover = Leftover::None;
    mode_t mode = 0644;  // the file's permission bits; for a new file, those the umask gives
};

constexpr const char* kTemporaryName = ".target.velmora-save";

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
        case Target::SameLength:
            return Bytes(testing::patternedFile(episodeTable[0]).size(), 0x33);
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

mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

const Bytes kElsewhere{1, 2, 3, 4};

// Puts `leftover` at `at`; a file it links to is `elsewhere`, holding kElsewhere.
void place(Leftover leftover, const std::string& at, const std::string& elsewhere) {
    vtest::writeBytes(elsewhere, kElsewhere);
    switch (leftover) {
        case Leftover::None:
            break;
        case Leftover::Ours:
            vtest::writeBytes(at, Bytes(5000, 0x44));
            break;
        case Leftover::Symlink:
            ASSERT_EQ(::symlink(elsewhere.c_str(), at.c_str()), 0);
            break;
        case Leftover::HardLink:
            ASSERT_EQ(::link(elsewhere.c_str(), at.c_str()), 0);
            break;
        case Leftover::Folder:
            ASSERT_EQ(::mkdir(at.c_str(), 0755), 0);
            break;
        case Leftover::AnotherUsers:
            vtest::writeBytes(at, kElsewhere);
            if (::chown(at.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "needs root to give a file away";
            break;
    }
}

// What was not ours at `at` is still there, as it was.
void expectUntouched(Leftover leftover, const std::string& at, const std::string& elsewhere) {
    struct stat info {};
    EXPECT_EQ(vtest::readBytes(elsewhere), kElsewhere) << "followed to the file elsewhere";
    if (leftover == Leftover::None || leftover == Leftover::Ours) return;
    ASSERT_EQ(::lstat(at.c_str(), &info), 0) << "removed";
    EXPECT_EQ(S_ISLNK(info.st_mode), leftover == Leftover::Symlink);
    EXPECT_EQ(S_ISDIR(info.st_mode), leftover == Leftover::Folder);
    if (leftover == Leftover::HardLink) {
        EXPECT_EQ(info.st_nlink, 2u);
    }
    if (leftover == Leftover::AnotherUsers) {
        EXPECT_EQ(vtest::readBytes(at), kElsewhere);
    }
}

// Sets the umask for the life of the object.
struct Umask {
    mode_t before;
    explicit Umask(mode_t mask) : before(::umask(mask)) {}
    ~Umask() { ::umask(before); }
};

class FileBytes : public ::testing::TestWithParam<Case> {};

TEST_P(FileBytes, FailuresNameTheirStepAndLeaveTheFileAsItWas) {
    const Case& c = GetParam();
    TempFolder folder, elsewhere;
    const std::string path = folder.file("target");
    // The old file is mostly longer than the new bytes, so that its length must be put back too.
    const Bytes old = oldBytes(c.target);
    const Bytes bytes = testing::patternedFile(episodeTable[0]);
    std::vector<std::string> entries = {"target"};
    Umask umask(0777 & ~c.mode);
    if (c.target != Target::New) {
        vtest::writeBytes(path, old);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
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
    place(c.leftover, folder.file(kTemporaryName), elsewhere.file("elsewhere"));
    if (IsSkipped()) return;
    const bool leftoverStays =
        c.leftover != Leftover::None && (c.leftover != Leftover::Ours || injects(c, kUnlink));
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
        EXPECT_EQ(modeOf(path), c.mode);
    } else if (c.target == Target::New && c.step != WriteStep::Restore) {
        entries.clear();
    } else if (c.step != WriteStep::Restore) {
        EXPECT_TRUE(vtest::readBytes(path) == old) << "the old bytes are not back";
        EXPECT_EQ(inodeOf(path), inode);
    }
    if (leftoverStays) entries.push_back(kTemporaryName);
    expectUntouched(c.leftover, folder.file(kTemporaryName), elsewhere.file("elsewhere"));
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
             {kNoUnnamedFiles, {kOpenNew, 1, EACCES}},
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
        // A restore step that fails where the file holds its old bytes all the same is no
        // failed restore: a write refused before it changed anything, a length refused that
        // the old bytes did not need.
        Case{"InPlaceAndRestoreRefusedAtOnce",
             Target::Linked,
             {{kPwrite, 0, ENOSPC}},
             WriteStep::InPlace,
             ENOSPC},
        Case{"InPlaceLengthRefused", Target::Linked, {{kFtruncate, 0, EPERM}}, WriteStep::InPlace, EPERM},
        // A flush a signal interrupts is made again.
        Case{"ReplacementFlushInterrupted", Target::Single, {{kFsync, 1, EINTR}}, WriteStep::None},
        Case{"InPlaceFlushInterrupted", Target::Linked, {{kFsync, 1, EINTR}}, WriteStep::None, 0, 0, true},
        // A mode or length that is already right is not set again: FAT through FUSE refuses
        // every change of mode and of length, even to the one the file has. A file whose mode
        // the new file cannot be given is saved in place, its unchanged length left alone; one
        // whose mode the new file has already (0600) is replaced by a rename, and a new file
        // is made where the umask gives it its mode already.
        Case{"ModeAndLengthRefusedGoesInPlace",
             Target::SameLength,
             {{kFchmod, 0, ENOSYS}, {kFtruncate, 0, EPERM}},
             WriteStep::None,
             0,
             0,
             true},
        Case{.name = "ModeAlreadyRightIsNotSet",
             .target = Target::Single,
             .faults = {{kFchmod, 0, ENOSYS}},
             .step = WriteStep::None,
             .mode = 0600},
        Case{.name = "NewFileModeAlreadyRightIsNotSet",
             .target = Target::New,
             .faults = {{kFchmod, 0, ENOSYS}},
             .step = WriteStep::None,
             .mode = 0600},
        // What an earlier save left at the temporary name is removed first, with unnamed new
        // files and named ones.
        Case{.name = "LeftoverRemoved",
             .target = Target::Single,
             .step = WriteStep::None,
             .leftover = Leftover::Ours},
        Case{.name = "NamedLeftoverRemoved",
             .target = Target::Single,
             .faults = {kNoUnnamedFiles},
             .step = WriteStep::None,
             .leftover = Leftover::Ours},
        Case{.name = "NamedNewFileLeftoverRemoved",
             .target = Target::New,
             .faults = {kNoUnnamedFiles},
             .step = WriteStep::None,
             .leftover = Leftover::Ours},
        Case{.name = "LeftoverNotRemovableGoesInPlace",
             .target = Target::Single,
             .faults = {{kUnlink, 0, EPERM}},
             .step = WriteStep::None,
             .sameFile = true,
             .leftover = Leftover::Ours},
        // Anything else there is neither followed nor removed: the file is written in place,
        // and a new file that would need the name is not made.
        Case{.name = "SymlinkAtTheTemporaryNameGoesInPlace",
             .target = Target::Single,
             .step = WriteStep::None,
             .sameFile = true,
             .leftover = Leftover::Symlink},
        Case{.name = "NamedSymlinkAtTheTemporaryNameGoesInPlace",
             .target = Target::Single,
             .faults = {kNoUnnamedFiles},
             .step = WriteStep::None,
             .sameFile = true,
             .leftover = Leftover::Symlink},
        Case{.name = "HardLinkAtTheTemporaryNameGoesInPlace",
             .target = Target::Single,
             .step = WriteStep::None,
             .sameFile = true,
             .leftover = Leftover::HardLink},
        Case{.name = "FolderAtTheTemporaryNameGoesInPlace",
             .target = Target::Single,
             .faults = {kNoUnnamedFiles},
             .step = WriteStep::None,
             .sameFile = true,
             .leftover = Leftover::Folder},
        Case{.name = "AnotherUsersFileAtTheTemporaryNameGoesInPlace",
             .target = Target::Single,
             .step = WriteStep::None,
             .sameFile = true,
             .leftover = Leftover::AnotherUsers},
        Case{
            .name = "NamedNewFileBesideASymlinkAtTheTemporaryName",
            .target = Target::New,
            .faults = {kNoUnnamedFiles},
            .step = WriteStep::Create,
            .reason = "The name its new contents are written under first, \".target.velmora-save\", is taken "
                      "by something else.",
            .leftover = Leftover::Symlink},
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

// A save whose rename and then the removal of its new file are both refused leaves that file
// under the file's one temporary name. The next save removes it first: refused that too, it
// cannot name its new file and goes in place, so two are never left; allowed, it leaves none.
TEST(FileBytesLeftover, AtMostOneIsLeftAndTheNextSaveRemovesIt) {
    const Fault renameRefused{kRename, 0, EBUSY}, removalRefused{kUnlink, 0, EPERM};
    struct Step {
        std::vector<Fault> faults;
        WriteStep step;
        bool leftover;  // the temporary name is taken after the save
    };
    const Step steps[] = {
        {{renameRefused, removalRefused}, WriteStep::Rename, true},  // its new file is left
        {{renameRefused, removalRefused}, WriteStep::None, true},    // that stays: in place
        {{renameRefused}, WriteStep::Rename, false},                 // removed, and its own too
        {{renameRefused, removalRefused}, WriteStep::Rename, true},  // left again
        {{}, WriteStep::None, false},                                // removed; replaced
    };
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed new files" : "named new files");
        TempFolder folder;
        const std::string path = folder.file("target");
        Bytes expected = testing::patternedFile(episodeTable[2]);
        vtest::writeBytes(path, expected);
        for (std::size_t i = 0; i < std::size(steps); ++i) {
            SCOPED_TRACE("save " + std::to_string(i + 1));
            const Bytes bytes = testing::patternedFile(episodeTable[i % 2]);
            faults = steps[i].faults;
            if (!unnamed) faults.push_back(kNoUnnamedFiles);
            uses = {};
            const WriteResult result = writeFileBytes(path, bytes, faulty);
            faults.clear();

            EXPECT_EQ(result.step, steps[i].step) << result.error;
            if (result.ok) expected = bytes;
            EXPECT_TRUE(vtest::readBytes(path) == expected);
            std::vector<std::string> present = folder.entries();
            std::sort(present.begin(), present.end());
            const std::vector<std::string> entries = steps[i].leftover
                                                         ? std::vector<std::string>{kTemporaryName, "target"}
                                                         : std::vector<std::string>{"target"};
            EXPECT_EQ(present, entries);
        }
    }
}

// A file whose name is as long as a name can be has a temporary name cut to fit: it is still
// replaced by a rename, and what an earlier save left under that name is removed.
TEST(FileBytesLeftover, ALongFileNamesTemporaryNameIsCutToFit) {
    const std::string name(NAME_MAX, 'n');
    const std::string temporary = "." + name.substr(0, NAME_MAX - 14) + ".velmora-save";
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed new files" : "named new files");
        TempFolder folder;
        vtest::writeBytes(folder.file(name), testing::patternedFile(episodeTable[2]));
        vtest::writeBytes(folder.file(temporary), Bytes(100, 0x44));
        const ino_t inode = inodeOf(folder.file(name));
        const Bytes bytes = testing::patternedFile(episodeTable[0]);
        if (!unnamed) faults = {kNoUnnamedFiles};
        uses = {};
        const WriteResult result = writeFileBytes(folder.file(name), bytes, faulty);
        faults.clear();

        EXPECT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(vtest::readBytes(folder.file(name)) == bytes);
        EXPECT_NE(inodeOf(folder.file(name)), inode) << "not replaced by a rename";
        EXPECT_EQ(folder.entries(), std::vector<std::string>{name});
    }
}

}  // namespace
}  // namespace velmora
