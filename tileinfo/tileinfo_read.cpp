#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tileinfo/tileinfo.h"

namespace velmora {

std::array<Plane, 2> bgTileInfo;
std::array<Plane, 7> fgTileInfo;
char episodeDigit = '\0';
int bgTileCount = 0;
int fgTileCount = 0;

namespace {

// Closes the descriptor on every way out of readTileInfo.
struct FileCloser {
    int fd;
    ~FileCloser() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads exactly plane.size() bytes; false on an error or an early end of file.
bool readFully(int fd, Plane& plane) {
    std::size_t done = 0;
    while (done < plane.size()) {
        ssize_t got = ::read(fd, plane.data() + done, plane.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

ReadResult readTileInfo(const std::string& path) {
    const ReadResult notOpened{ReadOutcome::NotOpened, nullptr};
    // O_NONBLOCK keeps a FIFO from hanging the open; it does not affect regular files.
    FileCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) return notOpened;

    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return notOpened;

    const EpisodeLayout* layout = findEpisodeLayout(info.st_size);
    if (layout == nullptr) return {ReadOutcome::UnknownLength, nullptr};

    // Read into local planes and commit only once all nine are complete, so a file that
    // shrinks or fails midway leaves the program's state as it was.
    std::array<Plane, 2> bg;
    std::array<Plane, 7> fg;
    for (Plane& plane : bg) {
        plane.resize(static_cast<std::size_t>(layout->bgTileCount));
        if (!readFully(file.fd, plane)) return notOpened;
    }
    for (Plane& plane : fg) {
        plane.resize(static_cast<std::size_t>(layout->fgTileCount));
        if (!readFully(file.fd, plane)) return notOpened;
    }

    bgTileInfo = std::move(bg);
    fgTileInfo = std::move(fg);
    episodeDigit = layout->episodeDigit;
    bgTileCount = layout->bgTileCount;
    fgTileCount = layout->fgTileCount;
    return {ReadOutcome::Read, layout};
}

}  // namespace velmora
