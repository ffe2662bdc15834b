// The attribute panel in the running editor: loads and stores between planes and controls,
// and which user actions mark the resource modified.

#include "editor/panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "editor/controls.h"
#include "editor/views.h"
#include "tests/editor/harness.h"
#include "tileinfo/tileinfo.h"

using namespace velmora;

namespace {

// Background tiles 0-3 carry the four interesting offset bytes and times 0, 40, 80, 120.
// Foreground tiles 0-4: special bytes and blocking bytes of interest; every top byte is 1.
constexpr std::uint8_t kBgNextBytes[] = {255, 128, 127, 0};
constexpr std::uint8_t kSpecialBytes[] = {0x81, 0x80, 0x01, 0xC5, 0x00, 0x00};

std::uint8_t planes(int plane, int tile) {
    switch (plane) {
        case vtest::kPlaneBgTime:
            return tile < 4 ? std::uint8_t(40 * tile) : 0;
        case vtest::kPlaneBgNext:
            return tile < 4 ? kBgNextBytes[tile] : 0;
        case vtest::kPlaneFgSpecial:
            return tile < 6 ? kSpecialBytes[tile] : 0;
        case vtest::kPlaneFgLeft:
        case vtest::kPlaneFgRight:
            return tile == 4 ? 2 : 0;
        case vtest::kPlaneFgTop:
            return 1;
        case vtest::kPlaneFgTime:
            return std::uint8_t(tile * 3);
    }
    return 0;
}

class PanelTest : public ::testing::Test {
  protected:
    void SetUp() override { vtest::planStart(desktop, vtest::writeSampleFiles(dir, '4', planes)); }

    void run(const std::function<void()>& scenario) {
        ASSERT_EQ(vtest::runEditor(desktop, scenario), 0);
        ASSERT_TRUE(vtest::mainWindowWasShown());
    }

    void selectFg(int tile) {
        storeFgControls();
        fgTile = tile;
        loadFgControls();
    }

    vtest::TempFolder dir;
    tk::ScriptedDesktop desktop;
};

TEST_F(PanelTest, BackgroundOffsetBytesLoadSignedAndStoreBack) {
    struct Case {
        int tile;
        int offset;
        const char* label;
    };
    const Case cases[] = {{0, -1, "000"}, {1, -128, "040"}, {2, 127, "080"}, {3, 0, "120"}};
    run([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.tile);
            bgTile = c.tile;
            loadBgControls();
            EXPECT_EQ(bgNext, c.offset);
            EXPECT_EQ(tk::getText(bgTimeLabel), std::string("Animation timing = ") + c.label + " units");
            // The offset written into another tile comes back as the same byte.
            bgTile = 10;
            bgNext = c.offset;
            storeBgControls();
            EXPECT_EQ(bgTileInfo[kBgNext][10], kBgNextBytes[c.tile]);
            EXPECT_EQ(bgTileInfo[kBgTime][10], 40 * c.tile);
        }
        EXPECT_EQ(modified, 0);
    });
}

TEST_F(PanelTest, SpecialByteSplitsIntoListAndFrontAndStoresUnchanged) {
    struct Case {
        int tile;
        const char* item;
        int front;
    };
    const Case cases[] = {
        {0, "Pole", 1}, {1, "No special properties", 1}, {2, "Pole", 0}, {3, "--- UNKNOWN VALUE $45 ---", 1}};
    run([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.tile);
            fgTile = c.tile;
            loadFgControls();
            EXPECT_EQ(tk::getItem(specialCombo, 0), c.item);
            EXPECT_EQ(tk::isChecked(frontToggle), c.front);
            fgTileInfo[kFgSpecial][c.tile] = 0x7F;  // the store must write every bit
            storeFgControls();
            EXPECT_EQ(fgTileInfo[kFgSpecial][c.tile], kSpecialBytes[c.tile]);
        }
        // The unknown value got one item, after a blank separator, and no more on a second load.
        const int count = tk::getCount(specialCombo);
        EXPECT_EQ(tk::getItem(specialCombo, count - 1), "");
        fgTile = 3;
        loadFgControls();
        EXPECT_EQ(tk::getCount(specialCombo), count);
        EXPECT_EQ(specialValues.back(), 0x45);
        EXPECT_EQ(modified, 0);
    });
}

TEST_F(PanelTest, BlockingByteOfTwoShowsPressedAndStoresAsOne) {
    run([&] {
        selectFg(4);
        EXPECT_EQ(tk::isChecked(leftToggle), 1);
        EXPECT_EQ(tk::isChecked(rightToggle), 1);
        EXPECT_EQ(fgTileInfo[kFgLeft][4], 2);  // a load leaves the plane alone
        selectFg(6);
        EXPECT_EQ(fgTileInfo[kFgLeft][4], 1);
        EXPECT_EQ(fgTileInfo[kFgRight][4], 1);
        EXPECT_EQ(tk::isChecked(leftToggle), 0);
        EXPECT_EQ(modified, 0);
    });
}

