// Any bytes given to the BMP decoder: an RGB32 image within the size bounds, or a null image.
// Crashes, leaks and allocations past the bound are the fuzzer's to find (-malloc_limit_mb).

#include <QtGlobal>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "toolkit/bitmap_file.h"

namespace {

// Qt's decoder is not instrumented, so libFuzzer cannot see which inputs reach new parts of
// it. Each kind of header that decodes (or not) gets a function of its own: reaching one for
// the first time is new coverage, and the input is kept.
volatile int outcomeSink;
template <int N>
[[gnu::noinline]] void reached() {
    outcomeSink = N;
}
template <int... N>
constexpr std::array<void (*)(), sizeof...(N)> outcomeTable(std::integer_sequence<int, N...>) {
    return {&reached<N>...};
}
constexpr int kDepthKinds = 7, kCompressionKinds = 5, kHeaderKinds = 3;
constexpr auto kOutcomes =
    outcomeTable(std::make_integer_sequence<int, 2 * kDepthKinds * kCompressionKinds * kHeaderKinds>{});

std::uint32_t field(const std::uint8_t* data, std::size_t size, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | (at + i < size ? data[at + i] : 0);
    return value;
}

int outcomeKind(const std::uint8_t* data, std::size_t size, bool decoded) {
    const std::uint32_t headerBytes = field(data, size, 14, 4);
    const bool core = headerBytes == 12;
    const std::uint32_t bits = field(data, size, core ? 24 : 28, 2);
    const std::uint32_t compression = core ? 0 : field(data, size, 30, 4);
    int depth = kDepthKinds - 1;
    const std::uint32_t depths[] = {1, 4, 8, 16, 24, 32};
    for (int i = 0; i < kDepthKinds - 1; ++i) {
        if (bits == depths[i]) depth = i;
    }
    const int packing =
        compression < kCompressionKinds - 1 ? static_cast<int>(compression) : kCompressionKinds - 1;
    const int header = core ? 0 : headerBytes == 40 ? 1 : 2;
    return ((decoded * kDepthKinds + depth) * kCompressionKinds + packing) * kHeaderKinds + header;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Qt's warnings about broken files would only slow the runs down.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QImage image = tk::decodeBitmap(bytes);
    kOutcomes[outcomeKind(data, size, !image.isNull())]();
    if (image.isNull()) return 0;
    const bool withinBounds = image.width() > 0 && image.height() > 0 &&
                              image.width() <= tk::kMaxBitmapSide && image.height() <= tk::kMaxBitmapSide &&
                              image.sizeInBytes() <= tk::kMaxBitmapBytes;
    if (image.format() != QImage::Format_RGB32 || !withinBounds) std::abort();
    return 0;
}
