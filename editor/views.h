#pragma once
// The two tile views: composing the off-screen pictures and painting them with the enlarged
// previews into the tile groups.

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

}  // namespace velmora
