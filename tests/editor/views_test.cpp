// Pixels of the two tile views: the band, the yellow cross-hair and the red target marker,
// checked over the whole picture, and the paint that copies them with the previews.

#include "editor/views.h"

#include <gtest/gtest.h>

#include <set>

#include "editor/controls.h"
#include "editor/panel.h"
#include "tests/editor/harness.h"

using namespace velmora;

namespace {

// qRgb gives full alpha, which matches the alpha that expectPicture forces onto every pixel it
// reads.
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kRed = qRgb(255, 0, 0);

// A run of marker pixels: a row from x0 to x1 or a column from y0 to y1, both ends included.
struct Line {
    // When `row` is true, `at` is y and x runs from `from` to `to`. Otherwise `at` is x and y runs
    // over that range.
    bool row;
    int at, from, to;
};
Line hline(int y, int x0, int x1) {
    return {true, y, x0, x1};
}
Line vline(int x, int y0, int y1) {
    return {false, x, y0, y1};
}

struct PictureCase {
    const char* name;
    int tile, next, scroll;
    std::vector<Line> yellow, red;
};

// Pixels are collected as (x, y) pairs in a set, so a pixel where two lines cross, such as a
// frame's corner, counts once.
std::set<std::pair<int, int>> pixelsOf(const std::vector<Line>& lines) {
    std::set<std::pair<int, int>> pixels;
    for (const Line& l : lines)
        for (int i = l.from; i <= l.to; ++i)
            pixels.insert(l.row ? std::make_pair(i, l.at) : std::make_pair(l.at, i));
    return pixels;
}

// Every pixel: red where the marker is, else yellow where the cross-hair is, else the bitmap's
// pixel of the band scrolled by the case's scroll.
void expectPicture(const QImage& picture, const QImage& bitmap, const PictureCase& c) {
    // Red is looked up first, so where the marker overlaps the cross-hair the expected colour is
    // red.
    const auto red = pixelsOf(c.red), yellow = pixelsOf(c.yellow);
    int wrong = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // Picture row y shows bitmap row y + scroll. For example, at scroll 8 picture row 7 is
            // bitmap row 15.
            const QRgb want = red.count({x, y})      ? kRed
                              : yellow.count({x, y}) ? kYellow
                                                     : bitmap.pixel(x, y + c.scroll);
            // Forcing full alpha lets a picture stored with any alpha value compare equal to the
            // opaque expected colours.
            const QRgb got = picture.pixel(x, y) | 0xFF000000u;
            // Every wrong pixel is counted, but only the first five are reported, so a shifted
            // picture does not flood the log.
            if (got != want && ++wrong <= 5)
                ADD_FAILURE() << c.name << ": pixel (" << x << ", " << y << ") is " << std::hex << got
                              << ", want " << want;
        }
    // This final check fails the case even when every mismatch beyond the fifth went unreported.
    EXPECT_EQ(wrong, 0) << c.name;
}

// Draws one view at each case's tile, next offset and scroll, and checks its whole picture.
void expectPictures(const std::vector<PictureCase>& cases, const QImage& bitmap, int& tile, int& next,
                    int& scrollY, void (*draw)(), int pixmap) {
    // The view's tile, target offset and scroll are passed by reference, so each case sets them
    // before draw() reads them. `pixmap` names the picture to read back.
    for (const auto& c : cases) {
        tile = c.tile;
        next = c.next;
        scrollY = c.scroll;
        draw();
        expectPicture(vtest::image(pixmap), bitmap, c);
    }
}

class ViewsTest : public ::testing::Test {
  protected:
    void SetUp() override { vtest::planStart(desktop, vtest::writeSampleFiles(dir, '4')); }
    vtest::TempFolder dir;
    tk::ScriptedDesktop desktop;
};

