// The attribute panel: the current tiles' attributes moved between the planes and the controls.

#include "panel.h"

#include <cstdio>

#include "controls.h"
#include "tileinfo/tileinfo.h"
#include "toolkit/toolkit.h"

namespace velmora {

int bgTile = 0, fgTile = 0;
int bgNext = 0, fgNext = 0;
int updating = 0;
int modified = 0;
// Each list's value for combo position p is element p - 1; position 0 maps to no value.
ValueList topValues, bottomValues, specialValues;

void ComboList::addItem(const std::string& text) {
    tk::addItem(id_, text);
}
int ComboList::getCount() const {
    return tk::getCount(id_);
}
std::string ComboList::getItem(int position) const {
    return tk::getItem(id_, position);
}
void ComboList::setIndex(int position) {
    tk::setIndex(id_, position);
}
int ComboList::getIndex() const {
    return tk::getIndex(id_);
}

namespace {

// One plane byte holds both, so 0x85 is special value 5 with FRONT on.
constexpr int kFrontBit = 0x80;
constexpr int kSpecialBits = 0x7F;

// The value of the list's selected item into `byte`; a blank (separator) or missing
// selection leaves the byte as it was.
void storeSelected(int combo, const ValueList& values, std::uint8_t& byte) {
    if (tk::getItem(combo, 0).empty()) return;
    const int position = tk::getIndex(combo);
    // Position 3 stores values[2]; position 0 and positions past the list leave the byte
    // unchanged.
    if (position < 1 || position > int(values.size())) return;
    byte = std::uint8_t(values[position - 1]);
}

void showTiming(int label, const std::vector<int>& params) {
    char text[40];
    // The Scroll handlers pass the new position as params[0], so 7 shows as "007 units".
    std::snprintf(text, sizeof text, "Animation timing = %03d units", params.empty() ? 0 : params[0]);
    tk::setText(label, text);
}

}  // namespace

void loadBgControls() {
    const int t = bgTile;
    // Setting the controls can fire the handlers attached to them; while updating is 1, anyEdit
    // leaves modified alone.
    updating = 1;
    tk::setScrollPos(bgTimeBar, bgTileInfo[kBgTime][t]);
    // The plane keeps a byte, which offsetFromByte turns into the working offset that the views
    // draw.
    bgNext = offsetFromByte(bgTileInfo[kBgNext][t]);
    updating = 0;
}

void storeBgControls() {
    const int t = bgTile;
    bgTileInfo[kBgTime][t] = std::uint8_t(tk::getScrollPos(bgTimeBar));
    bgTileInfo[kBgNext][t] = std::uint8_t(byteFromOffset(bgNext));
}

void loadFgControls() {
    const int t = fgTile;
    ComboList top(topCombo), bottom(bottomCombo), special(specialCombo);
    updating = 1;
    // setComboValue's returned list replaces the kept one, which storeSelected later indexes.
    topValues = setComboValue(fgTileInfo[kFgTop][t], topValues, top);
    tk::setCheck(rightToggle, fgTileInfo[kFgRight][t]);
    bottomValues = setComboValue(fgTileInfo[kFgBottom][t], bottomValues, bottom);
    tk::setCheck(leftToggle, fgTileInfo[kFgLeft][t]);
    fgNext = offsetFromByte(fgTileInfo[kFgNext][t]);
    // Bits 0 to 6 go to the special list and bit 7 to the FRONT toggle.
    specialValues = setComboValue(fgTileInfo[kFgSpecial][t] & kSpecialBits, specialValues, special);
    tk::setCheck(frontToggle, fgTileInfo[kFgSpecial][t] & kFrontBit);
    // The bar's Scroll handler updates the timing label while updating is still 1.
    tk::setScrollPos(fgTimeBar, fgTileInfo[kFgTime][t]);
    updating = 0;
}

void storeFgControls() {
    const int t = fgTile;
    storeSelected(topCombo, topValues, fgTileInfo[kFgTop][t]);
    fgTileInfo[kFgRight][t] = std::uint8_t(tk::isChecked(rightToggle));
    storeSelected(bottomCombo, bottomValues, fgTileInfo[kFgBottom][t]);
    fgTileInfo[kFgLeft][t] = std::uint8_t(tk::isChecked(leftToggle));
    fgTileInfo[kFgNext][t] = std::uint8_t(byteFromOffset(fgNext));
    // Bits 0 to 6 from the special list (kept on a separator), bit 7 from FRONT.
    std::uint8_t special = fgTileInfo[kFgSpecial][t];
    // The value is read into a copy, so bit 7 comes from the toggle below rather than from the old
    // byte.
    storeSelected(specialCombo, specialValues, special);
    fgTileInfo[kFgSpecial][t] =
        std::uint8_t((special & kSpecialBits) | (tk::isChecked(frontToggle) ? kFrontBit : 0));
    fgTileInfo[kFgTime][t] = std::uint8_t(tk::getScrollPos(fgTimeBar));
}

void anyEdit(int, int, const std::vector<int>&) {
    // Loads also fire this handler; updating is what tells them apart from the user's edits.
    if (!updating) modified = 1;
}

void bgTimeScroll(int, int, const std::vector<int>& params) {
    showTiming(bgTimeLabel, params);
}
void fgTimeScroll(int, int, const std::vector<int>& params) {
    showTiming(fgTimeLabel, params);
}

}  // namespace velmora
