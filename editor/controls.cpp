// The controls of the main and About windows, in creation order, with their fonts and ranges.

#include "controls.h"

#include "about.h"
#include "toolkit/toolkit.h"

using namespace tk;

namespace velmora {

// Each variable holds the id that create returns for one control. They stay zero, as
// namespace-scope ints, until createControls has run, and the handlers and setRangesAndFonts rely
// on them.
int mainWin, fileGroup, saveBtn, saveAsBtn, aboutBtn, helpBtn, fileInfoLabel;
int bgGroup, bgTileLabel, bgTimeLabel, bgTimeBar;
int fgGroup, fgTileLabel, topCombo, leftToggle, rightToggle, bottomCombo, specialCombo, frontToggle,
    fgTimeLabel, fgTimeBar;
int aboutWin, aboutLogoLabel, aboutTagLabel, aboutTextLabel;
int bgPixmap, fgPixmap;

// Creation order matters: each child is given its parent's id by value, so the main window comes
// before its groups, and each group before the controls placed in it. A child made earlier would
// receive a parent id of 0.
void createControls() {
    mainWin = create(WINDOW, "Velmora » TileInfo resource editor for Keens 4,5,6 » Version 3.2", 0, CENTER,
                     CENTER, 1005, 670, {WS_SYSMENU, WS_MINIMIZEBOX});

    fileGroup = create(GROUP, "TileInfo File", mainWin, 5, 5, 80, 632);
    saveBtn =
        create(PUSHBUTTON, {"Save", "Save TileInfo resource to current file"}, fileGroup, 10, 40, 60, 30);
    saveAsBtn = create(PUSHBUTTON, {"Save As", "Save TileInfo resource as..."}, fileGroup, 10, 80, 60, 30);
    aboutBtn = create(PUSHBUTTON, {"About", "About Velmora v3.2"}, fileGroup, 10, 120, 60, 30);
    helpBtn = create(PUSHBUTTON, {"Help", "Open readme.htm"}, fileGroup, 10, 160, 60, 30);
    // The label starts empty and is 180 pixels tall, so later text can fill several lines.
    fileInfoLabel = create(CTEXT, "", fileGroup, 5, 320, 70, 180);

    bgGroup = create(GROUP, "Background Tiles", mainWin, 95, 5, 300, 632);
    bgTileLabel = create(CTEXT, {"Current Tile = $ 000", "Currently selected background tile"}, bgGroup, 10,
                         20, 280, 30);
    bgTimeLabel = create(LTEXT, {"", "Current animation timing"}, bgGroup, 140, 115, 135, 20);
    bgTimeBar = create(HSCROLL, {"", "Adjust timing\n(0 to 255 units)"}, bgGroup, 5, 170, 288, 20);

    fgGroup = create(GROUP, "Foreground Tiles", mainWin, 405, 5, 588, 632);
    fgTileLabel = create(CTEXT, {"Current Tile = $ 000", "Currently selected foreground tile"}, fgGroup, 10,
                         20, 568, 30);
    topCombo = create(DROPDOWNLIST, {"", "Properties of top of tile"}, fgGroup, 47, 50, 200, 1000);
    leftToggle = create(TOGGLEBUTTON, {"", "Blocks entry from left ?"}, fgGroup, 47, 88, 20, 64);
    rightToggle = create(TOGGLEBUTTON, {"", "Blocks entry from right ?"}, fgGroup, 227, 88, 20, 64);
    bottomCombo = create(DROPDOWNLIST, {"", "Properties of bottom of tile"}, fgGroup, 47, 170, 200, 1000);
    specialCombo = create(DROPDOWNLIST, {"", "Special properties of tile"}, fgGroup, 335, 90, 200, 1000);
    frontToggle = create(TOGGLEBUTTON, {"FRONT", "Appears in front of sprites ?"}, fgGroup, 335, 120, 50, 30);
    fgTimeLabel = create(LTEXT, {"", "Current animation timing"}, fgGroup, 400, 127, 135, 20);
    fgTimeBar = create(HSCROLL, {"", "Adjust timing\n(0 to 255 units)"}, fgGroup, 293, 170, 288, 20);

    // The About window takes mainWin as its parent, so it can only be made after the main window.
    // aboutBtnPush opens it modally.
    aboutWin = create(WINDOW, "About Velmora v3.2", mainWin, CENTER, CENTER, 400, 190, {WS_SYSMENU});
    aboutLogoLabel = create(CTEXT, "Q:V", aboutWin, 20, 37, 135, 60);
    aboutTagLabel = create(CTEXT, "[ a quill : vellum creation ]", aboutWin, 20, 100, 135, 20);
    // Reaches to 10 pixels short of the window's right and bottom client edges.
    aboutTextLabel = create(RTEXT, aboutText(), aboutWin, 130, 10, -10, -10);

    // Both pixmaps have parent 0. The foreground one matches the 576 x 416 view that the benches
    // measure, and the background one is half as wide.
    bgPixmap = create(PIXMAP, "", 0, 0, 0, 288, 416);
    fgPixmap = create(PIXMAP, "", 0, 0, 0, 576, 416);
}

// Call this only after createControls: it reads ids that createControls sets. The 0 to 255 ranges
// match the "0 to 255 units" in the timing bars' tooltips.
void setRangesAndFonts() {
    setScrollRange(bgTimeBar, 0, 255);
    setScrollRange(fgTimeBar, 0, 255);

    constexpr int kUnderline = 4;
    setFont(bgTileLabel, "times new roman", 14, kUnderline);
    setFont(fgTileLabel, "times new roman", 14, kUnderline);
    // The logo label gets the plain style value 0, so only the two tile labels receive kUnderline.
    setFont(aboutLogoLabel, "courier new", 50, 0);
}

}  // namespace velmora
