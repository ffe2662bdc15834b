#pragma once
// The Qt widgets behind WINDOW, GROUP and HSCROLL: a client surface that blits draw into,
// mouse input turned into Mouse events of the window, and the scroll bar's end events.

#include <QGroupBox>
#include <QScrollBar>
#include <QWidget>

#include "toolkit/input.h"

namespace tk::detail {

// All mouse input of the widget becomes Mouse events of the window that holds it.
template <typename Base>
class ForwardsMouse : public Base {
  public:
    using Base::Base;

  protected:
    void mousePressEvent(QMouseEvent* event) override { forwardMouse(this, event); }
    void mouseReleaseEvent(QMouseEvent* event) override { forwardMouse(this, event); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { forwardMouse(this, event); }
    void mouseMoveEvent(QMouseEvent* event) override { forwardMouse(this, event); }
    void wheelEvent(QWheelEvent* event) override { forwardWheel(this, event); }
};

class WindowWidget : public ForwardsMouse<QWidget> {
  public:
    WindowWidget(int id, QWidget* owner);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    int id_;
};

// The group box is transparent to the mouse: its input belongs to the window beneath.
class GroupWidget : public ForwardsMouse<QGroupBox> {
  public:
    GroupWidget(int id, const QString& title, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int id_;
};

inline constexpr int kNoScrollCode = -2;  // an action that raises no Scroll

// Every way the user moves the bar ends in QAbstractSlider::triggerAction, whose
// actionTriggered raises Scroll with the action's code: the arrows, the page areas, the thumb,
// the keys, the wheel and each entry of the bar's context menu. The end of each action raises
// Scroll once more with SB_ENDSCROLL.
class ScrollBarWidget : public QScrollBar {
  public:
    ScrollBarWidget(int id, QWidget* parent);

  protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void onAction(int action);
    void endScroll();
    // The position under a point of the bar, with the thumb centred there.
    int valueAt(QPoint point) const;
    int id_;
    bool pressed_ = false;
    // While set, a SliderMove is not a thumb step but this code ("Scroll here").
    int moveCode_ = kNoScrollCode;
};

}  // namespace tk::detail
