// Per-event costs of the running editor, each beside the same run's reference: copying one
// 576 x 416 RGB32 band (the foreground view's picture) with memcpy.
//
// The program starts in-process with fixture files and its main window exposed (`make bench`
// runs it on the xcb platform under Xvfb; offscreen works too). Each event enters where the
// window system delivers it (QWindowSystemInterface, delivered at once), so it takes Qt's whole
// road to mainMouse; the repaint's flush to the window system is part of the event, and on xcb
// each case ends with a round trip, so that the server has taken what the event sent.

#include <benchmark/benchmark.h>
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWindow>
#include <cstdio>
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

// The pointer's place as the window system knows it, where the case's events then go.
// Placing it is set-up, not the case: on xcb the warp comes back as a move of its own.
void placePointer(QPoint point) {
    const QPoint global = mainWidget()->mapToGlobal(point);
    if (QCursor::pos() == global) return;
    QCursor::setPos(global);
    for (int i = 0; i < 100 && QCursor::pos() != global; ++i) QTest::qWait(1);
    QTest::qWait(5);
}

// One round trip to the window system (on xcb the pointer query waits for the server's reply,
// after everything sent before it).
void roundTrip() {
    benchmark::DoNotOptimize(QCursor::pos());
}

void send(QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QWindow* window = mainWidget()->windowHandle();
    QWindowSystemInterface::handleMouseEvent(
        window, QPointF(point), QPointF(mainWidget()->mapToGlobal(point)), buttons, button, type);
    QWindowSystemInterface::flushWindowSystemEvents();
}

void wheel(QPoint point, int delta) {
    QWindow* window = mainWidget()->windowHandle();
    QWindowSystemInterface::handleWheelEvent(
        window, QPointF(point), QPointF(mainWidget()->mapToGlobal(point)), QPoint(), QPoint(0, delta));
    QWindowSystemInterface::flushWindowSystemEvents();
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
    placePointer(kOverView);
    send(QEvent::MouseMove, kOverView, Qt::NoButton, Qt::NoButton);
    int i = 0;
    paints = 0;
    for (auto _ : state) {
        // Qt drops a move to where the pointer already is, so the first goes one pixel over.
        send(QEvent::MouseMove, kOverView + QPoint(++i & 1, 0), Qt::NoButton, Qt::NoButton);
        roundTrip();
    }
    if (paints < i) state.SkipWithError("a move did not repaint");
}

// A click: the press picks, the release repaints too.
void BM_Pick(benchmark::State& state) {
    int i = 0, picks = 0;
    for (auto _ : state) {
        const QPoint at = i++ & 1 ? kTileB : kTileA;
        state.PauseTiming();
        placePointer(at);
        state.ResumeTiming();
        const int before = velmora::fgTile;
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        roundTrip();
        picks += velmora::fgTile != before;
    }
    if (picks < i - 1) state.SkipWithError("a click picked no new tile");
}

void BM_WheelScroll(benchmark::State& state) {
    placePointer(kOverView);
    int i = 0, scrolls = 0;
    // Towards the user, then back: each notch moves the view, so each composes anew.
    for (auto _ : state) {
        const int before = velmora::fgScrollY;
        wheel(kOverView, i++ & 1 ? 120 : -120);
        roundTrip();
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

// The console's table, then each case's wall time as a ratio to the reference's.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred) times_.emplace_back(run.benchmark_name(), run.GetAdjustedRealTime());
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (times_.empty()) return;
        const double reference = times_.front().second;
        std::printf("\nIn-process on %s, wall time per case and its ratio to %s:\n",
                    qPrintable(QGuiApplication::platformName()), times_.front().first.c_str());
        for (const auto& [name, time] : times_)
            std::printf("  %-26s %10.1f us %8.2f\n", name.c_str(), time / 1000, time / reference);
    }

  private:
    std::vector<std::pair<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME")) qputenv("QT_QPA_PLATFORMTHEME", "");
    QApplication app(argc, argv);
    tk::initialize(argc, argv);
    benchmark::Initialize(&argc, argv);

    vtest::TempFolder dir;
    tk::ScriptedDesktop desktop;
    vtest::planStart(desktop, vtest::writeSampleFiles(dir, '4'));
    bool ran = false;
    vtest::runEditor(desktop, [&] {
        // Unexposed, Qt would drop every repaint and the cases would measure no painting.
        if (!QTest::qWaitForWindowExposed(mainWidget()->windowHandle())) {
            std::fprintf(stderr, "editor_bench: the main window was never exposed\n");
            return;
        }
        tk::attachHandler(velmora::mainWin, tk::Paint, countPaint);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        ran = true;
        tk::setDesktop(&desktop);  // the close that follows asks nothing: the last save cleared `modified`
    });
    benchmark::Shutdown();
    return ran ? 0 : 1;
}
