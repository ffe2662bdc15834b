#include "toolkit/bitmap_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void putLe(Bytes& out, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A BMP by hand, for the variants QImage does not write. headerBytes 40 gives a Windows
// header, 12 an OS/2 one (palette entries then take 3 bytes).
QByteArray buildBmp(int width, int height, int bitCount, int compression,
                    const std::vector<std::uint32_t>& palette, const Bytes& pixels, int headerBytes = 40) {
    const int entryBytes = headerBytes == 12 ? 3 : 4;
    const std::uint32_t offset = 14 + headerBytes + entryBytes * palette.size();
    Bytes out = {'B', 'M'};
    putLe(out, offset + pixels.size(), 4);
    putLe(out, 0, 4);
    putLe(out, offset, 4);
    putLe(out, headerBytes, 4);
    if (headerBytes == 12) {
        putLe(out, width, 2);
        putLe(out, height, 2);
        putLe(out, 1, 2);
        putLe(out, bitCount, 2);
    } else {
        putLe(out, width, 4);
        putLe(out, static_cast<std::uint32_t>(height), 4);
        putLe(out, 1, 2);
        putLe(out, bitCount, 2);
        putLe(out, compression, 4);
        putLe(out, compression ? pixels.size() : 0, 4);
        putLe(out, 2835, 4);
        putLe(out, 2835, 4);
        putLe(out, palette.size(), 4);
        putLe(out, 0, 4);
    }
    for (std::uint32_t rgb : palette) putLe(out, rgb, entryBytes);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(out.size()));
}

QByteArray bmpOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return bytes;
}

// Every pixel a different colour, so a misplaced row or column shows.
QImage rainbow(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 40, y * 50, 255 - x * 10 - y));
    return image;
}

QImage withColours(QImage image, int colours) {
    QImage indexed = image.convertToFormat(QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i) table << qRgb(i * 255 / colours, 255 - i * 255 / colours, i * 7 % 256);
    indexed.setColorTable(table);
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x) indexed.setPixel(x, y, (x + 3 * y) % colours);
    return indexed;
}

void expectSamePixels(const QImage& expected, const QImage& actual) {
    ASSERT_FALSE(actual.isNull());
    EXPECT_EQ(actual.format(), QImage::Format_RGB32);
    ASSERT_EQ(actual.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(actual.pixel(x, y) & 0xFFFFFF, expected.pixel(x, y) & 0xFFFFFF) << x << "," << y;
}

TEST(BitmapFile, DecodesTheDepthsQImageWrites) {
    QImage mono(13, 5, QImage::Format_Mono);
    mono.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x) mono.setPixel(x, y, (x * y) % 3 == 0);
    const QImage cases[] = {mono, withColours(rainbow(7, 4), 16), withColours(rainbow(9, 6), 200),
                            rainbow(5, 3)};
    const char expectedBits[] = {1, 4, 8, 24};
    for (int i = 0; i < 4; ++i) {
        const QByteArray bytes = bmpOf(cases[i]);
        ASSERT_EQ(bytes[28], expectedBits[i]) << "QImage wrote another depth than this case tests";
        SCOPED_TRACE(expectedBits[i]);
        expectSamePixels(cases[i].convertToFormat(QImage::Format_RGB32), tk::decodeBitmap(bytes));
    }
}

