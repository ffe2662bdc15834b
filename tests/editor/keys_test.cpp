// Key commands and the attribute clipboard in the running editor: real key presses on the
// focused widget, with the pointer placed by QCursor deciding the group.

#include "editor/keys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeySequence>
#include <QTest>
#include <QWindow>

#include "editor/controls.h"
#include "editor/panel.h"
#include "editor/startup.h"
#include "editor/views.h"
#include "tests/editor/harness.h"
#include "tests/editor/real_boxes.h"
#include "tileinfo/tileinfo.h"

using namespace velmora;

namespace {

// Background tile 0: time 5, offset +3; tile 1: time 9, offset -3. Foreground tile 0: "Flat
// top", blocks from the right, "Pole going through", offset +2, "Deadly" in front, time 7.
std::uint8_t planes(int plane, int tile) {
    if (tile > 1) return 0;
    switch (plane) {
        case vtest::kPlaneBgTime:
            return tile ? 9 : 5;
        case vtest::kPlaneBgNext:
            return tile ? 253 : 3;
        case vtest::kPlaneFgTop:
            return tile ? 0 : 1;
        case vtest::kPlaneFgRight:
            return tile ? 0 : 1;
        case vtest::kPlaneFgBottom:
            return tile ? 0 : 17;
        case vtest::kPlaneFgNext:
            return tile ? 0 : 2;
        case vtest::kPlaneFgSpecial:
            return tile ? 0 : 0x83;
        case vtest::kPlaneFgTime:
            return tile ? 11 : 7;
    }
    return 0;
}

const std::string kStartText =
    "+0 tiles * 0 time units\n\nFall through\nNo special properties\nJump through\n\nNo Block * Behind * No "
    "Block";
const std::string kBgTile0Text =
    "+3 tiles * 5 time units\n\nFall through\nNo special properties\nJump through\n\nNo Block * Behind * No "
    "Block";
const std::string kFgTile0Text =
    "+2 tiles * 7 time units\n\nFlat top\nDeadly\nPole going through\n\nNo Block * In Front * Block";

QPoint inGroup(int group, int x, int y) {
    const tk::Point o = tk::clientOrigin(group);
    return {o.x + x, o.y + y};
}
QPoint overBg() {
    return inGroup(bgGroup, 150, 70);
}
QPoint overFg() {
    return inGroup(fgGroup, 300, 400);
}
QPoint outsideMain() {
    const QRect frame = tk::widgetOf(mainWin)->window()->frameGeometry();
    return {frame.left() + 10, frame.bottom() + 20};
}

void pointTo(QPoint screen) {
    QCursor::setPos(screen);
    vtest::settle();
}

// A key press and release as the window system delivers them: into the window that has the
// keyboard focus, which hands them to the focused widget.
void press(Qt::Key key, Qt::KeyboardModifiers keys = {}) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus ? focus->window() : QApplication::activeWindow();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target->windowHandle(), key, keys);
    vtest::settle();
}

// A left click at a screen point through the main window, as the pointer would.
void click(QPoint screen) {
    pointTo(screen);
    QWindow* window = tk::widgetOf(mainWin)->window()->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(screen));
}
QPoint bgTileAt(int tile) {
    return inGroup(bgGroup, kViewX + tile % 18 * 16 + 4, kViewY + tile / 18 * 16 + 4);
}

// Opens a list with a click on it, as the user does, and returns its drop-down's window,
// which then has the keys.
QWindow* openList(int list) {
    const tk::Point o = tk::clientOrigin(list);
    click({o.x + 20, o.y + 10});
    QWidget* dropDown = QApplication::activePopupWidget();
    return dropDown ? dropDown->windowHandle() : nullptr;
}
QWindow* openTopList() {
    return openList(topCombo);
}

// A key typed into the open drop-down, as the window system delivers it there.
void pressIn(QWindow* dropDown, Qt::Key key, Qt::KeyboardModifiers keys = {}) {
    QTest::keyClick(dropDown, key, keys);
    vtest::settle();
}

// The KeyDowns the program saw, as (control, key code), beside its own handler; without the
// modifier keys QTest presses first.
std::vector<std::pair<int, int>> keyDowns;
void notesKeyDown(int id, int, const std::vector<int>& params) {
    if (params[0] < 16 || params[0] > 18) keyDowns.emplace_back(id, params[0]);
}

class KeysTest : public ::testing::Test {
  protected:
    void SetUp() override { vtest::planStart(desktop, vtest::writeSampleFiles(dir, '4', planes)); }

    void run(const std::function<void()>& scenario) {
        ASSERT_EQ(vtest::runEditor(desktop,
                                   [&] {
                                       vtest::settle();
                                       scenario();
                                   }),
                  0);
        ASSERT_TRUE(vtest::mainWindowWasShown());
    }

