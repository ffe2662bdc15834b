#include "tileinfo/file_bytes.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "tileinfo/file_identity.h"

namespace velmora {
namespace {

int openUnnamedFile(const char* folder) {
    return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

int openNewFile(const char* path) {
    return ::open(path, O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0600);
}

int setInodeFlags(int fd, int flags) {
    return ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
}

WriteResult failed(WriteStep step, int error) {
    return {false, step, std::strerror(error), {}};
}

// Closes a descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    // Closes now, for a caller that must know whether the close failed.
    int close() {
        int result = ::close(fd);
        fd = -1;
        return result;
    }
};

std::string folderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

// Follows symbolic links to the file they name, so that saving through a link writes the
// linked file and keeps the link. A dangling link resolves to the path it points at.
std::string resolveLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        char target[PATH_MAX];
        ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length <= 0) return path;
        std::string link(target, static_cast<std::size_t>(length));
        path = link.front() == '/' ? link : folderOf(path) + "/" + link;
    }
    return path;
}

// The one name a new file has beside `target` before its rename over it: the same for every
// save of the file, so that a kill leaves at most one. A long file name is cut to fit.
std::string temporaryNameOf(const std::string& target) {
    const std::string ending = ".velmora-save";
    std::string name = std::filesystem::path(target).filename().string();
    name.resize(std::min(name.size(), NAME_MAX - 1 - ending.size()));
    return folderOf(target) + "/." + name + ending;
}

