// Pictures, blits and shapes pixel by pixel; repaint of a window; loaded bitmaps.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "tests/support/qt_access.h"
#include "tests/toolkit/recorder.h"
#include "toolkit/toolkit.h"

using namespace tktest;

namespace {

// A picture whose pixel (x, y) is a colour made of its coordinates.
int codedPicture(int width, int height) {
    int id = tk::create(tk::PIXMAP, "", 0, 0, 0, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            tk::setPenColor(id, {x, y, 7});
            tk::drawShapeList(id, {tk::ShapeRect{0, x, y, x + 1, y + 1}});
        }
    }
    return id;
}
QRgb coded(int x, int y) {
    return qRgb(x, y, 7);
}

TEST(Pictures, StartBlackAtTheirSize) {
    int p = tk::create(tk::PIXMAP, "", 0, 0, 0, 288, 416);
    EXPECT_EQ((tk::getCtlSize(p)), (tk::Size{288, 416}));
    QImage image = tk::imageOf(p);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(287, 415), qRgb(0, 0, 0));
    EXPECT_EQ(tk::widgetOf(p), nullptr);
}

TEST(Pictures, BlitRegionCopiesAndClipsAtBothEdges) {
    int src = codedPicture(20, 20);
    struct Case {
        int dx, dy, sx, sy, w, h;
    } cases[] = {
        {0, 0, 3, 4, 5, 5},      // inside
        {-2, -3, 0, 0, 6, 6},    // off the destination's top left
        {8, 8, 15, 16, 10, 10},  // past the source's bottom right
        {6, 7, -2, -1, 4, 4},    // before the source's top left
    };
    for (const Case& c : cases) {
        int dst = tk::create(tk::PIXMAP, "", 0, 0, 0, 10, 10);
        tk::blitRegion(dst, c.dx, c.dy, src, c.sx, c.sy, c.w, c.h);
        QImage out = tk::imageOf(dst);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                int sx = c.sx + x - c.dx, sy = c.sy + y - c.dy;
                bool copied = x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h && sx >= 0 &&
                              sx < 20 && sy >= 0 && sy < 20;
                ASSERT_EQ(out.pixel(x, y), copied ? coded(sx, sy) : qRgb(0, 0, 0))
                    << "case " << c.dx << "," << c.dy << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(Pictures, BlitScaledRepeatsPixelsInBlocks) {
    int src = codedPicture(32, 32);
    int dst = tk::create(tk::PIXMAP, "", 0, 0, 0, 100, 100);
    tk::blitScaled(dst, 10, 20, 64, 64, src, 16, 8, 16, 16);
    QImage out = tk::imageOf(dst);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            bool inside = x >= 10 && x < 74 && y >= 20 && y < 84;
            QRgb want = inside ? coded(16 + (x - 10) / 4, 8 + (y - 20) / 4) : qRgb(0, 0, 0);
            ASSERT_EQ(out.pixel(x, y), want) << x << "," << y;
        }
    }
    // Clipped where the destination ends.
    int small = tk::create(tk::PIXMAP, "", 0, 0, 0, 8, 8);
    tk::blitScaled(small, -2, 4, 16, 16, src, 0, 0, 4, 4);
    EXPECT_EQ(tk::imageOf(small).pixel(0, 4), coded(0, 0));  // dest column 2 of the enlargement
    EXPECT_EQ(tk::imageOf(small).pixel(2, 7), coded(1, 0));
    EXPECT_EQ(tk::imageOf(small).pixel(0, 3), qRgb(0, 0, 0));
    // Only the part inside the destination is visited, however large the enlargement.
    tk::blitScaled(small, -1000000000, -1000000000, 2000000000, 2000000000, src, 0, 0, 32, 32);
    EXPECT_EQ(tk::imageOf(small).pixel(0, 0), coded(16, 16));
    EXPECT_EQ(tk::imageOf(small).pixel(7, 7), coded(16, 16));
}

TEST(Pictures, HollowRectanglesCoverTheirOutlineOnlyAndClip) {
    int p = tk::create(tk::PIXMAP, "", 0, 0, 0, 40, 30);
    tk::drawShapeList(p, {tk::PenColor{255, 255, 0}, tk::ShapeRect{0, 2, 3, 18, 19}, tk::PenColor{255, 0, 0},
                          tk::ShapeRect{0, -1, 25, 41, 40}, tk::ShapeRect{0, 50, 50, 60, 60},
                          tk::ShapeRect{0, -30, -30, -10, -10}});
    QImage out = tk::imageOf(p);
    const QRgb yellow = qRgb(255, 255, 0), red = qRgb(255, 0, 0), black = qRgb(0, 0, 0);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            bool box = x >= 2 && x <= 17 && y >= 3 && y <= 18 && (x == 2 || x == 17 || y == 3 || y == 18);
            bool band = y == 25;  // its other three edges are outside
            QRgb want = band ? red : box ? yellow : black;
            ASSERT_EQ(out.pixel(x, y), want) << x << "," << y;
        }
    }
}