    // Shows slot `slot` with its key and returns the box's text; checks title and style.
    std::string show(int slot) {
        desktop.answerBox(tk::IDOK);
        const std::size_t before = desktop.calls.size();
        press(Qt::Key(Qt::Key_F9 + slot - 1));
        if (desktop.calls.size() != before + 1) {
            ADD_FAILURE() << "F" << 8 + slot << " showed " << desktop.calls.size() - before << " boxes";
            return {};
        }
        const tk::ScriptedDesktop::Call& call = desktop.calls.back();
        EXPECT_EQ(call.title, "Clipboard #" + std::to_string(slot));
        EXPECT_EQ(call.style, 64);
        return call.text;
    }

    void expectFgControls(int top, int right, int bottom, int left, int next, int special, int front,
                          int time) {
        EXPECT_EQ(tk::getIndex(topCombo), top);
        EXPECT_EQ(tk::isChecked(rightToggle), right);
        EXPECT_EQ(tk::getIndex(bottomCombo), bottom);
        EXPECT_EQ(tk::isChecked(leftToggle), left);
        EXPECT_EQ(fgNext, next);
        EXPECT_EQ(tk::getIndex(specialCombo), special);
        EXPECT_EQ(tk::isChecked(frontToggle), front);
        EXPECT_EQ(tk::getScrollPos(fgTimeBar), time);
    }

    vtest::TempFolder dir;
    tk::ScriptedDesktop desktop;
};

TEST_F(KeysTest, CopyActsOnTheGroupUnderThePointerAndShowWorksAnywhere) {
    struct Case {
        const char* where;
        std::function<QPoint()> point;
        Qt::KeyboardModifiers keys;
        const std::string& shown;
    };
    const Case cases[] = {
        {"background", overBg, {}, kBgTile0Text},
        {"background with Shift", overBg, Qt::ShiftModifier, kBgTile0Text},
        {"foreground with Ctrl", overFg, Qt::ControlModifier, kFgTile0Text},
        {"a list inside the foreground group", [] { return inGroup(fgGroup, 100, 60); }, {}, kFgTile0Text},
        {"background last row", [] { return inGroup(bgGroup, 150, 631); }, {}, kStartText},
        {"foreground last column", [] { return inGroup(fgGroup, 587, 300); }, {}, kStartText},
        {"file group", [] { return inGroup(fileGroup, 40, 300); }, {}, kStartText},
        {"outside the main window", outsideMain, {}, kStartText},
    };
    run([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.where);
            clearClipboard();
            // The focus sits in a foreground list throughout: only the pointer picks the group.
            tk::setFocus(specialCombo);
            pointTo(c.point());
            press(Qt::Key_F1, c.keys);
            EXPECT_EQ(show(1), c.shown);
        }
        EXPECT_EQ(modified, 0);
    });
}

TEST_F(KeysTest, EachShowKeyShowsItsOwnSlot) {
    run([&] {
        tk::setFocus(saveBtn);
        pointTo(overFg());
        press(Qt::Key_F3);
        pointTo(outsideMain());
        const std::string expected[] = {kStartText, kStartText, kFgTile0Text, kStartText};
        for (int slot = 1; slot <= 4; ++slot) {
            SCOPED_TRACE(slot);
            EXPECT_EQ(show(slot), expected[slot - 1]);
        }
        // Group keys with the pointer over no group do nothing at all.
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_F1, Qt::Key_F5, Qt::Key_F8}) press(key);
        EXPECT_EQ(desktop.calls.size(), 4u + 4u);  // the start's four dialogs, the four boxes
        expectFgControls(3, 1, 11, 0, 2, 4, 1, 7);
        EXPECT_EQ(show(3), kFgTile0Text);
        EXPECT_EQ(modified, 0);
    });
}

TEST_F(KeysTest, SharedTimeAndOffsetCrossBetweenTheGroups) {
    run([&] {
        tk::setFocus(saveBtn);
        // A background copy, pasted into the foreground: time and offset from the background,
        // the slot's untouched foreground fields (first items, toggles off) for the rest.
        pointTo(overBg());
        press(Qt::Key_F2);
        pointTo(overFg());
        press(Qt::Key_F6);
        expectFgControls(1, 0, 1, 0, 3, 1, 0, 5);
        EXPECT_EQ(tk::getText(fgTimeLabel), "Animation timing = 005 units");
        EXPECT_EQ(modified, 1);
        EXPECT_EQ(fgTileInfo[kFgTime][0], 7);

        // A foreground copy, pasted into the background: only its time and offset.
        press(Qt::Key_Escape);
        press(Qt::Key_F3);
        pointTo(overBg());
        press(Qt::Key_F7);
        EXPECT_EQ(tk::getScrollPos(bgTimeBar), 7);
        EXPECT_EQ(bgNext, 2);
        EXPECT_EQ(tk::getText(bgTimeLabel), "Animation timing = 007 units");
        expectFgControls(3, 1, 11, 0, 2, 4, 1, 7);
    });
}

