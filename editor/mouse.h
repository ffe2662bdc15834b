#pragma once
// Mouse commands over the tile views: pick, set the animation target, drag and wheel scroll.

#include <vector>

namespace velmora {

// Anchor of a Ctrl+left drag: pointer's screen y at its first event plus the view's scroll.
// dragView is the group the drag started in, 0 when no drag is under way; it, not the
// anchor's value, tells whether a drag is anchored (an anchor of 0 is valid).
extern int dragAnchorY;
extern int dragView;

void mainMouse(int id, int event, const std::vector<int>& params);

}  // namespace velmora
