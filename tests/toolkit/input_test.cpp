// User input as events: scroll steps, toggles, list choices, KeyDown codes, Mouse parameters
// through a group, the focus, the pointer and the rectangle test.
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "tests/support/qt_access.h"
#include "tests/toolkit/recorder.h"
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

// A key press and release as the window system delivers them: into the window that holds
// the focus, which hands them to the focus widget.
void pressKey(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* window = focus ? focus->window() : QApplication::activeWindow();
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window->windowHandle(), key, mods);
}

// A wheel notch (or part of one) at a point of `id`, through its window.
void wheelAt(int id, QPoint p, int delta, Qt::KeyboardModifiers mods = {}) {
    QWindow* w = tk::widgetOf(id)->window()->windowHandle();
    QPointF at = tk::widgetOf(id)->mapTo(tk::widgetOf(id)->window(), QPointF(p));
    QWindowSystemInterface::handleWheelEvent(w, at, w->mapToGlobal(at), {}, {0, delta}, mods);
    QWindowSystemInterface::flushWindowSystemEvents();
}

std::vector<std::vector<int>> scrollParams() {
    std::vector<std::vector<int>> out;
    for (const Seen& s : eventsOf(tk::Scroll)) out.push_back(s.params);
    return out;
}

// Picks `entry` of the context menu that the next right click opens; "" dismisses it with Esc.
void chooseFromMenu(const QString& entry) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        if (entry.isEmpty()) {
            QTest::keyClick(menu->windowHandle(), Qt::Key_Escape);
            return;
        }
        for (QAction* action : menu->actions()) {
            if (action->text() != entry) continue;
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                              menu->actionGeometry(action).center());
            return;
        }
        ADD_FAILURE() << "no menu entry " << entry.toStdString();
        menu->close();
    });
    timer->start(5);
}

