// Win32-style message boxes on QMessageBox.

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>

#include "toolkit/desktop.h"

namespace tk {
namespace {

// Low nibble of the style: the buttons; next nibble: the icon.
constexpr int kButtonsMask = 0x0F;
constexpr int kIconMask = 0xF0;

// A box without Cancel but with more than one button (Yes/No) cannot be dismissed: Esc and
// the close box do nothing. QMessageBox on its own would make No the escape button.
class Win32MessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;
    bool dismissable = true;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!dismissable && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (!dismissable) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

QMessageBox::Icon iconOf(int style) {
    switch (style & kIconMask) {
        case MB_ICONSTOP:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// In Win32 order; the first is the default button.
QList<QMessageBox::StandardButton> buttonsOf(int style) {
    switch (style & kButtonsMask) {
        case MB_OKCANCEL:
            return {QMessageBox::Ok, QMessageBox::Cancel};
        case MB_YESNOCANCEL:
            return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        case MB_YESNO:
            return {QMessageBox::Yes, QMessageBox::No};
        case MB_OK:
        default:
            return {QMessageBox::Ok};
    }
}

int idOf(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Ok:
            return IDOK;
        case QMessageBox::Cancel:
            return IDCANCEL;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            return 0;
    }
}

}  // namespace

int qtMessageBox(const std::string& text, const std::string& title, int style) {
    const QList<QMessageBox::StandardButton> buttons = buttonsOf(style);
    Win32MessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.setIcon(iconOf(style));
    for (QMessageBox::StandardButton button : buttons) box.addButton(button);
    box.setDefaultButton(buttons.front());
    const bool hasCancel = buttons.contains(QMessageBox::Cancel);
    box.dismissable = hasCancel || buttons.size() == 1;
    if (box.dismissable) box.setEscapeButton(hasCancel ? QMessageBox::Cancel : buttons.front());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();

    if (int id = idOf(box.standardButton(box.clickedButton()))) return id;
    // Closed without a button (the application quitting): the answer that changes nothing.
    if (hasCancel) return IDCANCEL;
    return buttons.size() == 1 ? IDOK : IDNO;
}

}  // namespace tk
