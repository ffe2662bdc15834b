/*
 * Routes main-window mouse events to the tile view whose group holds the pointer, then scrolls
 * that view and picks tiles in it. mainMouse turns the client position into screen coordinates and
 * ends any drag on an event without the left button. It then hands the event to handleViewEvent,
 * which takes a scroll proposed by a Ctrl+left drag or the wheel, clamps it to the bitmap and
 * redraws, then lets pick act on the click. The drag state stays in dragAnchorY and dragView from
 * one event to the next.
 */
#include "editor/mouse.h"

#include <algorithm>
#include <cstdio>

#include "editor/controls.h"
#include "editor/panel.h"
#include "editor/views.h"
#include "toolkit/toolkit.h"

namespace velmora {

int dragAnchorY = 0;
int dragView = 0;

namespace {

// Pixels per wheel notch. A positive notch count scrolls up, so a scroll of 100 with one notch
// becomes 68.
constexpr int kWheelStep = 32;

int proposedScroll(const TileView& view, int sy, int mask, int notches) {
    if ((mask & tk::kLeftButtonMask) && (mask & tk::kControlMask)) {
        if (dragView == 0) {
            dragView = view.group;
            // The scroll then follows anchor - sy, which keeps the grabbed bitmap row under the
            // pointer. Grabbed at sy 300 with scroll 200 (anchor 500), moving up to sy 250 gives
            // scroll 250.
            dragAnchorY = sy + view.scroll;
        }
        // A drag grabbed in the other view must not move this one by that view's anchor.
        return dragView == view.group ? dragAnchorY - sy : view.scroll;
    }
    // An event with no wheel notches proposes the present scroll.
    return view.scroll - kWheelStep * notches;
}

void pick(const TileView& view, int mask) {
    tk::Point p = tk::getPointerRelPos(view.group);
    p.x -= kViewX;
    p.y -= kViewY;
    if (p.x < 0 || p.y < 0 || p.x >= view.width || p.y >= kViewHeight) return;
    if (!(mask & (tk::kLeftButtonMask | tk::kRightButtonMask))) return;

    tk::setFocus(view.label);
    int column = p.x / kTileSize;
    // In a maskHalf view, a column of kTilesPerRow or more folds back: kTilesPerRow + 2 becomes
    // column 2, the same tile.
    if (view.maskHalf) column %= kTilesPerRow;
    // The row counts from the bitmap's top, so the scroll is added before dividing.
    const int t = (p.y + view.scroll) / kTileSize * kTilesPerRow + column;
    if (t < 0 || t >= view.tileCount) return;

    if (mask & tk::kRightButtonMask) {
        // The right button sets the offset from the current tile to the clicked one, clamped to a
        // signed byte: current 10 and clicked 300 give 127. No control changes here, so modified
        // is set directly.
        view.next = std::clamp(t - view.tile, -128, 127);
        modified = 1;
        view.draw();
    } else if (t != view.tile) {
        char text[32];
        std::snprintf(text, sizeof text, "Current Tile = $ %03X", static_cast<unsigned>(t));
        tk::setText(view.label, text);
        // The working copy goes to the planes before the tile changes; otherwise the edits would
        // land on the new tile.
        view.store();
        view.tile = t;
        view.load();
        view.draw();
    }
}

void handleViewEvent(const TileView& view, int sy, int mask, int notches) {
    int scroll = proposedScroll(view, sy, mask, notches);
    const int maxScroll = view.bitmapHeight - kViewHeight;
    if (scroll < 0) {
        scroll = 0;
    } else if (scroll > maxScroll) {
        scroll = maxScroll;
    }
    if (scroll != view.scroll) {
        view.scroll = scroll;
        view.draw();
    }

    // pick runs on every event in the group, so moving with a button held keeps picking.
    pick(view, mask);
    repaintControl(view.group);
}

}  // namespace

void mainMouse(int, int, const std::vector<int>& params) {
    // The params are the message, x, y and button mask, with the wheel notches as an optional
    // fifth.
    if (params.size() < 4) return;
    const int message = params[0];
    const int mask = params[3];
    const int notches = params.size() > 4 ? params[4] : 0;
    const tk::Point origin = tk::clientOrigin(mainWin);
    const int sx = origin.x + params[1];
    const int sy = origin.y + params[2];

    if (tk::getFocusControl() == aboutWin) return;

    // Any event without the left button ends a drag, wherever it happens, so a release the
    // groups never saw cannot make the next drag jump.
    if (message == tk::WM_LBUTTONUP || !(mask & tk::kLeftButtonMask)) {
        dragAnchorY = 0;
        dragView = 0;
    }

    for (const TileView& view : tileViews) {
        if (tk::isScreenPointInControl(view.group, sx, sy)) {
            handleViewEvent(view, sy, mask, notches);
            return;
        }
    }
}

}  // namespace velmora