TEST(Pictures, BlitOntoAGroupDrawsItsSurfaceAndRepaintShowsIt) {
    int win = makeWindow(400, 300);
    int group = tk::create(tk::GROUP, "View", win, 20, 10, 300, 250);
    int src = codedPicture(16, 16);
    static int g_group, g_src;
    g_group = group;
    g_src = src;
    tk::attachHandler(win, tk::Paint, [](int id, int event, const std::vector<int>& params) {
        handler<1>(id, event, params);
        tk::blitScaled(g_group, 5, 30, 64, 64, g_src, 0, 0, 16, 16);
    });
    tk::openWindow(win, 0);
    seen().clear();
    tk::repaintRect(win, {20, 10, 320, 260});
    ASSERT_EQ(seen().size(), 1u);  // ran before returning, once
    EXPECT_EQ(seen()[0].params, (std::vector<int>{20, 10, 320, 260}));
    EXPECT_EQ(tk::imageOf(group).pixel(5 + 4 * 3, 30 + 4 * 2), coded(3, 2));
    EXPECT_EQ(qAlpha(tk::imageOf(group).pixel(0, 0)), 0);  // untouched surface stays transparent
    QImage screen = tk::widgetOf(win)->grab().toImage();
    EXPECT_EQ(screen.pixel(20 + 5 + 4 * 3, 10 + 30 + 4 * 2), coded(3, 2));
    EXPECT_EQ(screen.pixel(20 + 5 + 63, 10 + 30 + 63), coded(15, 15));
}

TEST(Pictures, AQtPaintOfTheWindowRaisesPaintOnce) {
    int win = makeWindow(400, 300);
    int group = tk::create(tk::GROUP, "View", win, 20, 10, 300, 250);
    tk::create(tk::PUSHBUTTON, "Save", group, 10, 20, 60, 30);
    tk::attachHandler(win, tk::Paint, handler<1>);
    tk::openWindow(win, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tk::widgetOf(win)));
    seen().clear();
    tk::widgetOf(win)->repaint();
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].params, (std::vector<int>{0, 0, 394, 275}));
    seen().clear();
    tk::widgetOf(group)->repaint();  // Qt paints the window beneath the group too
    EXPECT_LE(seen().size(), 1u);
}

TEST(Pictures, ARepaintOfTheEditorsViewsIsCheap) {
    int win = makeWindow(1005, 670);
    static int bg, fg, bgPic, fgPic, bitmap;
    bg = tk::create(tk::GROUP, "Background Tiles", win, 95, 5, 300, 632);
    fg = tk::create(tk::GROUP, "Foreground Tiles", win, 405, 5, 588, 632);
    tk::create(tk::HSCROLL, "", bg, 5, 170, 288, 20);
    tk::create(tk::DROPDOWNLIST, "", fg, 47, 50, 200, 1000);
    bgPic = tk::create(tk::PIXMAP, "", 0, 0, 0, 288, 416);
    fgPic = tk::create(tk::PIXMAP, "", 0, 0, 0, 576, 416);
    bitmap = tk::create(tk::PIXMAP, "", 0, 0, 0, 576, 2600);
    tk::attachHandler(win, tk::Paint, [](int, int, const std::vector<int>&) {
        tk::blitWhole(bg, 5, 210, bgPic);
        tk::blitScaled(bg, 60, 88, 64, 64, bitmap, 16, 32, 16, 16);
        tk::blitWhole(fg, 5, 210, fgPic);
        tk::blitScaled(fg, 80, 88, 64, 64, bitmap, 16, 32, 16, 16);
        tk::blitScaled(fg, 154, 88, 64, 64, bitmap, 304, 32, 16, 16);
    });
    tk::openWindow(win, 0);
    tk::Rect r = tk::getRect(bg);
    tk::repaintRect(win, r);  // warm up
    const int rounds = 50;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) tk::repaintRect(win, r);
    double perRepaintMs = double(timer.nsecsElapsed()) / 1e6 / rounds;
    RecordProperty("repaint_ms", std::to_string(perRepaintMs));
    EXPECT_LT(perRepaintMs, 2.0);
}

// A bitmap loads only at the size asked for; another size gives no bitmap but the file's size.
TEST(Bitmaps, LoadAtTheWantedSizeOrGiveZero) {
    QTemporaryDir dir;
    QString path = dir.filePath("tiles.bmp");
    QImage image(32, 48, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    image.setPixel(31, 47, qRgb(200, 100, 50));
    ASSERT_TRUE(image.save(path, "BMP"));
    const tk::LoadedBitmap loaded = tk::loadBitmap(path.toStdString(), {32, 48});
    const int bitmap = loaded.handle;
    ASSERT_NE(bitmap, 0);
    EXPECT_EQ(loaded.size, (tk::Size{32, 48}));
    EXPECT_EQ((tk::getCtlSize(bitmap)), (tk::Size{32, 48}));
    int p = tk::create(tk::PIXMAP, "", 0, 0, 0, 32, 48);
    tk::blitWhole(p, 0, 0, bitmap);
    EXPECT_EQ(tk::imageOf(p).pixel(31, 47), qRgb(200, 100, 50));
    const tk::LoadedBitmap shorter = tk::loadBitmap(path.toStdString(), {32, 47});
    EXPECT_EQ(shorter.handle, 0);
    EXPECT_EQ(shorter.size, (tk::Size{32, 48}));
    const tk::LoadedBitmap missing = tk::loadBitmap(dir.filePath("missing.bmp").toStdString(), {32, 48});
    EXPECT_EQ(missing.handle, 0);
    EXPECT_EQ(missing.size, (tk::Size{0, 0}));
    tk::holdResource(0);  // ignored
    tk::holdResource(bitmap);
}

}  // namespace