TEST_F(PanelTest, SeparatorChosenByTheUserKeepsTheStoredBytes) {
    run([&] {
        selectFg(3);  // top 1, special 0x45 with FRONT
        // Item 2 of the top list is a blank separator (value 0), right above "Flat top".
        ASSERT_EQ(tk::getIndex(topCombo), 3);
        ASSERT_EQ(tk::getItem(topCombo, 2), "");
        auto* top = qobject_cast<QComboBox*>(vtest::widget(topCombo));
        ASSERT_NE(top, nullptr);
        top->setFocus();
        QTest::keyClick(top, Qt::Key_Up);  // the user moves onto the separator
        EXPECT_EQ(tk::getIndex(topCombo), 2);
        EXPECT_EQ(modified, 1);
        int blank = 1;
        while (!tk::getItem(specialCombo, blank).empty()) ++blank;
        tk::setIndex(specialCombo, blank);
        tk::setCheck(frontToggle, 0);
        selectFg(6);
        EXPECT_EQ(fgTileInfo[kFgTop][3], 1);
        EXPECT_EQ(fgTileInfo[kFgSpecial][3], 0x45);
    });
}

TEST_F(PanelTest, ToggleMarksWhenItTakesTheFocusNotWhenItToggles) {
    run([&] {
        QWidget* toggle = vtest::widget(leftToggle);
        ASSERT_NE(toggle, nullptr);
        tk::setFocus(bgTileLabel);
        ASSERT_EQ(modified, 0);

        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(modified, 1);
        EXPECT_EQ(tk::isChecked(leftToggle), 1);

        modified = 0;  // a second click on the focused toggle changes its state only
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(modified, 0);
        EXPECT_EQ(tk::isChecked(leftToggle), 0);

        tk::setFocus(frontToggle);  // focus from elsewhere marks without a state change
        EXPECT_EQ(modified, 1);
        EXPECT_EQ(tk::isChecked(frontToggle), 1);
    });
}

TEST_F(PanelTest, LeftArrowAtZeroMarksAndKeepsPosition) {
    run([&] {
        auto* bar = qobject_cast<QScrollBar*>(vtest::widget(bgTimeBar));
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(tk::getScrollPos(bgTimeBar), 0);
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Horizontal;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        const QRect arrow =
            bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar);
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          arrow.isValid() ? arrow.center() : QPoint(4, bar->height() / 2));
        EXPECT_EQ(modified, 1);
        EXPECT_EQ(tk::getScrollPos(bgTimeBar), 0);
        EXPECT_EQ(tk::getText(bgTimeLabel), "Animation timing = 000 units");
    });
}

// The bar's own context menu is a way of the user's like any other: "Scroll here" raises
// Scroll, so the label follows, the resource counts as modified and the next pick stores it.
TEST_F(PanelTest, ScrollHereFromTheBarsMenuShowsMarksAndIsStored) {
    run([&] {
        ASSERT_EQ(tk::getScrollPos(bgTimeBar), 0);
        QWidget* bar = vtest::widget(bgTimeBar);
        QWindow* window = bar->window()->windowHandle();
        QTimer chooser;
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible()) return;
            chooser.stop();
            for (QAction* action : menu->actions()) {
                if (action->text() == "Scroll here")
                    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                                      menu->actionGeometry(action).center());
            }
            if (menu->isVisible()) menu->close();
        });
        chooser.start(5);
        QTest::mouseClick(window, Qt::RightButton, {}, bar->mapTo(bar->window(), QPoint(144, 10)));
        const int time = tk::getScrollPos(bgTimeBar);
        EXPECT_GT(time, 100);
        EXPECT_LT(time, 160);
        char expected[40];
        std::snprintf(expected, sizeof expected, "Animation timing = %03d units", time);
        EXPECT_EQ(tk::getText(bgTimeLabel), expected);
        EXPECT_EQ(modified, 1);

        // A pick of tile 1 stores tile 0's controls.
        const tk::Point group = tk::clientOrigin(bgGroup);
        const QPoint tile1(group.x + kViewX + 16 + 4, group.y + kViewY + 4);
        QCursor::setPos(tile1);
        QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(tile1));
        ASSERT_EQ(bgTile, 1);
        EXPECT_EQ(bgTileInfo[kBgTime][0], time);
        EXPECT_EQ(tk::getScrollPos(bgTimeBar), 40);
    });
}

}  // namespace
