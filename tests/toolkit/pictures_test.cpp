// Pictures, blits and shapes pixel by pixel; repaint of a window; loaded bitmaps.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>

#include "tests/support/qt_access.h"
#include "tests/toolkit/recorder.h"
#include "toolkit/registry.h"
#include "toolkit/toolkit.h"

using namespace tktest;

namespace {

// A picture whose pixel (x, y) is a colour made of its coordinates.
int codedPicture(int width, int height) {
    // Each pixel is drawn as its own 1 by 1 outline rectangle (first field 0, as in the
    // hollow-rectangle test), whose outline is that single pixel; the red and green channels carry
    // x and y, so the callers keep both sides at 40 or less.
    int id = tk::create(tk::PIXMAP, "", 0, 0, 0, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            tk::setPenColor(id, {x, y, 7});
            // The rectangle's right and bottom are exclusive: {0, x, y, x + 1, y + 1} covers only
            // column x and row y.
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

// Each case blits into a fresh black 10 by 10 picture, and every destination pixel is checked
// against where it maps in the 20 by 20 source.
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
                // Destination (x, y) maps to source (sx, sy). In the second case (0, 0) maps to
                // (2, 3), so only x < 4 and y < 3 are copied. In the last case x 6 and 7 map to
                // source columns -2 and -1, so only x 8 and 9 are copied, and the skipped columns
                // do not shift the rest left.
                int sx = c.sx + x - c.dx, sy = c.sy + y - c.dy;
                // A pixel is copied only if it lies in the destination rectangle and maps inside
                // the source; everything else must stay black.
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
    // This maps 16 by 16 source pixels onto 64 by 64, a factor of 4, so destination x 10 to 13
    // take source column 16 and x 14 takes 17.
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
    // With a factor of 4 and the left edge at -2, destination column 0 is enlargement column 2,
    // still source column 0; pixel (2, 7) is enlargement column 4 and row 3, so source (1, 0); row
    // 3 lies above the blit.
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
    // A PenColor entry sets the colour for the shapes after it. The red band's outline has rows 25
    // and 39 and columns -1 and 40, and only row 25 falls inside the 40 by 30 picture. The last
    // two red rectangles lie wholly outside and must draw nothing.
    tk::drawShapeList(p, {tk::PenColor{255, 255, 0}, tk::ShapeRect{0, 2, 3, 18, 19}, tk::PenColor{255, 0, 0},
                          tk::ShapeRect{0, -1, 25, 41, 40}, tk::ShapeRect{0, 50, 50, 60, 60},
                          tk::ShapeRect{0, -30, -30, -10, -10}});
    QImage out = tk::imageOf(p);
    const QRgb yellow = qRgb(255, 255, 0), red = qRgb(255, 0, 0), black = qRgb(0, 0, 0);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The yellow outline runs from 2 to 17 and from 3 to 18, one less than its right and
            // bottom.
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
    // The Paint lambda has no captures, so it reaches the ids through function statics that each
    // run sets anew.
    static int g_group, g_src;
    g_group = group;
    g_src = src;
    tk::attachHandler(win, tk::Paint, [](int id, int event, const std::vector<int>& params) {
        handler<1>(id, event, params);
        tk::blitScaled(g_group, 5, 30, 64, 64, g_src, 0, 0, 16, 16);
    });
    tk::openWindow(win, 0);
    seen().clear();
    // The rectangle is given as left, top, right, bottom: the group at 20, 10, 300 wide and 250
    // high, ends at 320, 260. The same four numbers come back as the Paint parameters.
    tk::repaintRect(win, {20, 10, 320, 260});
    ASSERT_EQ(seen().size(), 1u);  // ran before returning, once
    EXPECT_EQ(seen()[0].params, (std::vector<int>{20, 10, 320, 260}));
    // The scale factor is 64 / 16 = 4, so offset 12, 8 from the blit origin 5, 30 is source pixel
    // (3, 2).
    EXPECT_EQ(tk::imageOf(group).pixel(5 + 4 * 3, 30 + 4 * 2), coded(3, 2));
    EXPECT_EQ(qAlpha(tk::imageOf(group).pixel(0, 0)), 0);  // untouched surface stays transparent
    QImage screen = tk::widgetOf(win)->grab().toImage();
    // On screen the group's surface is shifted by the group's own position 20, 10 in the window.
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
    // A plain Qt repaint passes the area 0, 0 to 394, 275 of the window, not the 400 by 300 given
    // to makeWindow.
    EXPECT_EQ(seen()[0].params, (std::vector<int>{0, 0, 394, 275}));
    seen().clear();
    tk::widgetOf(group)->repaint();  // Qt paints the window beneath the group too
    // Whether repainting the group repaints the window beneath depends on Qt, so the test allows
    // zero Paint events but not a second one.
    EXPECT_LE(seen().size(), 1u);
}

// The layout copies an editor's two tile views with a scroll bar, a drop-down list and the
// pictures blitted into them, timing what one Paint of the background group's area costs.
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
    // The first repaint stays out of the timing, so one-off costs of the first paint do not count.
    tk::repaintRect(win, r);  // warm up
    const int rounds = 50;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) tk::repaintRect(win, r);
    // Nanoseconds divided by 1e6 give milliseconds, and dividing by the rounds gives the average
    // for a single repaint.
    double perRepaintMs = double(timer.nsecsElapsed()) / 1e6 / rounds;
    // RecordProperty puts the measured time into the test's result output even when the limit
    // holds.
    RecordProperty("repaint_ms", std::to_string(perRepaintMs));
    EXPECT_LT(perRepaintMs, 2.0);
}

