// Setting the toolkit up, and facts about the running program.

#include <unistd.h>

#include <QApplication>
#include <QFileInfo>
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
    // Fusion draws the same pixels on every desktop.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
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
