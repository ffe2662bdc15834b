// The program's top level: start values, wiring, the program folder and the message loop.

#include "program.h"

#include <filesystem>

#include "about.h"
#include "controls.h"
#include "keys.h"
#include "mouse.h"
#include "panel.h"
#include "saving.h"
#include "startup.h"
#include "toolkit/toolkit.h"
#include "views.h"

using namespace tk;

namespace velmora {

std::string programDir;

namespace {

void attachHandlers() {
    attachHandler(mainWin, Open, mainLoad);
    attachHandler(saveBtn, Click, saveBtnPush);
    attachHandler(saveAsBtn, Click, saveAsBtnPush);
    attachHandler(aboutBtn, Click, aboutBtnPush);
    attachHandler(helpBtn, Click, helpBtnPush);
    attachHandler({topCombo, specialCombo, bottomCombo}, Change, anyEdit);
    attachHandler({leftToggle, rightToggle, frontToggle}, GotFocus, anyEdit);
    attachHandler({bgTimeBar, fgTimeBar}, Scroll, anyEdit);
    attachHandler(mainWin, Close, mainClose);
    attachHandler(mainWin, Paint, mainPaint);
    attachHandler(mainWin, Mouse, mainMouse);
    // After anyEdit, so that a scroll marks the resource before its label follows.
    attachHandler(bgTimeBar, Scroll, bgTimeScroll);
    attachHandler(fgTimeBar, Scroll, fgTimeScroll);
    attachHandler(ScreenWide, KeyDown, anyKey);
}

// The folder of the program's own file, up to and including its last separator.
std::string folderOf(const std::string& path) {
    return std::filesystem::path(path).remove_filename().string();
}

}  // namespace

void startProgram() {
    // The vocabularies and block words are constant tables of the tileinfo library.
    dragAnchorY = 0;
    createControls();
    setRangesAndFonts();
    modified = 0;
    updating = 0;
    clearClipboard();
    attachHandlers();
    programDir = folderOf(programFilePath());
}

int runProgram() {
    startProgram();
    WinMain(mainWin, 0);
    return 0;
}

}  // namespace velmora
