#include "tileinfo/file_identity.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace velmora {
namespace {

// The inode flags of the file (lsattr's letters); none where the file system keeps none.
int inodeFlags(int fd) {
    int flags = 0;
    return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 ? flags : 0;
}

// The flags a user sets on a file that a new file does not take from it. Immutable and
// append-only are not among them: such a file cannot be opened for writing at all.
constexpr int kKeptFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL |
                           FS_NOATIME_FL | FS_NOCOMP_FL | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_NOCOW_FL |
                           FS_DAX_FL | FS_PROJINHERIT_FL;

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

}  // namespace

bool renameWouldChange(int fd, const struct stat& info, const std::string& folder) {
    if (info.st_nlink != 1) return true;
    struct statx self {};
    if (::statx(fd, "", AT_EMPTY_PATH, 0, &self) == 0 && (self.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0)
        return true;
    // A kernel that does not tell mount roots still shows a mount from another file system.
    struct stat place {};
    if (::stat(folder.c_str(), &place) == 0 && place.st_dev != info.st_dev) return true;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    const bool appendOnly = (inodeFlags(dir) & FS_APPEND_FL) != 0;
    ::close(dir);
    return appendOnly;
}

bool takeOver(const FileCalls& calls, int original, const struct stat& info, int made) {
    // First, while the file is empty: some flags (no copy-on-write) take only then.
    const int madeFlags = inodeFlags(made);
    const int flags = (madeFlags & ~kKeptFlags) | (inodeFlags(original) & kKeptFlags);
    if (flags != madeFlags && calls.setFlags(made, flags) != 0) return false;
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
    // Last, so that the bits (set-id ones included) are the original's whatever came before:
    // a change of owner clears set-id bits, an access ACL sets the group bits.
    return giveMode(calls, made, info.st_mode & 07777);
}

bool giveMode(const FileCalls& calls, int fd, mode_t mode) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    return (now.st_mode & 07777) == mode || calls.fchmod(fd, mode) == 0;
}

}  // namespace velmora
