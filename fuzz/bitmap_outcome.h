#pragma once
// Coverage the fuzzers cannot see by themselves. Qt's decoder is not instrumented, so
// libFuzzer cannot tell which inputs reach new parts of it. Each kind of header that decodes
// (or not), and each size class of image, gets a function of its own: reaching one for the
// first time is new coverage, and the input is kept (so are the seeds of full-size sheets).

#include <QImage>
#include <array>
#include <cstdint>
#include <utility>

namespace fuzzing {

inline volatile int outcomeSink;
template <int N>
[[gnu::noinline]] void reached() {
    outcomeSink = N;
}
template <int... N>
constexpr std::array<void (*)(), sizeof...(N)> outcomeTable(std::integer_sequence<int, N...>) {
    return {&reached<N>...};
}
// Decoded images of under 4 Ki, 64 Ki, 1 Mi pixels and more; not decoded.
constexpr int kDepthKinds = 7, kCompressionKinds = 5, kHeaderKinds = 3, kSizeKinds = 5;
constexpr auto kOutcomes = outcomeTable(
    std::make_integer_sequence<int, kSizeKinds * kDepthKinds * kCompressionKinds * kHeaderKinds>{});

inline std::uint32_t field(const std::uint8_t* data, std::size_t size, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | (at + i < size ? data[at + i] : 0);
    return value;
}

// Marks what the BMP bytes in `data` claimed and what `image` (their decoding) became.
inline void markOutcome(const std::uint8_t* data, std::size_t size, const QImage& image) {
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
    const qint64 pixels = qint64{image.width()} * image.height();
    const int sizeKind = image.isNull()         ? 0
                         : pixels < 4096        ? 1
                         : pixels < 65536       ? 2
                         : pixels < 1024 * 1024 ? 3
                                                : 4;
    kOutcomes[((sizeKind * kDepthKinds + depth) * kCompressionKinds + packing) * kHeaderKinds + header]();
}

}  // namespace fuzzing