// Two groups side by side: `shared` takes a picture whole and 1:1, and so shows it from the
// picture's own pixels; `copied` takes it in two parts, and so holds a copy as any other blit
// does. Whatever is drawn afterwards, both must show the same.
struct SharedAndCopied {
    // The picture is 40 by 30 and is shown at 10, 20, well inside each 330 by 200 group.
    static constexpr int kW = 40, kH = 30, kX = 10, kY = 20;
    int win, shared, copied, picture, other;

    SharedAndCopied() {
        win = makeWindow(700, 260);
        shared = tk::create(tk::GROUP, "", win, 0, 0, 330, 200);
        copied = tk::create(tk::GROUP, "", win, 340, 0, 330, 200);
        picture = codedPicture(kW, kH);
        other = tk::create(tk::PIXMAP, "", 0, 0, 0, 64, 64);
        // The other picture is two 64 by 32 bands of different colours, so a blit from it is easy
        // to tell from the coded picture.
        tk::drawShapeList(other, {tk::PenColor{200, 10, 90}, tk::ShapeRect{1, 0, 0, 64, 32},
                                  tk::PenColor{20, 180, 60}, tk::ShapeRect{1, 0, 32, 64, 64}});
        tk::openWindow(win, 0);
        show(picture, kX, kY);
    }

    // What the cases need: only the first group shares the picture.
    bool onlyTheFirstShares() const {
        // shared holds what the group's surface shows without a copy; the copied group must have
        // none, or the comparison would test sharing against sharing.
        return tk::detail::object(shared)->shared.size() == 1 && tk::detail::object(copied)->shared.empty();
    }

    void show(int pic, int x, int y) const {
        const tk::Size size = tk::getCtlSize(pic);
        tk::blitWhole(shared, x, y, pic);
        // With kH 30 this copies rows 0 to 28 at y and row 29 at y + 29. Neither blit takes the
        // picture whole, so both copy pixels.
        tk::blitRegion(copied, x, y, pic, 0, 0, size.width, size.height - 1);
        tk::blitRegion(copied, x, y + size.height - 1, pic, 0, size.height - 1, size.width, 1);
    }

    // Pixel by pixel: the surfaces as blits left them, and the groups as Qt paints them.
    void expectSame(const std::string& step) const {
        SCOPED_TRACE(step);
        // Repainting first makes the grabbed screens show the surfaces as they now are.
        tk::repaintRect(win, {0, 0, 700, 260});
        const QImage surfaces[2] = {tk::imageOf(shared), tk::imageOf(copied)};
        const QImage screens[2] = {tk::widgetOf(shared)->grab().toImage(),
                                   tk::widgetOf(copied)->grab().toImage()};
        // Surfaces and screens are compared in turn, each as a pair of shared and copied; the
        // sizes are checked first so the pixel loop stays inside both.
        for (const QImage* pair : {surfaces, screens}) {
            ASSERT_EQ(pair[0].size(), pair[1].size());
            for (int y = 0; y < pair[0].height(); ++y)
                for (int x = 0; x < pair[0].width(); ++x)
                    ASSERT_EQ(pair[0].pixel(x, y), pair[1].pixel(x, y))
                        << (pair == surfaces ? "surface" : "screen") << " pixel " << x << "," << y;
        }
    }
};

// The point of sharing: the surface shows the picture without having copied a pixel of it.
TEST(SharedPictures, AWholePictureTakenOneToOneIsShownWithoutACopy) {
    const SharedAndCopied f;
    // The group's own image keeps black where the picture is shown, which proves no pixel was
    // copied, while imageOf and the screen show the coded colours.
    const QImage& own = tk::detail::object(f.shared)->image;
    const QImage shown = tk::imageOf(f.shared);
    const QImage screen = tk::widgetOf(f.shared)->grab().toImage();
    for (int y = 0; y < f.kH; ++y) {
        for (int x = 0; x < f.kW; ++x) {
            ASSERT_EQ(own.pixel(f.kX + x, f.kY + y), qRgb(0, 0, 0)) << x << "," << y;
            ASSERT_EQ(shown.pixel(f.kX + x, f.kY + y), coded(x, y)) << x << "," << y;
            ASSERT_EQ(screen.pixel(f.kX + x, f.kY + y), coded(x, y)) << x << "," << y;
        }
    }
}

