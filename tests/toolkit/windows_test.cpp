// WinMain, Open and Close with their refusals, and modal windows.
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <functional>

#include "tests/toolkit/modal_script.h"
#include "tests/toolkit/recorder.h"
#include "toolkit/toolkit.h"

using namespace tktest;

namespace {

// The count of Close events refuseOnce still refuses. It is post-decremented, so a value of 1
// refuses the first Close (1 > 0) and lets the second through (0 > 0 fails).
int closeRefusals = 0;
// An event result of -1 is what these tests rely on as a refusal: from an Open handler it stops
// WinMain before showing the window, and from a Close handler it keeps the window open.
void refuse(int, int, const std::vector<int>&) {
    tk::setEventResult(-1);
}
void refuseOnce(int, int, const std::vector<int>&) {
    if (closeRefusals-- > 0) tk::setEventResult(-1);
}
// A pixmap given to holdResource before WinMain. After the loop, its size reading empty is taken
// as the sign that it was released.
int held = 0;

// What a window manager's close box makes of a click: a close request through the platform,
// which Qt refuses for a window its own modality blocks. True when the window accepted it.
bool platformCloseRequest(int window) {
    // Synchronous delivery makes the call return only after Qt has handled the close, so its
    // result already says whether the window accepted it.
    return QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
        tk::widgetOf(window)->windowHandle());
}

// handler<1> is attached before refuse, so the record shows one Open delivered. The zero-delay
// timer fires only once an event loop runs, so timerRan staying false shows WinMain returned
// without entering one.
TEST(WinMain, RefusedOpenReturnsAtOnceWithNothingShown) {
    int win = makeWindow();
    tk::attachHandler(win, tk::Open, handler<1>);
    tk::attachHandler(win, tk::Open, refuse);
    tk::attachHandler(win, tk::Paint, handler<2>);
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    EXPECT_EQ(tk::WinMain(win, 0), 0);
    EXPECT_FALSE(tk::widgetOf(win)->isVisible());
    EXPECT_FALSE(timerRan);  // no loop ran
    EXPECT_EQ(eventsOf(tk::Open).size(), 1u);
    EXPECT_TRUE(eventsOf(tk::Paint).empty());
}

// The timer runs inside WinMain's loop. refuseOnce turns down the first close and accepts the
// second, so handler<2> sees Close twice, and the accepted one ends the loop and destroys the
// window.
TEST(WinMain, ShowsPaintsAndRunsUntilACloseIsNotRefused) {
    int win = makeWindow();
    tk::attachHandler(win, tk::Paint, handler<1>);
    tk::attachHandler(win, tk::Close, handler<2>);
    tk::attachHandler(win, tk::Close, refuseOnce);
    closeRefusals = 1;
    held = tk::create(tk::PIXMAP, "", 0, 0, 0, 8, 8);
    tk::holdResource(held);
    bool visibleInLoop = false, activeInLoop = false, stillOpenAfterRefusal = false;
    QTimer::singleShot(0, [&] {
        QWidget* w = tk::widgetOf(win);
        visibleInLoop = w->isVisible();
        activeInLoop = w->isActiveWindow();
        w->close();  // refused
        stillOpenAfterRefusal = tk::widgetOf(win) && tk::widgetOf(win)->isVisible();
        // Looked up again rather than reusing w, since the check above already relies on the id
        // still mapping to a live widget.
        tk::widgetOf(win)->close();
    });
    EXPECT_EQ(tk::WinMain(win, 0), 0);
    EXPECT_TRUE(visibleInLoop);
    EXPECT_TRUE(activeInLoop);
    EXPECT_TRUE(stillOpenAfterRefusal);
    EXPECT_FALSE(eventsOf(tk::Paint).empty());
    EXPECT_EQ(eventsOf(tk::Close).size(), 2u);
    EXPECT_EQ(tk::widgetOf(win), nullptr);            // destroyed
    EXPECT_EQ((tk::getCtlSize(held)), (tk::Size{}));  // released
}

// Expects the test binary to be named toolkit_tests and the toolkit name to be "Qt " followed by
// the runtime Qt version.
TEST(Program, NamesItsFileAndItsToolkit) {
    std::string path = tk::programFilePath();
    EXPECT_EQ(std::filesystem::path(path).filename(), "toolkit_tests");
    EXPECT_EQ(tk::toolkitName(), std::string("Qt ") + qVersion());
}

