// Creating controls: geometry, captions, tooltips, window frames; list, toggle, label and
// scroll-bar operations.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "tests/support/qt_access.h"
#include "tests/toolkit/recorder.h"
#include "toolkit/toolkit.h"

namespace {

int mainWindow() {
    // The 606 x 425 given here is the framed size; the test below expects a 600 x 400 widget. Only
    // the system menu and minimise box are asked for.
    return tk::create(tk::WINDOW, "Main", 0, tk::CENTER, tk::CENTER, 606, 425,
                      {tk::WS_SYSMENU, tk::WS_MINIMIZEBOX});
}

// The Save control's caption and tooltip come from a two-string pair. Negative width and height on
// the label count back from the parent's far edges: 300 - 130 - 10 = 160 wide and 400 - 10 - 20 =
// 370 high. getRect reports left, top, right, bottom, so the 60 x 30 button at 10,40 reads as 10,
// 40, 70, 70. Window ids are expected to be 2 or more.
TEST(Create, ControlsSitWhereTheyAreToldWithTextAndTooltip) {
    int win = mainWindow();
    int group = tk::create(tk::GROUP, "Tiles", win, 5, 5, 300, 400);
    int button = tk::create(tk::PUSHBUTTON, {"Save", "Save the file"}, group, 10, 40, 60, 30);
    int label = tk::create(tk::RTEXT, "", group, 130, 10, -10, -20);
    EXPECT_GE(win, 2);
    EXPECT_NE(button, group);
    QWidget* b = tk::widgetOf(button);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->geometry(), QRect(10, 40, 60, 30));
    EXPECT_EQ(b->parentWidget(), tk::widgetOf(group));
    EXPECT_EQ(tk::getText(button), "Save");
    EXPECT_EQ(b->toolTip(), "Save the file");
    EXPECT_EQ(tk::widgetOf(label)->geometry(), QRect(130, 10, 300 - 130 - 10, 400 - 10 - 20));
    EXPECT_EQ((tk::getRect(button)), (tk::Rect{10, 40, 70, 70}));
    EXPECT_EQ(tk::findParent(button), group);
    EXPECT_EQ(tk::findParent(group), win);
    EXPECT_EQ(tk::idOf(b), button);
}

// The window starts hidden and cannot be resized, since its minimum size equals its maximum.
// getCtlSize reports the framed 606 x 425 while the widget holds 600 x 400. CENTER places the
// frame in the middle of the available screen area: on a 1920-wide screen, left = (1920 - 606) / 2
// = 657.
TEST(Create, WindowIsHiddenFixedAndFramed) {
    int win = mainWindow();
    QWidget* w = tk::widgetOf(win);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(600, 400));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ((tk::getCtlSize(win)), (tk::Size{606, 425}));
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    tk::Rect r = tk::getRect(win);
    EXPECT_EQ(r.left, screen.left() + (screen.width() - 606) / 2);
    EXPECT_EQ(r.right - r.left, 606);
}

}  // namespace

