// Setting the toolkit up, and facts about the running program.

#include <unistd.h>

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QSettings>
#include <QStyleFactory>
#include <climits>

#include "toolkit/input.h"
#include "toolkit/toolkit.h"

namespace tk {

void initialize(int& argc, char** argv) {
    static bool done = false;
    if (done) return;
    done = true;
    if (!QApplication::instance()) {
        // QApplication keeps a reference to argc for its whole life.
        static int keptArgc = argc;
        static char** keptArgv = argv;
        static QApplication* app = new QApplication(keptArgc, keptArgv);
        (void)app;
    }
    // Qt's classic Windows style draws the same pixels on every desktop and looks like the
    // controls the layout was made for (a group's caption on its frame line, for one).
    QApplication::setStyle(QStyleFactory::create("Windows"));
    // The controls' sizes were made for an 8-point dialog font of narrow metrics (about 10
    // pixels of Liberation Sans); the desktop's larger default would wrap and clip their texts.
    QFont dialogFont("Liberation Sans");
    dialogFont.setPixelSize(10);
    QApplication::setFont(dialogFont);
    // Qt's file dialog would keep its history, last folder and layout in the user's settings
    // file; the program keeps nothing between runs, so that file is given a place it cannot be.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    // The end of the program is WinMain's to decide, not the last window's.
    QApplication::setQuitOnLastWindowClosed(false);
    detail::installInputFilter();
}

std::string programFilePath() {
    if (QCoreApplication::instance()) {
        QString path = QCoreApplication::applicationFilePath();
        if (!path.isEmpty()) return path.toStdString();
    }
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

std::string toolkitName() {
    return std::string("Qt ") + qVersion();
}

}  // namespace tk
