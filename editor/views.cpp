// The two tile views: the band of the bitmap with the cross-hair and the animation target,
// composed off-screen and copied with the enlarged previews into the tile groups.

#include "views.h"

#include "controls.h"
#include "panel.h"
#include "tileinfo/tileinfo.h"
#include "toolkit/toolkit.h"

using namespace tk;

namespace velmora {

int bgBitmap = 0, fgBitmap = 0;
int bgBitmapHeight = 0, fgBitmapHeight = 0;
int bgScrollY = 0, fgScrollY = 0;

namespace {

constexpr PenColor kYellow{255, 255, 0};
constexpr PenColor kRed{255, 0, 0};
constexpr int kPreviewSize = 64;
constexpr int kPreviewY = 88;
constexpr int kBgPreviewX = 60, kFgPreviewX = 80, kMaskPreviewX = 154;

// Top-left corner of tile t in a view scrolled by `scroll`. Animation targets may lie before
// tile 0: the column keeps the sign of t and the row rounds down, so tile -1 sits left of
// and above tile 0.
Point tileCorner(int t, int scroll) {
    const int column = t % kTilesPerRow;
    const int row = t >= 0 ? t / kTilesPerRow : -((-t + kTilesPerRow - 1) / kTilesPerRow);
    return {kTileSize * column, kTileSize * row - scroll};
}

// The two squares around a target tile at (x, y), three pixels apart.
void addTargetSquares(std::vector<Shape>& shapes, int x, int y) {
    shapes.push_back(ShapeRect{0, x, y, x + kTileSize, y + kTileSize});
    shapes.push_back(ShapeRect{0, x - 4, y - 4, x + kTileSize + 4, y + kTileSize + 4});
}

}  // namespace

void drawBgTiles() {
    blitRegion(bgPixmap, 0, 0, bgBitmap, 0, bgScrollY, kBgViewWidth, kViewHeight, SRCCOPY);

    const Point c = tileCorner(bgTile, bgScrollY);
    drawShapeList(bgPixmap, {kYellow, ShapeRect{0, c.x, -1, c.x + kTileSize, kViewHeight + 1},
                             ShapeRect{0, -1, c.y, kBgViewWidth + 1, c.y + kTileSize}});

    if (bgNext == 0) return;
    const Point target = tileCorner(bgTile + bgNext, bgScrollY);
    std::vector<Shape> marker{kRed};
    addTargetSquares(marker, target.x, target.y);
    drawShapeList(bgPixmap, marker);
}

void drawFgTiles() {
    blitRegion(fgPixmap, 0, 0, fgBitmap, 0, fgScrollY, kFgViewWidth, kViewHeight, SRCCOPY);

    const Point c = tileCorner(fgTile, fgScrollY);
    drawShapeList(fgPixmap,
                  {kYellow, ShapeRect{0, -1, c.y, kFgViewWidth + 1, c.y + kTileSize},
                   ShapeRect{0, c.x, -1, c.x + kTileSize, kViewHeight + 1},
                   ShapeRect{0, c.x + kMaskOffset, -1, c.x + kMaskOffset + kTileSize, kViewHeight + 1}});

    if (fgNext == 0) return;
    const Point target = tileCorner(fgTile + fgNext, fgScrollY);
    std::vector<Shape> marker{kRed};
    addTargetSquares(marker, target.x, target.y);
    addTargetSquares(marker, target.x + kMaskOffset, target.y);
    drawShapeList(fgPixmap, marker);
}

void mainPaint(int, int, const std::vector<int>&) {
    blitWhole(bgGroup, kViewX, kViewY, bgPixmap);
    const Point bg = tileCorner(bgTile, 0);
    blitScaled(bgGroup, kBgPreviewX, kPreviewY, kPreviewSize, kPreviewSize, bgBitmap, bg.x, bg.y, kTileSize,
               kTileSize, SRCCOPY);

    blitWhole(fgGroup, kViewX, kViewY, fgPixmap);
    const Point fg = tileCorner(fgTile, 0);
    blitScaled(fgGroup, kFgPreviewX, kPreviewY, kPreviewSize, kPreviewSize, fgBitmap, fg.x, fg.y, kTileSize,
               kTileSize, SRCCOPY);
    blitScaled(fgGroup, kMaskPreviewX, kPreviewY, kPreviewSize, kPreviewSize, fgBitmap, fg.x + kMaskOffset,
               fg.y, kTileSize, kTileSize, SRCCOPY);
}

void repaintControl(int control) {
    repaintRect(findParent(control), getRect(control));
}

constinit const std::array<TileView, 2> tileViews{{
    {bgGroup, bgTileLabel, bgTimeBar, kBgViewWidth, bgScrollY, bgBitmap, bgBitmapHeight, bgTileCount, bgTile,
     bgNext, false, storeBgControls, loadBgControls, drawBgTiles, "background", "TIL0000.BMP",
     "Error opening background tile bitmap!"},
    {fgGroup, fgTileLabel, fgTimeBar, kFgViewWidth, fgScrollY, fgBitmap, fgBitmapHeight, fgTileCount, fgTile,
     fgNext, true, storeFgControls, loadFgControls, drawFgTiles, "foreground", "TIL0001.BMP",
     "Error opening foreground tile bitmap!"},
}};

const TileView& tileView(int group) {
    return tileViews[group == 1 ? 0 : 1];
}

void redrawView(const TileView& view) {
    view.draw();
    repaintControl(view.group);
}

}  // namespace velmora
