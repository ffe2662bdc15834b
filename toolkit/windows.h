#pragma once
// Opening, closing and modality of WINDOWs.

#include <QCloseEvent>
#include <QWidget>

namespace tk::detail {

// A close request from the user, the window manager or QWidget::close(): raises Close unless a
// modal window is open over the main window (which then comes forward); destroys the main
// window or hides any other.
void handleCloseRequest(int window, QCloseEvent* event);

// Modality is ours, not Qt's: a window Qt blocks never sees the window manager's close request,
// and that request on the main window has to bring the modal window forward. So while a modal
// window is shown, the input filter drops mouse input to the program's other windows, and focus
// arriving in them goes back to the modal window.

// True when `widget` lies in another window of the program than the modal one now shown.
bool blockedByModal(const QWidget* widget);
// Brings the modal window forward when `widget` is blocked by it; true when it did so.
bool returnFocusToModal(QWidget* widget);
// The widget that should take the focus instead of `widget` (itself when no modal window holds).
QWidget* focusTargetWhileModal(QWidget* widget);

// The window WinMain runs, 0 outside it.
int mainWindow();

}  // namespace tk::detail