// Every way the user moves a bar, with the Scroll events it raises: the step with its Win32
// code (0 line left, 1 line right, 2 page left, 3 page right, 4 thumb position, 6 left edge,
// 7 right edge) and the position after it, then one SB_ENDSCROLL (8).
TEST(UserScroll, EveryRouteRaisesItsStepThenOneEnd) {
    int win = shownWindow();
    int bar = tk::create(tk::HSCROLL, "", win, 5, 170, 288, 20);
    tk::setScrollRange(bar, 0, 255);
    tk::attachHandler(bar, tk::Scroll, handler<1>);
    QWindow* w = handleOf(bar);
    auto clickAt = [&](int x) {
        return [=] { QTest::mouseClick(w, Qt::LeftButton, {}, inWindow(bar, {x, 10})); };
    };
    auto key = [&](Qt::Key k) {
        return [=] {
            tk::setFocus(bar);
            pressKey(k);
        };
    };
    auto wheel = [&](std::vector<int> deltas, Qt::KeyboardModifiers mods = {}) {
        return [=] {
            for (int delta : deltas) wheelAt(bar, {144, 10}, delta, mods);
        };
    };
    auto menu = [&](const char* entry) {
        return [=] {
            chooseFromMenu(entry);
            QTest::mouseClick(w, Qt::RightButton, {}, inWindow(bar, {144, 10}));
        };
    };
    struct Route {
        const char* name;
        int from;
        std::function<void()> act;
        std::vector<std::vector<int>> expected;
    } routes[] = {
        {"right arrow", 10, clickAt(283), {{11, 1, 1}, {11, 8, 1}}},
        {"left arrow", 10, clickAt(4), {{9, 0, 1}, {9, 8, 1}}},
        {"left arrow at the start", 0, clickAt(4), {{0, 0, 1}, {0, 8, 1}}},  // nothing moves, yet both come
        {"page area right of the thumb", 100, clickAt(260), {{110, 3, 1}, {110, 8, 1}}},
        {"page area left of the thumb", 100, clickAt(20), {{90, 2, 1}, {90, 8, 1}}},
        {"key Right", 10, key(Qt::Key_Right), {{11, 1, 1}, {11, 8, 1}}},
        {"key Down", 10, key(Qt::Key_Down), {{11, 1, 1}, {11, 8, 1}}},
        {"key Left", 10, key(Qt::Key_Left), {{9, 0, 1}, {9, 8, 1}}},
        {"key Up", 10, key(Qt::Key_Up), {{9, 0, 1}, {9, 8, 1}}},
        {"key Page Down", 10, key(Qt::Key_PageDown), {{20, 3, 1}, {20, 8, 1}}},
        {"key Page Up", 10, key(Qt::Key_PageUp), {{0, 2, 1}, {0, 8, 1}}},
        {"key Home", 10, key(Qt::Key_Home), {{0, 6, 1}, {0, 8, 1}}},
        {"key End", 10, key(Qt::Key_End), {{255, 7, 1}, {255, 8, 1}}},
        // A notch is one line step, as an arrow is, whatever the modifiers; parts add up.
        {"wheel towards the user", 10, wheel({-120}), {{11, 1, 1}, {11, 8, 1}}},
        {"wheel away from the user", 10, wheel({120}), {{9, 0, 1}, {9, 8, 1}}},
        {"wheel towards the user with Ctrl",
         10,
         wheel({-120}, Qt::ControlModifier),
         {{11, 1, 1}, {11, 8, 1}}},
        {"wheel away from the user with Ctrl", 10, wheel({120}, Qt::ControlModifier), {{9, 0, 1}, {9, 8, 1}}},
        {"wheel towards the user with Shift", 10, wheel({-120}, Qt::ShiftModifier), {{11, 1, 1}, {11, 8, 1}}},
        {"wheel away from the user with Shift", 10, wheel({120}, Qt::ShiftModifier), {{9, 0, 1}, {9, 8, 1}}},
        {"wheel two notches at once", 10, wheel({-240}), {{11, 1, 1}, {12, 1, 1}, {12, 8, 1}}},
        {"wheel in parts towards the user", 10, wheel({-60, -30, -30}), {{11, 1, 1}, {11, 8, 1}}},
        {"wheel in parts away from the user", 10, wheel({40, 40, 40}), {{9, 0, 1}, {9, 8, 1}}},
        {"wheel part turned back starts afresh", 10, wheel({-60, 60, 60}), {{9, 0, 1}, {9, 8, 1}}},
        {"wheel away at the start", 0, wheel({120}), {{0, 0, 1}, {0, 8, 1}}},
        {"menu Scroll here", 10, menu("Scroll here"), {{128, 4, 1}, {128, 8, 1}}},
        {"menu Left edge", 100, menu("Left edge"), {{0, 6, 1}, {0, 8, 1}}},
        {"menu Right edge", 100, menu("Right edge"), {{255, 7, 1}, {255, 8, 1}}},
        {"menu Page left", 100, menu("Page left"), {{90, 2, 1}, {90, 8, 1}}},
        {"menu Page right", 100, menu("Page right"), {{110, 3, 1}, {110, 8, 1}}},
        {"menu Scroll left", 100, menu("Scroll left"), {{99, 0, 1}, {99, 8, 1}}},
        {"menu Scroll right", 100, menu("Scroll right"), {{101, 1, 1}, {101, 8, 1}}},
        {"menu dismissed", 100, menu(""), {}},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        tk::setScrollPos(bar, r.from);
        seen().clear();
        r.act();
        EXPECT_EQ(scrollParams(), r.expected);
        EXPECT_EQ(tk::getScrollPos(bar), r.expected.empty() ? r.from : r.expected.back()[0]);
    }
}

// The window may go while the bar's menu is open (a close request meanwhile): the menu goes
// with it and nothing is raised.
TEST(UserScroll, ABarDestroyedWhileItsMenuIsOpenTakesTheMenuWithIt) {
    int win = shownWindow();
    int bar = tk::create(tk::HSCROLL, "", win, 5, 170, 288, 20);
    tk::attachHandler(bar, tk::Scroll, handler<1>);
    QWindow* w = handleOf(bar);
    const QPoint at = inWindow(bar, {144, 10});
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!qobject_cast<QMenu*>(QApplication::activePopupWidget())) return;
        closer.stop();
        delete tk::widgetOf(win);
    });
    closer.start(5);
    QTest::mousePress(w, Qt::RightButton, {}, at);
    EXPECT_EQ(tk::widgetOf(bar), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(scrollParams().empty());
}

