// What a repaint puts on the screen: only the pixels that changed, whatever the Paint
// handlers copied. A window laid out as the editor's, with its paint of two views and three
// enlarged previews, and the three kinds of mouse event: a plain move, a pick, a wheel step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <algorithm>

#include "tests/support/qt_access.h"
#include "tests/toolkit/recorder.h"
#include "toolkit/toolkit.h"

using namespace tktest;

namespace {

// Every paint event of a widget in `top`, in `top`'s coordinates.
class PaintRecorder : public QObject {
  public:
    explicit PaintRecorder(QWidget* top) : top_(top) { qApp->installEventFilter(this); }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }

    QRegion painted;
    std::vector<QWidget*> widgets;

    void clear() {
        painted = QRegion();
        widgets.clear();
    }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(object);
        if (event->type() == QEvent::Paint && w && (w == top_ || top_->isAncestorOf(w))) {
            painted += static_cast<QPaintEvent*>(event)->region().translated(w->mapTo(top_, QPoint(0, 0)));
            widgets.push_back(w);
        }
        return false;
    }

  private:
    QWidget* top_;
};

constexpr int kViewX = 5, kViewY = 210, kViewW = 576, kViewH = 416;

// The editor's main window: groups, a few controls, the two pictures and a tile sheet whose
// 16 x 16 tiles each have their own colour; the Paint handler copies as the editor's does.
struct Editorish {
    int win, bg, fg, bgPic, fgPic, sheet;
    int tile = 20, scroll = 0;

    Editorish() {
        win = makeWindow(1005, 670);
        bg = tk::create(tk::GROUP, "Background Tiles", win, 95, 5, 300, 632);
        fg = tk::create(tk::GROUP, "Foreground Tiles", win, 405, 5, 588, 632);
        tk::create(tk::HSCROLL, "", bg, 5, 170, 288, 20);
        tk::create(tk::DROPDOWNLIST, "", fg, 47, 50, 200, 1000);
        bgPic = tk::create(tk::PIXMAP, "", 0, 0, 0, 288, 416);
        fgPic = tk::create(tk::PIXMAP, "", 0, 0, 0, kViewW, kViewH);
        sheet = tk::create(tk::PIXMAP, "", 0, 0, 0, 576, 1600);
        drawSheet();
        tk::blitWhole(bgPic, 0, 0, sheet);
        compose();
        self() = this;
        tk::attachHandler(win, tk::Paint, [](int, int, const std::vector<int>&) { self()->paint(); });
        tk::openWindow(win, 0);
    }

    // Each tile a colour of its own, `shade` telling two drawings apart; a column c for which
    // steady(c) holds one colour from top to bottom in both, as runs of blank tiles in a real
    // sheet, so that neither a scroll nor a new shade changes its cells.
    void drawSheet(bool (*steady)(int column) = nullptr, int shade = 0) {
        std::vector<tk::Shape> tiles;
        for (int t = 0; t < 36 * 100; ++t) {
            const int c = t % 36;
            tiles.push_back(steady && steady(c)
                                ? tk::PenColor{9, 9, 9 + c}
                                : tk::PenColor{t % 251, (t / 7 + 50 * shade) % 253, 40 + t % 200});
            tiles.push_back(tk::ShapeRect{1, 16 * c, 16 * (t / 36), 16 * c + 16, 16 * (t / 36) + 16});
        }
        tk::drawShapeList(sheet, tiles);
    }

    static Editorish*& self() {
        static Editorish* e = nullptr;
        return e;
    }

    // The foreground view: the band at the scroll with a cross-hair on the current tile.
    void compose() {
        tk::blitRegion(fgPic, 0, 0, sheet, 0, scroll, kViewW, kViewH);
        const int x = 16 * (tile % 18), y = 16 * (tile / 18) - scroll;
        tk::drawShapeList(fgPic, {tk::PenColor{255, 255, 0}, tk::ShapeRect{0, -1, y, kViewW + 1, y + 16},
                                  tk::ShapeRect{0, x, -1, x + 16, kViewH + 1},
                                  tk::ShapeRect{0, x + 288, -1, x + 304, kViewH + 1}});
    }