TEST(BitmapFile, DecodesHandBuiltVariants) {
    const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
    QImage twoRows(4, 2, QImage::Format_RGB32);
    const QRgb top[] = {green, blue, green, red}, bottom[] = {red, red, red, red};
    for (int x = 0; x < 4; ++x) {
        twoRows.setPixel(x, 0, top[x]);
        twoRows.setPixel(x, 1, bottom[x]);
    }

    // Bottom row: a run of four 1s; top row: three absolute pixels (padded) and a run of one.
    const Bytes rle8 = {4, 1, 0, 0, 0, 3, 2, 3, 2, 0, 1, 1, 0, 1};
    SCOPED_TRACE("RLE8");
    expectSamePixels(twoRows, tk::decodeBitmap(buildBmp(4, 2, 8, 1, palette, rle8)));

    // 32-bit rows in BGRX order, bottom row first; then the same rows stored top-down.
    Bytes bottomUp, topDown;
    for (const QRgb* row : {bottom, top})
        for (int x = 0; x < 4; ++x) putLe(bottomUp, row[x], 4);
    for (const QRgb* row : {top, bottom})
        for (int x = 0; x < 4; ++x) putLe(topDown, row[x], 4);
    SCOPED_TRACE("32-bit");
    expectSamePixels(twoRows, tk::decodeBitmap(buildBmp(4, 2, 32, 0, {}, bottomUp)));
    expectSamePixels(twoRows, tk::decodeBitmap(buildBmp(4, -2, 32, 0, {}, topDown)));

    // OS/2 header: no colour count, so the palette is always full.
    std::vector<std::uint32_t> fullPalette = palette;
    fullPalette.resize(256, 0x808080);
    const Bytes indices = {1, 1, 1, 1, 2, 3, 2, 1};
    SCOPED_TRACE("OS/2");
    expectSamePixels(twoRows, tk::decodeBitmap(buildBmp(4, 2, 8, 0, fullPalette, indices, 12)));

    // Run-length data that ends after the bottom row leaves the top row at palette entry 0.
    std::vector<std::uint32_t> paletteWithGrey = palette;
    paletteWithGrey[0] = 0x123456;
    for (int x = 0; x < 4; ++x) twoRows.setPixel(x, 0, qRgb(0x12, 0x34, 0x56));
    SCOPED_TRACE("RLE8 ending early");
    expectSamePixels(twoRows, tk::decodeBitmap(buildBmp(4, 2, 8, 1, paletteWithGrey, {4, 1, 0, 0, 0, 1})));
}

// A tile sheet of palette indices: one index for each 16 x 16 block, and the first six pixels
// of every row all different, so that its stream has runs and pixels given one by one.
int sheetIndex(int x, int y, int colours) {
    return (x < 6 ? x + y : x / 16 + y / 16 * 3) % colours;
}

// The sheet as an RLE8 or RLE4 stream, bottom row first, each row closed by end-of-line and
// no end-of-bitmap code.
Bytes encodeSheet(int width, int height, bool fourBit, int colours) {
    Bytes out;
    for (int y = height - 1; y >= 0; --y) {
        out.insert(out.end(), {0, 6});
        for (int x = 0; x < 6; x += fourBit ? 2 : 1) {
            const int index = sheetIndex(x, y, colours);
            out.push_back(
                static_cast<std::uint8_t>(fourBit ? index << 4 | sheetIndex(x + 1, y, colours) : index));
        }
        if (fourBit) out.push_back(0);  // three bytes of pixels, padded to four
        for (int x = 6; x < width; x += 16 - x % 16) {
            const int index = sheetIndex(x, y, colours);
            out.push_back(static_cast<std::uint8_t>(16 - x % 16));
            out.push_back(static_cast<std::uint8_t>(fourBit ? index << 4 | index : index));
        }
        out.insert(out.end(), {0, 0});
    }
    return out;
}

