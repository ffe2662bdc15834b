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

// Win32 scroll codes of the Scroll event.
inline constexpr int kScrollEnd = 8;

class ScrollBarWidget : public QScrollBar {
  public:
    ScrollBarWidget(int id, QWidget* parent);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void endScroll();
    int id_;
    bool pressed_ = false;
};

}  // namespace tk::detail