namespace {

using namespace tktest;

// Item indices count from 1, and index 0 means no selection. getItem with 0 returns the selected
// text, or "" when nothing is selected. Items keep the order they were added in, empty strings
// included, and an index past the end reads as "". Nothing the program does here may raise the
// Change handler.
TEST(Lists, KeepOrderCountFromOneAndRaiseNothingFromTheProgram) {
    int win = mainWindow();
    int list = tk::create(tk::DROPDOWNLIST, "", win, 47, 50, 200, 1000);
    tk::attachHandler(list, tk::Change, handler<1>);
    auto* combo = qobject_cast<QComboBox*>(tk::widgetOf(list));
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_LT(combo->height(), 100);  // closed; the 1000 includes the open list
    EXPECT_EQ(tk::getIndex(list), 0);
    EXPECT_EQ(tk::getItem(list, 0), "");
    for (const char* text : {"Zeta", "", "Alpha"}) tk::addItem(list, text);
    EXPECT_EQ(tk::getCount(list), 3);
    EXPECT_EQ(tk::getIndex(list), 0);  // adding selects nothing
    EXPECT_EQ(tk::getItem(list, 1), "Zeta");
    EXPECT_EQ(tk::getItem(list, 2), "");
    EXPECT_EQ(tk::getItem(list, 3), "Alpha");
    EXPECT_EQ(tk::getItem(list, 4), "");
    tk::setIndex(list, 3);
    EXPECT_EQ(tk::getIndex(list), 3);
    EXPECT_EQ(tk::getItem(list, 0), "Alpha");
    tk::setIndex(list, 0);
    EXPECT_EQ(tk::getIndex(list), 0);
    EXPECT_TRUE(seen().empty());
}

// Any non-zero value checks the toggle and isChecked normalises it to 1. Neither setting it nor
// clearing it raises Click or GotFocus.
TEST(Toggles, SetCheckTakesAnyNonZeroAndRaisesNothing) {
    int win = mainWindow();
    int toggle = tk::create(tk::TOGGLEBUTTON, {"FRONT", "In front?"}, win, 10, 10, 50, 30);
    tk::attachHandler(toggle, tk::Click, handler<1>);
    tk::attachHandler(toggle, tk::GotFocus, handler<2>);
    EXPECT_EQ(tk::isChecked(toggle), 0);
    tk::setCheck(toggle, 128);
    EXPECT_EQ(tk::isChecked(toggle), 1);
    tk::setCheck(toggle, 0);
    EXPECT_EQ(tk::isChecked(toggle), 0);
    EXPECT_TRUE(seen().empty());
}

// setScrollRange raises nothing. Each setScrollPos clamps into the range, -3 to 0 and 999 to 255,
// and raises Scroll exactly once, even when the position does not change, as with the second 12.
// The event carries the clamped position followed by -1 and 1.
TEST(ScrollBars, SetScrollPosClampsAndAlwaysRaisesScroll) {
    int win = mainWindow();
    int bar = tk::create(tk::HSCROLL, "", win, 5, 170, 288, 20);
    tk::attachHandler(bar, tk::Scroll, handler<1>);
    tk::setScrollRange(bar, 0, 255);
    EXPECT_TRUE(seen().empty());
    struct Case {
        int given, expected;
    } cases[] = {{12, 12}, {12, 12}, {-3, 0}, {999, 255}, {255, 255}};
    for (const Case& c : cases) {
        seen().clear();
        tk::setScrollPos(bar, c.given);
        EXPECT_EQ(tk::getScrollPos(bar), c.expected);
        ASSERT_EQ(seen().size(), 1u) << c.given;
        EXPECT_EQ(seen()[0].params, (std::vector<int>{c.expected, -1, 1}));
    }
}

// CTEXT, LTEXT and RTEXT map to centred, left and right alignment, always combined with top
// alignment and word wrap.
TEST(Texts, LabelsAlignAndSetTextRaisesNothing) {
    int win = mainWindow();
    int labels[] = {tk::create(tk::CTEXT, "c", win, 0, 0, 50, 20),
                    tk::create(tk::LTEXT, "l", win, 0, 20, 50, 20),
                    tk::create(tk::RTEXT, "r", win, 0, 40, 50, 20)};
    Qt::Alignment expected[] = {Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignRight};
    for (int i = 0; i < 3; ++i) {
        auto* l = qobject_cast<QLabel*>(tk::widgetOf(labels[i]));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->alignment(), expected[i] | Qt::AlignTop);
        EXPECT_TRUE(l->wordWrap());
        tk::attachHandler(labels[i], tk::Change, handler<1>);
    }
    // The text must come back byte for byte, including the non-ASCII UTF-8 bytes. Because the
    // label is plain text, the markup is kept as literal characters rather than rendered.
    tk::setText(labels[0], "Current Tile = $ 01A \xC2\xBB <b>x</b>");
    EXPECT_EQ(tk::getText(labels[0]), "Current Tile = $ 01A \xC2\xBB <b>x</b>");
    EXPECT_EQ(qobject_cast<QLabel*>(tk::widgetOf(labels[0]))->textFormat(), Qt::PlainText);
    // On a window, setText sets the title bar instead of a caption.
    tk::setText(win, "Title");
    EXPECT_EQ(tk::widgetOf(win)->windowTitle(), "Title");
    EXPECT_TRUE(seen().empty());
}

