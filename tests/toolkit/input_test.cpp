// User input as events: scroll steps, toggles, list choices, KeyDown codes, Mouse parameters
// through a group, the focus, the pointer and the rectangle test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

#include "recorder.h"
#include "toolkit/qt_access.h"
#include "toolkit/toolkit.h"

using namespace tktest;

namespace {

// A shown, active main window.
int shownWindow() {
    int win = makeWindow(606, 425);
    tk::openWindow(win, 0);
    return win;
}

QWindow* handleOf(int id) {
    return tk::widgetOf(id)->window()->windowHandle();
}
QPoint inWindow(int id, QPoint p) {
    return tk::widgetOf(id)->mapTo(tk::widgetOf(id)->window(), p);
}

std::vector<std::vector<int>> scrollParams() {
    std::vector<std::vector<int>> out;
    for (const Seen& s : eventsOf(tk::Scroll)) out.push_back(s.params);
    return out;
}

TEST(UserScroll, ArrowsAndPageAreasStepThenEnd) {
    int win = shownWindow();
    int bar = tk::create(tk::HSCROLL, "", win, 5, 170, 288, 20);
    tk::setScrollRange(bar, 0, 255);
    tk::attachHandler(bar, tk::Scroll, handler<1>);
    QWindow* w = handleOf(bar);
    QPoint left = inWindow(bar, {4, 10}), right = inWindow(bar, {283, 10}), page = inWindow(bar, {200, 10});
    struct Case {
        QPoint at;
        std::vector<std::vector<int>> expected;
    } cases[] = {
        {right, {{1, 1, 1}, {1, 8, 1}}},
        {left, {{0, 0, 1}, {0, 8, 1}}},
        {left, {{0, 0, 1}, {0, 8, 1}}},  // at the start: nothing moves, the end still comes
        {page, {{10, 3, 1}, {10, 8, 1}}},
    };
    for (const Case& c : cases) {
        seen().clear();
        QTest::mouseClick(w, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(scrollParams(), c.expected) << c.at.x();
        EXPECT_EQ(tk::getScrollPos(bar), c.expected.back()[0]);
    }
}

TEST(UserScroll, ThumbDragStepsWithTheNewPositionAndKeysEndOnRelease) {
    int win = shownWindow();
    int bar = tk::create(tk::HSCROLL, "", win, 5, 170, 288, 20);
    tk::setScrollRange(bar, 0, 255);
    tk::attachHandler(bar, tk::Scroll, handler<1>);
    auto* sb = qobject_cast<QScrollBar*>(tk::widgetOf(bar));
    QWindow* w = handleOf(bar);
    QPoint thumb = inWindow(bar, {20, 10});
    QTest::mousePress(w, Qt::LeftButton, {}, thumb);
    QTest::mouseMove(w, thumb + QPoint(30, 0));
    QTest::mouseMove(w, thumb + QPoint(60, 0));
    QTest::mouseRelease(w, Qt::LeftButton, {}, thumb + QPoint(60, 0));
    auto params = scrollParams();
    ASSERT_GE(params.size(), 3u);
    EXPECT_EQ(params[0][1], 5);
    EXPECT_GT(params[0][0], 0);
    EXPECT_GT(params[params.size() - 2][0], params[0][0]);
    EXPECT_EQ(params.back(), (std::vector<int>{sb->value(), 8, 1}));

    seen().clear();
    tk::setFocus(bar);
    int before = tk::getScrollPos(bar);
    QTest::keyClick(sb, Qt::Key_Right);
    EXPECT_EQ(scrollParams(), (std::vector<std::vector<int>>{{before + 1, 1, 1}, {before + 1, 8, 1}}));
}

TEST(Toggles, PressTakesTheFocusReleaseToggles) {
    int win = shownWindow();
    int other = tk::create(tk::PUSHBUTTON, "Save", win, 200, 10, 60, 30);
    int toggle = tk::create(tk::TOGGLEBUTTON, "", win, 47, 88, 20, 64);
    tk::attachHandler(toggle, tk::GotFocus, handler<1>);
    tk::attachHandler(toggle, tk::Click, handler<2>);
    tk::setFocus(other);
    QWindow* w = handleOf(toggle);
    QPoint at = inWindow(toggle, {10, 30});
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    EXPECT_EQ(tk::getFocusControl(), toggle);
    ASSERT_EQ(eventsOf(tk::GotFocus).size(), 1u);
    EXPECT_EQ(eventsOf(tk::GotFocus)[0].id, toggle);
    EXPECT_EQ(tk::isChecked(toggle), 0);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    EXPECT_EQ(tk::isChecked(toggle), 1);
    QTest::mouseClick(w, Qt::LeftButton, {}, at, 50);
    EXPECT_EQ(tk::isChecked(toggle), 0);
    EXPECT_EQ(eventsOf(tk::GotFocus).size(), 1u);  // it had the focus already
    EXPECT_EQ(eventsOf(tk::Click).size(), 2u);
}

TEST(Lists, OnlyAUsersChoiceRaisesChange) {
    int win = shownWindow();
    int list = tk::create(tk::DROPDOWNLIST, "", win, 47, 50, 200, 1000);
    for (const char* text : {"one", "two", "three"}) tk::addItem(list, text);
    tk::attachHandler(list, tk::Change, handler<1>);
    tk::setIndex(list, 1);
    EXPECT_TRUE(eventsOf(tk::Change).empty());
    tk::setFocus(list);
    QTest::keyClick(tk::widgetOf(list), Qt::Key_Down);
    EXPECT_EQ(tk::getIndex(list), 2);
    ASSERT_EQ(eventsOf(tk::Change).size(), 1u);
    EXPECT_EQ(eventsOf(tk::Change)[0].id, list);
}

TEST(Keys, EveryKeyReachesKeyDownOnceWithItsVirtualKeyCode) {
    int win = shownWindow();
    int button = tk::create(tk::PUSHBUTTON, "Save", win, 10, 10, 60, 30);
    int list = tk::create(tk::DROPDOWNLIST, "", win, 10, 50, 200, 300);
    tk::addItem(list, "a");
    int toggle = tk::create(tk::TOGGLEBUTTON, "FRONT", win, 10, 90, 50, 30);
    int label = tk::create(tk::CTEXT, "Tile", win, 10, 130, 100, 20);
    tk::attachHandler(tk::ScreenWide, tk::KeyDown, handler<1>);
    tk::attachHandler(button, tk::Click, handler<2>);
    struct Case {
        int focus;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::vector<int> expected;
    } cases[] = {
        {button, Qt::Key_F10, {}, {121, 0}},
        {button, Qt::Key_Return, {}, {13, 0}},
        {button, Qt::Key_Escape, {}, {27, 0}},
        {list, Qt::Key_Escape, {}, {27, 0}},
        {list, Qt::Key_F5, Qt::ControlModifier, {116, 2}},
        {toggle, Qt::Key_A, Qt::ShiftModifier, {65, 1}},
        {toggle, Qt::Key_Left, Qt::AltModifier, {37, 4}},
        {label, Qt::Key_7, {}, {55, 0}},
        {label, Qt::Key_F1, {}, {112, 0}},
        {label, Qt::Key_F12, {}, {123, 0}},
        {win, Qt::Key_Down, {}, {40, 0}},
        {win, Qt::Key_Enter, Qt::KeypadModifier, {13, 0}},
    };
    for (const Case& c : cases) {
        seen().clear();
        tk::setFocus(c.focus);
        ASSERT_EQ(tk::getFocusControl(), c.focus);
        QTest::keyClick(QApplication::focusWidget(), c.key, c.mods);
        std::vector<Seen> keys;
        for (const Seen& s : eventsOf(tk::KeyDown)) {
            if (s.params[0] < 16 || s.params[0] > 18) keys.push_back(s);  // QTest presses modifiers first
        }
        ASSERT_EQ(keys.size(), 1u) << "key " << c.key << " on " << c.focus;
        EXPECT_EQ(keys[0].id, c.focus);
        EXPECT_EQ(keys[0].params, c.expected) << "key " << c.key;
    }
    EXPECT_TRUE(eventsOf(tk::Click).empty());  // Enter is no default-button press
}

TEST(Mouse, ThroughAGroupInTheWindowsClientCoordinates) {
    int win = shownWindow();
    int group = tk::create(tk::GROUP, "View", win, 95, 5, 300, 400);
    int label = tk::create(tk::CTEXT, "Tile", group, 10, 20, 280, 30);
    tk::attachHandler(win, tk::Mouse, handler<1>);
    QWindow* w = handleOf(win);
    QPoint p(95 + 50, 5 + 250);
    QTest::mouseMove(w, p);
    QTest::mousePress(w, Qt::LeftButton, Qt::ShiftModifier, p);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::ShiftModifier, p);
    QTest::mousePress(w, Qt::RightButton, Qt::ControlModifier, p + QPoint(1, 2));
    QTest::mouseRelease(w, Qt::RightButton, {}, p + QPoint(1, 2));
    QTest::mouseMove(w, inWindow(label, {5, 5}));  // a control's own input
    QTest::mouseMove(w, QPoint(30, 300));          // the window's own client area
    std::vector<std::vector<int>> expected = {
        {512, p.x(), p.y(), 0, 0},
        {513, p.x(), p.y(), 1 | 16, 0},
        {514, p.x(), p.y(), 1, 0},
        {512, p.x() + 1, p.y() + 2, 2, 0},  // QTest moves there first
        {516, p.x() + 1, p.y() + 2, 2 | 32, 0},
        {517, p.x() + 1, p.y() + 2, 0, 0},
        {512, 30, 300, 0, 0},
    };
    std::vector<std::vector<int>> got;
    for (const Seen& s : eventsOf(tk::Mouse)) {
        EXPECT_EQ(s.id, win);
        got.push_back(s.params);
    }
    EXPECT_EQ(got, expected);

    seen().clear();
    QTest::mouseDClick(w, Qt::LeftButton, {}, p);
    std::vector<int> messages;
    for (const Seen& s : eventsOf(tk::Mouse)) messages.push_back(s.params[0]);
    EXPECT_NE(std::find(messages.begin(), messages.end(), 515), messages.end());
    EXPECT_EQ(messages.back(), 514);

    struct Wheel {
        int delta;
        Qt::KeyboardModifiers mods;
        int notches, mask;
    } wheels[] = {{120, {}, 1, 0},
                  {-240, {}, -2, 0},
                  {-60, {}, 0, 0},
                  {-60, {}, -1, 0},
                  {60, Qt::ControlModifier, 0, 2},
                  {-30, {}, 0, 0},
                  {60, {}, 0, 0},
                  {60, {}, 1, 0}};
    for (const Wheel& c : wheels) {
        seen().clear();
        QPoint at(40, 200);
        QWheelEvent e(at, tk::widgetOf(group)->mapToGlobal(at), QPoint(), QPoint(0, c.delta), Qt::NoButton,
                      c.mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tk::widgetOf(group), &e);
        ASSERT_EQ(eventsOf(tk::Mouse).size(), 1u);
        EXPECT_EQ(eventsOf(tk::Mouse)[0].params,
                  (std::vector<int>{522, 95 + 40, 5 + 200, c.mask, c.notches}));
    }
}

TEST(Focus, LabelsTakeTheFocusAndNoWindowMeansZero) {
    int win = makeWindow();
    int label = tk::create(tk::CTEXT, "Tile", win, 10, 130, 100, 20);
    EXPECT_EQ(tk::getFocusControl(), 0);
    tk::openWindow(win, 0);
    tk::setFocus(label);
    EXPECT_EQ(tk::getFocusControl(), label);
    tk::setFocus(win);
    EXPECT_EQ(tk::getFocusControl(), win);
    tk::widgetOf(win)->hide();
    EXPECT_EQ(tk::getFocusControl(), 0);
}

TEST(Pointer, PositionsAreReadAnewAndTheLastColumnAndRowAreOutside) {
    int win = shownWindow();
    int group = tk::create(tk::GROUP, "View", win, 95, 5, 300, 400);
    tk::Point origin = tk::clientOrigin(group);
    QPoint global = tk::widgetOf(group)->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ((tk::Point{global.x(), global.y()}), origin);
    QCursor::setPos(origin.x + 7, origin.y + 9);
    EXPECT_EQ((tk::getCursorScreenPos()), (tk::Point{origin.x + 7, origin.y + 9}));
    EXPECT_EQ((tk::getPointerRelPos(group)), (tk::Point{7, 9}));
    QCursor::setPos(origin.x - 3, origin.y + 400);
    EXPECT_EQ((tk::getPointerRelPos(group)), (tk::Point{-3, 400}));
    struct Case {
        int dx, dy, inside;
    } cases[] = {{0, 0, 1}, {298, 398, 1}, {299, 10, 0}, {10, 399, 0}, {-1, 10, 0}, {10, -1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(tk::isScreenPointInControl(group, origin.x + c.dx, origin.y + c.dy), c.inside)
            << c.dx << "," << c.dy;
    }
}

}  // namespace
