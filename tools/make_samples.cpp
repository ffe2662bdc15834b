// Writes a sample set for trying the editor (Keen 4 unless another episode is named): a
// TileInfo file with varied attributes (unknown values, blocking bytes of 2 and animation
// offsets included) and its two tile bitmaps, whose tiles show their own numbers in
// hexadecimal. Prints the three paths.
//
//   make_samples <folder> [4|5|6]

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tileinfo/tileinfo.h"
#include "tileinfo/vocabulary.h"

namespace {

// The episode of the set: '4' unless the command line names another.
char episode = '4';

// 3 x 5 pixel glyphs of the hexadecimal digits, one row per 3-bit number, top row first.
constexpr std::uint8_t kGlyphs[16][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {7, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
    {7, 4, 4, 4, 7}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4},
};

void drawNumber(QPainter& p, int x, int y, int number, const QColor& ink) {
    for (int d = 0; d < 3; ++d) {
        const int digit = (number >> (4 * (2 - d))) & 0xF;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (kGlyphs[digit][row] & (4 >> col)) p.fillRect(x + 4 * d + col, y + row, 1, 1, ink);
    }
}

// Tiles in a colour of their own with a dark edge; masks black with the number in white.
QImage tileBitmap(int tileCount, bool withMasks) {
    const int height = tileCount / 18 * 16;
    QImage image(withMasks ? 576 : 288, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    for (int t = 0; t < tileCount; ++t) {
        const int x = 16 * (t % 18), y = 16 * (t / 18);
        const QColor fill = QColor::fromHsv((t * 47) % 360, withMasks ? 90 : 60, 235);
        p.fillRect(x, y, 16, 16, fill);
        p.fillRect(x + 15, y, 1, 16, fill.darker(160));
        p.fillRect(x, y + 15, 16, 1, fill.darker(160));
        drawNumber(p, x + 2, y + 5, t, Qt::black);
        if (withMasks) {
            p.fillRect(x + 288, y, 16, 16, Qt::black);
            p.fillRect(x + 288, y + 15, 16, 1, QColor(70, 70, 70));
            drawNumber(p, x + 290, y + 5, t, Qt::white);
        }
    }
    return image;
}

// The distinct values of the episode's entries of a vocabulary, separators left out.
std::vector<int> valuesOf(const velmora::Vocabulary& vocabulary) {
    std::vector<int> values;
    std::set<int> seen;
    for (const auto& e : vocabulary)
        if (!e.name.empty() && e.episodes.find(episode) != std::string::npos && seen.insert(e.value).second)
            values.push_back(e.value);
    return values;
}

// A small animation every few tiles: runs of four tiles that cycle, plus single steps back
// and forward and one that crosses into the next row.
int nextOffset(int t) {
    if (t % 36 < 4) return t % 36 < 3 ? 1 : -3;
    if (t % 97 == 0) return -1;
    if (t % 18 == 17 && t % 5 == 0) return 1;
    if (t % 151 == 0) return 20;
    return 0;
}

std::vector<std::uint8_t> tileInfoBytes(const velmora::EpisodeLayout& layout) {
    const auto top = valuesOf(velmora::topVocabulary);
    const auto bottom = valuesOf(velmora::bottomVocabulary);
    const auto special = valuesOf(velmora::specialVocabulary);
    std::vector<std::uint8_t> bytes;
    auto plane = [&](int count, auto byteOf) {
        for (int t = 0; t < count; ++t) bytes.push_back(std::uint8_t(byteOf(t)));
    };
    const int bg = layout.bgTileCount, fg = layout.fgTileCount;
    plane(bg, [](int t) { return t % 36 < 4 ? 12 : (t % 7 == 0 ? 3 * (t % 50) : 0); });
    plane(bg, [](int t) { return velmora::byteFromOffset(nextOffset(t)); });
    // Unknown values now and then (0x63 top, 0x2C bottom, 0x3F special) to show the extra items.
    plane(fg, [&](int t) { return t % 61 == 5 ? 0x63 : top[t % top.size()]; });
    plane(fg, [](int t) { return t % 3; });  // 0, 1 and 2 (stored back as 1)
    plane(fg, [&](int t) { return t % 67 == 9 ? 0x2C : bottom[(t / 2) % bottom.size()]; });
    plane(fg, [](int t) { return (t / 3) % 3; });
    plane(fg, [](int t) { return velmora::byteFromOffset(nextOffset(t)); });
    plane(fg, [&](int t) {
        const int value = t % 71 == 11 ? 0x3F : special[(t / 4) % special.size()];
        return value | (t % 5 == 0 ? 0x80 : 0);
    });
    plane(fg, [](int t) { return t % 36 < 4 ? 8 : (t % 11) * 3; });
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size() && f.flush();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 ||
        (argc == 3 && (std::string(argv[2]).size() != 1 || !std::strchr("456", argv[2][0])))) {
        std::fprintf(stderr, "usage: make_samples <folder> [4|5|6]\n");
        return 2;
    }
    if (argc == 3) episode = argv[2][0];
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "make_samples: cannot create %s\n", argv[1]);
        return 1;
    }

    const velmora::EpisodeLayout* layout = nullptr;
    for (const auto& row : velmora::episodeTable)
        if (row.episodeDigit == episode) layout = &row;
    if (!layout) return 1;

    const QString tileInfo = dir.absoluteFilePath(QString("TILEINFO.CK%1").arg(episode));
    const QString bg = dir.absoluteFilePath(QString("%1TIL0000.BMP").arg(episode));
    const QString fg = dir.absoluteFilePath(QString("%1TIL0001.BMP").arg(episode));
    const auto bytes = tileInfoBytes(*layout);
    if (!writeFile(tileInfo,
                   QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))) ||
        !tileBitmap(layout->bgTileCount, false).save(bg, "BMP") ||
        !tileBitmap(layout->fgTileCount, true).save(fg, "BMP")) {
        std::fprintf(stderr, "make_samples: cannot write the sample files into %s\n", argv[1]);
        return 1;
    }
    for (const QString& path : {tileInfo, bg, fg}) std::printf("%s\n", qPrintable(path));
    return 0;
}
