#pragma once
// The program's top level: the controls of the main and About windows, their fonts, ranges
// and wiring, the start values, the program folder and the hand-over to the message loop.

#include <string>

namespace velmora {

// Control ids, in creation order.
extern int mainWin, fileGroup, saveBtn, saveAsBtn, aboutBtn, helpBtn, fileInfoLabel;
extern int bgGroup, bgTileLabel, bgTimeLabel, bgTimeBar;
extern int fgGroup, fgTileLabel, topCombo, leftToggle, rightToggle, bottomCombo, specialCombo, frontToggle,
    fgTimeLabel, fgTimeBar;
extern int aboutWin, aboutLogoLabel, aboutTagLabel, aboutTextLabel;
extern int bgPixmap, fgPixmap;

// Folder of the program's file, ending in the path separator ("" when it cannot be had).
extern std::string programDir;

// Everything after the toolkit's set-up and before WinMain: controls, ranges, fonts, start
// values, clipboard, handlers, programDir. Call once per process, after tk::initialize.
void startProgram();

// startProgram, then WinMain(mainWin, 0). Returns the exit status (0).
int runProgram();

}  // namespace velmora