    void paint() {
        const int x = 16 * (tile % 18), y = 16 * (tile / 18);
        tk::blitWhole(bg, kViewX, kViewY, bgPic);
        tk::blitScaled(bg, 60, 88, 64, 64, sheet, 16, 32, 16, 16);
        tk::blitWhole(fg, kViewX, kViewY, fgPic);
        tk::blitScaled(fg, 80, 88, 64, 64, sheet, x, y, 16, 16);
        tk::blitScaled(fg, 154, 88, 64, 64, sheet, x + 288, y, 16, 16);
    }

    void repaintFg() { tk::repaintRect(win, tk::getRect(fg)); }

    QWidget* top() const { return tk::widgetOf(win); }
    // A rectangle of the foreground group in the window's coordinates.
    QRect inFg(QRect r) const { return r.translated(405, 5); }
};

// Pixels of the window as Qt shows them.
QImage screen(QWidget* top) {
    return top->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRegion differing(const QImage& a, const QImage& b) {
    QRegion out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) out += QRect(x, y, 1, 1);
    return out;
}

long long area(const QRegion& region) {
    long long sum = 0;
    for (const QRect& r : region) sum += (long long)r.width() * r.height();
    return sum;
}

class RepaintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.top()));
        editor.repaintFg();  // as the first paint after showing
        QApplication::processEvents();
        recorder.clear();
    }
    Editorish editor;
    PaintRecorder recorder{editor.top()};
};

TEST_F(RepaintTest, APlainMoveAsksQtToUpdateNothing) {
    const QImage before = screen(editor.top());
    recorder.clear();
    for (int i = 0; i < 3; ++i) editor.repaintFg();
    EXPECT_TRUE(recorder.painted.isEmpty()) << area(recorder.painted) << " pixels painted";
    EXPECT_EQ(screen(editor.top()), before);
    // Something else drawn over the view's copy: the next paint's copy puts the view back.
    tk::drawShapeList(editor.fg, {tk::PenColor{1, 2, 3}, tk::ShapeRect{1, 100, 300, 140, 320}});
    recorder.clear();
    editor.repaintFg();
    EXPECT_EQ(screen(editor.top()), before);
}

TEST_F(RepaintTest, APickUpdatesTheChangedCellsAndThePreviewsOnly) {
    const QImage before = screen(editor.top());
    editor.tile = 20 + 18 * 5 + 7;  // another row and column
    editor.compose();
    recorder.clear();
    editor.repaintFg();
    const QRegion painted = recorder.painted;
    const QImage after = screen(editor.top());
    const QRegion changed = differing(before, after);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_TRUE((changed - painted).isEmpty())
        << "changed pixels left unpainted: " << area(changed - painted);
    for (QRect preview : {QRect(80, 88, 64, 64), QRect(154, 88, 64, 64)})
        EXPECT_TRUE((QRegion(editor.inFg(preview)) - painted).isEmpty());
    // The moved cross-hair is a few rows and columns of cells, not the view.
    EXPECT_LT(area(painted), kViewW * kViewH / 4);
    EXPECT_TRUE((painted - editor.inFg(QRect(kViewX, 88, kViewW, kViewY + kViewH - 88))).isEmpty());
}

TEST_F(RepaintTest, AWheelStepUpdatesTheViewBandAndPaintsNothingBeneathIt) {
    editor.scroll = 32;
    editor.compose();
    recorder.clear();
    editor.repaintFg();
    const QRegion band = editor.inFg(QRect(kViewX, kViewY, kViewW, kViewH));
    EXPECT_EQ(recorder.painted, QRegion(band));
    // The view covers its pixels by itself: neither the group nor the window paints beneath it.
    for (QWidget* w : recorder.widgets) {
        EXPECT_NE(w, tk::widgetOf(editor.fg));
        EXPECT_NE(w, editor.top());
    }
    const QImage shown = screen(editor.top());
    const QImage picture = tk::imageOf(editor.fgPic);
    for (int y = 0; y < kViewH; y += 7)
        for (int x = 0; x < kViewW; x += 5)
            ASSERT_EQ(shown.pixel(band.boundingRect().left() + x, band.boundingRect().top() + y),
                      picture.pixel(x, y))
                << x << "," << y;
}

