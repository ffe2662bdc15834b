/*
 * Turns key presses into commands on the tile views. F9 to F12 show a clipboard slot; Esc and F1
 * to F8 act on whichever tile group holds the pointer, reverting its tile, copying into a slot or
 * pasting from one. The clipboard is eight parallel four-element arrays, one per attribute, shared
 * by copy, paste and show. Copy reads either group's timing bar and working next-tile offset, plus
 * the three lists and three toggles for the foreground only. Paste writes the same set back and
 * redraws the view.
 */
#include "editor/keys.h"

#include <cstdio>
#include <string>

#include "editor/controls.h"
#include "editor/views.h"
#include "tileinfo/vocabulary.h"
#include "toolkit/toolkit.h"

namespace velmora {

ClipField clipTime, clipNext, clipTop, clipRight, clipBottom, clipLeft, clipSpecial, clipFront;

namespace {

// Group numbers follow tileView's reading: 1 is the background and any other value is the
// foreground.
constexpr int kBackground = 1;
constexpr int kForeground = 2;

bool validSlot(int slot) {
    return slot >= 1 && slot <= 4;
}

// The group whose screen rectangle holds the pointer now; 0 for none.
int groupUnderPointer() {
    const tk::Point p = tk::getCursorScreenPos();
    for (const int group : {kBackground, kForeground}) {
        if (tk::isScreenPointInControl(tileView(group).group, p.x, p.y)) return group;
    }
    return 0;
}

}  // namespace

// List positions start at 1 because position 0 holds no value: storeSelected reads values[position
// - 1] and ignores position 0.
void clearClipboard() {
    clipTime.fill(0);
    clipNext.fill(0);
    clipTop.fill(1);
    clipRight.fill(0);
    clipBottom.fill(1);
    clipLeft.fill(0);
    clipSpecial.fill(1);
    clipFront.fill(0);
}

void anyKey(int, int, const std::vector<int>& params) {
    if (params.empty()) return;
    const int key = params[0];
    // The slot is the key's distance from F9 plus one, so F11 gives slot 3 when the key codes run
    // consecutively.
    if (key >= tk::VK_F9 && key <= tk::VK_F12) {
        clipShow(key - tk::VK_F9 + 1);
        return;
    }
    const bool groupKey = key == tk::VK_ESCAPE || (key >= tk::VK_F1 && key < tk::VK_F9);
    if (!groupKey) return;
    // A key pressed with the pointer outside both groups does nothing, whatever control has the
    // focus.
    const int group = groupUnderPointer();
    if (group == 0) return;
    if (key == tk::VK_ESCAPE) {
        revertTile(group);
    } else if (key < tk::VK_F5) {
        clipCopy(group, key - tk::VK_F1 + 1);
    } else {
        clipPaste(group, key - tk::VK_F5 + 1);
    }
}

void revertTile(int group) {
    const TileView& view = tileView(group);
    view.load();
    redrawView(view);
}

void clipCopy(int group, int slot) {
    if (!validSlot(slot)) return;
    const int s = slot - 1;
    const TileView& view = tileView(group);
    // The timing comes from the bar's position and the offset from the view's working next-tile
    // value, not from the planes.
    clipTime[s] = tk::getScrollPos(view.timeBar);
    clipNext[s] = view.next;
    // The lists and toggles are the foreground's alone.
    if (group == kBackground) return;
    clipTop[s] = tk::getIndex(topCombo);
    clipRight[s] = tk::isChecked(rightToggle);
    clipBottom[s] = tk::getIndex(bottomCombo);
    clipLeft[s] = tk::isChecked(leftToggle);
    clipSpecial[s] = tk::getIndex(specialCombo);
    clipFront[s] = tk::isChecked(frontToggle);
}

void clipPaste(int group, int slot) {
    if (!validSlot(slot)) return;
    const int s = slot - 1;
    const TileView& view = tileView(group);
    // The lists and toggles are the foreground's alone.
    if (group != kBackground) {
        tk::setIndex(topCombo, clipTop[s]);
        tk::setCheck(rightToggle, clipRight[s]);
        tk::setIndex(bottomCombo, clipBottom[s]);
        tk::setCheck(leftToggle, clipLeft[s]);
        tk::setIndex(specialCombo, clipSpecial[s]);
        tk::setCheck(frontToggle, clipFront[s]);
    }
    // Setting the offset marks nothing modified by itself; only the bar's Scroll handlers below do
    // that.
    view.next = clipNext[s];
    // The bar's Scroll handlers run inside and mark the resource modified.
    tk::setScrollPos(view.timeBar, clipTime[s]);
    redrawView(view);
}

void clipShow(int slot) {
    if (!validSlot(slot)) return;
    const int s = slot - 1;
    // The foreground fields are shown even for a slot copied from the background, which keeps
    // whatever those fields last held.
    const std::string top = tk::getItem(topCombo, clipTop[s]);
    const std::string special = tk::getItem(specialCombo, clipSpecial[s]);
    const std::string bottom = tk::getItem(bottomCombo, clipBottom[s]);
    const std::string& left = blockNames[clipLeft[s] ? 1 : 0];
    const std::string& front = blockNames[clipFront[s] ? 3 : 2];
    const std::string& right = blockNames[clipRight[s] ? 1 : 0];

    const char* format = "%+d tiles * %d time units\n\n%s\n%s\n%s\n\n%s * %s * %s";
    // The text is measured first with a null buffer, then written. size() + 1 lets snprintf's
    // terminator land on the string's own trailing null. An offset of -3 and a time of 20 give "-3
    // tiles * 20 time units".
    const int length =
        std::snprintf(nullptr, 0, format, clipNext[s], clipTime[s], top.c_str(), special.c_str(),
                      bottom.c_str(), left.c_str(), front.c_str(), right.c_str());
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, clipNext[s], clipTime[s], top.c_str(),
                  special.c_str(), bottom.c_str(), left.c_str(), front.c_str(), right.c_str());

    // slot is 1 to 4 here, so '0' + slot is its digit.
    const std::string title = std::string("Clipboard #") + static_cast<char>('0' + slot);
    tk::showMessageBox(text, title, tk::MB_OK | tk::MB_ICONINFORMATION);
}

}  // namespace velmora