TEST_F(ViewsTest, BackgroundPicture) {
    // The picture is 416 rows tall (vertical lines run from 0 to 415). At a scroll of 1152 - 416 =
    // 736, its last row shows bitmap row 1151.
    const int end = 1152 - 416;
    // Tiles are 16-pixel squares, 18 to a row. Tile 19 is column 1, row 1, at y 16..31, so at
    // scroll 8 it is drawn at y 8..23. Tile 1295 is column 17, row 71, at y 1136..1151, so at
    // scroll 736 it is drawn at 400..415. Lines scrolled above row 0 vanish. The red marker
    // outlines the target's square and a frame four pixels outside it, clipped to the picture. For
    // 17 + 1, the target is tile 18 at y 16..31, framed from 12 to 35.
    const std::vector<PictureCase> cases = {
        {"tile 0 at S 0",
         0,
         0,
         0,
         {vline(0, 0, 415), vline(15, 0, 415), hline(0, 0, 287), hline(15, 0, 287)},
         {}},
        {"tile 0 at S 8", 0, 0, 8, {vline(0, 0, 415), vline(15, 0, 415), hline(7, 0, 287)}, {}},
        {"tile 0 at S 100", 0, 0, 100, {vline(0, 0, 415), vline(15, 0, 415)}, {}},
        {"tile 19 at S 8",
         19,
         0,
         8,
         {vline(16, 0, 415), vline(31, 0, 415), hline(8, 0, 287), hline(23, 0, 287)},
         {}},
        {"tile 17 + 1",
         17,
         1,
         0,
         {vline(272, 0, 415), vline(287, 0, 415), hline(0, 0, 287), hline(15, 0, 287)},
         {hline(16, 0, 15), hline(31, 0, 15), vline(0, 16, 31), vline(15, 16, 31), hline(12, 0, 19),
          hline(35, 0, 19), vline(19, 12, 35)}},
        {"tile 0 - 1 at S 0",
         0,
         -1,
         0,
         {vline(0, 0, 415), vline(15, 0, 415), hline(0, 0, 287), hline(15, 0, 287)},
         {hline(3, 0, 3), vline(3, 0, 3)}},
        {"tile 0 - 1 at S 4", 0, -1, 4, {vline(0, 0, 415), vline(15, 0, 415), hline(11, 0, 287)}, {}},
        {"last tile + 1 at the end",
         1295,
         1,
         end,
         {vline(272, 0, 415), vline(287, 0, 415), hline(400, 0, 287), hline(415, 0, 287)},
         {hline(412, 0, 19), vline(19, 412, 415)}},
        {"target in column 17",
         0,
         17,
         0,
         {vline(0, 0, 415), vline(15, 0, 415), hline(0, 0, 287), hline(15, 0, 287)},
         {hline(0, 272, 287), hline(15, 272, 287), vline(272, 0, 15), vline(287, 0, 15), hline(19, 268, 287),
          vline(268, 0, 19)}},
    };
    // The checks run inside runEditor, whose result must be 0.
    ASSERT_EQ(vtest::runEditor(desktop,
                               [&] {
                                   expectPictures(cases, vtest::bgBitmapOf('4'), bgTile, bgNext, bgScrollY,
                                                  drawBgTiles, bgPixmap);
                               }),
              0);
}

