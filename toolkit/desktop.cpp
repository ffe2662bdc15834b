#include "toolkit/desktop.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tk {
namespace {

class QtDesktop : public Desktop {
  public:
    int messageBox(const std::string& text, const std::string& title, int style) override {
        return qtMessageBox(text, title, style);
    }
    // No owner lookup: the dialogs sit over the active window, which is the owner whenever
    // the program asks.
    std::string openFileName(int, const std::string& defaultName,
                             const std::vector<std::string>& filters) override {
        return qtOpenFileDialog(defaultName, filters);
    }
    std::string saveFileName(int, const std::string& defaultName,
                             const std::vector<std::string>& filters) override {
        return qtSaveFileDialog(defaultName, filters);
    }
    void openDocument(const std::string& operation, const std::string& path, int) override {
        xdgOpenDocument(operation, path);
    }
};

QtDesktop qtDesktop;
Desktop* installed = nullptr;

}  // namespace

Desktop& currentDesktop() {
    return installed ? *installed : qtDesktop;
}

void setDesktop(Desktop* desktop) {
    installed = desktop;
}

int showMessageBox(const std::string& text, const std::string& title, int style) {
    return currentDesktop().messageBox(text, title, style);
}

std::string askOpenFileName(int owner, const std::string& defaultName,
                            const std::vector<std::string>& filters) {
    return currentDesktop().openFileName(owner, defaultName, filters);
}

std::string askSaveFileName(int owner, const std::string& defaultName,
                            const std::vector<std::string>& filters) {
    return currentDesktop().saveFileName(owner, defaultName, filters);
}

void shellExecute(const std::string& operation, const std::string& path, int showCommand) {
    currentDesktop().openDocument(operation, path, showCommand);
}

void xdgOpenDocument(const std::string& operation, const std::string& path) {
    // Only the default verb exists here. A missing document opens nothing and says nothing;
    // the show command has no xdg-open counterpart.
    if ((!operation.empty() && operation != "open") || path.empty()) return;
    const QString document = QString::fromStdString(path);
    if (!QFileInfo::exists(document)) return;
    // An argument list, never a shell line: the path may hold any character.
    QProcess::startDetached(QStringLiteral("xdg-open"), {document});
}

}  // namespace tk