// Closing a child window only hides it: the same widget and its label come back on the next
// openWindow. Close is recorded once, because the reopened window is not closed again.
TEST(Windows, ClosingAnyOtherWindowHidesItAndOpenShowsTheSameAgain) {
    int win = makeWindow();
    int other = tk::create(tk::WINDOW, "About", win, tk::CENTER, tk::CENTER, 400, 190, {tk::WS_SYSMENU});
    int label = tk::create(tk::CTEXT, "Q:V", other, 20, 37, 135, 60);
    tk::attachHandler(other, tk::Close, handler<1>);
    tk::openWindow(other, 0);
    QWidget* w = tk::widgetOf(other);
    ASSERT_TRUE(w->isVisible());
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(tk::widgetOf(other), w);
    tk::openWindow(other, 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(tk::getText(label), "Q:V");
    EXPECT_EQ(eventsOf(tk::Close).size(), 1u);
}

// The expected position takes 999 by 645 as the client area of the 1005 by 670 window. For
// example, (999 - 400) / 2 = 299 to the right of the client origin and (645 - 190) / 2 = 227 below
// it.
TEST(Windows, CentredOverTheParentsClientAreaWithACloseBoxOnly) {
    int win = makeWindow(1005, 670);
    int other = tk::create(tk::WINDOW, "About", win, tk::CENTER, tk::CENTER, 400, 190, {tk::WS_SYSMENU});
    tk::Point origin = tk::clientOrigin(win);
    tk::Rect r = tk::getRect(other);
    EXPECT_EQ(r.left, origin.x + (999 - 400) / 2);
    EXPECT_EQ(r.top, origin.y + (645 - 190) / 2);
    Qt::WindowFlags flags = tk::widgetOf(other)->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(tk::widgetOf(other)->isWindow());
    EXPECT_EQ(tk::widgetOf(other)->parentWidget(), tk::widgetOf(win));
}

// The editor's pair: a main window with a focusable control and a modal About window.
struct ModalFixture : testing::Test {
    // Ids are assigned in SetUp, so each test gets a fresh main window, button, label and About
    // window.
    int win = 0, button = 0, label = 0, about = 0;
    void SetUp() override {
        win = makeWindow();
        button = tk::create(tk::PUSHBUTTON, "Save", win, 10, 10, 60, 30);
        label = tk::create(tk::CTEXT, "Tile", win, 10, 60, 100, 20);
        about = tk::create(tk::WINDOW, "About", win, tk::CENTER, tk::CENTER, 400, 190, {tk::WS_SYSMENU});
        tk::attachHandler(win, tk::Close, handler<1>);
        tk::attachHandler(button, tk::Click, handler<2>);
        // Separate recorders on the two windows let mouseOf split Mouse events by the id they
        // arrived with.
        tk::attachHandler(win, tk::Mouse, handler<5>);
        tk::attachHandler(about, tk::Mouse, handler<6>);
    }
    // The Mouse messages `id` has seen.
    std::vector<int> mouseOf(int id) {
        // params[0] of each recorded Mouse event is its message code, kept in arrival order.
        std::vector<int> out;
        for (const Seen& s : eventsOf(tk::Mouse))
            if (s.id == id) out.push_back(s.params[0]);
        return out;
    }
    // A click on the Save button, a move, a right click and a wheel notch, through the platform.
    void pointerOnMain() {
        // Input goes through the QWindow, as platform input does, so Qt's modal blocking applies.
        // The point (40, 25) lies inside the Save button at 10,10 sized 60 by 30.
        QWindow* w = tk::widgetOf(win)->windowHandle();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(40, 25));
        QTest::mouseMove(w, QPoint(200, 200));
        QTest::mouseClick(w, Qt::RightButton, {}, QPoint(200, 200));
        // A vertical angle delta of 120 is one wheel notch.
        QWindowSystemInterface::handleWheelEvent(w, QPointF(200, 200), w->mapToGlobal(QPointF(200, 200)), {},
                                                 {0, 120});
        // Flushing delivers the queued wheel event before the caller checks what arrived.
        QWindowSystemInterface::flushWindowSystemEvents();
    }
};

