// Any bytes given to the BMP decoder: an RGB32 image within the size bounds, or a null image.
// Crashes, leaks and allocations past the bound are the fuzzer's to find (-malloc_limit_mb).

#include <QtGlobal>
#include <cstdint>
#include <cstdlib>

#include "fuzz/bitmap_outcome.h"
#include "toolkit/bitmap_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Qt's warnings about broken files would only slow the runs down.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QImage image = tk::decodeBitmap(bytes);
    fuzzing::markOutcome(data, size, image);
    if (image.isNull()) return 0;
    const bool withinBounds = image.width() > 0 && image.height() > 0 &&
                              image.width() <= tk::kMaxBitmapSide && image.height() <= tk::kMaxBitmapSide &&
                              image.sizeInBytes() <= tk::kMaxBitmapBytes;
    if (image.format() != QImage::Format_RGB32 || !withinBounds) std::abort();
    return 0;
}