Bytes cutTo(Bytes bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

// A sheet cut short must not load as if whole (with its missing rows in palette colour 0);
// one whose rows are all there loads exactly, whether or not its end-of-bitmap code is.
TEST(BitmapFile, RunLengthSheetsCutShortAreRefusedWholeOnesDecodeExactly) {
    const int width = 288, height = 1152;
    for (const bool fourBit : {false, true}) {
        SCOPED_TRACE(fourBit ? "RLE4" : "RLE8");
        const int colours = fourBit ? 16 : 200;
        std::vector<std::uint32_t> palette;
        QList<QRgb> table;
        for (int i = 0; i < colours; ++i) {
            const QRgb colour = qRgb(i * 255 / colours, (i * 37) % 256, 255 - i);
            palette.push_back(colour & 0xFFFFFF);
            table << colour;
        }
        QImage expected(width, height, QImage::Format_Indexed8);
        expected.setColorTable(table);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) expected.setPixel(x, y, sheetIndex(x, y, colours));
        const QImage expectedRgb = expected.convertToFormat(QImage::Format_RGB32);

        const Bytes stream = encodeSheet(width, height, fourBit, colours);
        const std::size_t length = stream.size();
        auto sheet = [&](const Bytes& pixels) {
            return tk::decodeBitmap(
                buildBmp(width, height, fourBit ? 4 : 8, fourBit ? 2 : 1, palette, pixels));
        };
        Bytes withEnd = stream;
        withEnd.insert(withEnd.end(), {0, 1});
        const Bytes whole[] = {withEnd, stream, cutTo(stream, length - 2)};
        for (const Bytes& pixels : whole) {
            SCOPED_TRACE(pixels.size() - length);
            expectSamePixels(expectedRgb, sheet(pixels));
        }
        // From no data at all to half the last row's last run; odd lengths end inside a code.
        const std::size_t cuts[] = {0,          1,         2, 7, length / 3, length / 2 + 1, length - 200,
                                    length - 4, length - 3};
        for (std::size_t cut : cuts) EXPECT_TRUE(sheet(cutTo(stream, cut)).isNull()) << "cut to " << cut;
    }
}

TEST(BitmapFile, RefusesWhatIsNoSaneBitmap) {
    const QByteArray good = bmpOf(rainbow(20, 10));
    QByteArray wrongMagic = good;
    wrongMagic[0] = 'X';
    // Pixels claimed but absent: the size bounds must refuse before anything is allocated.
    const QByteArray huge = buildBmp(100000, 100000, 24, 0, {}, Bytes(64, 0));
    const QByteArray tooManyPixels = buildBmp(10000, 10000, 8, 1, {0, 0xFFFFFF}, {0, 1});
    const QByteArray zeroWidth = buildBmp(0, 4, 24, 0, {}, Bytes(64, 0));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"text", "This is not a bitmap, only some words.\n"},
        {"magic only", "BM"},
        {"wrong magic", wrongMagic},
        {"truncated pixels", good.left(good.size() - 7)},
        {"header cut short", good.left(30)},
        {"100000 x 100000", huge},
        {"10000 x 10000", tooManyPixels},
        {"zero width", zeroWidth},
    };
    for (const auto& c : cases) EXPECT_TRUE(tk::decodeBitmap(c.bytes).isNull()) << c.name;
    EXPECT_FALSE(tk::decodeBitmap(good).isNull());
}