// Removes what an earlier save of the file left at its temporary name: only a plain file of
// one link, made by this user or by `owner`, the file's owner (whom a save as root makes the
// new file's). Anything else there is not ours, and stays.
void clearLeftover(const FileCalls& calls, const std::string& temporary, uid_t owner) {
    struct stat info {};
    if (::lstat(temporary.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) return;
    if (info.st_uid == ::geteuid() || info.st_uid == owner) calls.unlink(temporary.c_str());
}

// fsync, again when a signal interrupts it.
int flush(const FileCalls& calls, int fd) {
    int result = 0;
    do {
        result = calls.fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result;
}

bool writeAll(const FileCalls& calls, int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = calls.pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        if (put == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// The file's bytes, up to one past kMaxHeldBytes so that a file grown since its status shows.
// The buffer grows with what is read, so a short file costs no more than its length.
bool readHeld(int fd, std::vector<std::uint8_t>& bytes) {
    constexpr std::size_t kStep = 64 * 1024;
    std::size_t done = 0;
    bytes.clear();
    while (done <= kMaxHeldBytes) {
        if (done == bytes.size()) bytes.resize(std::min(bytes.size() + kStep, kMaxHeldBytes + 1));
        ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return true;
}

// A write past the process's file-size limit fails midway (and, with SIGXFSZ at its default,
// kills the process), so such a write is refused before it starts.
bool withinSizeLimit(std::size_t length) {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return true;
    return limit.rlim_cur == RLIM_INFINITY || length <= limit.rlim_cur;
}

mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The new file being made, and the name it has (none while it is unnamed).
struct Made {
    Descriptor file{-1};
    std::string name;
};

// A new file in `folder`: unnamed where the file system offers it, else one named `temporary`.
bool create(const FileCalls& calls, const std::string& folder, const std::string& temporary, Made& made) {
    made.file.fd = calls.openUnnamed(folder.c_str());
    if (made.file.fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return made.file.fd >= 0;
    made.file.fd = calls.openNew(temporary.c_str());
    if (made.file.fd >= 0) made.name = temporary;
    return made.file.fd >= 0;
}

// Gives the unnamed file `fd` the name `path`, through /proc or, without it, the descriptor
// itself (which older kernels allow only with CAP_DAC_READ_SEARCH).
int giveName(const FileCalls& calls, int fd, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (calls.linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return -1;
    return calls.linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
}

struct Replacement {
    bool attempted;  // false: the new file could not be made the original's equal, or named
    WriteResult result;
};

// Without unnamed files a new file needs the temporary name too: with that taken, it could
// only be written under its own name, where a failure or a kill would leave it part written.
WriteResult temporaryNameTaken(const std::string& temporary) {
    return {false,
            WriteStep::Create,
            "The name its new contents are written under first, \"" +
                std::filesystem::path(temporary).filename().string() + "\", is taken by something else.",
            {}};
}

// A new file in the target's folder, written, flushed, named and renamed over the target.
// `original` is the open target with its status, or -1 for a file that does not exist yet.
// Whatever is still at `temporary` (what an earlier save left is removed before) is not ours:
// it is neither followed nor removed, and the file is not replaced.
Replacement replace(const FileCalls& calls, const std::string& target, const std::string& temporary,
                    int original, const struct stat& info, const std::vector<std::uint8_t>& bytes) {
    const bool exists = original >= 0;
    const std::string folder = folderOf(target);
    Made made;
    if (!create(calls, folder, temporary, made)) {
        if (!exists && errno == EEXIST) return {true, temporaryNameTaken(temporary)};
        return {!exists, failed(WriteStep::Create, errno)};
    }
    auto abandon = [&](bool attempted, WriteStep step, int error) {
        if (made.file.fd >= 0) made.file.close();
        if (!made.name.empty()) calls.unlink(made.name.c_str());
        return Replacement{attempted, failed(step, error)};
    };
    if (exists ? !takeOver(calls, original, info, made.file.fd)
               : !giveMode(calls, made.file.fd, newFileMode()))
        return abandon(!exists, WriteStep::Create, errno);
    if (!writeAll(calls, made.file.fd, bytes)) return abandon(true, WriteStep::Write, errno);
    if (flush(calls, made.file.fd) != 0) return abandon(true, WriteStep::Flush, errno);
    if (made.name.empty()) {
        // A file that did not exist takes its name at once; no other name ever shows.
        if (!exists) {
            if (giveName(calls, made.file.fd, target) != 0) return abandon(true, WriteStep::Rename, errno);
            made.name = target;
        } else if (giveName(calls, made.file.fd, temporary) != 0) {
            return abandon(false, WriteStep::Rename, errno);
        } else {
            made.name = temporary;
        }
    }
    if (made.file.close() != 0) return abandon(true, WriteStep::Flush, errno);
    if (made.name != target && calls.rename(made.name.c_str(), target.c_str()) != 0)
        return abandon(true, WriteStep::Rename, errno);

    // Make the new name durable; the file is already in place, so a failure here is not
    // worth reporting.
    Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd);
    return {true, {}};
}

WriteResult tooLongToHold() {
    return {false,
            WriteStep::InPlace,
            "The file is longer than " + std::to_string(kMaxHeldBytes >> 20) +
                " MiB: too long to hold its present contents to put back should the save fail.",
            {}};
}

// Sets the file's length, leaving one that is already right alone: some file systems (FAT
// through FUSE) refuse even a length the file has.
bool setLength(const FileCalls& calls, int fd, std::size_t length) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    return info.st_size == static_cast<off_t>(length) || calls.ftruncate(fd, static_cast<off_t>(length)) == 0;
}

bool holds(int fd, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> present;
    return readHeld(fd, present) && present == bytes;
}

// The new bytes written into the file itself, its length set to theirs and flushed; on a
// failure the old bytes and length go back the same way.
WriteResult writeInPlace(const FileCalls& calls, int fd, const struct stat& info,
                         const std::vector<std::uint8_t>& bytes) {
    if (static_cast<std::size_t>(info.st_size) > kMaxHeldBytes) return tooLongToHold();
    std::vector<std::uint8_t> old;
    if (!readHeld(fd, old)) return failed(WriteStep::InPlace, errno);
    if (old.size() > kMaxHeldBytes) return tooLongToHold();
    // Putting back a file longer than the size limit would fail midway: refused untouched.
    if (!withinSizeLimit(old.size())) return failed(WriteStep::InPlace, EFBIG);

    auto put = [&](const std::vector<std::uint8_t>& content) {
        return writeAll(calls, fd, content) && setLength(calls, fd, content.size());
    };
    if (put(bytes) && flush(calls, fd) == 0) return {};
    WriteResult result = failed(WriteStep::InPlace, errno);
    bool back = put(old);
    int error = errno;
    // A step of putting them back can fail with the old bytes there all the same (a write
    // refused before it changed anything): what the file holds decides.
    if (!back) back = holds(fd, old);
    if (back) {
        if (flush(calls, fd) == 0) return result;
        error = errno;
    }
    result.step = WriteStep::Restore;
    result.restoreError = std::strerror(error);
    return result;
}

}  // namespace

const FileCalls& systemFileCalls() {
    static const FileCalls calls{openUnnamedFile, openNewFile, ::fchown, ::fchmod, ::fsetxattr, setInodeFlags,
                                 ::pwrite,        ::ftruncate, ::fsync,  ::linkat, ::rename,    ::unlink};
    return calls;
}

WriteResult writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           const FileCalls& calls) {
    if (!withinSizeLimit(bytes.size())) return failed(WriteStep::Write, EFBIG);
    const std::string target = resolveLinks(path);
    const std::string temporary = temporaryNameOf(target);
    struct stat info {};

    // Opened for reading too: the in-place write holds the old bytes. A file the user may not
    // write (or one flagged immutable or append-only) is refused here, and not replaced by a
    // rename either.
    Descriptor file{::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (file.fd < 0) {
        if (errno != ENOENT) return failed(WriteStep::InPlace, errno);
        clearLeftover(calls, temporary, ::geteuid());
        return replace(calls, target, temporary, -1, info, bytes).result;
    }
    if (::fstat(file.fd, &info) != 0) return failed(WriteStep::InPlace, errno);
    // A device or a pipe is no file to save into; replacing it would change what it is.
    if (!S_ISREG(info.st_mode)) return {false, WriteStep::InPlace, "It is not a regular file.", {}};
    clearLeftover(calls, temporary, info.st_uid);

    if (!renameWouldChange(file.fd, info, folderOf(target))) {
        Replacement replacement = replace(calls, target, temporary, file.fd, info, bytes);
        if (replacement.attempted) return replacement.result;
    }
    return writeInPlace(calls, file.fd, info, bytes);
}

}  // namespace velmora
