#pragma once
// "Give this file these bytes": the file half of a save, apart from what the bytes are.
//
// Where it keeps what the file is, the file is replaced by a flushed temporary file renamed
// over it; where the rename would change the file (another owner or group the temporary file
// cannot take, attributes it cannot copy, a second hard link, a folder the user may not write),
// the bytes are written into the file itself, with its present bytes held to put back when a
// step fails. No temporary file is ever left behind.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// The step a failed write stopped at.
enum class WriteStep {
    None,     // nothing failed
    Create,   // the file (or the temporary file for a new one) could not be made
    Write,    // writing the temporary file
    Flush,    // flushing the temporary file to disk
    Rename,   // moving the temporary file over the target
    InPlace,  // writing into the file itself; its old bytes are back
    Restore,  // writing into the file failed, and so did putting its old bytes back
};

struct WriteResult {
    bool ok = true;
    WriteStep step = WriteStep::None;
    std::string error;         // the system's reason for the failure, when !ok
    std::string restoreError;  // for Restore: the system's reason the old bytes are not back
};

// The largest file the in-place write holds in memory to put back: the longest TileInfo file.
inline constexpr std::size_t kMaxHeldBytes = 23904;

// The system calls the file step makes where a fault can happen, replaceable in tests. Each
// behaves as its POSIX namesake (makeTemp as mkostemp with O_CLOEXEC), setting errno.
struct FileCalls {
    int (*makeTemp)(char* pattern);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fsetxattr)(int fd, const char* name, const void* value, std::size_t size, int flags);
    ssize_t (*pwrite)(int fd, const void* data, std::size_t size, off_t at);
    int (*ftruncate)(int fd, off_t length);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};

// The real system calls.
const FileCalls& systemFileCalls();

// Makes the file at `path` hold exactly `bytes` (at most kMaxHeldBytes of them), following
// symbolic links to the file they name. On failure the file holds its old bytes, except after
// a failed Restore.
WriteResult writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           const FileCalls& calls = systemFileCalls());

}  // namespace velmora