TEST(UserScroll, ThumbDragStepsWithTheNewPositionAndEndsOnRelease) {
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
        pressKey(c.key, c.mods);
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

std::vector<std::pair<int, int>> keyDowns() {
    std::vector<std::pair<int, int>> out;
    for (const Seen& s : eventsOf(tk::KeyDown)) out.emplace_back(s.id, s.params[0]);
    return out;
}

// Whether a drop-down was open at each KeyDown, in order.
std::vector<bool> openAtKeyDown;
void notesTheDropDown(int id, int event, const std::vector<int>& params) {
    handler<1>(id, event, params);
    openAtKeyDown.push_back(QApplication::activePopupWidget() != nullptr);
}

// Opens the list's drop-down with a click, as the user does; the drop-down then has the keys.
QWindow* openDropDown(int list) {
    QTest::mouseClick(handleOf(list), Qt::LeftButton, {}, inWindow(list, {20, 10}));
    QWidget* popup = QApplication::activePopupWidget();
    return popup ? popup->windowHandle() : nullptr;
}

// The KeyDowns seen, without the modifier keys QTest presses first.
std::vector<Seen> keysPressed() {
    std::vector<Seen> out;
    for (const Seen& s : eventsOf(tk::KeyDown)) {
        if (s.params[0] < 16 || s.params[0] > 18) out.push_back(s);
    }
    return out;
}

// A list keeps the focus while its drop-down is open: every key typed into the drop-down is
// the list's KeyDown, once, raised before the list acts on it; Qt's list then closes on some.
TEST(Keys, AKeyInAnOpenListIsTheListsKeyDownOnceThenTheLists) {
    int win = shownWindow();
    int list = tk::create(tk::DROPDOWNLIST, "", win, 47, 50, 200, 300);
    for (const char* text : {"one", "two", "three"}) tk::addItem(list, text);
    tk::setIndex(list, 1);
    tk::attachHandler(tk::ScreenWide, tk::KeyDown, notesTheDropDown);
    tk::attachHandler(list, tk::Change, handler<2>);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::vector<int> params;
        bool staysOpen;
    } cases[] = {
        {Qt::Key_F1, {}, {112, 0}, true},
        {Qt::Key_F4, {}, {115, 0}, false},
        {Qt::Key_F5, {}, {116, 0}, true},
        {Qt::Key_F9, {}, {120, 0}, true},
        {Qt::Key_F12, Qt::ControlModifier, {123, 2}, true},
        {Qt::Key_Escape, {}, {27, 0}, false},
        {Qt::Key_Return, {}, {13, 0}, false},
        {Qt::Key_Down, Qt::AltModifier, {40, 4}, false},
        {Qt::Key_A, {}, {65, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.mods).toString().toStdString());
        tk::setFocus(list);
        QWindow* dropDown = openDropDown(list);
        ASSERT_NE(dropDown, nullptr);
        seen().clear();
        openAtKeyDown.clear();
        QTest::keyClick(dropDown, c.key, c.mods);
        const std::vector<Seen> keys = keysPressed();
        EXPECT_EQ(keys.size(), 1u);
        if (!keys.empty()) {
            EXPECT_EQ(keys[0].id, list);
            EXPECT_EQ(keys[0].params, c.params);
            EXPECT_TRUE(openAtKeyDown.back());
        }
        EXPECT_EQ(QApplication::activePopupWidget() != nullptr, c.staysOpen);
        if (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
    }
    // An arrow moves in the open list, Return takes the item.
    seen().clear();
    QWindow* dropDown = openDropDown(list);
    ASSERT_NE(dropDown, nullptr);
    QTest::keyClick(dropDown, Qt::Key_Down);
    QTest::keyClick(dropDown, Qt::Key_Return);
    EXPECT_EQ(keyDowns(), (std::vector<std::pair<int, int>>{{list, 40}, {list, 13}}));
    EXPECT_EQ(tk::getIndex(list), 2);
    EXPECT_EQ(eventsOf(tk::Change).size(), 1u);
}

// A menu keeps its keys: none is a KeyDown while it is open, and Esc closes it.
TEST(Keys, AMenuKeepsItsKeys) {
    int win = shownWindow();
    int bar = tk::create(tk::HSCROLL, "", win, 5, 170, 288, 20);
    tk::attachHandler(tk::ScreenWide, tk::KeyDown, handler<1>);
    tk::attachHandler(bar, tk::Scroll, handler<2>);
    tk::setFocus(bar);
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        typist.stop();
        for (Qt::Key key : {Qt::Key_F9, Qt::Key_F1, Qt::Key_Down, Qt::Key_Escape})
            QTest::keyClick(menu->windowHandle(), key);
    });
    typist.start(5);
    QTest::mouseClick(handleOf(bar), Qt::RightButton, {}, inWindow(bar, {144, 10}));
    EXPECT_FALSE(typist.isActive());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(eventsOf(tk::KeyDown).empty());
    EXPECT_TRUE(eventsOf(tk::Scroll).empty());
}

