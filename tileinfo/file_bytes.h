#pragma once
// "Give this file these bytes": the file half of a save, apart from what the bytes are.
//
// Where it keeps what the file is, the file is replaced by a flushed new file renamed over it;
// where the rename would change the file (another owner or group, attributes or inode flags
// the new file cannot take, a second hard link, a file that is a mount of its own, a folder the
// user may not write or one that only lets names be added), the bytes are written into the
// file itself, with its present bytes held to put back when a step fails.
//
// What a kill in the middle of a save can leave is its new file, under the one temporary name
// ".<file name>.velmora-save" beside the file. Where the file system offers unnamed files
// (O_TMPFILE), only the save of a file that exists uses that name, and only from when the new
// bytes are on disk to the end of the rename over the file; before that the new file has no
// name, so a kill leaves nothing, and a file that did not exist yet takes its own name at once.
// On other file systems the new file has the temporary name from its creation on, so what a
// kill leaves may be part written. A failed step removes it, unless the removal is refused too.
// The name is the same for every save of the file, so at most one is ever left, and the next
// save of the file removes it: only a plain file of one link made by this user or the file's
// owner. Anything else at that name is left alone, and the file is written in place instead (a
// file that does not exist yet, where there are no unnamed files, is then not saved).

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// The step a failed write stopped at.
enum class WriteStep {
    None,     // nothing failed
    Create,   // the file (or the new file to rename over it) could not be made
    Write,    // writing the new file
    Flush,    // flushing the new file to disk
    Rename,   // giving the new file the target's name, by a rename or, for a new file, a link
    InPlace,  // writing into the file itself; its old bytes are back
    Restore,  // writing into the file failed, and so did putting its old bytes back
};

struct WriteResult {
    bool ok = true;
    WriteStep step = WriteStep::None;
    std::string error;         // the reason for the failure, when !ok: mostly the system's
    std::string restoreError;  // for Restore: the system's reason the old bytes are not back
};

// The longest file the in-place write holds in memory to put back. Far past any file a
// resource of 23,904 bytes would sensibly be saved over (the game's largest files are a few
// hundred KB), yet small beside the program's own footprint; a longer file is refused before
// it is touched.
inline constexpr std::size_t kMaxHeldBytes = std::size_t{16} << 20;

// The system calls the file step makes where a fault can happen, replaceable in tests. Each
// behaves as its POSIX or Linux namesake, setting errno: openUnnamed as open(folder, O_TMPFILE |
// O_WRONLY | O_CLOEXEC, 0600), openNew as open(path, O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY |
// O_CLOEXEC, 0600), setFlags as ioctl FS_IOC_SETFLAGS.
struct FileCalls {
    int (*openUnnamed)(const char* folder);
    int (*openNew)(const char* path);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fchmod)(int fd, mode_t mode);
    int (*fsetxattr)(int fd, const char* name, const void* value, std::size_t size, int flags);
    int (*setFlags)(int fd, int flags);
    ssize_t (*pwrite)(int fd, const void* data, std::size_t size, off_t at);
    int (*ftruncate)(int fd, off_t length);
    int (*fsync)(int fd);
    int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
};

// The real system calls.
const FileCalls& systemFileCalls();

// Makes the file at `path` hold exactly `bytes`, following symbolic links to the file they
// name; a file longer than `bytes` ends at their length. On failure the file holds its old
// bytes, except after a failed Restore.
WriteResult writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           const FileCalls& calls = systemFileCalls());

}  // namespace velmora
