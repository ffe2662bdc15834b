// Per-event costs of the running editor, each beside the same run's reference: copying one
// 576 x 416 RGB32 band (the foreground view's picture) with memcpy.
//
// The program starts in-process on the offscreen platform with fixture files; the cases send
// real Qt input events to the main window, which reach mainMouse through the toolkit.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cstring>
#include <vector>

#include "editor/controls.h"
#include "editor/panel.h"
#include "editor/saving.h"
#include "editor/views.h"
#include "tests/editor/harness.h"
#include "toolkit/toolkit.h"

namespace {

constexpr int kBandBytes = 576 * 416 * 4;

// Client points of the main window over the foreground view: two tiles and a plain spot.
const QPoint kTileA(450, 239);  // tile 20
const QPoint kTileB(482, 255);  // tile 40
const QPoint kOverView(600, 400);

QWidget* mainWidget() {
    return vtest::widget(velmora::mainWin);
}

// Places the pointer too: the pick reads the pointer's position, not the event's.
void send(QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QWidget* w = mainWidget();
    const QPoint global = w->mapToGlobal(point);
    QCursor::setPos(global);
    QMouseEvent event(type, point, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void wheel(QPoint point, int delta) {
    QWidget* w = mainWidget();
    const QPoint global = w->mapToGlobal(point);
    QCursor::setPos(global);
    QWheelEvent event(point, global, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

// Answers every box with OK and records nothing, so a long run does not grow.
class SilentDesktop : public tk::Desktop {
  public:
    int messageBox(const std::string&, const std::string&, int) override { return tk::IDOK; }
    std::string openFileName(int, const std::string&, const std::vector<std::string>&) override { return {}; }
    std::string saveFileName(int, const std::string&, const std::vector<std::string>&) override { return {}; }
    void openDocument(const std::string&, const std::string&, int) override {}
};

void BM_Reference_MemcpyBand(benchmark::State& state) {
    std::vector<char> from(kBandBytes, 1), to(kBandBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kBandBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

// Paint events of the main window, counted by a handler after mainPaint.
int paints = 0;
void countPaint(int, int, const std::vector<int>&) {
    ++paints;
}

void BM_PointerMove(benchmark::State& state) {
    int i = 0;
    paints = 0;
    for (auto _ : state) send(QEvent::MouseMove, kOverView + QPoint(i++ & 1, 0), Qt::NoButton, Qt::NoButton);
    if (paints < i) state.SkipWithError("a move did not repaint");
}

void BM_Pick(benchmark::State& state) {
    int i = 0, picks = 0;
    for (auto _ : state) {
        const int before = velmora::fgTile;
        send(QEvent::MouseButtonPress, i++ & 1 ? kTileB : kTileA, Qt::LeftButton, Qt::LeftButton);
        picks += velmora::fgTile != before;
    }
    if (picks < i - 1) state.SkipWithError("a press picked no new tile");
}

void BM_WheelScroll(benchmark::State& state) {
    int i = 0, scrolls = 0;
    // Towards the user, then back: each notch moves the view, so each composes anew.
    for (auto _ : state) {
        const int before = velmora::fgScrollY;
        wheel(kOverView, i++ & 1 ? 120 : -120);
        scrolls += velmora::fgScrollY != before;
    }
    if (scrolls != i) state.SkipWithError("a notch did not scroll");
}

void BM_Save(benchmark::State& state) {
    SilentDesktop silent;
    tk::setDesktop(&silent);
    for (auto _ : state)
        if (!velmora::saveTileInfo()) state.SkipWithError("the save failed");
}

BENCHMARK(BM_Reference_MemcpyBand);
BENCHMARK(BM_PointerMove);
BENCHMARK(BM_Pick);
BENCHMARK(BM_WheelScroll);
BENCHMARK(BM_Save);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME")) qputenv("QT_QPA_PLATFORMTHEME", "");
    QApplication app(argc, argv);
    tk::initialize(argc, argv);
    benchmark::Initialize(&argc, argv);

    vtest::TempDir dir;
    tk::ScriptedDesktop desktop;
    vtest::planStart(desktop, vtest::writeSampleFiles(dir, '4'));
    bool ran = false;
    vtest::runEditor(desktop, [&] {
        tk::attachHandler(velmora::mainWin, tk::Paint, countPaint);
        benchmark::RunSpecifiedBenchmarks();
        ran = true;
        tk::setDesktop(&desktop);  // the close that follows asks nothing: the last save cleared `modified`
    });
    benchmark::Shutdown();
    return ran ? 0 : 1;
}
