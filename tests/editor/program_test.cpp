// The program's start: the control table, fonts, window kinds, wiring and the program folder.

#include "editor/program.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFont>

#include "editor/about.h"
#include "editor/controls.h"
#include "editor/panel.h"
#include "tests/editor/harness.h"

using namespace velmora;

namespace {

// One expected control in the table below. The id and parent are read through pointers inside the
// scenario, once the editor has started. A null text skips the caption check, because those
// controls are filled in later or hold computed text.
struct Row {
    const int* id;
    const char* text;
    const char* tooltip;
    const int* parent;
    int x, y, width, height;  // height -1: the control's own (drop-down lists)
};

// A window's client area: its outer size less the toolkit's standard frame.
QSize clientOf(int width, int height) {
    // Turns an outer window size into its client size by removing both side frames from the width,
    // and the title bar plus both frames from the height.
    return {width - 2 * tk::kFrameWidth, height - tk::kTitleBarHeight - 2 * tk::kFrameWidth};
}
// The about window's client size, computed from its 400 by 190 outer size. The about text label is
// placed relative to it.
const QSize kAboutClient = clientOf(400, 190);

// Each test writes fresh Keen 4 sample files into its own temporary folder and plans a scripted
// desktop that starts the editor on them.
class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override { vtest::planStart(desktop, vtest::writeSampleFiles(dir, '4')); }
    vtest::TempFolder dir;
    tk::ScriptedDesktop desktop;
};

// Checks every control's caption, tooltip, parent, left and top offsets, width and height against
// a single table.
TEST_F(ProgramTest, ControlsHaveTheirCaptionsTooltipsAndPlaces) {
    const char* timing = "Adjust timing\n(0 to 255 units)";
    const Row rows[] = {
        {&fileGroup, "TileInfo File", "", &mainWin, 5, 5, 80, 632},
        {&saveBtn, "Save", "Save TileInfo resource to current file", &fileGroup, 10, 40, 60, 30},
        {&saveAsBtn, "Save As", "Save TileInfo resource as...", &fileGroup, 10, 80, 60, 30},
        {&aboutBtn, "About", "About Velmora v3.2", &fileGroup, 10, 120, 60, 30},
        {&helpBtn, "Help", "Open readme.htm", &fileGroup, 10, 160, 60, 30},
        {&fileInfoLabel, nullptr, "", &fileGroup, 5, 320, 70, 180},
        {&bgGroup, "Background Tiles", "", &mainWin, 95, 5, 300, 632},
        {&bgTileLabel, "Current Tile = $ 000", "Currently selected background tile", &bgGroup, 10, 20, 280,
         30},
        {&bgTimeLabel, nullptr, "Current animation timing", &bgGroup, 140, 115, 135, 20},
        {&bgTimeBar, nullptr, timing, &bgGroup, 5, 170, 288, 20},
        {&fgGroup, "Foreground Tiles", "", &mainWin, 405, 5, 588, 632},
        {&fgTileLabel, "Current Tile = $ 000", "Currently selected foreground tile", &fgGroup, 10, 20, 568,
         30},
        {&topCombo, nullptr, "Properties of top of tile", &fgGroup, 47, 50, 200, -1},
        {&leftToggle, "", "Blocks entry from left ?", &fgGroup, 47, 88, 20, 64},
        {&rightToggle, "", "Blocks entry from right ?", &fgGroup, 227, 88, 20, 64},
        {&bottomCombo, nullptr, "Properties of bottom of tile", &fgGroup, 47, 170, 200, -1},
        {&specialCombo, nullptr, "Special properties of tile", &fgGroup, 335, 90, 200, -1},
        {&frontToggle, "FRONT", "Appears in front of sprites ?", &fgGroup, 335, 120, 50, 30},
        {&fgTimeLabel, nullptr, "Current animation timing", &fgGroup, 400, 127, 135, 20},
        {&fgTimeBar, nullptr, timing, &fgGroup, 293, 170, 288, 20},
        {&aboutLogoLabel, "Q:V", "", &aboutWin, 20, 37, 135, 60},
        {&aboutTagLabel, "[ a quill : vellum creation ]", "", &aboutWin, 20, 100, 135, 20},
        // 10 short of the right and bottom edges of the client area.
        {&aboutTextLabel, nullptr, "", &aboutWin, 130, 10, kAboutClient.width() - 140,
         kAboutClient.height() - 20},
    };
    ASSERT_EQ(vtest::runEditor(desktop,
                               [&] {
                                   for (const Row& r : rows) {
                                       // Both traces are pushed, so a failure names the row by its
                                       // tooltip and caption. Rows with no caption trace an empty
                                       // string.
                                       SCOPED_TRACE(r.tooltip);
                                       SCOPED_TRACE(r.text ? r.text : "");
                                       if (r.text) {
                                           // Only rows with a fixed caption compare text. The
                                           // about text label is checked as a whole against
                                           // aboutText() after the loop.
                                           EXPECT_EQ(tk::getText(*r.id), r.text);
                                       }
                                       // The tooltip is read from the Qt widget itself, because
                                       // the table gives no toolkit call for it.
                                       EXPECT_EQ(vtest::widget(*r.id)->toolTip().toStdString(), r.tooltip);
                                       EXPECT_EQ(tk::findParent(*r.id), *r.parent);
                                       const tk::Rect rect = tk::getRect(*r.id);
                                       EXPECT_EQ(rect.left, r.x);
                                       EXPECT_EQ(rect.top, r.y);
                                       // Width is right minus left. Height is checked only when
                                       // the row gives one: a height of -1 marks a drop-down list,
                                       // which keeps its own height.
                                       EXPECT_EQ(rect.right - rect.left, r.width);
                                       if (r.height >= 0) {
                                           EXPECT_EQ(rect.bottom - rect.top, r.height);
                                       }
                                   }
                                   EXPECT_EQ(tk::getText(aboutTextLabel), aboutText());
                                   // The two tile views have fixed sizes, with the foreground view
                                   // twice as wide as the background view.
                                   EXPECT_EQ(tk::getCtlSize(bgPixmap), (tk::Size{288, 416}));
                                   EXPECT_EQ(tk::getCtlSize(fgPixmap), (tk::Size{576, 416}));
                               }),
              0);
}

