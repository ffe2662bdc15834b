#pragma once
// Key commands: revert (Esc) and the four-slot attribute clipboard (F1..F12).

#include <array>
#include <vector>

namespace velmora {

// Slot s (1..4) is element s - 1.
using ClipField = std::array<int, 4>;
extern ClipField clipTime, clipNext, clipTop, clipRight, clipBottom, clipLeft, clipSpecial, clipFront;

// Start values: time and offset 0, list positions 1, toggles off.
void clearClipboard();

void anyKey(int id, int event, const std::vector<int>& params);
// group: 1 background, anything else foreground; slot 1..4.
void revertTile(int group);
void clipCopy(int group, int slot);
void clipPaste(int group, int slot);
void clipShow(int slot);

}  // namespace velmora