// Cells that change go to the screen as their bounding rectangle when they fill at least half
// of it (one request to the window system instead of a strip per run of changed cells), else as
// they are; after a scroll, where hardly a cell stays, the view goes whole without comparing.
TEST_F(RepaintTest, ChangesFillingMostOfTheirBoundsAndScrollsAreShownAsOneRectangle) {
    struct Case {
        const char* name;
        bool (*steady)(int column);
        bool scroll;  // else the sheet is drawn anew in another shade
        bool oneRectangle;
    } cases[] = {
        {"two thirds of the cells drawn anew", [](int c) { return c % 3 == 0; }, false, true},
        {"a third of the cells drawn anew", [](int c) { return c % 3 != 0; }, false, false},
        {"a scroll that changes a third of the cells", [](int c) { return c % 3 != 0; }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.drawSheet(c.steady);
        editor.scroll = 0;
        editor.compose();
        editor.repaintFg();
        const QImage before = screen(editor.top());
        if (c.scroll) {
            editor.scroll = 32;
        } else {
            editor.drawSheet(c.steady, 1);
        }
        editor.compose();
        recorder.clear();
        editor.repaintFg();
        // Of the view; a new shade changes the previews too. Taken before the grab paints.
        const QRect view = editor.inFg(QRect(kViewX, kViewY, kViewW, kViewH));
        const QRegion painted = recorder.painted & view;
        const QImage after = screen(editor.top());
        const QRegion changed = differing(before, after) & view;
        ASSERT_FALSE(changed.isEmpty());
        EXPECT_TRUE((changed - painted).isEmpty()) << area(changed - painted) << " changed pixels unpainted";
        const QRect bounds = changed.boundingRect();
        if (c.oneRectangle) {
            EXPECT_EQ(painted.rectCount(), 1);
            EXPECT_GT(area(painted - changed), 0) << "the steady cells between go along";
            EXPECT_TRUE(QRect(bounds.adjusted(-16, -16, 16, 16)).contains(painted.boundingRect()));
        } else {
            EXPECT_GT(painted.rectCount(), 4);
            EXPECT_LT(area(painted), (long long)bounds.width() * bounds.height() / 2);
        }
        const QImage picture = tk::imageOf(editor.fgPic);
        for (int y = 0; y < kViewH; y += 3)
            for (int x = 0; x < kViewW; x += 3)
                ASSERT_EQ(after.pixel(view.left() + x, view.top() + y), picture.pixel(x, y)) << x << "," << y;
    }
}

// A control covers its rectangle: when it changes, Qt repaints it and neither the group nor the
// window beneath it.
TEST_F(RepaintTest, AChangedControlRepaintsItselfAndNothingBeneath) {
    struct Case {
        const char* name;
        tk::ControlType type;
        void (*change)(int id);
    } cases[] = {
        {"label", tk::CTEXT, [](int id) { tk::setText(id, "Current Tile = $ 123"); }},
        {"list", tk::DROPDOWNLIST, [](int id) { tk::setIndex(id, 2); }},
        {"toggle", tk::TOGGLEBUTTON, [](int id) { tk::setCheck(id, 1); }},
        {"scroll bar", tk::HSCROLL, [](int id) { tk::setScrollPos(id, 40); }},
    };
    int y = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = tk::create(c.type, "", editor.fg, 300, y, 200, 20);
        y += 25;
        if (c.type == tk::DROPDOWNLIST) {
            for (const char* item : {"one", "two", "three"}) tk::addItem(id, item);
        }
        QApplication::processEvents();
        recorder.clear();
        c.change(id);
        QApplication::processEvents();
        const std::vector<QWidget*>& painted = recorder.widgets;
        EXPECT_NE(std::find(painted.begin(), painted.end(), tk::widgetOf(id)), painted.end());
        EXPECT_EQ(std::find(painted.begin(), painted.end(), tk::widgetOf(editor.fg)), painted.end());
        EXPECT_EQ(std::find(painted.begin(), painted.end(), editor.top()), painted.end());
    }
}

// Where controls overlap, the one on top hides only what it draws: an empty label laid over
// another's text leaves that text showing.
TEST_F(RepaintTest, AControlOverAnotherLeavesItsPixelsShowing) {
    tk::create(tk::LTEXT, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", editor.fg, 300, 20, 200, 20);
    QApplication::processEvents();
    const QRect overlap = editor.inFg(QRect(400, 20, 100, 20));
    const QImage before = screen(editor.top()).copy(overlap);
    tk::create(tk::RTEXT, "", editor.fg, 400, 20, 150, 20);
    QApplication::processEvents();
    EXPECT_EQ(screen(editor.top()).copy(overlap), before);
}

}  // namespace
