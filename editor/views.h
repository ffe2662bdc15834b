#pragma once
// The two tile views: what each one is (one table for the start-up dialogue, the mouse and
// the key commands), composing the off-screen pictures and painting them with the enlarged
// previews into the tile groups.

#include <array>
#include <vector>

namespace velmora {

extern int bgBitmap, fgBitmap;              // accepted tile bitmaps (toolkit handles)
extern int bgBitmapHeight, fgBitmapHeight;  // their heights in pixels
extern int bgScrollY, fgScrollY;            // bitmap row shown in the picture's top row

inline constexpr int kTileSize = 16;
inline constexpr int kTilesPerRow = 18;
inline constexpr int kViewHeight = 416;
inline constexpr int kBgViewWidth = 288;
inline constexpr int kFgViewWidth = 576;
inline constexpr int kMaskOffset = 288;
inline constexpr int kViewX = 5, kViewY = 210;  // picture's place in its group

void drawBgTiles();
void drawFgTiles();
void mainPaint(int id, int event, const std::vector<int>& params);
// Repaints the control's rectangle of its parent window now (both groups are painted).
void repaintControl(int control);

// What the start-up dialogue, the mouse and the key commands need of one view.
struct TileView {
    int& group;
    int& label;  // the Current Tile label
    int& timeBar;
    int width;  // of the bitmap and the picture, in pixels
    int& scroll;
    int& bitmap;
    int& bitmapHeight;
    int& tileCount;
    int& tile;
    int& next;
    bool maskHalf;  // the right half repeats the left half's tiles as masks
    void (*store)();
    void (*load)();
    void (*draw)();
    // The start-up dialogue's texts for the view's bitmap.
    const char* kind;           // "background" or "foreground"
    const char* bitmapPattern;  // after the episode digit
    const char* bitmapError;    // title of both error boxes
};

// The background view, then the foreground view.
extern const std::array<TileView, 2> tileViews;

// The view of a key command's group selector: 1 the background, anything else the foreground.
const TileView& tileView(int group);

// Composes the view's picture and repaints its group now.
void redrawView(const TileView& view);

}  // namespace velmora