TEST_F(ViewsTest, ForegroundPictureRepeatsLinesAndSquaresOnTheMask) {
    // At a scroll of 2592 - 416 = 2176, the picture's last row shows bitmap row 2591.
    const int end = 2592 - 416;
    // The foreground picture is 576 wide. Each tile's vertical lines appear twice, 288 apart (0
    // and 15, then 288 and 303), and the horizontal lines span both halves. A target in column 17
    // has a frame running from 268 to 291, past x 288 into the mask half. Its copy in the mask
    // half, from 556 on, is clipped at x 575.
    const std::vector<PictureCase> cases = {
        {"tile 0 at S 0",
         0,
         0,
         0,
         {hline(0, 0, 575), hline(15, 0, 575), vline(0, 0, 415), vline(15, 0, 415), vline(288, 0, 415),
          vline(303, 0, 415)},
         {}},
        {"tile 0 - 1 at S 0",
         0,
         -1,
         0,
         {hline(0, 0, 575), hline(15, 0, 575), vline(0, 0, 415), vline(15, 0, 415), vline(288, 0, 415),
          vline(303, 0, 415)},
         {hline(3, 0, 3), vline(3, 0, 3), hline(3, 268, 291), vline(268, 0, 3), vline(291, 0, 3)}},
        {"last tile + 1 at the end",
         2915,
         1,
         end,
         {hline(400, 0, 575), hline(415, 0, 575), vline(272, 0, 415), vline(287, 0, 415), vline(560, 0, 415),
          vline(575, 0, 415)},
         {hline(412, 0, 19), vline(19, 412, 415), hline(412, 284, 307), vline(284, 412, 415),
          vline(307, 412, 415)}},
        {"target in column 17 crosses into the mask half",
         0,
         17,
         0,
         {hline(0, 0, 575), hline(15, 0, 575), vline(0, 0, 415), vline(15, 0, 415), vline(288, 0, 415),
          vline(303, 0, 415)},
         {hline(0, 272, 287), hline(15, 272, 287), vline(272, 0, 15), vline(287, 0, 15), hline(19, 268, 291),
          vline(268, 0, 19), vline(291, 0, 19), hline(0, 560, 575), hline(15, 560, 575), vline(560, 0, 15),
          vline(575, 0, 15), hline(19, 556, 575), vline(556, 0, 19)}},
    };
    ASSERT_EQ(vtest::runEditor(desktop,
                               [&] {
                                   expectPictures(cases, vtest::fgBitmapOf('4'), fgTile, fgNext, fgScrollY,
                                                  drawFgTiles, fgPixmap);
                               }),
              0);
}

// Both sides of a comparison are converted to one format, so image equality does not depend on how
// each image was stored.
QImage rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// A block of `image` of one colour.
bool allOf(const QImage& image, QRect block, QRgb colour) {
    for (int y = block.top(); y <= block.bottom(); ++y)
        for (int x = block.left(); x <= block.right(); ++x)
            if ((image.pixel(x, y) | 0xFF000000u) != colour) return false;
    return true;
}

TEST_F(ViewsTest, RepaintOfOneGroupPaintsBothPicturesAndPreviews) {
    ASSERT_EQ(vtest::runEditor(desktop,
                               [&] {
                                   bgTile = 40;
                                   bgScrollY = 300;
                                   drawBgTiles();
                                   fgTile = 163;  // column 1, row 9: previews from (16, 144) and (304, 144)
                                   fgScrollY = 500;
                                   drawFgTiles();
                                   // Only the background group is repainted, yet the checks below
                                   // read both groups' surfaces.
                                   repaintControl(bgGroup);

                                   const QImage bg = vtest::image(bgGroup), fg = vtest::image(fgGroup);
                                   EXPECT_TRUE(allOf(bg, {60, 88, 64, 64}, vtest::tileColor(40)));
                                   EXPECT_TRUE(allOf(fg, {80, 88, 64, 64}, vtest::tileColor(163)));
                                   // The mask preview sits beside the tile preview, 74 pixels to
                                   // its right.
                                   EXPECT_TRUE(allOf(fg, {154, 88, 64, 64}, vtest::maskColor(163)));
                                   // Each group shows its picture at (5, 210) at the pixmap's own
                                   // size: 288 x 416 for the background and 576 x 416 for the
                                   // foreground.
                                   EXPECT_EQ(rgb(bg.copy(5, 210, 288, 416)), rgb(vtest::image(bgPixmap)));
                                   EXPECT_EQ(rgb(fg.copy(5, 210, 576, 416)), rgb(vtest::image(fgPixmap)));
                               }),
              0);
}

}  // namespace
