// Mouse commands over the running editor's tile views, driven with real Qt input: the
// pointer is placed with QCursor and the buttons go there through the main window's QWindow,
// so pointer moves carry the buttons and keys held.

#include "editor/mouse.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "editor/controls.h"
#include "editor/panel.h"
#include "editor/views.h"
#include "tests/editor/harness.h"
#include "tileinfo/tileinfo.h"

using namespace velmora;

namespace {

// Background tile t has time t % 200; every other byte is 0.
std::uint8_t planes(int plane, int tile) {
    return plane == vtest::kPlaneBgTime ? std::uint8_t(tile % 200) : 0;
}

int paints = 0;
void countPaint(int, int, const std::vector<int>&) {
    ++paints;
}

QWindow* mainWindow() {
    return tk::widgetOf(mainWin)->window()->windowHandle();
}

// A point of a group's client area, on the screen.
QPoint inGroup(int group, int x, int y) {
    const tk::Point o = tk::clientOrigin(group);
    return {o.x + x, o.y + y};
}
// A point of a view's picture, on the screen.
QPoint inPicture(int group, int x, int y) {
    return inGroup(group, kViewX + x, kViewY + y);
}
// The top-left pixel of a tile shown in a view's picture, on the screen.
QPoint tileInView(int group, int tile, int scroll) {
    return inPicture(group, tile % 18 * 16 + 1, tile / 18 * 16 + 1 - scroll);
}

// Moves the pointer; the move reaches the program with the buttons and keys held.
void moveTo(QPoint screen) {
    QCursor::setPos(screen);
    vtest::settle();
}
void press(QPoint screen, Qt::MouseButton button, Qt::KeyboardModifiers keys = {}) {
    moveTo(screen);
    QTest::mousePress(mainWindow(), button, keys, mainWindow()->mapFromGlobal(screen));
}
void release(QPoint screen, Qt::MouseButton button, Qt::KeyboardModifiers keys = {}) {
    moveTo(screen);
    QTest::mouseRelease(mainWindow(), button, keys, mainWindow()->mapFromGlobal(screen));
}
void click(QPoint screen, Qt::MouseButton button) {
    press(screen, button);
    release(screen, button);
}

// A wheel turn of `notches` (positive: away from the user) at a screen point, sent to the
// widget there as the window system would.
void wheel(QPoint screen, int notches) {
    QWidget* top = tk::widgetOf(mainWin)->window();
    const QPoint local = top->mapFromGlobal(screen);
    QWidget* target = top->childAt(local);
    if (!target) target = top;
    const QPointF at = target->mapFromGlobal(QPointF(screen));
    QWheelEvent event(at, QPointF(screen), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// The tile whose pixel the group's surface shows at a screen point; -1 for none.
int tileShownAt(int group, QPoint screen) {
    const QPoint p = screen - inGroup(group, 0, 0);
    const vtest::PixelOrigin origin = vtest::originOf(vtest::image(group).pixel(p));
    return origin.known ? origin.tile : -1;
}

class MouseTest : public ::testing::Test {
  protected:
    void SetUp() override { vtest::planStart(desktop, vtest::writeSampleFiles(dir, '4', planes)); }

    void run(const std::function<void()>& scenario) {
        ASSERT_EQ(vtest::runEditor(desktop,
                                   [&] {
                                       tk::attachHandler(mainWin, tk::Paint, countPaint);
                                       // The platform places the shown window once more; points are taken
                                       // after.
                                       vtest::settle();
                                       scenario();
                                   }),
                  0);
        ASSERT_TRUE(vtest::mainWindowWasShown());
    }

    vtest::TempFolder dir;
    tk::ScriptedDesktop desktop;
};

TEST_F(MouseTest, OnlyPointsInsideAGroupScrollAndRepaint) {
    // The groups are 300 x 632 and 588 x 632; their last column and row count as outside.
    struct Case {
        const char* where;
        int view;  // 1 background, 2 foreground, 0 the file group
        int x, y;  // in the group's client area
        bool inside;
    };
    const Case cases[] = {
        {"bg top-left", 1, 0, 0, true},         {"bg left of it", 1, -1, 100, false},
        {"bg above it", 1, 100, -1, false},     {"bg last-but-one column and row", 1, 298, 630, true},
        {"bg last column", 1, 299, 100, false}, {"bg last row", 1, 100, 631, false},
        {"fg top-left", 2, 0, 0, true},         {"fg last-but-one column and row", 2, 586, 630, true},
        {"fg last column", 2, 587, 300, false}, {"fg last row", 2, 300, 631, false},
        {"fg left of it", 2, -1, 300, false},   {"file group", 0, 40, 300, false},
    };
    run([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.where);
            const int group = c.view == 1 ? bgGroup : c.view == 2 ? fgGroup : fileGroup;
            paints = 0;
            wheel(inGroup(group, c.x, c.y), -1);
            if (c.inside) {
                EXPECT_EQ(c.view == 1 ? bgScrollY : fgScrollY, 32);
                EXPECT_GE(paints, 1);
                wheel(inGroup(group, c.x, c.y), 1);
            } else {
                EXPECT_EQ(paints, 0);
            }
            EXPECT_EQ(bgScrollY, 0);
            EXPECT_EQ(fgScrollY, 0);
        }
    });
}

TEST_F(MouseTest, WheelScrollsThirtyTwoPixelsANotchWithinTheBitmap) {
    // Over the group, above the picture: the wheel scrolls though nothing can be picked.
    struct Step {
        int notches;
        int scroll;
    };
    const int last = 1152 - 416;  // episode 4 background bitmap
    const Step steps[] = {{1, 0}, {-1, 32}, {-3, 128}, {5, 0}, {-100, last}, {-1, last}, {1, last - 32}};
    run([&] {
        const QPoint above = inGroup(bgGroup, 150, 70);
        for (const Step& s : steps) {
            SCOPED_TRACE(s.notches);
            wheel(above, s.notches);
            EXPECT_EQ(bgScrollY, s.scroll);
            // The picture's top row shows the bitmap row S.
            EXPECT_EQ(tileShownAt(bgGroup, inPicture(bgGroup, 40, 5)), s.scroll / 16 * 18 + 2);
        }
        EXPECT_EQ(bgTile, 0);
        EXPECT_EQ(modified, 0);
    });
}

// A control that has no use for the wheel passes it on to the main window, whose Mouse
// handler scrolls the group under the pointer; a timing bar keeps the wheel for itself.
TEST_F(MouseTest, TheWheelOverAControlInAGroupScrollsThatGroupsView) {
    struct Case {
        const char* name;
        int control;
        int& scroll;
        int expected;
    };
    run([&] {
        const Case cases[] = {
            {"background tile label", bgTileLabel, bgScrollY, 32},
            {"front toggle", frontToggle, fgScrollY, 32},
            {"foreground timing bar", fgTimeBar, fgScrollY, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            bgScrollY = fgScrollY = 0;
            QWidget* w = vtest::widget(c.control);
            const QPoint at = w->mapToGlobal(w->rect().center());
            moveTo(at);
            wheel(at, -1);
            EXPECT_EQ(c.scroll, c.expected);
        }
    });
}

TEST_F(MouseTest, CtrlLeftDragKeepsTheGrabbedPointUnderThePointerUntilClamped) {
    run([&] {
        const QPoint grab = inPicture(bgGroup, 20, 200);
        const int grabbed = 200 / 16 * 18 + 1;
        press(grab, Qt::LeftButton, Qt::ControlModifier);
        EXPECT_EQ(bgTile, grabbed);
        for (int up : {40, 16, 100}) {
            SCOPED_TRACE(up);
            moveTo(grab - QPoint(0, up));
            EXPECT_EQ(bgScrollY, up);
            EXPECT_EQ(bgTile, grabbed);
            EXPECT_EQ(tileShownAt(bgGroup, grab - QPoint(0, up)), grabbed);
        }
        // Dragged below the bitmap's top: S stays 0 and the current tile follows the pointer.
        moveTo(grab + QPoint(0, 40));
        EXPECT_EQ(bgScrollY, 0);
        EXPECT_EQ(bgTile, 240 / 16 * 18 + 1);
        moveTo(grab - QPoint(0, 8));
        release(grab - QPoint(0, 8), Qt::LeftButton, Qt::ControlModifier);
        ASSERT_EQ(bgScrollY, 8);

        // With S = 8, picture rows 7 and 10 lie in bitmap rows 0 and 1.
        click(inPicture(bgGroup, 40, 10), Qt::LeftButton);
        EXPECT_EQ(bgTile, 18 + 2);
        click(inPicture(bgGroup, 40, 7), Qt::LeftButton);
        EXPECT_EQ(bgTile, 2);

        // A new drag takes a new anchor; dragged past the bitmap's end it stops at H - 416.
        const QPoint low = inPicture(bgGroup, 20, 400);
        press(low, Qt::LeftButton, Qt::ControlModifier);
        moveTo(low - QPoint(0, 390));
        release(low - QPoint(0, 390), Qt::LeftButton, Qt::ControlModifier);
        EXPECT_EQ(bgScrollY, 398);
        press(low, Qt::LeftButton, Qt::ControlModifier);
        moveTo(low - QPoint(0, 390));
        EXPECT_EQ(bgScrollY, 1152 - 416);
        // The pointer now sits at picture row 10 of the clamped view.
        EXPECT_EQ(bgTile, (10 + 1152 - 416) / 16 * 18 + 1);
        EXPECT_EQ(tk::getText(bgTileLabel), "Current Tile = $ 33D");
        release(low - QPoint(0, 390), Qt::LeftButton, Qt::ControlModifier);
        EXPECT_EQ(fgScrollY, 0);
    });
}

TEST_F(MouseTest, ADragEndsWithAnyReleaseAndScrollsOnlyItsOwnView) {
    run([&] {
        const QPoint grab = inPicture(bgGroup, 100, 200);
        press(grab, Qt::LeftButton, Qt::ControlModifier);
        moveTo(grab - QPoint(0, 40));
        ASSERT_EQ(bgScrollY, 40);
        // Released over the file group, out of both views.
        const QPoint file = inGroup(fileGroup, 40, 400);
        moveTo(file);
        release(file, Qt::LeftButton, Qt::ControlModifier);

        // The next drag starts where the view is instead of jumping back to the old anchor.
        const QPoint again = inPicture(bgGroup, 100, 300);
        press(again, Qt::LeftButton, Qt::ControlModifier);
        EXPECT_EQ(bgScrollY, 40);
        moveTo(again - QPoint(0, 10));
        EXPECT_EQ(bgScrollY, 50);

        // Carried over into the foreground view, the drag does not scroll it.
        const QPoint fg = inPicture(fgGroup, 100, 290);
        moveTo(fg);
        EXPECT_EQ(fgScrollY, 0);
        moveTo(fg - QPoint(0, 30));
        EXPECT_EQ(fgScrollY, 0);
        EXPECT_EQ(bgScrollY, 50);
        // Back in its own view the drag goes on from its anchor.
        moveTo(again - QPoint(0, 20));
        EXPECT_EQ(bgScrollY, 60);
        release(again - QPoint(0, 20), Qt::LeftButton, Qt::ControlModifier);
    });
}

TEST_F(MouseTest, LeftClickPicksTheTileUnderThePointer) {
    struct Step {
        const char* what;
        int view;  // 1 background, 2 foreground
        int x, y;  // in the picture
        int tile;  // current tile afterwards
        const char* label;
        bool focus;  // the click moves the focus to the tile label
    };
    const Step steps[] = {
        {"bg row 2", 1, 20, 40, 37, "Current Tile = $ 025", true},
        {"bg row 0 column 10", 1, 160, 0, 10, "Current Tile = $ 00A", true},
        {"bg last pixel of the picture", 1, 287, 415, 25 * 18 + 17, "Current Tile = $ 1D3", true},
        {"bg right of the picture", 1, 288, 10, 25 * 18 + 17, "Current Tile = $ 1D3", false},
        {"bg above the picture", 1, 10, -1, 25 * 18 + 17, "Current Tile = $ 1D3", false},
        {"fg tile 163", 2, 17, 145, 163, "Current Tile = $ 0A3", true},
        {"fg mask half, column 20", 2, 323, 5, 2, "Current Tile = $ 002", true},
        {"fg the current tile again", 2, 40, 10, 2, "Current Tile = $ 002", true},
    };
    run([&] {
        // An unsaved time on background tile 0 is stored when another tile is picked.
        tk::setScrollPos(bgTimeBar, 77);
        modified = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            const int group = s.view == 1 ? bgGroup : fgGroup;
            const int label = s.view == 1 ? bgTileLabel : fgTileLabel;
            tk::setFocus(saveBtn);
            click(inPicture(group, s.x, s.y), Qt::LeftButton);
            EXPECT_EQ(s.view == 1 ? bgTile : fgTile, s.tile);
            EXPECT_EQ(tk::getText(label), s.label);
            EXPECT_EQ(tk::getFocusControl(), s.focus ? label : saveBtn);
        }
        EXPECT_EQ(bgTileInfo[kBgTime][0], 77);
        EXPECT_EQ(tk::getScrollPos(bgTimeBar), (25 * 18 + 17) % 200);
        EXPECT_EQ(modified, 0);

        // A click on the current tile neither stores nor reloads it.
        tk::setScrollPos(fgTimeBar, 99);
        click(inPicture(fgGroup, 40, 10), Qt::LeftButton);
        EXPECT_EQ(fgTileInfo[kFgTime][2], 0);
        EXPECT_EQ(tk::getScrollPos(fgTimeBar), 99);
    });
}

TEST_F(MouseTest, RightClickSetsTheOffsetToTheTileClampedToASignedByte) {
    struct Step {
        const char* what;
        Qt::MouseButton button;
        int tile;
        int next;  // bgNext afterwards
    };
    const Step steps[] = {
        {"200 tiles on", Qt::RightButton, 200, 127},   {"pick tile 310", Qt::LeftButton, 310, 0},
        {"300 tiles back", Qt::RightButton, 10, -128}, {"5 tiles back", Qt::RightButton, 305, -5},
        {"the current tile", Qt::RightButton, 310, 0}, {"5 tiles back again", Qt::RightButton, 305, -5},
    };
    run([&] {
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            modified = 0;
            click(tileInView(bgGroup, s.tile, 0), s.button);
            EXPECT_EQ(bgNext, s.next);
            EXPECT_EQ(modified, s.button == Qt::RightButton ? 1 : 0);
        }
        EXPECT_EQ(bgTile, 310);
        // The offset reaches the plane when the tile is stored: -5 as the byte 251.
        EXPECT_EQ(bgTileInfo[kBgNext][310], 0);
        click(tileInView(bgGroup, 0, 0), Qt::LeftButton);
        EXPECT_EQ(bgTileInfo[kBgNext][310], 251);
        EXPECT_EQ(bgTileInfo[kBgNext][0], 127);
    });
}