// A data offset before the end of the colour table (or bit masks) that the header declares
// is a lying header: Qt's reader would start the pixels at the table's end instead and leave
// the rows the file then lacks blank. A table that is longer than the depth needs is Qt's
// to read, and no table is read above 8 bits per pixel whatever the colour count says.
TEST(BitmapFile, RefusesPixelDataThatStartsInsideTheColourTable) {
    auto field32 = [](QByteArray bytes, int at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
        return bytes;
    };
    // The offset moved `back` bytes into the table and the file cut by as much, so that the
    // pixels from the offset on still fill the file.
    auto movedIntoTable = [&](const QByteArray& bytes, int back) {
        const std::uint32_t offset = static_cast<quint8>(bytes[10]) | static_cast<quint8>(bytes[11]) << 8;
        return field32(bytes.left(bytes.size() - back), 10, offset - back);
    };
    std::vector<std::uint32_t> grey256;
    for (std::uint32_t i = 0; i < 256; ++i) grey256.push_back(i * 0x010101);
    const std::vector<std::uint32_t> grey16(grey256.begin(), grey256.begin() + 16);
    Bytes indices8(288 * 4), indices4(144 * 4), rgb(12 * 4, 0x40);
    for (std::size_t i = 0; i < indices8.size(); ++i) indices8[i] = static_cast<std::uint8_t>(i % 16);
    for (std::size_t i = 0; i < indices4.size(); ++i) indices4[i] = static_cast<std::uint8_t>(i * 7);
    const QByteArray eightBit = buildBmp(288, 4, 8, 0, grey256, indices8);
    const QByteArray fourBit = buildBmp(288, 4, 4, 0, grey16, indices4);
    const QByteArray sixteenColours = buildBmp(288, 4, 8, 0, grey16, indices8);
    const QByteArray os2 = buildBmp(288, 4, 8, 0, grey256, indices8, 12);
    const QByteArray mono = buildBmp(8, 4, 1, 0, {0, 0xFFFFFF}, Bytes(16, 0x5A));
    // 16-bit 5-6-5 pixels behind the three masks of a 40-byte header, at 14 + 40 + 12 = 66.
    QByteArray bitfields = buildBmp(2, 1, 16, 3, {}, Bytes(16, 0));
    bitfields = field32(field32(field32(field32(bitfields, 54, 0xF800), 58, 0x07E0), 62, 0x001F), 10, 66);
    ASSERT_FALSE(tk::decodeBitmap(bitfields).isNull());

    const struct {
        const char* name;
        QByteArray bytes;
    } lying[] = {
        {"8-bit, offset 54", movedIntoTable(eightBit, 1024)},
        {"8-bit, offset one entry early", movedIntoTable(eightBit, 4)},
        {"4-bit, offset 54", movedIntoTable(fourBit, 64)},
        {"8-bit with 16 colours used, offset 54", movedIntoTable(sixteenColours, 64)},
        {"OS/2 8-bit, offset 26", movedIntoTable(os2, 768)},
        {"1-bit, offset 54", movedIntoTable(mono, 8)},
        {"16-bit, offset at the masks", field32(bitfields, 10, 54)},
    };
    for (const auto& c : lying) EXPECT_TRUE(tk::decodeBitmap(c.bytes).isNull()) << c.name;

    const QImage fourBitImage = tk::decodeBitmap(fourBit);
    ASSERT_FALSE(fourBitImage.isNull());
    SCOPED_TRACE("a 4-bit table of 256 colours");
    expectSamePixels(fourBitImage, tk::decodeBitmap(buildBmp(288, 4, 4, 0, grey256, indices4)));
    SCOPED_TRACE("a 24-bit header that names 256 colours and has none");
    const QByteArray trueColour = buildBmp(4, 4, 24, 0, {}, rgb);
    expectSamePixels(tk::decodeBitmap(trueColour), tk::decodeBitmap(field32(trueColour, 46, 256)));
    SCOPED_TRACE("8 bits with 16 colours");
    EXPECT_FALSE(tk::decodeBitmap(sixteenColours).isNull());
    EXPECT_FALSE(tk::decodeBitmap(eightBit).isNull());
    EXPECT_FALSE(tk::decodeBitmap(os2).isNull());
    EXPECT_FALSE(tk::decodeBitmap(mono).isNull());
}

std::string writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName().toStdString();
}

