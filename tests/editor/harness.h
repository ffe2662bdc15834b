#pragma once
// Test harness for the editor: fixture files made in code, and the real program start run
// in-process with a scripted desktop.
//
// Each test case runs in its own process (gtest_discover_tests), so runEditor() — which runs
// the program's whole start — may be called once per test.

#include <QColor>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/qt_access.h"
#include "tests/support/scripted_desktop.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tileinfo_bytes.h"
#include "toolkit/toolkit.h"

namespace vtest {

// The file's bytes as text, for comparisons that print a difference; empty when unreadable.
std::string fileText(const std::string& path);

// ---------------------------------------------------------------- bitmap fixtures

// Every tile and every mask has its own colour, none of them yellow or red, so one pixel
// tells which tile (or mask) it came from.
QRgb tileColor(int tile);
QRgb maskColor(int tile);
// What a pixel of tileColor / maskColor names: the tile number and whether it is a mask.
struct PixelOrigin {
    bool known = false;
    int tile = -1;
    bool mask = false;
};
PixelOrigin originOf(QRgb pixel);

// A tile bitmap of any size: the 16 x 16 block at column c, row r holds tile 18 r + c in
// its colour; from x 288 on, the blocks hold the masks of the tiles 288 pixels to the left.
QImage tileBitmap(int width, int height);
// Writes `image` as a BMP file.
void writeBitmap(const std::string& path, const QImage& image);
// Bitmaps of the sizes the episode expects.
QImage bgBitmapOf(char episode);
QImage fgBitmapOf(char episode);

// A TileInfo file and its two bitmaps, written into a folder.
struct SampleFiles {
    std::string tileInfo;
    std::string bg;
    std::string fg;
};
SampleFiles writeSampleFiles(const TempFolder& dir, char episode, const PlaneFn& fn = {});

// ---------------------------------------------------------------- running the editor

// Plans the normal start: OK at the welcome box and the three files in their dialogs.
void planStart(tk::ScriptedDesktop& desktop, const SampleFiles& files);

// Installs `desktop` and runs the real start (velmora::runProgram). When the main window has
// been shown, `scenario` runs inside the message loop; then, if the window is still open, it is
// closed as the user would (a close request); when the resource is modified and no answer is
// left in the plan, the quit question is answered No. A close that is still refused fails the
// test and ends the loop anyway. Returns the exit status.
int runEditor(tk::ScriptedDesktop& desktop, const std::function<void()>& scenario = {});
// Whether the last runEditor showed the main window (and ran its scenario).
bool mainWindowWasShown();

// Widgets and pixels of controls, by id.
QWidget* widget(int id);
QImage image(int id);
// Processes pending events so that posted input reaches the handlers.
void settle();

}  // namespace vtest