// Both windows must have a fixed size, and only the main window may offer a minimise button.
TEST_F(ProgramTest, WindowsAreFixedAndOnlyTheMainOneMinimises) {
    ASSERT_EQ(vtest::runEditor(desktop,
                               [&] {
                                   QWidget* main = vtest::widget(mainWin);
                                   QWidget* about = vtest::widget(aboutWin);
                                   EXPECT_EQ(tk::getCtlSize(mainWin), (tk::Size{1005, 670}));
                                   EXPECT_EQ(tk::getCtlSize(aboutWin), (tk::Size{400, 190}));
                                   // getCtlSize reports the outer 1005 by 670 size, while the Qt
                                   // widget holds only the client area, so it is compared against
                                   // clientOf.
                                   EXPECT_EQ(main->size(), clientOf(1005, 670));
                                   // A minimum equal to the maximum is how a fixed size shows in
                                   // Qt.
                                   EXPECT_EQ(main->minimumSize(), main->maximumSize());
                                   EXPECT_EQ(about->minimumSize(), about->maximumSize());
                                   EXPECT_TRUE(main->windowFlags() & Qt::WindowMinimizeButtonHint);
                                   EXPECT_FALSE(main->windowFlags() & Qt::WindowMaximizeButtonHint);
                                   EXPECT_FALSE(about->windowFlags() & Qt::WindowMinimizeButtonHint);
                                   EXPECT_FALSE(about->windowFlags() & Qt::WindowMaximizeButtonHint);
                                   EXPECT_EQ(tk::getText(aboutWin), "About Velmora v3.2");
                                   // The about window exists once the editor starts, but stays
                                   // hidden until it is asked for.
                                   EXPECT_FALSE(about->isVisible());
                               }),
              0);
}

// The font expected for each label: family name in lower case, point size, underline, and never
// bold.
TEST_F(ProgramTest, TileLabelsAndLogoGetTheirFonts) {
    struct FontRow {
        const int* id;
        const char* face;
        int points;
        bool underline;
    };
    const FontRow rows[] = {{&bgTileLabel, "times new roman", 14, true},
                            {&fgTileLabel, "times new roman", 14, true},
                            {&aboutLogoLabel, "courier new", 50, false}};
    ASSERT_EQ(vtest::runEditor(desktop,
                               [&] {
                                   for (const FontRow& r : rows) {
                                       const QFont font = vtest::widget(*r.id)->font();
                                       EXPECT_EQ(font.family().toLower().toStdString(), r.face);
                                       EXPECT_EQ(font.pointSize(), r.points);
                                       EXPECT_EQ(font.underline(), r.underline);
                                       EXPECT_FALSE(font.bold());
                                   }
                                   // The logo's 50-point font must stay on the logo and not reach
                                   // other controls such as the Save button.
                                   EXPECT_NE(vtest::widget(saveBtn)->font().pointSize(), 50);
                               }),
              0);
}

// Moving either timing bar updates its label as a zero-padded three-digit count and sets modified.
// Values outside 0 to 255 are clamped.
TEST_F(ProgramTest, TimingBarsRunAnyEditThenTheirLabelOverTheFullRange) {
    ASSERT_EQ(vtest::runEditor(desktop,
                               [&] {
                                   ASSERT_EQ(modified, 0);
                                   tk::setScrollPos(bgTimeBar, 7);
                                   EXPECT_EQ(tk::getText(bgTimeLabel), "Animation timing = 007 units");
                                   EXPECT_EQ(modified, 1);
                                   // Reset here so the next check shows that the foreground bar
                                   // sets modified on its own.
                                   modified = 0;
                                   // 300 is clamped to 255, both in the bar position and in the
                                   // label.
                                   tk::setScrollPos(fgTimeBar, 300);
                                   EXPECT_EQ(tk::getScrollPos(fgTimeBar), 255);
                                   EXPECT_EQ(tk::getText(fgTimeLabel), "Animation timing = 255 units");
                                   EXPECT_EQ(modified, 1);
                                   // -5 is clamped to 0, so the label reads 000.
                                   tk::setScrollPos(fgTimeBar, -5);
                                   EXPECT_EQ(tk::getText(fgTimeLabel), "Animation timing = 000 units");
                               }),
              0);
}

TEST_F(ProgramTest, ProgramDirIsTheExecutablesFolder) {
    // Runs the editor with no scenario, only to let the start-up fill in programDir.
    ASSERT_EQ(vtest::runEditor(desktop), 0);
    // programDir is the executable's folder with a trailing slash.
    EXPECT_EQ(programDir, QCoreApplication::applicationDirPath().toStdString() + "/");
}

}  // namespace