// The whole script runs from a zero-delay timer so that it executes inside WinMain's event loop.
// Only the final platform close, made after About is hidden, reaches the Close handler, which
// accepts it and ends the loop.
TEST_F(ModalFixture, ModalWindowBlocksTheMouseKeepsTheFocusAndAnswersTheMainClose) {
    bool done = false;
    QTimer::singleShot(0, [&] {
        tk::attachHandler(about, tk::Open, handler<3>);
        // openWindow with MODAL returns without a nested loop, so the checks below run while About
        // is showing.
        tk::openWindow(about, tk::MODAL);  // returns at once
        QWidget* a = tk::widgetOf(about);
        EXPECT_TRUE(a->isVisible());
        EXPECT_EQ(eventsOf(tk::Open).size(), 1u);
        EXPECT_EQ(tk::getFocusControl(), about);
        // With a screen-wide KeyDown handler, a key sent to About is reported with About's id.
        tk::attachHandler(tk::ScreenWide, tk::KeyDown, handler<4>);
        QTest::keyClick(a->windowHandle(), Qt::Key_F6);
        ASSERT_EQ(eventsOf(tk::KeyDown).size(), 1u);
        EXPECT_EQ(eventsOf(tk::KeyDown)[0].id, about);
        // The mouse does not reach the main window, but does reach the modal one.
        pointerOnMain();
        EXPECT_TRUE(eventsOf(tk::Click).empty());
        EXPECT_TRUE(mouseOf(win).empty());
        QTest::mouseClick(a->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(mouseOf(about), (std::vector<int>{512, 513, 514}));  // the pointer enters, down, up
        // Focus given elsewhere comes back.
        tk::setFocus(label);
        EXPECT_EQ(tk::getFocusControl(), about);
        tk::widgetOf(button)->setFocus();
        EXPECT_EQ(tk::getFocusControl(), about);
        // A close request on the main window brings the modal window forward.
        const std::pair<const char*, std::function<void()>> closeRequests[] = {
            {"window manager", [&] { EXPECT_FALSE(platformCloseRequest(win)); }},
            {"QWidget::close", [&] { EXPECT_FALSE(tk::widgetOf(win)->close()); }},
        };
        for (const auto& [how, request] : closeRequests) {
            SCOPED_TRACE(how);
            // About is minimised before each request, so the later isMinimized check shows that
            // the request restored it.
            a->showMinimized();
            request();
            EXPECT_TRUE(tk::widgetOf(win) && tk::widgetOf(win)->isVisible());
            EXPECT_TRUE(eventsOf(tk::Close).empty());
            EXPECT_FALSE(a->isMinimized());
            EXPECT_TRUE(a->isActiveWindow());
            EXPECT_EQ(tk::getFocusControl(), about);
        }
        // Closing it hides it; the main window takes input again.
        a->close();
        EXPECT_FALSE(a->isVisible());
        pointerOnMain();
        EXPECT_EQ(eventsOf(tk::Click).size(), 1u);
        EXPECT_EQ(mouseOf(win), (std::vector<int>{512, 516, 517, 522}));
        tk::openWindow(about, tk::MODAL);
        EXPECT_EQ(tk::widgetOf(about), a);
        EXPECT_TRUE(a->isVisible());
        a->close();
        done = true;
        EXPECT_TRUE(platformCloseRequest(win));  // reaches Close now, which lets it go
    });
    tk::WinMain(win, 0);
    EXPECT_TRUE(done);
    EXPECT_EQ(eventsOf(tk::Close).size(), 1u);
}

// showMessageBox blocks in its own loop. The ModalScript step returns false until the box is
// active, then checks the focus is inside the box and clicks OK.
TEST_F(ModalFixture, AMessageBoxOverTheModalWindowTakesTheFocusAndTheMouse) {
    int answer = 0;
    QTimer::singleShot(0, [&] {
        tk::openWindow(about, tk::MODAL);
        velmora::testing::ModalScript script({[] {
            auto* box = velmora::testing::activeModal<QMessageBox>();
            if (!box || !box->isActiveWindow()) return false;
            EXPECT_TRUE(box->isAncestorOf(QApplication::focusWidget()));
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, ok->mapTo(box, ok->rect().center()));
            return true;
        }});
        // Returns only once the box is closed. finished() confirms that the scripted click is what
        // closed it.
        answer = tk::showMessageBox("Slot 1", "Clipboard", 0x40);
        EXPECT_TRUE(script.finished());
        // Closing About and then the main window lets WinMain return so the answer can be checked.
        tk::widgetOf(about)->close();
        tk::widgetOf(win)->close();
    });
    tk::WinMain(win, 0);
    EXPECT_EQ(answer, tk::IDOK);
}

// A dialog's keys are its own: Esc that closes a box over the main window is no KeyDown of
// the program, and while it is open the focus is in none of the program's controls.
TEST_F(ModalFixture, KeysInAMessageBoxReachNoKeyDown) {
    int answer = 0;
    QTimer::singleShot(0, [&] {
        tk::attachHandler(tk::ScreenWide, tk::KeyDown, handler<4>);
        velmora::testing::ModalScript script({[] {
            auto* box = velmora::testing::activeModal<QMessageBox>();
            if (!box || !box->isActiveWindow()) return false;
            // While the box holds the keyboard, getFocusControl reports 0 rather than any
            // control's id.
            EXPECT_EQ(tk::getFocusControl(), 0);
            // F5 is clicked and Escape posted to the box's focus widget. Escape closes the box
            // with IDCANCEL, and neither key may show up as a KeyDown.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
            velmora::testing::postKey(QApplication::focusWidget(), Qt::Key_Escape);
            return true;
        }});
        answer = tk::showMessageBox("Save the changes?", "Velmora", 0x33);
        EXPECT_TRUE(script.finished());
        EXPECT_TRUE(eventsOf(tk::KeyDown).empty());
        tk::widgetOf(win)->close();
    });
    tk::WinMain(win, 0);
    EXPECT_EQ(answer, tk::IDCANCEL);
}

}  // namespace
