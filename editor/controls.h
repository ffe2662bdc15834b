#pragma once
// The main and About windows' controls and the off-screen pictures: their ids and their creation.

namespace velmora {

// Control ids, in creation order.
extern int mainWin, fileGroup, saveBtn, saveAsBtn, aboutBtn, helpBtn, fileInfoLabel;
extern int bgGroup, bgTileLabel, bgTimeLabel, bgTimeBar;
extern int fgGroup, fgTileLabel, topCombo, leftToggle, rightToggle, bottomCombo, specialCombo, frontToggle,
    fgTimeLabel, fgTimeBar;
extern int aboutWin, aboutLogoLabel, aboutTagLabel, aboutTextLabel;
extern int bgPixmap, fgPixmap;

// The 27 controls, windows and pictures, in creation order.
void createControls();
// The timing bars' ranges, then the fonts of the two tile labels and the About logo.
void setRangesAndFonts();

}  // namespace velmora