// Family names pass through fontconfig, so the expected faces are the substitutes installed on the
// test system. Flag 4 alone gives underline, and 1 | 2 | 8 gives bold, italic and strike-out
// without underline.
TEST(Fonts, FaceThroughFontconfigPointsAndAttributeFlags) {
    int win = mainWindow();
    int label = tk::create(tk::CTEXT, "x", win, 0, 0, 50, 20);
    tk::setFont(label, "times new roman", 14, 4);
    QFont f = tk::widgetOf(label)->font();
    EXPECT_EQ(QFontInfo(f).family(), "Liberation Serif");
    EXPECT_EQ(f.pointSize(), 14);
    EXPECT_TRUE(f.underline());
    EXPECT_FALSE(f.bold() || f.italic() || f.strikeOut());
    tk::setFont(label, "courier new", 50, 1 | 2 | 8);
    f = tk::widgetOf(label)->font();
    EXPECT_EQ(QFontInfo(f).family(), "Liberation Mono");
    EXPECT_TRUE(f.bold() && f.italic() && f.strikeOut());
    EXPECT_FALSE(f.underline());
}

// Odd calls: unknown ids, the screen-wide id, pictures and controls of the wrong type are
// left alone, read as empty and raise nothing.
TEST(Operations, UnknownIdsAndTheWrongControlTypeDoNothing) {
    int win = mainWindow();
    int label = tk::create(tk::CTEXT, "x", win, 0, 0, 50, 20);
    // The picture is made with parent 0, and the label serves as a real control of the wrong type
    // for the list, toggle and scroll calls.
    int picture = tk::create(tk::PIXMAP, "", 0, 0, 0, 8, 8);
    // Handlers on the screen-wide id must stay silent through every call in the loop, which the
    // final check on seen() confirms.
    for (tk::Event e : {tk::Open, tk::Scroll, tk::Paint}) tk::attachHandler(tk::ScreenWide, e, handler<1>);
    for (int id : {0, tk::ScreenWide, 999999, picture, label}) {
        SCOPED_TRACE(id);
        tk::addItem(id, "a");
        tk::setIndex(id, 1);
        tk::setCheck(id, 1);
        tk::setScrollRange(id, 0, 10);
        tk::setScrollPos(id, 5);
        EXPECT_EQ(tk::getCount(id), 0);
        EXPECT_EQ(tk::getItem(id, 0), "");
        EXPECT_EQ(tk::getIndex(id), 0);
        EXPECT_EQ(tk::isChecked(id), 0);
        EXPECT_EQ(tk::getScrollPos(id), 0);
        tk::blitWhole(id, 0, 0, label);
        tk::blitScaled(label, 0, 0, 4, 4, id, 0, 0, 1, 1);
        tk::drawShapeList(label, {tk::ShapeRect{1, 0, 0, 4, 4}});
        tk::openWindow(id, tk::MODAL);
        EXPECT_EQ(tk::WinMain(id, 0), 0);  // at once: no window to run
        // These remaining calls are valid on a label, so only the ids that are no usable control
        // go on to them.
        if (id == label) continue;
        tk::setText(id, "t");
        tk::setFont(id, "courier new", 10, 1);
        tk::setFocus(id);
        tk::repaintRect(id, {0, 0, 4, 4});
        EXPECT_EQ(tk::getText(id), "");
        EXPECT_EQ(tk::getRect(id), tk::Rect{});
        EXPECT_EQ(tk::clientOrigin(id), tk::Point{});
        EXPECT_EQ(tk::isScreenPointInControl(id, 0, 0), 0);
        EXPECT_EQ(tk::findParent(id), 0);
    }
    // openWindow on the label must not turn it into a top-level window, and nothing in the loop
    // may show the main window.
    EXPECT_FALSE(tk::widgetOf(label)->isWindow() || tk::widgetOf(win)->isVisible());
    // An unknown control type creates nothing and returns id 0.
    EXPECT_EQ(tk::create(static_cast<tk::ControlType>(99), "", win, 0, 0, 10, 10), 0);
    EXPECT_TRUE(seen().empty());
}

}  // namespace
