// The start-up dialogue run for real: welcome box, the three file dialogs, every error box
// and retry, giving up, and the state the editor is left in.

#include "editor/startup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <map>

#include "editor/controls.h"
#include "editor/panel.h"
#include "editor/views.h"
#include "tests/editor/harness.h"
#include "tileinfo/tileinfo.h"

using tk::ScriptedDesktop;

namespace {

// Expected line for the welcome box, in describe()'s "box title | text | style" form, so a whole
// run can be checked against one list of strings.
const char* const kWelcome =
    "box Welcome to Velmora v3.2 | Welcome to Velmora --\n     -- a TileInfo resource editor for Keens "
    "4,5,6!\n\n"
    "In the next three dialog boxes, please specify\n\n    (1) the tileinfo file,\n    (2) the bitmap of "
    "background tiles, and\n    (3) the bitmap of foreground tiles. | 0x41";
// The tile info dialog's first filter names no episode, because the episode is not known until
// that file has been read.
const char* const kOpenTileInfo = "open TileInfo resource files";
// The bitmap dialogs name the episode taken from the tile info file, so runs of episode 4 and
// episode 5 expect different lines.
const char* const kOpenBg4 = "open Keen 4 background tile bitmaps";
const char* const kOpenFg4 = "open Keen 4 foreground tile bitmaps";
const char* const kOpenBg5 = "open Keen 5 background tile bitmaps";
const char* const kOpenFg5 = "open Keen 5 foreground tile bitmaps";
// Expected when the chosen tile info path cannot be opened; the cases reach it with a folder and
// with a file that does not exist.
const char* const kCannotOpen =
    "box Error opening TileInfo resource! | Could not open file!\n\nSelect another file? | 0x34";
// Expected when the file opens but its length fits no episode; the "short" fixture has 23003
// bytes, one fewer than the 23004 of episode 4.
const char* const kUnknownLength =
    "box Error opening TileInfo resource! | Unknown TileInfo resource length!\n\nSelect another file? | 0x34";
// Expected when the background file cannot be read as a bitmap at all, as with the "text" fixture.
const char* const kBgNotBitmap =
    "box Error opening background tile bitmap! | Not a valid bitmap image!\n\nSelect another file? | 0x34";
const char* const kFgNotBitmap =
    "box Error opening foreground tile bitmap! | Not a valid bitmap image!\n\nSelect another file? | 0x34";

// Builds the expected box for a bitmap of the wrong size; wrongSize("foreground", 576, 2592) gives
// "box Error opening foreground tile bitmap! | Wrong image size! Should be 576 x 2592.\n\nSelect
// another file? | 0x34".
std::string wrongSize(const char* view, int width, int height) {
    return std::string("box Error opening ") + view + " tile bitmap! | Wrong image size! Should be " +
           std::to_string(width) + " x " + std::to_string(height) + ".\n\nSelect another file? | 0x34";
}

// One line per dialog: a box with title, text and style, or a file dialog by its first filter.
std::vector<std::string> describe(const ScriptedDesktop& desktop) {
    // One string per recorded call, in the order the dialogs appeared, so a test can compare the
    // whole sequence with one EXPECT_EQ.
    std::vector<std::string> lines;
    for (const auto& c : desktop.calls) {
        if (c.kind == ScriptedDesktop::Kind::MessageBox) {
            char style[8];
            // Two hex digits with a 0x prefix, so the style matches the tail of the constants
            // above, such as "0x34".
            std::snprintf(style, sizeof style, "0x%02x", c.style);
            lines.push_back("box " + c.title + " | " + c.text + " | " + style);
        } else if (c.kind == ScriptedDesktop::Kind::OpenFile) {
            // A dialog with no filters gives "open ?", which no expected line contains, so the
            // comparison fails.
            lines.push_back("open " + (c.filters.empty() ? std::string("?") : c.filters[0]));
        } else {
            // Any other kind, such as a save dialog, shows as "other" and fails every start-up
            // expectation.
            lines.push_back("other");
        }
    }
    return lines;
}

// A step of the user: a button in a box, or a file (by fixture name, "" = Cancel) in a dialog.
struct Step {
    // Chooses which of the two fields below is used.
    bool file;
    // Answer for a message box; ignored for file steps.
    int button;
    // Fixture name for a file dialog; ignored for box steps.
    std::string name;
};
Step box(int button) {
    return {false, button, {}};
}
Step file(std::string name) {
    return {true, 0, std::move(name)};
}

// Each test first plans its answers into the scripted desktop, then runs the editor, then compares
// the recorded dialogs with the expected lines.
class StartupTest : public ::testing::Test {
  protected:
    // Fixture files by name, written when first asked for.
    std::string path(const std::string& name) {
        // An empty name stays an empty path, which the file dialog treats as Cancel.
        if (name.empty()) return {};
        const std::string p = dir.file(name);
        // A name asked for twice, such as "bg4" after a retry, keeps its first file and gets the
        // same path back.
        if (made.count(name)) return p;
        made[name] = true;
        // The last character picks the episode: "ti5" gives '5'. Branches that read no episode
        // ignore it, and one-character names fall back to '4'.
        const char episode = name.size() > 1 ? name[name.size() - 1] : '4';
        // Any name starting with "ti" is a tile info file. Bitmap names must be exactly three
        // characters, so "bg4" qualifies but "288x1151" goes to the sized-bitmap branch.
        if (name.rfind("ti", 0) == 0)
            vtest::writeBytes(p, vtest::tileInfoBytes(episode));
        else if (name.rfind("bg", 0) == 0 && name.size() == 3)
            vtest::writeBitmap(p, vtest::bgBitmapOf(episode));
        else if (name.rfind("fg", 0) == 0 && name.size() == 3)
            vtest::writeBitmap(p, vtest::fgBitmapOf(episode));
        else if (name == "short")
            vtest::writeBytes(p, std::vector<std::uint8_t>(23003));
        else if (name == "folder")
            QDir().mkpath(QString::fromStdString(p));
        else if (name == "text")
            vtest::writeBytes(p, {'n', 'o', 't', ' ', 'a', ' ', 'B', 'M', 'P', '\n'});
        else if (name == "missing") {
        } else {
            // Remaining names are read as "<w>x<h>"; "288x1151" gives a bitmap 288 wide and 1151
            // high, one row short of the 1152 episode 4 requires. If parsing fails, both stay 0.
            int w = 0, h = 0;  // "<w>x<h>"
            std::sscanf(name.c_str(), "%dx%d", &w, &h);
            vtest::writeBitmap(p, vtest::tileBitmap(w, h));
        }
        return p;
    }

