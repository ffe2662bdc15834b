#pragma once
// Mouse and keyboard input as the toolkit's events: Win32 message numbers, key masks and
// virtual-key codes; the focus and activation helpers.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <vector>

namespace tk::detail {

// Raises Mouse of the WINDOW that holds `from`, with the point in that window's client area.
void forwardMouse(QWidget* from, QMouseEvent* event);
void forwardWheel(QWidget* from, QWheelEvent* event);

// The wheel's turn towards or away from the user, in Qt's eighths of a degree; 0 for a
// sideways turn.
int wheelTurn(const QWheelEvent* event);
// The whole notches that the wheel's turn by `delta` (parts of a notch included) completes.
int wholeNotches(int delta);

// {message, x, y, key mask, notches}; an empty list for input the event table has no message for.
std::vector<int> mouseParams(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                             Qt::KeyboardModifiers modifiers, QPoint point, int wheelDelta = 0);

// The Windows virtual-key code of a key, 0 when there is none.
int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers);
int modifierMask(Qt::KeyboardModifiers modifiers);

// The application-wide filter that raises KeyDown and GotFocus and holds back the mouse from
// windows a modal window blocks; installed once.
void installInputFilter();

// Makes `window` the active window at once (the platform activates asynchronously).
void activate(QWidget* window);

}  // namespace tk::detail
