#include "toolkit/input.h"

#include <QApplication>
#include <QCursor>
#include <QWindow>
#include <optional>

#include "toolkit/dispatch.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"

namespace tk::detail {

// ---------------------------------------------------------------- mouse

int modifierMask(Qt::KeyboardModifiers modifiers) {
    int mask = 0;
    if (modifiers & Qt::ShiftModifier) mask |= kShiftMask;
    if (modifiers & Qt::ControlModifier) mask |= kControlMask;
    if (modifiers & Qt::AltModifier) mask |= kAltMask;
    return mask;
}

std::vector<int> mouseParams(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                             Qt::KeyboardModifiers modifiers, QPoint point, int wheelDelta) {
    // First message of each button: down, up, double click follow.
    int base = 0;
    if (button == Qt::LeftButton) base = WM_LBUTTONDOWN;
    if (button == Qt::RightButton) base = WM_RBUTTONDOWN;
    if (button == Qt::MiddleButton) base = WM_MBUTTONDOWN;
    int message = 0;
    switch (type) {
        case QEvent::MouseMove:
            message = WM_MOUSEMOVE;
            break;
        case QEvent::MouseButtonPress:
            message = base;
            break;
        case QEvent::MouseButtonRelease:
            message = base ? base + 1 : 0;
            break;
        case QEvent::MouseButtonDblClick:
            message = base ? base + 2 : 0;
            break;
        case QEvent::Wheel:
            message = WM_MOUSEWHEEL;
            break;
        default:
            break;
    }
    if (!message) return {};
    int mask = modifierMask(modifiers);
    if (buttons & Qt::LeftButton) mask |= kLeftButtonMask;
    if (buttons & Qt::RightButton) mask |= kRightButtonMask;
    if (buttons & Qt::MiddleButton) mask |= kMiddleButtonMask;
    // Notches round down, as an arithmetic shift of the Win32 delta would: -60 gives -1.
    int notches = 0;
    if (message == WM_MOUSEWHEEL)
        notches =
            wheelDelta >= 0 ? wheelDelta / kWheelDelta : -((-wheelDelta + kWheelDelta - 1) / kWheelDelta);
    return {message, point.x(), point.y(), mask, notches};
}

namespace {

// While a pointer event is dispatched, the pointer is where that event says: asking the window
// system instead would cost a round trip on X for every event. Empty outside such a dispatch.
std::optional<QPoint> eventPointer;

// Holds the event's point for one dispatch and forgets it on every way out, a nested one's
// included: a handler that runs a loop of its own (a message box) sees other events meanwhile,
// and the pointer has moved on by the time it returns.
class PointerEventScope {
  public:
    explicit PointerEventScope(QPointF global) { eventPointer = global.toPoint(); }
    ~PointerEventScope() { eventPointer.reset(); }
    PointerEventScope(const PointerEventScope&) = delete;
    PointerEventScope& operator=(const PointerEventScope&) = delete;
};

QWidget* windowWidgetOf(QWidget* from, int* windowId) {
    *windowId = windowOf(ownerId(from));
    Object* o = object(*windowId);
    return o ? o->widget.data() : nullptr;
}

}  // namespace

void forwardMouse(QWidget* from, QMouseEvent* event) {
    event->accept();
    int window = 0;
    QWidget* target = windowWidgetOf(from, &window);
    if (!target) return;
    QPoint p = from->mapTo(target, event->position().toPoint());
    std::vector<int> params =
        mouseParams(event->type(), event->button(), event->buttons(), event->modifiers(), p);
    if (params.empty()) return;
    PointerEventScope scope(event->globalPosition());
    dispatch(window, Mouse, params);
}

int wheelTurn(const QWheelEvent* event) {
    // Qt's X11 platform hands a wheel turned with Alt held on as a sideways turn, and a sideways
    // one as a turn. Alt means no such thing here: the turn is the wheel's, with Alt in the mask.
    static const bool altTurnsSideways = QGuiApplication::platformName() == QLatin1String("xcb");
    const QPoint delta = event->angleDelta();
    return altTurnsSideways && (event->modifiers() & Qt::AltModifier) ? delta.x() : delta.y();
}

int wholeNotches(int delta) {
    // Touchpads and fine-grained wheels send parts of a notch. Rounding each part down would
    // scroll a whole notch towards the user for every part and never away, so the parts add
    // up until they make whole notches; a turn the other way starts afresh.
    static int pending = 0;
    if (delta == 0) return 0;  // a sideways turn
    if ((pending < 0) != (delta < 0)) pending = 0;
    pending += delta;
    const int notches = pending / kWheelDelta;
    pending -= notches * kWheelDelta;
    return notches;
}

void forwardWheel(QWidget* from, QWheelEvent* event) {
    event->accept();
    int delta = wheelTurn(event);
    if (delta == 0) return;  // a sideways wheel has no message here
    delta = wholeNotches(delta) * kWheelDelta;
    int window = 0;
    QWidget* target = windowWidgetOf(from, &window);
    if (!target) return;
    QPoint p = from->mapTo(target, event->position().toPoint());
    PointerEventScope scope(event->globalPosition());
    dispatch(window, Mouse,
             mouseParams(QEvent::Wheel, Qt::NoButton, event->buttons(), event->modifiers(), p, delta));
}

// ---------------------------------------------------------------- the application filter

namespace {

// What a modal window keeps from the program's other windows, as Qt's own modality would.
bool isPointerInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::ToolTip:
            return true;
        default:
            return false;
    }
}

