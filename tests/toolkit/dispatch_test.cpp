// Dispatch: ScreenWide first, then the control's own handlers, all of them, each with the
// control's id; per-event results, nested events, no handler attached twice.
#include <gtest/gtest.h>

#include "tests/toolkit/recorder.h"
#include "toolkit/toolkit.h"

using namespace tktest;

namespace {

int bar = 0;

void refuse(int, int, const std::vector<int>&) {
    tk::setEventResult(-1);
}

// Sets the result of the Open being handled, runs a nested Scroll in between.
void nestedScroll(int id, int event, const std::vector<int>& params) {
    handler<9>(id, event, params);
    tk::setScrollPos(bar, 7);
}

TEST(Dispatch, ScreenWideFirstThenOwnInAttachmentOrderAllWithTheControlsId) {
    int win = makeWindow();
    int b = tk::create(tk::HSCROLL, "", win, 0, 0, 100, 20);
    tk::setScrollRange(b, 0, 255);
    tk::attachHandler(b, tk::Scroll, handler<1>);
    tk::attachHandler(tk::ScreenWide, tk::Scroll, handler<2>);
    tk::attachHandler(b, tk::Scroll, refuse);  // a result does not stop the rest
    tk::attachHandler(b, tk::Scroll, handler<3>);
    tk::setScrollPos(b, 300);
    ASSERT_EQ(seen().size(), 3u);
    EXPECT_EQ(seen()[0].who, "h2");
    EXPECT_EQ(seen()[1].who, "h1");
    EXPECT_EQ(seen()[2].who, "h3");
    for (const Seen& s : seen()) {
        EXPECT_EQ(s.id, b);
        EXPECT_EQ(s.params, (std::vector<int>{255, -1, 1}));
    }
}

TEST(Dispatch, AttachingTwiceKeepsOneEntryAndAListAttachesEach) {
    int win = makeWindow();
    int a = tk::create(tk::HSCROLL, "", win, 0, 0, 100, 20);
    int b = tk::create(tk::HSCROLL, "", win, 0, 30, 100, 20);
    tk::attachHandler({a, b}, tk::Scroll, handler<1>);
    tk::attachHandler(a, tk::Scroll, handler<1>);
    tk::attachHandler({a}, tk::Scroll, handler<1>);
    tk::setScrollPos(a, 5);
    tk::setScrollPos(b, 6);
    ASSERT_EQ(seen().size(), 2u);
    EXPECT_EQ(seen()[0].id, a);
    EXPECT_EQ(seen()[1].id, b);
}

TEST(Dispatch, NestedEventKeepsItsOwnResult) {
    int win = makeWindow();
    bar = tk::create(tk::HSCROLL, "", win, 0, 0, 100, 20);
    tk::attachHandler(bar, tk::Scroll, refuse);  // the nested Scroll's result, not the Open's
    tk::attachHandler(bar, tk::Scroll, handler<1>);
    tk::attachHandler(win, tk::Open, nestedScroll);
    tk::openWindow(win, 0);
    EXPECT_TRUE(tk::widgetOf(win)->isVisible());
    ASSERT_EQ(seen().size(), 2u);
    EXPECT_EQ(seen()[0].who, "h9");
    EXPECT_EQ(seen()[1].params, (std::vector<int>{7, -1, 1}));
}

TEST(Dispatch, ResultOutsideAnyEventIsIgnored) {
    tk::setEventResult(-1);  // nothing to refuse
    int win = makeWindow();
    tk::attachHandler(win, tk::Open, handler<1>);
    tk::openWindow(win, 0);
    EXPECT_TRUE(tk::widgetOf(win)->isVisible());
}

}  // namespace
