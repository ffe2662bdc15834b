#include "toolkit/widgets.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "toolkit/dispatch.h"
#include "toolkit/input.h"
#include "toolkit/paint.h"
#include "toolkit/windows.h"

namespace tk::detail {

// ---------------------------------------------------------------- WindowWidget

WindowWidget::WindowWidget(int id, QWidget* owner) : ForwardsMouse(owner, Qt::Window), id_(id) {
    setMouseTracking(true);
}

void WindowWidget::paintEvent(QPaintEvent* event) {
    windowPaintRequested(id_, event->rect());
    paintSurface(this, id_, event);
}

void WindowWidget::closeEvent(QCloseEvent* event) {
    handleCloseRequest(id_, event);
}

// ---------------------------------------------------------------- GroupWidget

GroupWidget::GroupWidget(int id, const QString& title, QWidget* parent)
    : ForwardsMouse(title, parent), id_(id) {
    // Moves without a button reach the window's Mouse handlers too.
    setMouseTracking(true);
}

void GroupWidget::paintEvent(QPaintEvent* event) {
    QGroupBox::paintEvent(event);
    paintSurface(this, id_, event);
}

// ---------------------------------------------------------------- ScrollBarWidget

namespace {

int scrollCode(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return 0;  // SB_LINELEFT
        case QAbstractSlider::SliderSingleStepAdd:
            return 1;  // SB_LINERIGHT
        case QAbstractSlider::SliderPageStepSub:
            return 2;  // SB_PAGELEFT
        case QAbstractSlider::SliderPageStepAdd:
            return 3;  // SB_PAGERIGHT
        case QAbstractSlider::SliderMove:
            return 5;  // SB_THUMBTRACK
        case QAbstractSlider::SliderToMinimum:
            return 6;  // SB_LEFT
        case QAbstractSlider::SliderToMaximum:
            return 7;  // SB_RIGHT
        default:
            return -2;
    }
}

// The keys of a focused Win32 scroll bar: left and up step back, right and down forward.
QAbstractSlider::SliderAction keyAction(int key) {
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            return QAbstractSlider::SliderSingleStepSub;
        case Qt::Key_Right:
        case Qt::Key_Down:
            return QAbstractSlider::SliderSingleStepAdd;
        case Qt::Key_PageUp:
            return QAbstractSlider::SliderPageStepSub;
        case Qt::Key_PageDown:
            return QAbstractSlider::SliderPageStepAdd;
        case Qt::Key_Home:
            return QAbstractSlider::SliderToMinimum;
        case Qt::Key_End:
            return QAbstractSlider::SliderToMaximum;
        default:
            return QAbstractSlider::SliderNoAction;
    }
}

}  // namespace

ScrollBarWidget::ScrollBarWidget(int id, QWidget* parent) : QScrollBar(Qt::Horizontal, parent), id_(id) {
    // The position is already stepped when actionTriggered arrives; the value follows after.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        int code = scrollCode(action);
        if (code != -2) dispatch(id_, Scroll, {sliderPosition(), code, 1});
    });
}

void ScrollBarWidget::endScroll() {
    dispatch(id_, Scroll, {sliderPosition(), kScrollEnd, 1});
}

void ScrollBarWidget::mousePressEvent(QMouseEvent* event) {
    QScrollBar::mousePressEvent(event);
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) pressed_ = true;
}

void ScrollBarWidget::mouseReleaseEvent(QMouseEvent* event) {
    QScrollBar::mouseReleaseEvent(event);
    if (pressed_ && !(event->buttons() & (Qt::LeftButton | Qt::MiddleButton))) {
        pressed_ = false;
        endScroll();
    }
}

void ScrollBarWidget::keyPressEvent(QKeyEvent* event) {
    // Qt's horizontal scroll bar steps backwards on Right; a Win32 one steps forwards.
    QAbstractSlider::SliderAction action = keyAction(event->key());
    if (action == SliderNoAction || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QScrollBar::keyPressEvent(event);
        return;
    }
    triggerAction(action);
    event->accept();
}

void ScrollBarWidget::keyReleaseEvent(QKeyEvent* event) {
    QScrollBar::keyReleaseEvent(event);
    if (!event->isAutoRepeat() && keyAction(event->key()) != SliderNoAction &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        endScroll();
}

void ScrollBarWidget::wheelEvent(QWheelEvent* event) {
    int before = sliderPosition();
    QScrollBar::wheelEvent(event);
    if (sliderPosition() != before) endScroll();
}

}  // namespace tk::detail