// What F9 opens in the test below, and how often it did.
std::function<void()> openOnF9;
int openedOnF9 = 0;
void opensOnF9(int id, int event, const std::vector<int>& params) {
    handler<1>(id, event, params);
    if (params[0] == 120 && openOnF9) {
        ++openedOnF9;
        openOnF9();
    }
}

// A handler opens a dialog from KeyDown and the user answers it with a key; Qt then passes
// the first key on from the label to its group and its window, or gives it to the open list.
// Each press is one KeyDown: the first one at the label or the list; the answer is the
// dialog's own (the list, closed by the dialog, does not take it), or the About window's.
TEST(Keys, APressAnsweredInADialogRaisesOneKeyDownEach) {
    int win = shownWindow();
    int group = tk::create(tk::GROUP, "View", win, 95, 5, 300, 400);
    int label = tk::create(tk::CTEXT, "Tile", group, 10, 20, 280, 30);
    int list = tk::create(tk::DROPDOWNLIST, "", win, 400, 10, 150, 300);
    for (const char* text : {"one", "two", "three"}) tk::addItem(list, text);
    tk::attachHandler(list, tk::Change, handler<2>);
    int about = tk::create(tk::WINDOW, "About", win, tk::CENTER, tk::CENTER, 400, 190, {tk::WS_SYSMENU});
    tk::attachHandler(tk::ScreenWide, tk::KeyDown, opensOnF9);
    // Where F9 is typed: the window that has the label's focus, or the list's drop-down.
    const std::pair<int, std::function<QWindow*()>> places[] = {
        {label,
         [label] {
             tk::setFocus(label);
             return handleOf(label);
         }},
        {list,
         [list] {
             tk::setFocus(list);
             return openDropDown(list);
         }},
    };
    const std::pair<const char*, std::function<void()>> dialogs[] = {
        {"message box", [] { tk::showMessageBox("+0 tiles", "Clipboard #1", 0x40); }},
        {"file dialog",
         [win] {
             tk::askOpenFileName(win, "", {"All files", "*.*"});
         }},
        {"About window", [about] { tk::openWindow(about, tk::MODAL); }},
    };
    const std::pair<Qt::Key, int> answers[] = {
        {Qt::Key_Return, 13}, {Qt::Key_Escape, 27}, {Qt::Key_Space, 32}};
    for (const auto& [place, typeInto] : places) {
        for (const auto& [name, open] : dialogs) {
            for (const auto& [key, vk] : answers) {
                SCOPED_TRACE(std::string(name) + " answered with " + std::to_string(vk) +
                             (place == list ? ", from the open list" : ""));
                const bool ours = std::string(name) == "About window";
                tk::setIndex(list, 1);
                QWindow* window = typeInto();
                ASSERT_NE(window, nullptr);
                seen().clear();
                openedOnF9 = 0;
                openOnF9 = open;
                // Answers every dialog that comes (a wrong program shows more than one). A file
                // dialog keeps a typed blank; Esc then closes it, as the user would.
                QTimer answerer;
                QObject::connect(&answerer, &QTimer::timeout, [key = key] {
                    QWidget* dialog = QApplication::activeModalWidget();
                    if (!dialog || !dialog->isActiveWindow()) return;
                    QTest::keyClick(dialog->windowHandle(), key);
                    if (dialog->isVisible()) QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
                });
                if (!ours) answerer.start(5);
                QTest::keyClick(window, Qt::Key_F9);
                if (ours) {
                    ASSERT_EQ(tk::getFocusControl(), about);
                    pressKey(key);
                    tk::widgetOf(about)->close();
                }
                openOnF9 = nullptr;
                EXPECT_EQ(openedOnF9, 1);
                std::vector<std::pair<int, int>> expected = {{place, 120}};
                if (ours) expected.emplace_back(about, vk);
                EXPECT_EQ(keyDowns(), expected);
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                EXPECT_TRUE(eventsOf(tk::Change).empty());
                EXPECT_EQ(tk::getIndex(list), 1);
            }
        }
    }
}

