#include "toolkit/widgets.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <utility>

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
            return SB_LINELEFT;
        case QAbstractSlider::SliderSingleStepAdd:
            return SB_LINERIGHT;
        case QAbstractSlider::SliderPageStepSub:
            return SB_PAGELEFT;
        case QAbstractSlider::SliderPageStepAdd:
            return SB_PAGERIGHT;
        case QAbstractSlider::SliderMove:
            return SB_THUMBTRACK;
        case QAbstractSlider::SliderToMinimum:
            return SB_LEFT;
        case QAbstractSlider::SliderToMaximum:
            return SB_RIGHT;
        default:
            return kNoScrollCode;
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
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { onAction(action); });
}

void ScrollBarWidget::onAction(int action) {
    // The position is already stepped when actionTriggered arrives; the value follows after.
    int code = scrollCode(action);
    if (action == SliderMove && moveCode_ != kNoScrollCode) code = moveCode_;
    if (code == kNoScrollCode) return;
    dispatch(id_, Scroll, {sliderPosition(), code, 1});
}

void ScrollBarWidget::endScroll() {
    dispatch(id_, Scroll, {sliderPosition(), SB_ENDSCROLL, 1});
}

bool ScrollBarWidget::event(QEvent* event) {
    if (event->type() != QEvent::Wheel) return QScrollBar::event(event);
    // Qt's bar steps three lines a notch, or a page with Ctrl or Shift; here a notch is one
    // line step, as a click on an arrow is. Turned towards the user, the wheel moves a
    // horizontal bar to the right. The bar keeps the wheel also at the ends of its range.
    event->accept();
    const int notches = wholeNotches(wheelTurn(static_cast<QWheelEvent*>(event)));
    const SliderAction step = notches < 0 ? SliderSingleStepAdd : SliderSingleStepSub;
    for (int i = 0; i < std::abs(notches); ++i) triggerAction(step);
    if (notches != 0) endScroll();
    return true;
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

int ScrollBarWidget::valueAt(QPoint point) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    QRect groove = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
    QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    int span = groove.width() - thumb.width();
    int offset = point.x() - groove.left() - thumb.width() / 2;
    return QStyle::sliderValueFromPosition(minimum(), maximum(), std::clamp(offset, 0, std::max(span, 0)),
                                           std::max(span, 1));
}

void ScrollBarWidget::contextMenuEvent(QContextMenuEvent* event) {
    // Qt's own menu of the bar sets "Scroll here" by setValue, past actionTriggered; this one
    // has the same entries and sends each through triggerAction, as the mouse actions are.
    // On the heap: a handler may destroy the bar, and the menu with it, while the menu is open.
    QPointer<QMenu> menu = new QMenu(this);
    QAction* here = menu->addAction(QScrollBar::tr("Scroll here"));
    menu->addSeparator();
    QAction* leftEdge = menu->addAction(QScrollBar::tr("Left edge"));
    QAction* rightEdge = menu->addAction(QScrollBar::tr("Right edge"));
    menu->addSeparator();
    QAction* pageLeft = menu->addAction(QScrollBar::tr("Page left"));
    QAction* pageRight = menu->addAction(QScrollBar::tr("Page right"));
    menu->addSeparator();
    QAction* lineLeft = menu->addAction(QScrollBar::tr("Scroll left"));
    QAction* lineRight = menu->addAction(QScrollBar::tr("Scroll right"));
    const QPoint at = event->pos();
    QPointer<ScrollBarWidget> self(this);
    QAction* chosen = menu->exec(event->globalPos());
    delete menu;
    if (!self || !chosen) return;
    if (chosen == here) {
        // The thumb is put there without a step of its own: set it quietly, then the action.
        const bool tracking = hasTracking();
        setTracking(false);
        setSliderPosition(valueAt(at));
        setTracking(tracking);
        moveCode_ = SB_THUMBPOSITION;
        triggerAction(SliderMove);
        moveCode_ = kNoScrollCode;
    } else {
        const std::pair<QAction*, SliderAction> steps[] = {
            {leftEdge, SliderToMinimum},    {rightEdge, SliderToMaximum},    {pageLeft, SliderPageStepSub},
            {pageRight, SliderPageStepAdd}, {lineLeft, SliderSingleStepSub}, {lineRight, SliderSingleStepAdd},
        };
        for (const auto& [entry, action] : steps) {
            if (chosen == entry) triggerAction(action);
        }
    }
    if (self) endScroll();
}

}  // namespace tk::detail