// Something else drawn over part of a shared picture: the picture's pixels go into the
// surface first, so that what lies outside the drawing still shows it.
TEST(SharedPictures, WhatIsDrawnOverPartOfOneLeavesTheRestShowingIt) {
    struct Case {
        const char* name;
        void (*draw)(const SharedAndCopied& f, int group);
    } cases[] = {
        {"a hollow rectangle",
         [](const SharedAndCopied&, int g) {
             tk::drawShapeList(g, {tk::PenColor{255, 255, 0}, tk::ShapeRect{0, 5, 25, 30, 40}});
         }},
        {"a scaled blit",
         [](const SharedAndCopied& f, int g) { tk::blitScaled(g, 30, 35, 32, 32, f.other, 28, 28, 8, 8); }},
        {"a blit of another picture",
         [](const SharedAndCopied& f, int g) { tk::blitRegion(g, 40, 10, f.other, 20, 20, 20, 20); }},
        {"a blit of part of the same picture",
         [](const SharedAndCopied& f, int g) { tk::blitRegion(g, 20, 25, f.picture, 5, 5, 20, 10); }},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, so one case's drawing cannot leak into the next.
        const SharedAndCopied f;
        ASSERT_TRUE(f.onlyTheFirstShares());
        // The same drawing goes to both groups, so any difference comes only from sharing.
        c.draw(f, f.shared);
        c.draw(f, f.copied);
        f.expectSame(c.name);
    }
}

// The picture changes while a surface shares it: the surface keeps showing what it took,
// until the picture is taken again.
TEST(SharedPictures, APictureChangedAfterwardsLeavesTheSurfaceAsItWas) {
    struct Case {
        const char* name;
        void (*change)(SharedAndCopied& f);
        bool takenAgain;  // then the surfaces show the changed picture
    } cases[] = {
        {"written in part",
         [](SharedAndCopied& f) {
             tk::drawShapeList(f.picture, {tk::PenColor{0, 0, 255}, tk::ShapeRect{1, 5, 5, 15, 12}});
         },
         true},
        {"written whole",
         [](SharedAndCopied& f) { tk::blitRegion(f.picture, 0, 0, f.other, 10, 10, f.kW, f.kH); }, true},
        {"written whole and taken at a second place too",
         [](SharedAndCopied& f) {
             tk::blitRegion(f.picture, 0, 0, f.other, 10, 10, f.kW, f.kH);
             // At 200, 100 the 40 by 30 picture ends at 240, 130, still inside the 330 by 200
             // group.
             f.show(f.picture, 200, 100);
         },
         true},
        {"destroyed, and another made in its place",
         [](SharedAndCopied& f) {
             // After the picture is removed, a new one takes the field. Its takenAgain is false,
             // so the case ends after one comparison.
             tk::detail::removeObject(f.picture);
             f.picture = tk::create(tk::PIXMAP, "", 0, 0, 0, f.kW, f.kH);
             tk::blitRegion(f.picture, 0, 0, f.other, 10, 10, f.kW, f.kH);
         },
         false},
    };
    for (const Case& c : cases) {
        SharedAndCopied f;
        ASSERT_TRUE(f.onlyTheFirstShares());
        c.change(f);
        f.expectSame(std::string(c.name) + ", before it is taken again");
        if (!c.takenAgain) continue;
        // Taking the picture again at the same place must replace what the surface showed with the
        // changed pixels.
        f.show(f.picture, f.kX, f.kY);
        f.expectSame(std::string(c.name) + ", taken again");
        // Pixel (6, 6) lies inside the blue rectangle 5, 5 to 15, 12 in the first case, and inside
        // other's first band in the blit cases.
        EXPECT_EQ(tk::imageOf(f.shared).pixel(f.kX + 6, f.kY + 6), tk::imageOf(f.picture).pixel(6, 6));
    }
}

// A bitmap loads only at the size asked for; another size gives no bitmap but the file's size.
TEST(Bitmaps, LoadAtTheWantedSizeOrGiveZero) {
    QTemporaryDir dir;
    QString path = dir.filePath("tiles.bmp");
    QImage image(32, 48, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    // A distinct last pixel shows the whole image reached the picture, not just the fill colour.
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
    // A file one row taller than asked gives no handle but still reports its real size of 32 by
    // 48.
    const tk::LoadedBitmap shorter = tk::loadBitmap(path.toStdString(), {32, 47});
    EXPECT_EQ(shorter.handle, 0);
    EXPECT_EQ(shorter.size, (tk::Size{32, 48}));
    // A file that cannot be read reports 0 by 0 as its size.
    const tk::LoadedBitmap missing = tk::loadBitmap(dir.filePath("missing.bmp").toStdString(), {32, 48});
    EXPECT_EQ(missing.handle, 0);
    EXPECT_EQ(missing.size, (tk::Size{0, 0}));
    tk::holdResource(0);  // ignored
    tk::holdResource(bitmap);
}

}  // namespace