TEST_F(KeysTest, EscUndoesAPasteAndKeepsTheModifiedFlag) {
    run([&] {
        tk::setFocus(fgTileLabel);
        pointTo(overFg());
        press(Qt::Key_F5);
        expectFgControls(1, 0, 1, 0, 0, 1, 0, 0);
        ASSERT_EQ(modified, 1);
        press(Qt::Key_Escape);
        expectFgControls(3, 1, 11, 0, 2, 4, 1, 7);
        EXPECT_EQ(tk::getText(fgTimeLabel), "Animation timing = 007 units");
        EXPECT_EQ(modified, 1);

        // Esc on an untouched background tile changes nothing.
        pointTo(overBg());
        press(Qt::Key_Escape);
        EXPECT_EQ(tk::getScrollPos(bgTimeBar), 5);
        EXPECT_EQ(bgNext, 3);
    });
}

TEST_F(KeysTest, ANegativeOffsetIsCopiedShownPastedAndStored) {
    run([&] {
        click(bgTileAt(1));
        ASSERT_EQ(bgTile, 1);
        press(Qt::Key_F4);
        EXPECT_EQ(show(4).substr(0, 24), "-3 tiles * 9 time units\n");
        click(bgTileAt(2));
        press(Qt::Key_F8);
        EXPECT_EQ(bgNext, -3);
        EXPECT_EQ(tk::getScrollPos(bgTimeBar), 9);
        // The pasted attributes reach the plane when another tile is picked.
        EXPECT_EQ(bgTileInfo[kBgNext][2], 0);
        click(bgTileAt(3));
        EXPECT_EQ(bgTileInfo[kBgNext][2], 253);
        EXPECT_EQ(bgTileInfo[kBgTime][2], 9);
    });
}

TEST_F(KeysTest, KeysStillWorkWhileTheAboutWindowHasTheFocus) {
    run([&] {
        pointTo(overBg());
        tk::openWindow(aboutWin, tk::MODAL);
        vtest::settle();
        ASSERT_EQ(tk::getFocusControl(), aboutWin);
        press(Qt::Key_F1);
        EXPECT_EQ(show(1), kBgTile0Text);
        tk::widgetOf(aboutWin)->close();
    });
}

// The open top list keeps the focus: each key typed into its drop-down is one KeyDown of the
// list, and the list then does what it does with the key (Esc, Return, F4 and Alt+Down close it).
TEST_F(KeysTest, KeysTypedIntoAnOpenListAreTheListsOnce) {
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers keys;
        int code;
        bool staysOpen;
        std::function<void()> check;
    };
    const std::size_t boxesBefore = 4;  // the start's four dialogs
    const Step steps[] = {
        {Qt::Key_F5,
         {},
         116,
         true,
         [&] {
             expectFgControls(1, 0, 1, 0, 0, 1, 0, 0);  // slot 1 pasted
             EXPECT_EQ(modified, 1);
         }},
        {Qt::Key_Escape, {}, 27, false, [&] { expectFgControls(3, 1, 11, 0, 2, 4, 1, 7); }},
        {Qt::Key_F1, {}, 112, true, [] {}},
        {Qt::Key_F9,
         {},
         120,
         true,
         [&] {
             ASSERT_EQ(desktop.calls.size(), boxesBefore + 1);
             EXPECT_EQ(desktop.calls.back().title, "Clipboard #1");
             EXPECT_EQ(desktop.calls.back().text, kFgTile0Text);
         }},
        {Qt::Key_F4, {}, 115, false, [&] { EXPECT_EQ(show(4), kFgTile0Text); }},
        {Qt::Key_Return, {}, 13, false, [] { EXPECT_EQ(tk::getIndex(topCombo), 3); }},
        {Qt::Key_Down, Qt::AltModifier, 40, false, [] {}},
    };
    run([&] {
        tk::attachHandler(tk::ScreenWide, tk::KeyDown, notesKeyDown);
        desktop.answerBox(tk::IDOK);
        for (const Step& step : steps) {
            SCOPED_TRACE(QKeySequence(step.key | step.keys).toString().toStdString());
            QWindow* dropDown = openTopList();
            ASSERT_NE(dropDown, nullptr);
            keyDowns.clear();
            pressIn(dropDown, step.key, step.keys);
            EXPECT_EQ(keyDowns, (std::vector<std::pair<int, int>>{{topCombo, step.code}}));
            EXPECT_EQ(QApplication::activePopupWidget() != nullptr, step.staysOpen);
            if (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
            step.check();
        }
    });
}