// Controls that turn the wheel into their own steps; over any other control it goes on to
// the window, as a wheel message the control leaves alone goes to its parent window.
bool usesWheel(const QWidget* widget) {
    const Object* o = object(idOfWidget(widget));
    return !o || o->type == HSCROLL || o->type == DROPDOWNLIST || o->type == WINDOW || o->type == GROUP;
}

// The top-level widget shown in `window`, if any.
QWidget* widgetIn(const QWindow* window) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() == window) return w;
    }
    return nullptr;
}

// The widget Qt hands a key typed into `window` to: the keyboard grabber, else an open popup
// (a list's drop-down or a menu), else the window's focus widget.
QWidget* keyReceiver(const QWindow* window) {
    if (QWidget* grabber = QWidget::keyboardGrabber()) return grabber;
    QWidget* top = QApplication::activePopupWidget();
    if (!top) top = widgetIn(window);
    if (!top) return nullptr;
    return top->focusWidget() ? top->focusWidget() : top;
}

class InputFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched->isWindowType()) {
            if (event->type() == QEvent::ShortcutOverride)
                onKeyPress(static_cast<QWindow*>(watched), static_cast<QKeyEvent*>(event));
            return false;
        }
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (isPointerInput(event->type()) && blockedByModal(widget)) {
            event->accept();  // handled: not passed on to the parents either
            return true;
        }
        if (event->type() == QEvent::Wheel && !usesWheel(widget)) {
            forwardWheel(widget, static_cast<QWheelEvent*>(event));
            return true;
        }
        if (event->type() == QEvent::FocusIn) onFocusIn(widget);
        return false;
    }

  private:
    // A key press from the window system enters the application once, at the QWindow it was
    // typed into: Qt sends it there first as ShortcutOverride, then as KeyPress, each time on to
    // the widget that takes keys and up its parents. An open list acts on the first of the two
    // already (it closes itself on Esc, Return, F4 and Alt+Down), so KeyDown is raised as the
    // ShortcutOverride enters the window, before any widget has seen the key, and only there:
    // one KeyDown per press, with no record of earlier events to go stale while a handler's
    // dialog reads keys of its own.
    void onKeyPress(QWindow* window, QKeyEvent* event) {
        QWidget* receiver = keyReceiver(window);
        if (!receiver) return;
        // A dialog of its own (a message box, a file dialog) has no id: its keys are its own.
        int id = ownerId(receiver);
        // A list keeps the focus while its drop-down is open; a menu keeps its keys.
        const Object* o = object(id);
        if (receiver->window()->windowType() == Qt::Popup && (!o || o->type != DROPDOWNLIST)) return;
        int vk = virtualKey(event->key(), event->modifiers());
        if (id && vk) dispatch(id, KeyDown, {vk, modifierMask(event->modifiers())});
    }

    void onFocusIn(QWidget* widget) {
        if (returnFocusToModal(widget)) return;
        if (int id = idOfWidget(widget)) dispatch(id, GotFocus);
    }
};

}  // namespace

void installInputFilter() {
    static InputFilter* filter = nullptr;
    if (filter) return;
    filter = new InputFilter(qApp);
    qApp->installEventFilter(filter);
}

void activate(QWidget* window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
}

}  // namespace tk::detail

// ---------------------------------------------------------------- focus and pointer

namespace tk {

using namespace detail;

void setFocus(int id) {
    Object* o = object(id);
    QWidget* w = o ? o->widget.data() : nullptr;
    if (!w) return;
    w = focusTargetWhileModal(w);
    if (!w->window()->isVisible()) {
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!w->isActiveWindow()) activate(w->window());
    w->setFocus(Qt::OtherFocusReason);
}

int getFocusControl() {
    if (QWidget* f = QApplication::focusWidget()) {
        if (int id = ownerId(f)) return id;
    }
    if (QWidget* a = QApplication::activeWindow()) return ownerId(a);
    return 0;
}

Point getCursorScreenPos() {
    const QPoint p = eventPointer ? *eventPointer : QCursor::pos();
    return {p.x(), p.y()};
}

Point clientOrigin(int id) {
    Object* o = object(id);
    if (!o || !o->widget) return {};
    QPoint p = o->widget->mapToGlobal(QPoint(0, 0));
    return {p.x(), p.y()};
}

Point getPointerRelPos(int id) {
    Point c = getCursorScreenPos();
    Point origin = clientOrigin(id);
    return {c.x - origin.x, c.y - origin.y};
}

int isScreenPointInControl(int id, int x, int y) {
    Object* o = object(id);
    if (!o || !o->widget) return 0;
    Point origin = clientOrigin(id);
    Size size = getCtlSize(id);
    return x >= origin.x && x < origin.x + size.width - 1 && y >= origin.y && y < origin.y + size.height - 1;
}

}  // namespace tk
