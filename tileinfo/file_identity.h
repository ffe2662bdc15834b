#pragma once
// What a file is beyond its bytes, for a save that would replace it by a new file: whether a
// rename can replace it at all, and making the new file its equal.

#include <sys/stat.h>

#include <string>

#include "tileinfo/file_bytes.h"

namespace velmora {

// True where a rename over the open file `fd` (status `info`, in `folder`) would change what it
// is or cannot be done: a second hard link, a file that is a mount of its own (a bind-mounted
// single file), or a folder that lets names be added but none removed or replaced
// (append-only).
bool renameWouldChange(int fd, const struct stat& info, const std::string& folder);

// Makes the new, still empty file `made` what the file `original` (status `info`) is: the
// inode flags a user sets, owner, group, extended attributes (an ACL the folder's default gave
// it included) and permission bits. False when any of them cannot be given.
bool takeOver(const FileCalls& calls, int original, const struct stat& info, int made);

// Gives the file `fd` the permission bits `mode`, leaving bits that are already so alone: some
// file systems (FAT through FUSE) refuse any change of mode, even to the one a file has.
bool giveMode(const FileCalls& calls, int fd, mode_t mode);

}  // namespace velmora