    // Answers are queued in step order, and the desktop hands them out in the order the dialogs
    // appear. Building each path here writes its fixture before the editor runs.
    void plan(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            if (s.file)
                desktop.answerFile(path(s.name));
            else
                desktop.answerBox(s.button);
        }
    }

    // Temporary folder that holds every fixture file.
    vtest::TempFolder dir;
    ScriptedDesktop desktop;
    // Fixture names already written to dir.
    std::map<std::string, bool> made;
};

// ---------------------------------------------------------------- giving up

struct GiveUpCase {
    const char* name;
    std::vector<Step> steps;
    // describe() lines expected for the whole run, welcome box included.
    std::vector<std::string> dialogs;
};

// Lets the test runner show a case by its name rather than its raw bytes.
void PrintTo(const GiveUpCase& c, std::ostream* os) {
    *os << c.name;
}

class GiveUp : public StartupTest, public ::testing::WithParamInterface<GiveUpCase> {};

// Cancelling or answering No at any start-up dialog ends the program with status 0 and never shows
// the main window.
TEST_P(GiveUp, EndsWithStatusZeroWithoutShowingOrWritingAnything) {
    const GiveUpCase& c = GetParam();
    plan(c.steps);
    // Taken after planning, so the fixtures already exist and only writes made by the editor would
    // change it.
    const auto before = dir.snapshot();

    EXPECT_EQ(vtest::runEditor(desktop), 0);

    EXPECT_FALSE(vtest::mainWindowWasShown());
    // The main window widget exists but was never made visible.
    EXPECT_FALSE(vtest::widget(velmora::mainWin)->isVisible());
    EXPECT_EQ(describe(desktop), c.dialogs);
    // Each planned answer was consumed, so the run stopped exactly at the dialog where the last
    // step gives up.
    EXPECT_TRUE(desktop.allAnswersUsed());
    EXPECT_EQ(desktop.unexpected, 0);
    EXPECT_EQ(dir.snapshot(), before);
}

