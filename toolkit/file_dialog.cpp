// Win32-style open and save dialogs on QFileDialog (Qt's own widgets, so that tests and
// xdotool can drive them).

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "toolkit/desktop.h"

namespace tk {
namespace {

// Save: the folder must exist (QFileDialog alone would return a path in a missing folder).
// Open: QFileDialog already insists on an existing file.
class Win32FileDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList files = selectedFiles();
        if (acceptMode() == AcceptSave && !files.isEmpty()) {
            const QFileInfo chosen(files.first());
            if (!chosen.isDir() && !QFileInfo(chosen.absolutePath()).isDir()) {
                QMessageBox::warning(this, windowTitle(),
                                     tr("%1\nPath not found.\nPlease verify the correct path was given.")
                                         .arg(QDir::toNativeSeparators(chosen.absolutePath())));
                return;
            }
        }
        QFileDialog::accept();
    }
};

// Windows patterns are separated by ';', Qt's by blanks; "*.*" means every file, also one
// without a dot, which is "*" here.
QString qtPatterns(const std::string& windowsPatterns) {
    QStringList patterns;
    for (const QString& part : QString::fromStdString(windowsPatterns).split(u';', Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (pattern.isEmpty()) continue;
        patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    return patterns.isEmpty() ? QStringLiteral("*") : patterns.join(u' ');
}

QStringList nameFilters(const std::vector<std::string>& filters) {
    QStringList result;
    for (size_t i = 0; i + 1 < filters.size(); i += 2)
        result << QString::fromStdString(filters[i]) + QStringLiteral(" (") + qtPatterns(filters[i + 1]) +
                      QLatin1Char(')');
    if (result.isEmpty()) result << QStringLiteral("* (*)");
    return result;
}

std::string runFileDialog(QFileDialog::AcceptMode mode, const std::string& defaultName,
                          const std::vector<std::string>& filters) {
    Win32FileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Shows the descriptions alone, as the patterns are written for the program, not the user.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Users of these names expect "*.TLI" to match "a.tli" too.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    // Filters before the name: choosing a filter in a save dialog rewrites the name's suffix.
    dialog.setNameFilters(nameFilters(filters));
    if (!defaultName.empty()) dialog.selectFile(QString::fromStdString(defaultName));
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return {};
    return QDir::toNativeSeparators(QFileInfo(files.first()).absoluteFilePath()).toStdString();
}

}  // namespace

std::string qtOpenFileDialog(const std::string& defaultName, const std::vector<std::string>& filters) {
    return runFileDialog(QFileDialog::AcceptOpen, defaultName, filters);
}

std::string qtSaveFileDialog(const std::string& defaultName, const std::vector<std::string>& filters) {
    return runFileDialog(QFileDialog::AcceptSave, defaultName, filters);
}

}  // namespace tk