// No memory of an earlier key may take a later one for a key Qt passes on: the child takes
// (or passes on) a key, the focus moves to its window, and the same key again is the window's.
// (A group gives the focus on to a child of its own.)
TEST(Keys, TheSameKeyAgainAfterTheFocusMovedToTheParentIsTheParents) {
    int win = shownWindow();
    int group = tk::create(tk::GROUP, "View", win, 95, 5, 300, 400);
    int bar = tk::create(tk::HSCROLL, "", win, 5, 170, 80, 20);
    int button = tk::create(tk::PUSHBUTTON, "Save", win, 5, 200, 60, 30);
    int label = tk::create(tk::CTEXT, "Tile", win, 5, 240, 80, 30);
    int inGroup = tk::create(tk::CTEXT, "Tile", group, 10, 20, 280, 30);
    tk::attachHandler(tk::ScreenWide, tk::KeyDown, handler<1>);
    struct Case {
        const char* name;
        int child, parent;
        Qt::Key key;
        int vk;
    } cases[] = {
        {"a bar takes Right", bar, win, Qt::Key_Right, 39},
        {"a button takes Space", button, win, Qt::Key_Space, 32},
        {"a label passes F2 on", label, win, Qt::Key_F2, 113},
        {"a label in a group passes F2 on", inGroup, win, Qt::Key_F2, 113},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen().clear();
        tk::setFocus(c.child);
        pressKey(c.key);
        tk::setFocus(c.parent);
        ASSERT_EQ(tk::getFocusControl(), c.parent);
        pressKey(c.key);
        EXPECT_EQ(keyDowns(), (std::vector<std::pair<int, int>>{{c.child, c.vk}, {c.parent, c.vk}}));
    }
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

// A wheel over a control that has no use for it goes on to the window beneath, in the
// window's client coordinates; a list and a scroll bar keep it.
TEST(Mouse, TheWheelOverAControlWithoutUseForItReachesTheWindow) {
    int win = shownWindow();
    int group = tk::create(tk::GROUP, "View", win, 300, 5, 300, 400);
    tk::attachHandler(win, tk::Mouse, handler<1>);
    struct Case {
        const char* name;
        int control;
        bool reachesWindow;
    } cases[] = {
        {"centred label", tk::create(tk::CTEXT, "Tile", win, 10, 10, 80, 20), true},
        {"left label", tk::create(tk::LTEXT, "Time", win, 10, 40, 80, 20), true},
        {"right label", tk::create(tk::RTEXT, "About", win, 10, 70, 80, 20), true},
        {"push button", tk::create(tk::PUSHBUTTON, "Save", win, 10, 100, 60, 30), true},
        {"toggle button", tk::create(tk::TOGGLEBUTTON, "FRONT", win, 10, 140, 50, 30), true},
        {"group box", group, true},
        {"label in a group", tk::create(tk::CTEXT, "Tile", group, 10, 20, 280, 30), true},
        {"toggle in a group", tk::create(tk::TOGGLEBUTTON, "", group, 47, 88, 20, 64), true},
        {"drop-down list", tk::create(tk::DROPDOWNLIST, "", win, 10, 180, 100, 200), false},
        {"scroll bar", tk::create(tk::HSCROLL, "", win, 10, 220, 200, 20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen().clear();
        const QPoint at(5, 6);
        wheelAt(c.control, at, -240);
        const QPoint p = inWindow(c.control, at);
        std::vector<std::vector<int>> expected;
        if (c.reachesWindow) expected.push_back({522, p.x(), p.y(), 0, -2});
        std::vector<std::vector<int>> got;
        for (const Seen& s : eventsOf(tk::Mouse)) {
            if (s.params[0] == 522) got.push_back(s.params);
        }
        EXPECT_EQ(got, expected);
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

// A pointer event's handlers see the pointer where the event says, wherever the window system's
// pointer is by then; outside such an event, and after a nested one returned, the pointer itself.
struct PointerReads {
    int group = 0;
    QWidget* nestedTarget = nullptr;  // receives one nested move at nestedAt, once
    QPoint nestedAt;
    std::vector<tk::Point> screen, relative;

    static PointerReads& now() {
        static PointerReads reads;
        return reads;
    }
    void read() {
        screen.push_back(tk::getCursorScreenPos());
        relative.push_back(tk::getPointerRelPos(group));
    }
    static void onMouse(int, int, const std::vector<int>&) {
        PointerReads& r = now();
        r.read();
        if (QWidget* target = std::exchange(r.nestedTarget, nullptr)) {
            QMouseEvent move(QEvent::MouseMove, QPointF(r.nestedAt), QPointF(target->mapToGlobal(r.nestedAt)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
            r.read();
        }
    }
};

TEST(Pointer, HandlersOfAPointerEventSeeTheEventsPoint) {
    int win = shownWindow();
    int group = tk::create(tk::GROUP, "View", win, 95, 5, 300, 400);
    tk::attachHandler(win, tk::Mouse, PointerReads::onMouse);
    PointerReads& reads = PointerReads::now();
    reads.group = group;
    const tk::Point origin = tk::clientOrigin(group);
    const QPoint cursor(origin.x + 250, origin.y + 300);
    QCursor::setPos(cursor);
    QApplication::processEvents();  // the platform's own move there, before the cases
    const tk::Point real{cursor.x(), cursor.y()};
    QWidget* groupWidget = tk::widgetOf(group);
    QWindow* w = handleOf(win);
    const QPoint p = inWindow(group, {40, 60});

    struct Case {
        const char* name;
        std::function<void()> send;
        tk::Point at;  // in the group
    } cases[] = {
        {"move", [&] { QTest::mouseMove(w, p); }, {40, 60}},
        {"press", [&] { QTest::mousePress(w, Qt::LeftButton, {}, p + QPoint(3, 0)); }, {43, 60}},
        {"release", [&] { QTest::mouseRelease(w, Qt::LeftButton, {}, p + QPoint(3, 0)); }, {43, 60}},
        {"wheel",
         [&] {
             QWheelEvent e(QPointF(20, 30), groupWidget->mapToGlobal(QPointF(20, 30)), QPoint(),
                           QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
             QApplication::sendEvent(groupWidget, &e);
         },
         {20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reads.screen.clear();
        reads.relative.clear();
        c.send();
        ASSERT_FALSE(reads.relative.empty());
        for (const tk::Point& r : reads.relative) EXPECT_EQ(r, c.at);
        for (const tk::Point& s : reads.screen)
            EXPECT_EQ(s, (tk::Point{origin.x + c.at.x, origin.y + c.at.y}));
        ASSERT_EQ(QCursor::pos(), cursor);  // the events never moved the pointer itself
        EXPECT_EQ(tk::getCursorScreenPos(), real);
    }

    // A nested pointer event sees its own point; the outer handler, once it has returned, the
    // pointer itself, and so does everyone after.
    reads.screen.clear();
    reads.relative.clear();
    reads.nestedTarget = groupWidget;
    reads.nestedAt = QPoint(70, 80);
    QTest::mouseMove(w, p + QPoint(0, 5));
    EXPECT_EQ(reads.relative, (std::vector<tk::Point>{{40, 65}, {70, 80}, {250, 300}}));
    EXPECT_EQ(tk::getCursorScreenPos(), real);
    EXPECT_EQ(tk::getPointerRelPos(group), (tk::Point{250, 300}));
}

}  // namespace
