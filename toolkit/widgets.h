#pragma once
// The Qt widgets behind WINDOW, GROUP and HSCROLL: a client surface that blits draw into,
// mouse input turned into Mouse events of the window, and the scroll bar's end events.

#include <QGroupBox>
#include <QScrollBar>
#include <QWidget>

namespace tk::detail {

class WindowWidget : public QWidget {
  public:
    WindowWidget(int id, QWidget* owner);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    int id_;
};

class GroupWidget : public QGroupBox {
  public:
    GroupWidget(int id, const QString& title, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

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