// A paste into an open list is the list's item in its drop-down too: Return keeps the pasted
// item, and Down moves on from it. The saved file holds the whole paste.
TEST_F(KeysTest, APasteIntoAnOpenListIsWhatItsDropDownChooses) {
    // Slots 1, 2 and 4 hold the start's attributes: first items, toggles off, 0 and 0.
    struct Case {
        const char* name;
        const int& list;
        int plane;
        const ValueList& values;
        Qt::Key paste;
    };
    const Case cases[] = {
        {"top", topCombo, kFgTop, topValues, Qt::Key_F5},
        {"bottom", bottomCombo, kFgBottom, bottomValues, Qt::Key_F6},
        {"special", specialCombo, kFgSpecial, specialValues, Qt::Key_F8},
    };
    // Down then Return after the paste chooses the second item; Return alone keeps the first.
    const std::pair<std::vector<Qt::Key>, int> endings[] = {{{Qt::Key_Return}, 1},
                                                            {{Qt::Key_Down, Qt::Key_Return}, 2}};
    run([&] {
        pointTo(overFg());
        press(Qt::Key_F3);  // foreground tile 0 as it was read, into slot 3 to put back each time
        for (const Case& c : cases) {
            for (const auto& [keys, chosen] : endings) {
                SCOPED_TRACE(std::string(c.name) + (chosen == 1 ? ", Return" : ", Down and Return"));
                pointTo(overFg());
                press(Qt::Key_F7);
                QWindow* dropDown = openList(c.list);
                ASSERT_NE(dropDown, nullptr);
                pressIn(dropDown, c.paste);
                for (Qt::Key key : keys) pressIn(dropDown, key);
                ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
                EXPECT_EQ(tk::getIndex(c.list), chosen);

                desktop.answerBox(tk::IDYES);
                desktop.answerBox(tk::IDOK);
                click(inGroup(fileGroup, 40, 55));  // Save
                ASSERT_EQ(desktop.calls.back().title, "TileInfo saved!");
                const std::string saved = vtest::fileText(tileInfoFile);
                const vtest::EpisodeCounts counts = vtest::countsOf('4');
                for (int plane = kFgTop; plane <= kFgTime; ++plane) {
                    SCOPED_TRACE(plane);
                    const int pasted = plane == c.plane ? c.values[chosen - 1] : 0;
                    EXPECT_EQ(std::uint8_t(saved.at(2 * counts.bgTiles + plane * counts.fgTiles)), pasted);
                }
            }
        }
    });
}

// F9 typed into the open list shows a real box; the box closes the list, and the Return that
// answers it is the box's: shown once, no KeyDown of its own, nothing chosen in the list.
TEST_F(KeysTest, AReturnThatAnswersTheBoxFromAnOpenListIsTheBoxs) {
    run([&] {
        tk::attachHandler(tk::ScreenWide, tk::KeyDown, notesKeyDown);
        vtest::RealBoxes boxes(Qt::Key_Return, desktop);
        QWindow* dropDown = openTopList();
        ASSERT_NE(dropDown, nullptr);
        keyDowns.clear();
        pressIn(dropDown, Qt::Key_F9);
        ASSERT_EQ(boxes.answered.size(), 1u);
        EXPECT_EQ(boxes.answered[0].title, "Clipboard #1");
        EXPECT_EQ(keyDowns, (std::vector<std::pair<int, int>>{{topCombo, 120}}));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(tk::getIndex(topCombo), 3);
        EXPECT_EQ(modified, 0);
    });
}

}  // namespace

// The clipboard box answered with Return, the way the user meets it: a real message box,
// whose Return is the box's own. The key that showed it is taken once, so the box comes once.
TEST_F(KeysTest, ShowKeysAnsweredWithReturnShowTheirBoxOnce) {
    run([&] {
        vtest::RealBoxes boxes(Qt::Key_Return, desktop);
        const std::pair<const char*, std::function<void()>> focuses[] = {
            {"the Save button", [] { tk::setFocus(saveBtn); }},
            {"the tile label after a pick", [] { click(bgTileAt(1)); }},
        };
        for (const auto& [where, focus] : focuses) {
            for (int slot = 1; slot <= 4; ++slot) {
                SCOPED_TRACE(std::string(where) + ", F" + std::to_string(8 + slot));
                // Without a window manager nothing activates the main window when a box goes.
                focus();
                boxes.answered.clear();
                press(Qt::Key(Qt::Key_F9 + slot - 1));
                EXPECT_EQ(boxes.answered.size(), 1u);
                if (!boxes.answered.empty()) {
                    EXPECT_EQ(boxes.answered[0].title, "Clipboard #" + std::to_string(slot));
                }
            }
        }
    });
}
