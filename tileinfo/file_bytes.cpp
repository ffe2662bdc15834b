#include "tileinfo/file_bytes.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

namespace velmora {
namespace {

int makeTempFile(char* pattern) {
    return ::mkostemp(pattern, O_CLOEXEC);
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

// The file's bytes, up to one past kMaxHeldBytes so that a longer file shows.
bool readHeld(int fd, std::vector<std::uint8_t>& bytes) {
    bytes.resize(kMaxHeldBytes + 1);
    std::size_t done = 0;
    while (done < bytes.size()) {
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

struct Attribute {
    std::string name;
    std::vector<char> value;
};

// The extended attributes of the file (ACLs among them); none where the file system has none.
bool listAttributes(int fd, std::vector<Attribute>& attributes) {
    attributes.clear();
    ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    std::vector<char> names(static_cast<std::size_t>(size));
    size = ::flistxattr(fd, names.data(), names.size());
    if (size < 0) return false;
    for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
        ssize_t length = ::fgetxattr(fd, name, nullptr, 0);
        if (length < 0) return false;
        Attribute attribute{name, std::vector<char>(static_cast<std::size_t>(length))};
        length = ::fgetxattr(fd, name, attribute.value.data(), attribute.value.size());
        if (length < 0) return false;
        attribute.value.resize(static_cast<std::size_t>(length));
        attributes.push_back(std::move(attribute));
    }
    return true;
}

// Makes the new file `made` what the file `original` is: owner, group, extended attributes
// (an ACL the folder's default gave it included) and permission bits. False when any of them
// cannot be given.
bool takeOver(const FileCalls& calls, int original, const struct stat& info, int made) {
    struct stat fresh {};
    if (::fstat(made, &fresh) != 0) return false;
    if ((fresh.st_uid != info.st_uid || fresh.st_gid != info.st_gid) &&
        calls.fchown(made, info.st_uid, info.st_gid) != 0)
        return false;
    std::vector<Attribute> wanted, present;
    if (!listAttributes(original, wanted) || !listAttributes(made, present)) return false;
    for (const Attribute& extra : present) {
        auto same = [&extra](const Attribute& a) { return a.name == extra.name; };
        if (std::none_of(wanted.begin(), wanted.end(), same) && ::fremovexattr(made, extra.name.c_str()) != 0)
            return false;
    }
    for (const Attribute& attribute : wanted) {
        if (calls.fsetxattr(made, attribute.name.c_str(), attribute.value.data(), attribute.value.size(),
                            0) != 0)
            return false;
    }
    // Last, so that the bits (set-id ones included) are the original's whatever came before.
    return ::fchmod(made, info.st_mode & 07777) == 0;
}

mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

struct Replacement {
    bool attempted;  // false: the temporary file could not be made the original's equal
    WriteResult result;
};

// A temporary file in the target's folder, written, flushed and renamed over the target.
// `original` is the open target with its status, or -1 for a file that does not exist yet.
Replacement replace(const FileCalls& calls, const std::string& target, int original, const struct stat& info,
                    const std::vector<std::uint8_t>& bytes) {
    const bool exists = original >= 0;
    std::string temporary = folderOf(target) + "/.velmora-save-XXXXXX";
    Descriptor made{calls.makeTemp(temporary.data())};
    if (made.fd < 0) return {!exists, failed(WriteStep::Create, errno)};
    auto abandon = [&](bool attempted, WriteStep step, int error) {
        made.close();
        ::unlink(temporary.c_str());
        return Replacement{attempted, failed(step, error)};
    };
    if (exists ? !takeOver(calls, original, info, made.fd) : ::fchmod(made.fd, newFileMode()) != 0)
        return abandon(!exists, WriteStep::Create, errno);
    if (!writeAll(calls, made.fd, bytes)) return abandon(true, WriteStep::Write, errno);
    if (calls.fsync(made.fd) != 0) return abandon(true, WriteStep::Flush, errno);
    if (made.close() != 0) return abandon(true, WriteStep::Flush, errno);
    if (calls.rename(temporary.c_str(), target.c_str()) != 0) return abandon(true, WriteStep::Rename, errno);

    // Make the rename itself durable; the file is already replaced, so a failure here is not
    // worth reporting.
    Descriptor folder{::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd >= 0) ::fsync(folder.fd);
    return {true, {}};
}

// The new bytes written into the file itself, its length set and flushed; on a failure the
// old bytes go back the same way.
WriteResult writeInPlace(const FileCalls& calls, int fd, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> old;
    if (!readHeld(fd, old)) return failed(WriteStep::InPlace, errno);
    // Too long to hold, or too long to put back under the size limit: refused untouched.
    if (old.size() > kMaxHeldBytes || !withinSizeLimit(old.size())) return failed(WriteStep::InPlace, EFBIG);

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
    static const FileCalls calls{makeTempFile, ::fchown, ::fsetxattr, ::pwrite,
                                 ::ftruncate,  ::fsync,  ::rename};
    return calls;
}

WriteResult writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           const FileCalls& calls) {
    if (!withinSizeLimit(bytes.size())) return failed(WriteStep::Write, EFBIG);
    const std::string target = resolveLinks(path);
    struct stat info {};

    // Opened for reading too: the in-place write holds the old bytes. A file the user may not
    // write is refused here, and not replaced by a rename either.
    Descriptor file{::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (file.fd < 0) {
        if (errno != ENOENT) return failed(WriteStep::InPlace, errno);
        return replace(calls, target, -1, info, bytes).result;
    }
    if (::fstat(file.fd, &info) != 0) return failed(WriteStep::InPlace, errno);
    // A device or a pipe is no file to save into; replacing it would change what it is.
    if (!S_ISREG(info.st_mode)) return failed(WriteStep::InPlace, EINVAL);

    if (info.st_nlink == 1) {
        Replacement replacement = replace(calls, target, file.fd, info, bytes);
        if (replacement.attempted) return replacement.result;
    }
    return writeInPlace(calls, file.fd, bytes);
}

}  // namespace velmora
