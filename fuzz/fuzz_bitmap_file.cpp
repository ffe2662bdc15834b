// Bitmaps through the file-opening step, as the program opens them: the first input byte
// names what the path is (a regular file holding the rest of the input, a pipe, a device, a
// folder, a link to one of them, nothing), the rest is the content. Only a regular file may
// give an image, and exactly the image its bytes decode to; nothing may hang (-timeout).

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
    const QImage image = tk::readBitmapFile(path);
    if (!isFile) {
        require(image.isNull());
        return 0;
    }
    const QImage expected = tk::decodeBitmap(content);
    fuzzing::markOutcome(data + 1, size - 1, expected);
    require(image.isNull() == expected.isNull() && image == expected);
    return 0;
}
