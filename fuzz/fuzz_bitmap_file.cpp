// Bitmaps through the file-opening step, as the program opens them: the first input byte
// names what the path is (a regular file holding the rest of the input, a pipe, a device, a
// folder, a link to one of them, nothing), the rest is the content. Only a regular file may
// give an image, and exactly the image its bytes decode to when that size is asked for, and
// none but that size when another is; nothing may hang (-timeout).

#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/bitmap_outcome.h"
#include "fuzz/scratch_folder.h"
#include "toolkit/bitmap_file.h"

namespace {

using fuzzing::require;

std::string at(const char* name) {
    return (fuzzing::scratch / name).string();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    fuzzing::makeScratchFolder();
    require(::mkfifo(at("pipe.bmp").c_str(), 0600) == 0);
    require(::mkdir(at("folder.bmp").c_str(), 0700) == 0);
    require(::symlink("file.bmp", at("link-to-file.bmp").c_str()) == 0);
    require(::symlink("pipe.bmp", at("link-to-pipe.bmp").c_str()) == 0);
    require(::symlink("/dev/zero", at("link-to-zero.bmp").c_str()) == 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string regular = at("file.bmp");
    const std::string named[] = {regular,           at("link-to-file.bmp"),
                                 at("pipe.bmp"),    at("link-to-pipe.bmp"),
                                 at("folder.bmp"),  at("link-to-zero.bmp"),
                                 at("missing.bmp"), "/dev/zero",
                                 "/dev/urandom",    "/dev/null"};
    const std::size_t kinds = sizeof named / sizeof named[0];
    const std::string& path = named[data[0] % kinds];
    const bool isFile = data[0] % kinds < 2;

    const QByteArray content(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    fuzzing::writeFile(regular, data + 1, size - 1);
    const QImage expected = tk::decodeBitmap(content);
    // Asked for the size it decodes to, a file gives exactly that image.
    const QSize wanted = expected.isNull() ? QSize(36, 32) : expected.size();
    const tk::BitmapFile file = tk::readBitmapFile(path, wanted);
    if (!isFile) {
        require(file.image.isNull() && file.size == QSize(0, 0));
        return 0;
    }
    fuzzing::markOutcome(data + 1, size - 1, expected);
    require(file.image.isNull() == expected.isNull() && file.image == expected);
    require(expected.isNull() ? file.size != wanted : file.size == wanted);
    // Asked for another size, it gives no image but the size it decodes to.
    if (!expected.isNull()) {
        const tk::BitmapFile other = tk::readBitmapFile(path, wanted + QSize(1, 0));
        require(other.image.isNull() && other.size == wanted);
    }
    return 0;
}
