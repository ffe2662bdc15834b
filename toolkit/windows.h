#pragma once
// Opening, closing and modality of WINDOWs.

#include <QCloseEvent>
#include <QWidget>

namespace tk::detail {

// A close request from the user or from QWidget::close(): raises Close unless a modal window
// is open over the main window; destroys the main window or hides any other.
void handleCloseRequest(int window, QCloseEvent* event);

// While a modal window is shown, focus arriving elsewhere in the program goes back to it;
// true when it did so for `widget`.
bool returnFocusToModal(QWidget* widget);
// The widget that should take the focus instead of `widget` (itself when no modal window holds).
QWidget* focusTargetWhileModal(QWidget* widget);

// The window WinMain runs, 0 outside it.
int mainWindow();

}  // namespace tk::detail
