/*
 * Builds the editor test fixtures and runs the real program under a scripted desktop. The fixture
 * bitmaps colour each pixel with its tile number and whether it is a mask, so any picture pixel
 * can be traced back by originOf. writeSampleFiles puts a TileInfo file and both bitmaps in a
 * temporary folder, and planStart scripts the answers for the start dialogue in its order.
 * runEditor installs the desktop and starts the program once per process. A zero-interval timer
 * runs the scenario once the main window shows, then closes the window.
 */
#include "tests/editor/harness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <stdexcept>

#include "editor/controls.h"
#include "editor/panel.h"
#include "editor/program.h"

namespace vtest {

std::string fileText(const std::string& path) {
    const Bytes bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// ---------------------------------------------------------------- bitmap fixtures

// Six bits of the tile number in red, six in green (times 4, to be visible); blue tells
// tile from mask. Blue is never 0, so no tile or mask pixel is yellow or red.
QRgb tileColor(int tile) {
    // Twelve bits of tile number: tile 70 gives red (70>>6)*4 = 4, green (70&63)*4 = 24, blue
    // 0x80.
    return qRgb(((tile >> 6) & 0x3F) * 4, (tile & 0x3F) * 4, 0x80);
}
QRgb maskColor(int tile) {
    return qRgb(((tile >> 6) & 0x3F) * 4, (tile & 0x3F) * 4, 0xC0);
}

PixelOrigin originOf(QRgb pixel) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    // A channel that is not a multiple of 4, or a blue of neither 0x80 nor 0xC0, cannot come from
    // a fixture, so known stays false.
    if (r % 4 || g % 4 || (b != 0x80 && b != 0xC0)) return {};
    return {true, (r / 4) << 6 | (g / 4), b == 0xC0};
}

QImage tileBitmap(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool mask = x >= 288;
            // Example: x 300, y 20 lies in the mask half at column 0 of row 1, so it gets tile
            // 18's mask colour. The %18 wraps columns only on sheets wider than 576.
            const int tile = (y / 16) * 18 + ((mask ? x - 288 : x) / 16) % 18;
            line[x] = mask ? maskColor(tile) : tileColor(tile);
        }
    }
    return image;
}

void writeBitmap(const std::string& path, const QImage& image) {
    if (!image.save(QString::fromStdString(path), "BMP")) throw std::runtime_error("cannot write " + path);
}

QImage bgBitmapOf(char episode) {
    // Height is the tile rows times 16; the division truncates a partial row.
    return tileBitmap(288, countsOf(episode).bgTiles / 18 * 16);
}
QImage fgBitmapOf(char episode) {
    return tileBitmap(576, countsOf(episode).fgTiles / 18 * 16);
}

SampleFiles writeSampleFiles(const TempFolder& dir, char episode, const PlaneFn& fn) {
    SampleFiles files{dir.file(std::string("TILEINFO.CK") + episode),
                      dir.file(std::string(1, episode) + "TIL0000.BMP"),
                      dir.file(std::string(1, episode) + "TIL0001.BMP")};
    writeBytes(files.tileInfo, tileInfoBytes(episode, fn));
    writeBitmap(files.bg, bgBitmapOf(episode));
    writeBitmap(files.fg, fgBitmapOf(episode));
    return files;
}

// ---------------------------------------------------------------- running the editor

void planStart(tk::ScriptedDesktop& desktop, const SampleFiles& files) {
    // The order must match the start dialogue: the welcome box, then TileInfo, background and
    // foreground dialogs.
    desktop.answerBox(tk::IDOK);
    desktop.answerFile(files.tileInfo);
    desktop.answerFile(files.bg);
    desktop.answerFile(files.fg);
}

namespace {
bool shown = false;
bool started = false;

bool mainWindowOpen() {
    QWidget* w = velmora::mainWin ? tk::widgetOf(velmora::mainWin) : nullptr;
    return w && w->isVisible();
}
}  // namespace

int runEditor(tk::ScriptedDesktop& desktop, const std::function<void()>& scenario) {
    // The program start and its globals run once per process, so a second call fails instead of
    // starting over.
    if (started) {
        ADD_FAILURE() << "runEditor runs once per process; run the tests through ctest or one at a time";
        return -1;
    }
    started = true;
    shown = false;
    tk::setDesktop(&desktop);

    // Polled from the message loop: the scenario starts once the main window is on screen.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The shown flag makes the scenario run once even if another timeout was already queued.
        if (shown || !mainWindowOpen()) return;
        shown = true;
        poll.stop();
        if (scenario) scenario();
        // The scenario may have closed the window itself.
        if (!mainWindowOpen()) return;
        // Unsaved changes and nothing planned: the user quits without saving.
        if (velmora::modified && desktop.allAnswersUsed()) desktop.answerBox(tk::IDNO);
        tk::widgetOf(velmora::mainWin)->close();
        settle();
        if (mainWindowOpen()) {
            ADD_FAILURE() << "the main window refused the close request at the end of the scenario";
            // Hiding the window and leaving the loop let runProgram return instead of hanging.
            tk::widgetOf(velmora::mainWin)->hide();
            QCoreApplication::exit(0);
        }
    });
    poll.start();

    const int status = velmora::runProgram();
    // The desktop belongs to the caller and goes out of scope after the run, so it is uninstalled
    // here.
    tk::setDesktop(nullptr);
    return status;
}

bool mainWindowWasShown() {
    return shown;
}

QWidget* widget(int id) {
    return tk::widgetOf(id);
}
QImage image(int id) {
    return tk::imageOf(id);
}

void settle() {
    // Posted events are delivered first, then the rest are processed, so input sent just before
    // reaches its handlers.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace vtest
