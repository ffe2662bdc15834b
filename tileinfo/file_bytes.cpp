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
#include <random>

#include "tileinfo/file_identity.h"

namespace velmora {
namespace {

int openUnnamedFile(const char* folder) {
    return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

int makeTempFile(char* pattern) {
    return ::mkostemp(pattern, O_CLOEXEC);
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

// A new file in `folder`: unnamed where the file system offers it, else a named temporary one.
bool create(const FileCalls& calls, const std::string& folder, Made& made) {
    made.file.fd = calls.openUnnamed(folder.c_str());
    if (made.file.fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return made.file.fd >= 0;
    made.name = folder + "/.velmora-save-XXXXXX";
    made.file.fd = calls.makeTemp(made.name.data());
    if (made.file.fd < 0) made.name.clear();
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

// Gives the unnamed file a free temporary name in `folder`.
bool giveTemporaryName(const FileCalls& calls, const std::string& folder, Made& made) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = folder + "/.velmora-save-";
        for (int i = 0; i < 6; ++i) name += letters[pick(random)];
        if (giveName(calls, made.file.fd, name) == 0) {
            made.name = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

struct Replacement {
    bool attempted;  // false: the new file could not be made the original's equal, or named
    WriteResult result;
};

// A new file in the target's folder, written, flushed, named and renamed over the target.
// `original` is the open target with its status, or -1 for a file that does not exist yet.
Replacement replace(const FileCalls& calls, const std::string& target, int original, const struct stat& info,
                    const std::vector<std::uint8_t>& bytes) {
    const bool exists = original >= 0;
    const std::string folder = folderOf(target);
    Made made;
    if (!create(calls, folder, made)) return {!exists, failed(WriteStep::Create, errno)};
    auto abandon = [&](bool attempted, WriteStep step, int error) {
        if (made.file.fd >= 0) made.file.close();
        if (!made.name.empty()) calls.unlink(made.name.c_str());
        return Replacement{attempted, failed(step, error)};
    };
    if (exists ? !takeOver(calls, original, info, made.file.fd) : ::fchmod(made.file.fd, newFileMode()) != 0)
        return abandon(!exists, WriteStep::Create, errno);
    if (!writeAll(calls, made.file.fd, bytes)) return abandon(true, WriteStep::Write, errno);
    if (calls.fsync(made.file.fd) != 0) return abandon(true, WriteStep::Flush, errno);
    if (made.name.empty()) {
        // A file that did not exist takes its name at once; no other name ever shows.
        if (!exists) {
            if (giveName(calls, made.file.fd, target) != 0) return abandon(true, WriteStep::Rename, errno);
            made.name = target;
        } else if (!giveTemporaryName(calls, folder, made)) {
            return abandon(false, WriteStep::Rename, errno);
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

    auto give = [&](const std::vector<std::uint8_t>& content) {
        return writeAll(calls, fd, content) && calls.ftruncate(fd, static_cast<off_t>(content.size())) == 0 &&
               calls.fsync(fd) == 0;
    };
    if (give(bytes)) return {};
    WriteResult result = failed(WriteStep::InPlace, errno);
    if (!give(old)) {
        result.step = WriteStep::Restore;
        result.restoreError = std::strerror(errno);
    }
    return result;
}

}  // namespace

const FileCalls& systemFileCalls() {
    static const FileCalls calls{openUnnamedFile, makeTempFile, ::fchown,    ::fsetxattr,
                                 setInodeFlags,   ::pwrite,     ::ftruncate, ::fsync,
                                 ::linkat,        ::rename,     ::unlink};
    return calls;
}

WriteResult writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           const FileCalls& calls) {
    if (!withinSizeLimit(bytes.size())) return failed(WriteStep::Write, EFBIG);
    const std::string target = resolveLinks(path);
    struct stat info {};

    // Opened for reading too: the in-place write holds the old bytes. A file the user may not
    // write (or one flagged immutable or append-only) is refused here, and not replaced by a
    // rename either.
    Descriptor file{::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (file.fd < 0) {
        if (errno != ENOENT) return failed(WriteStep::InPlace, errno);
        return replace(calls, target, -1, info, bytes).result;
    }
    if (::fstat(file.fd, &info) != 0) return failed(WriteStep::InPlace, errno);
    // A device or a pipe is no file to save into; replacing it would change what it is.
    if (!S_ISREG(info.st_mode)) return failed(WriteStep::InPlace, EINVAL);

    if (!renameWouldChange(file.fd, info, folderOf(target))) {
        Replacement replacement = replace(calls, target, file.fd, info, bytes);
        if (replacement.attempted) return replacement.result;
    }
    return writeInPlace(calls, file.fd, info, bytes);
}

}  // namespace velmora
