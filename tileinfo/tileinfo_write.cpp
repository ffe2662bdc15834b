#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "tileinfo/tileinfo.h"

namespace velmora {
namespace {

WriteResult failure(int error) {
    return {false, std::strerror(error)};
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Follows symbolic links to the file they name, so that saving through a link replaces the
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

bool writeFully(int fd, const Plane& plane) {
    std::size_t done = 0;
    while (done < plane.size()) {
        ssize_t put = ::write(fd, plane.data() + done, plane.size() - done);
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

bool planesMatchLayout() {
    for (const Plane& plane : bgTileInfo) {
        if (plane.size() != static_cast<std::size_t>(bgTileCount)) return false;
    }
    for (const Plane& plane : fgTileInfo) {
        if (plane.size() != static_cast<std::size_t>(fgTileCount)) return false;
    }
    const EpisodeLayout* layout =
        findEpisodeLayout(2 * std::int64_t{bgTileCount} + 7 * std::int64_t{fgTileCount});
    return layout != nullptr && layout->bgTileCount == bgTileCount;
}

mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

WriteResult writeTileInfo(const std::string& path) {
    // Planes that could not have come from a read would make a file no one can open again.
    if (!planesMatchLayout()) return {false, "The tile planes do not match a known TileInfo layout."};

    const std::string target = resolveLinks(path);
    mode_t mode = newFileMode();
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) return failure(EISDIR);
        // The rename would replace a file the user may not write, a read-only one included;
        // refuse as writing it in place would.
        if (::access(target.c_str(), W_OK) != 0) return failure(errno);
        mode = existing.st_mode & 07777;
    }

    std::string temporary = folderOf(target) + "/.velmora-save-XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return failure(errno);
    auto abandon = [&temporary](int error) {
        ::unlink(temporary.c_str());
        return failure(error);
    };

    bool complete = ::fchmod(fd, mode) == 0;
    for (const Plane& plane : bgTileInfo) complete = complete && writeFully(fd, plane);
    for (const Plane& plane : fgTileInfo) complete = complete && writeFully(fd, plane);
    complete = complete && ::fsync(fd) == 0;
    if (!complete) {
        int error = errno;
        ::close(fd);
        return abandon(error);
    }
    if (::close(fd) != 0) return abandon(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon(errno);

    // Make the rename itself durable; the file is already replaced, so a failure here is not
    // worth reporting.
    int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {true, {}};
}

}  // namespace velmora
