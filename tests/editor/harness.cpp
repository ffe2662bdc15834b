#include "harness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "editor/controls.h"
#include "editor/panel.h"
#include "editor/program.h"

namespace vtest {

// ---------------------------------------------------------------- TempDir

TempDir::TempDir() {
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
}

std::string TempDir::path() const {
    return dir_.path().toStdString();
}

std::string TempDir::file(const std::string& name) const {
    return path() + "/" + name;
}

std::vector<std::pair<std::string, std::string>> TempDir::snapshot() const {
    std::vector<std::pair<std::string, std::string>> files;
    QDirIterator it(dir_.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        files.emplace_back(name.toStdString(), readBytes(name.toStdString()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// ---------------------------------------------------------------- TileInfo fixtures

EpisodeCounts countsOf(char episode) {
    switch (episode) {
        case '4':
            return {1296, 2916};
        case '5':
            return {1512, 2952};
        case '6':
            return {2376, 2736};
    }
    throw std::invalid_argument("unknown episode");
}

int fileSizeOf(char episode) {
    const EpisodeCounts c = countsOf(episode);
    return 2 * c.bgTiles + 7 * c.fgTiles;
}

std::vector<std::uint8_t> tileInfoBytes(char episode, const PlaneFn& fn) {
    const EpisodeCounts c = countsOf(episode);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(fileSizeOf(episode));
    for (int plane = 0; plane < 9; ++plane) {
        const int count = plane < 2 ? c.bgTiles : c.fgTiles;
        for (int tile = 0; tile < count; ++tile) bytes.push_back(fn ? fn(plane, tile) : 0);
    }
    return bytes;
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size()))
        throw std::runtime_error("cannot write " + path);
}

std::string readBytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// ---------------------------------------------------------------- bitmap fixtures

// Six bits of the tile number in red, six in green (times 4, to be visible); blue tells
// tile from mask. Blue is never 0, so no tile or mask pixel is yellow or red.
QRgb tileColor(int tile) {
    return qRgb(((tile >> 6) & 0x3F) * 4, (tile & 0x3F) * 4, 0x80);
}
QRgb maskColor(int tile) {
    return qRgb(((tile >> 6) & 0x3F) * 4, (tile & 0x3F) * 4, 0xC0);
}

PixelOrigin originOf(QRgb pixel) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    if (r % 4 || g % 4 || (b != 0x80 && b != 0xC0)) return {};
    return {true, (r / 4) << 6 | (g / 4), b == 0xC0};
}

QImage tileBitmap(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool mask = x >= 288;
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
    return tileBitmap(288, countsOf(episode).bgTiles / 18 * 16);
}
QImage fgBitmapOf(char episode) {
    return tileBitmap(576, countsOf(episode).fgTiles / 18 * 16);
}

SampleFiles writeSampleFiles(const TempDir& dir, char episode, const PlaneFn& fn) {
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
        if (shown || !mainWindowOpen()) return;
        shown = true;
        poll.stop();
        if (scenario) scenario();
        if (!mainWindowOpen()) return;
        // Unsaved changes and nothing planned: the user quits without saving.
        if (velmora::modified && desktop.allAnswersUsed()) desktop.answerBox(tk::IDNO);
        tk::widgetOf(velmora::mainWin)->close();
        settle();
        if (mainWindowOpen()) {
            ADD_FAILURE() << "the main window refused the close request at the end of the scenario";
            tk::widgetOf(velmora::mainWin)->hide();
            QCoreApplication::exit(0);
        }
    });
    poll.start();

    const int status = velmora::runProgram();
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
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace vtest