// The size the header gives decides before anything is decoded: a file whose header and
// length are sane is told by that size, even when its run-length stream is broken (it is never
// read); one of the wanted size loads only when it decodes. A top-down bitmap counts its rows.
TEST(BitmapFile, AnotherSizeIsToldByTheHeaderAlone) {
    QTemporaryDir dir;
    const Bytes topDownPixels(4 * 2 * 4, 0x55);
    const QByteArray topDown = buildBmp(4, -2, 32, 0, {}, topDownPixels);
    // An 8192 x 8192 RLE8 sheet of one end-of-bitmap code: 1,080 bytes, 256 MiB decoded.
    const QByteArray claimsHuge = buildBmp(8192, 8192, 8, 1, std::vector<std::uint32_t>(256), {0, 1});
    ASSERT_EQ(claimsHuge.size(), 1080);
    // A run-length stream that stops after four pixels, and uncompressed pixels cut short.
    const QByteArray brokenStream = buildBmp(100, 50, 8, 1, std::vector<std::uint32_t>(256), {4, 1});
    const QByteArray pixelsCut = buildBmp(100, 50, 24, 0, {}, Bytes(100 * 3 * 50)).left(5000);
    QByteArray headerPastFile = topDown;
    headerPastFile[14] = 120;

    const struct {
        const char* name;
        QByteArray bytes;
        QSize wanted;
        QSize size;
        bool loads;
    } cases[] = {
        {"top-down, as wanted", topDown, {4, 2}, {4, 2}, true},
        {"top-down, one row short", topDown, {4, 3}, {4, 2}, false},
        {"8192 x 8192 RLE8", claimsHuge, {288, 1152}, {8192, 8192}, false},
        {"broken stream, other size", brokenStream, {288, 1152}, {100, 50}, false},
        {"broken stream, as wanted", brokenStream, {100, 50}, {0, 0}, false},
        {"pixels cut, other size", pixelsCut, {288, 1152}, {0, 0}, false},
        {"header past the file", headerPastFile, {4, 3}, {0, 0}, false},
        {"text", "BM is all this has of a bitmap.\n", {4, 2}, {0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tk::BitmapFile file = tk::readBitmapFile(writeFile(dir, "tiles.bmp", c.bytes), c.wanted);
        EXPECT_EQ(file.size, c.size);
        EXPECT_EQ(file.image.isNull(), !c.loads);
        if (c.loads) expectSamePixels(tk::decodeBitmap(c.bytes), file.image);
    }
}

TEST(BitmapFile, ReadsFilesAndRefusesMissingOrForeignOnes) {
    QTemporaryDir dir;
    const QImage image = rainbow(6, 7);
    ASSERT_TRUE(image.save(dir.filePath("tiles.bmp"), "BMP"));
    // The content decides, not the name.
    ASSERT_TRUE(image.save(dir.filePath("tiles.png"), "PNG"));
    ASSERT_TRUE(image.save(dir.filePath("really-a-bmp.txt"), "BMP"));
    writeFile(dir, "notes.bmp", "plain text\n");
    auto read = [&dir](const QString& name) {
        const tk::BitmapFile file = tk::readBitmapFile(dir.filePath(name).toStdString(), {6, 7});
        EXPECT_EQ(file.size, file.image.isNull() ? QSize(0, 0) : QSize(6, 7)) << name.toStdString();
        return file.image;
    };

    expectSamePixels(image, read("tiles.bmp"));
    expectSamePixels(image, read("really-a-bmp.txt"));
    EXPECT_TRUE(read("tiles.png").isNull());
    EXPECT_TRUE(read("notes.bmp").isNull());
    EXPECT_TRUE(read("missing.bmp").isNull());
    EXPECT_TRUE(read("").isNull());  // the folder itself
    EXPECT_TRUE(tk::readBitmapFile("", {6, 7}).image.isNull());
}

// Names that are no regular file: each gives a null image at once, and a pipe is not waited
// for (the alarm ends a test that hangs).
TEST(BitmapFile, ReadsNothingButRegularFiles) {
    QTemporaryDir dir;
    const std::string fifo = dir.filePath("tiles.bmp").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string link = dir.filePath("link.bmp").toStdString();
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    ::alarm(20);
    for (const std::string& path : {fifo, link, std::string("/dev/zero"), std::string("/dev/urandom"),
                                    std::string("/dev/null"), dir.path().toStdString()}) {
        QElapsedTimer timer;
        timer.start();
        const tk::BitmapFile file = tk::readBitmapFile(path, {16, 16});
        EXPECT_TRUE(file.image.isNull()) << path;
        EXPECT_EQ(file.size, QSize(0, 0)) << path;
        EXPECT_LT(timer.elapsed(), 1000) << path;
    }
    ::alarm(0);
}

}  // namespace
