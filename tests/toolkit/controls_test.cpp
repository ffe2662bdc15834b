// Creating controls: geometry, captions, tooltips, window frames; list, toggle, label and
// scroll-bar operations.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QGuiApplication>

#include "toolkit/qt_access.h"
#include "toolkit/toolkit.h"

namespace {


int mainWindow() { return tk::create(tk::WINDOW, "Main", 0, tk::CENTER, tk::CENTER, 606, 425, {tk::WS_SYSMENU, tk::WS_MINIMIZEBOX}); }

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
