#include "toolkit/windows.h"

#include <QApplication>
#include <QEventLoop>
#include <algorithm>
#include <vector>

#include "toolkit/dispatch.h"
#include "toolkit/input.h"
#include "toolkit/registry.h"

namespace tk::detail {
namespace {

int theMainWindow = 0;
std::vector<int> modalStack;
std::vector<int> heldResources;

QWidget* widgetFor(int id) {
    Object* o = object(id);
    return o && o->kind == Kind::Control ? o->widget.data() : nullptr;
}

QWidget* windowWidget(int id) {
    Object* o = object(id);
    return o && o->type == WINDOW ? widgetFor(id) : nullptr;
}

// The modal window now in charge: the top of the stack that is still shown.
QWidget* currentModal() {
    while (!modalStack.empty()) {
        QWidget* w = widgetFor(modalStack.back());
        if (w && w->isVisible()) return w;
        modalStack.pop_back();
    }
    return nullptr;
}

// The window that holds `widget`, taking a popup (a list's drop-down) as part of its owner's window.
const QWidget* windowHolding(const QWidget* widget) {
    const QWidget* w = widget;
    while (w && (!w->isWindow() || w->windowType() == Qt::Popup)) w = w->parentWidget();
    return w;
}

void bringForward(QWidget* window) {
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    // The offscreen platform has no stacking order and says so on every raise().
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window->raise();
    activate(window);
    QWidget* focus = window->focusWidget();
    (focus ? focus : window)->setFocus(Qt::ActiveWindowFocusReason);
}

void hideWindow(int id, QWidget* w) {
    w->hide();
    modalStack.erase(std::remove(modalStack.begin(), modalStack.end(), id), modalStack.end());
}

void releaseHeldResources() {
    for (int id : heldResources) {
        Object* o = object(id);
        if (o && (o->kind == Kind::Bitmap || o->kind == Kind::Picture)) removeObject(id);
    }
    heldResources.clear();
}

}  // namespace

int mainWindow() {
    return theMainWindow;
}

void handleCloseRequest(int window, QCloseEvent* event) {
    event->ignore();
    QWidget* w = widgetFor(window);
    if (!w) return;
    QWidget* modal = currentModal();
    if (window == theMainWindow && modal && modal != w) {
        bringForward(modal);
        return;
    }
    if (dispatch(window, Close) == kRefused) return;
    if (window == theMainWindow) {
        // Accepting hides it; the deferred delete ends WinMain's loop.
        event->accept();
        w->deleteLater();
        return;
    }
    hideWindow(window, w);
}

bool blockedByModal(const QWidget* widget) {
    QWidget* modal = currentModal();
    if (!modal) return false;
    // Only our own windows are held back; a message box or file dialog over the modal window
    // is modal by itself and must take input.
    const QWidget* window = windowHolding(widget);
    return window && window != modal && idOfWidget(window);
}

bool returnFocusToModal(QWidget* widget) {
    if (!blockedByModal(widget)) return false;
    // A message box or file dialog over the modal window keeps the focus while it is open.
    QWidget* dialog = QApplication::activeModalWidget();
    bringForward(dialog ? dialog : currentModal());
    return true;
}

QWidget* focusTargetWhileModal(QWidget* widget) {
    if (!blockedByModal(widget)) return widget;
    QWidget* modal = currentModal();
    QWidget* focus = modal->focusWidget();
    return focus ? focus : modal;
}

}  // namespace tk::detail

namespace tk {

using namespace detail;

void openWindow(int window, int showStyle) {
    QWidget* w = windowWidget(window);
    if (!w) return;
    if (dispatch(window, Open) == kRefused) return;
    w = widgetFor(window);  // an Open handler may have destroyed it
    if (!w) return;
    if (showStyle == MODAL) {
        modalStack.erase(std::remove(modalStack.begin(), modalStack.end(), window), modalStack.end());
        modalStack.push_back(window);
    }
    bringForward(w);
    tk::repaintRect(window, {0, 0, w->width(), w->height()});
}

int WinMain(int window, int /*showStyle*/) {
    // Only a WINDOW's destruction ends the loop; anything else would never end it.
    if (!windowWidget(window)) return 0;
    if (dispatch(window, Open) == kRefused) return 0;
    QPointer<QWidget> main = windowWidget(window);
    if (!main) return 0;
    theMainWindow = window;
    QEventLoop loop;
    QObject::connect(main, &QObject::destroyed, &loop, &QEventLoop::quit);
    bringForward(main);
    // Paint now, as Win32's UpdateWindow would, without waiting for the platform's expose.
    tk::repaintRect(window, {0, 0, main->width(), main->height()});
    if (main) loop.exec();
    theMainWindow = 0;
    modalStack.clear();
    releaseHeldResources();
    return 0;
}

void holdResource(int handle) {
    if (handle && std::find(heldResources.begin(), heldResources.end(), handle) == heldResources.end())
        heldResources.push_back(handle);
}

}  // namespace tk