TEST_F(MouseTest, BothButtonsSetTheOffsetAndKeepTheCurrentTile) {
    run([&] {
        const QPoint tile20 = tileInView(fgGroup, 20, 0);
        press(tile20, Qt::RightButton);
        press(tile20, Qt::LeftButton);
        EXPECT_EQ(fgTile, 0);
        EXPECT_EQ(fgNext, 20);
        moveTo(tileInView(fgGroup, 22, 0));
        EXPECT_EQ(fgTile, 0);
        EXPECT_EQ(fgNext, 22);
        release(tileInView(fgGroup, 22, 0), Qt::LeftButton);
        release(tileInView(fgGroup, 22, 0), Qt::RightButton);
        EXPECT_EQ(fgTile, 0);
        EXPECT_EQ(tk::getText(fgTileLabel), "Current Tile = $ 000");
    });
}

TEST_F(MouseTest, MouseEventsAreDroppedWhileTheAboutWindowHasTheFocus) {
    run([&] {
        tk::openWindow(aboutWin, tk::MODAL);
        vtest::settle();
        ASSERT_EQ(tk::getFocusControl(), aboutWin);
        // Sent to the group's widget itself, past Qt's modality, so the program sees them.
        QWidget* group = tk::widgetOf(bgGroup);
        const QPoint tile = tileInView(bgGroup, 40, 0);
        QCursor::setPos(tile);
        vtest::settle();
        paints = 0;
        wheel(inGroup(bgGroup, 150, 70), -2);
        QTest::mouseClick(group, Qt::LeftButton, {}, group->mapFromGlobal(tile));
        QTest::mouseClick(group, Qt::RightButton, {}, group->mapFromGlobal(tile));
        EXPECT_EQ(bgScrollY, 0);
        EXPECT_EQ(bgTile, 0);
        EXPECT_EQ(bgNext, 0);
        EXPECT_EQ(paints, 0);
        EXPECT_EQ(tk::getFocusControl(), aboutWin);

        // Once About is closed the same events work again.
        tk::widgetOf(aboutWin)->close();
        vtest::settle();
        wheel(inGroup(bgGroup, 150, 70), -2);
        EXPECT_EQ(bgScrollY, 64);
        EXPECT_GE(paints, 1);
    });
}

}  // namespace