// Each step list ends at the dialog where the user gives up. NoAfterWrongForeground offers the
// episode 5 bitmap for episode 4 and expects the 576 x 2592 size error.
INSTANTIATE_TEST_SUITE_P(
    Startup, GiveUp,
    ::testing::Values(
        GiveUpCase{"CancelAtWelcome", {box(tk::IDCANCEL)}, {kWelcome}},
        GiveUpCase{"CancelTileInfoDialog", {box(tk::IDOK), file("")}, {kWelcome, kOpenTileInfo}},
        GiveUpCase{"CancelBackgroundDialog",
                   {box(tk::IDOK), file("ti4"), file("")},
                   {kWelcome, kOpenTileInfo, kOpenBg4}},
        GiveUpCase{"CancelForegroundDialog",
                   {box(tk::IDOK), file("ti4"), file("bg4"), file("")},
                   {kWelcome, kOpenTileInfo, kOpenBg4, kOpenFg4}},
        GiveUpCase{"NoAfterUnknownLength",
                   {box(tk::IDOK), file("short"), box(tk::IDNO)},
                   {kWelcome, kOpenTileInfo, kUnknownLength}},
        GiveUpCase{"NoAfterCannotOpen",
                   {box(tk::IDOK), file("folder"), box(tk::IDNO)},
                   {kWelcome, kOpenTileInfo, kCannotOpen}},
        GiveUpCase{"NoAfterBadBackground",
                   {box(tk::IDOK), file("ti4"), file("text"), box(tk::IDNO)},
                   {kWelcome, kOpenTileInfo, kOpenBg4, kBgNotBitmap}},
        GiveUpCase{"NoAfterWrongForeground",
                   {box(tk::IDOK), file("ti4"), file("bg4"), file("fg5"), box(tk::IDNO)},
                   {kWelcome, kOpenTileInfo, kOpenBg4, kOpenFg4, wrongSize("foreground", 576, 2592)}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- retries

struct RetryCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> dialogs;
};

void PrintTo(const RetryCase& c, std::ostream* os) {
    *os << c.name;
}

class Retry : public StartupTest, public ::testing::WithParamInterface<RetryCase> {};

// After Yes only the dialog of the file in error opens again; the others stay accepted.
TEST_P(Retry, ReopensOnlyTheFailedFilesDialogAndThenOpens) {
    const RetryCase& c = GetParam();
    plan(c.steps);

    EXPECT_EQ(vtest::runEditor(desktop), 0);

    EXPECT_TRUE(vtest::mainWindowWasShown());
    EXPECT_EQ(describe(desktop), c.dialogs);
    EXPECT_TRUE(desktop.allAnswersUsed());
    EXPECT_EQ(desktop.unexpected, 0);
    // Every open dialog, including the ones reopened after errors, has an empty default name and
    // the main window as owner.
    for (const auto& call : desktop.calls) {
        if (call.kind != ScriptedDesktop::Kind::OpenFile) continue;
        EXPECT_EQ(call.defaultName, "");
        EXPECT_EQ(call.owner, velmora::mainWin);
    }
}

// Episode5RefusesEpisode4Foreground expects 576 x 2624 for episode 5, so the 2592-high episode 4
// foreground bitmap is refused.
INSTANTIATE_TEST_SUITE_P(
    Startup, Retry,
    ::testing::Values(
        RetryCase{"UnknownLength",
                  {box(tk::IDOK), file("short"), box(tk::IDYES), file("ti4"), file("bg4"), file("fg4")},
                  {kWelcome, kOpenTileInfo, kUnknownLength, kOpenTileInfo, kOpenBg4, kOpenFg4}},
        RetryCase{"TileInfoIsAFolder",
                  {box(tk::IDOK), file("folder"), box(tk::IDYES), file("ti4"), file("bg4"), file("fg4")},
                  {kWelcome, kOpenTileInfo, kCannotOpen, kOpenTileInfo, kOpenBg4, kOpenFg4}},
        RetryCase{"TileInfoVanished",
                  {box(tk::IDOK), file("missing"), box(tk::IDYES), file("ti4"), file("bg4"), file("fg4")},
                  {kWelcome, kOpenTileInfo, kCannotOpen, kOpenTileInfo, kOpenBg4, kOpenFg4}},
        RetryCase{"BackgroundNotABitmap",
                  {box(tk::IDOK), file("ti4"), file("text"), box(tk::IDYES), file("bg4"), file("fg4")},
                  {kWelcome, kOpenTileInfo, kOpenBg4, kBgNotBitmap, kOpenBg4, kOpenFg4}},
        RetryCase{"ForegroundNotABitmap",
                  {box(tk::IDOK), file("ti4"), file("bg4"), file("text"), box(tk::IDYES), file("fg4")},
                  {kWelcome, kOpenTileInfo, kOpenBg4, kOpenFg4, kFgNotBitmap, kOpenFg4}},
        RetryCase{
            "BackgroundOneRowShort",
            {box(tk::IDOK), file("ti4"), file("288x1151"), box(tk::IDYES), file("bg4"), file("fg4")},
            {kWelcome, kOpenTileInfo, kOpenBg4, wrongSize("background", 288, 1152), kOpenBg4, kOpenFg4}},
        RetryCase{
            "BackgroundTooWide",
            {box(tk::IDOK), file("ti4"), file("300x1152"), box(tk::IDYES), file("bg4"), file("fg4")},
            {kWelcome, kOpenTileInfo, kOpenBg4, wrongSize("background", 288, 1152), kOpenBg4, kOpenFg4}},
        RetryCase{
            "ForegroundGivenAsBackground",
            {box(tk::IDOK), file("ti4"), file("fg4"), box(tk::IDYES), file("bg4"), file("fg4")},
            {kWelcome, kOpenTileInfo, kOpenBg4, wrongSize("background", 288, 1152), kOpenBg4, kOpenFg4}},
        RetryCase{
            "ForegroundOneRowShort",
            {box(tk::IDOK), file("ti4"), file("bg4"), file("576x2591"), box(tk::IDYES), file("fg4")},
            {kWelcome, kOpenTileInfo, kOpenBg4, kOpenFg4, wrongSize("foreground", 576, 2592), kOpenFg4}},
        RetryCase{
            "Episode5RefusesEpisode4Foreground",
            {box(tk::IDOK), file("ti5"), file("bg5"), file("fg4"), box(tk::IDYES), file("fg5")},
            {kWelcome, kOpenTileInfo, kOpenBg5, kOpenFg5, wrongSize("foreground", 576, 2624), kOpenFg5}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- dialogs and ready state

TEST_F(StartupTest, FiltersNameTheEpisodesFiles) {
    // A clean episode 6 start: welcome, then the three files with no error in between.
    plan({box(tk::IDOK), file("ti6"), file("bg6"), file("fg6")});
    ASSERT_EQ(vtest::runEditor(desktop), 0);
    // Exactly four calls, so no error box appeared.
    ASSERT_EQ(desktop.calls.size(), 4u);
    using F = std::vector<std::string>;
    // The tile info dialog offers all three episodes' extensions together; the bitmap dialogs
    // below suggest episode 6's own file names.
    EXPECT_EQ(desktop.calls[1].filters, (F{"TileInfo resource files", "*.TLI", "Keen 4,5,6 files",
                                           "*.CK4;*.CK5;*.CK6", "All files", "*.*"}));
    EXPECT_EQ(desktop.calls[2].filters, (F{"Keen 6 background tile bitmaps", "6TIL0000.BMP", "Bitmap files",
                                           "*.BMP", "All files", "*.*"}));
    EXPECT_EQ(desktop.calls[3].filters, (F{"Keen 6 foreground tile bitmaps", "6TIL0001.BMP", "Bitmap files",
                                           "*.BMP", "All files", "*.*"}));
}

TEST_F(StartupTest, ReadyStateShowsTileZeroOfBothViewsUnmodified) {
    // Only tile 0 has non-zero values, so every control shows tile 0's values and no leftovers
    // from other tiles.
    const auto files = vtest::writeSampleFiles(dir, '4', [](int plane, int tile) -> std::uint8_t {
        if (tile != 0) return 0;
        switch (plane) {
            case vtest::kPlaneBgTime:
                return 7;
            case vtest::kPlaneBgNext:
                // A background next value of 255 shows up as bgNext -1, while the foreground's 2
                // stays 2.
                return 255;
            case vtest::kPlaneFgTime:
                return 255;
            case vtest::kPlaneFgNext:
                return 2;
            case vtest::kPlaneFgRight:
                return 1;
            default:
                return 0;
        }
    });
    vtest::planStart(desktop, files);
    const auto before = dir.snapshot();

    // The callback runs while the main window is open.
    const int status = vtest::runEditor(desktop, [&] {
        using namespace velmora;
        EXPECT_EQ(tk::getText(mainWin), "Velmora » TileInfo resource editor for Keens 4,5,6 » Version 3.2");
        EXPECT_EQ(tileInfoFile, files.tileInfo);
        // 23004 is the length of an episode 4 file, the same episode as the fixtures.
        EXPECT_EQ(tk::getText(fileInfoLabel), findEpisodeLayout(23004)->infoText);
        EXPECT_EQ(tk::getItem(topCombo, 0), "Fall through");
        EXPECT_EQ(tk::getItem(bottomCombo, 0), "Jump through");
        EXPECT_EQ(tk::getItem(specialCombo, 0), "No special properties");
        // Each combo box has exactly one stored value per entry.
        EXPECT_EQ(topValues.size(), size_t(tk::getCount(topCombo)));
        EXPECT_EQ(specialValues.size(), size_t(tk::getCount(specialCombo)));
        EXPECT_EQ(bottomValues.size(), size_t(tk::getCount(bottomCombo)));
        EXPECT_EQ(tk::isChecked(rightToggle), 1);
        // The tile number is shown as three digits after "$ ".
        EXPECT_EQ(tk::getText(bgTileLabel), "Current Tile = $ 000");
        EXPECT_EQ(tk::getText(fgTileLabel), "Current Tile = $ 000");
        // Times are shown as three digits, so 7 reads "007".
        EXPECT_EQ(tk::getText(bgTimeLabel), "Animation timing = 007 units");
        EXPECT_EQ(tk::getText(fgTimeLabel), "Animation timing = 255 units");
        EXPECT_EQ(bgTile, 0);
        EXPECT_EQ(fgTile, 0);
        EXPECT_EQ(bgNext, -1);
        EXPECT_EQ(fgNext, 2);
        EXPECT_EQ(bgScrollY, 0);
        EXPECT_EQ(fgScrollY, 0);
        // These heights are the ones the episode 4 wrong-size errors ask for.
        EXPECT_EQ(bgBitmapHeight, 1152);
        EXPECT_EQ(fgBitmapHeight, 2592);
        EXPECT_EQ(modified, 0);
        // Both pictures composed: the band from the top, tile 0 framed in yellow.
        const QImage bg = vtest::image(bgPixmap), fg = vtest::image(fgPixmap);
        EXPECT_EQ(bg.pixel(8, 8), vtest::tileColor(0));
        // With 16-pixel tiles, 18 to a 288-pixel row, point (40,40) lies in column 2, row 2: tile
        // 2 × 18 + 2 = 38.
        EXPECT_EQ(bg.pixel(40, 40), vtest::tileColor(38));
        EXPECT_EQ(bg.pixel(0, 100), qRgb(255, 255, 0));
        EXPECT_EQ(fg.pixel(300, 24), vtest::maskColor(18));
        EXPECT_EQ(fg.pixel(303, 100), qRgb(255, 255, 0));
        // Point (32,0) lies in column 2 of row 0, which is tile 2, the target of tile 0's +2.
        EXPECT_EQ(fg.pixel(32, 0), qRgb(255, 0, 0));  // the target of +2
    });

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(vtest::mainWindowWasShown());
    // Opening and viewing wrote nothing to the folder.
    EXPECT_EQ(dir.snapshot(), before);
}

}  // namespace
