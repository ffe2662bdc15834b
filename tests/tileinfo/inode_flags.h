#pragma once
// Inode flags (chattr's letters) read and set by path, for tests of what a save keeps.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

namespace vtest {

// The flags of the file or folder at `path`; -1 where the file system keeps none.
inline int inodeFlags(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    int flags = -1;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) flags = -1;
    if (fd >= 0) ::close(fd);
    return flags;
}

// Adds `set` to the flags of `path` and takes `clear` away; false where the file system or
// the user may not.
inline bool changeInodeFlags(const std::string& path, int set, int clear = 0) {
    const int flags = inodeFlags(path);
    if (flags < 0) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    int wanted = (flags | set) & ~clear;
    const bool changed = fd >= 0 && ::ioctl(fd, FS_IOC_SETFLAGS, &wanted) == 0;
    if (fd >= 0) ::close(fd);
    return changed;
}

}  // namespace vtest
