// The floor the editor's pointer events are measured against: a Qt Widgets program with the
// main window's geometry (a 999 x 645 client area, the 576 x 416 foreground view at (410, 215)
// and its two enlarged previews above it) that does the least each event asks for.
//
//   wheel  shifts the view's image 32 rows, fills the rows it uncovered from the sheet and
//          repaints the view;
//   move   nothing;
//   press  moves the cross-hair to the tile under the pointer, sets two label texts and
//          repaints the two previews.
//
// Run by bench/e2e_bench.sh beside the editor; it places its window at the screen's (0, 0).

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleFactory>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kTile = 16, kViewW = 576, kViewH = 416, kSheetH = 2432, kStep = 32;

// A foreground sheet's size, each 16 x 16 tile (and its mask, 288 pixels right) a colour of its own.
QImage makeSheet() {
    QImage sheet(kViewW, kSheetH, QImage::Format_RGB32);
    for (int y = 0; y < kSheetH; ++y) {
        auto* row = reinterpret_cast<QRgb*>(sheet.scanLine(y));
        for (int x = 0; x < kViewW; ++x) {
            const int t = y / kTile * 36 + x / kTile;
            row[x] = qRgb(t * 37 % 256, t * 11 % 256, (x / kTile + y) % 256);
        }
    }
    return sheet;
}

// Shows an image 1:1 into its own rectangle and nothing else.
class ImageView : public QWidget {
  public:
    ImageView(QWidget* parent, QRect geometry)
        : QWidget(parent), image(geometry.size(), QImage::Format_RGB32) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(geometry);
    }
    QImage image;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : event->region()) painter.drawImage(r.topLeft(), image, r);
    }
};

class Window : public QWidget {
  public:
    Window() : sheet_(makeSheet()) {
        setWindowTitle("minimal Qt floor");
        setFixedSize(999, 645);
        setMouseTracking(true);  // moves are delivered, as to the editor's window
        // A click would activate it (and deactivate the editor beside it), repainting both.
        setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        view_ = new ImageView(this, QRect(410, 215, kViewW, kViewH));
        tile_ = new ImageView(this, QRect(485, 93, 64, 64));
        mask_ = new ImageView(this, QRect(559, 93, 64, 64));
        tileLabel_ = new QLabel("Current Tile = $ 000", this);
        tileLabel_->setGeometry(415, 25, 200, 20);
        timeLabel_ = new QLabel("", this);
        timeLabel_->setGeometry(805, 132, 135, 20);
        fillRows(0, kViewH);
        drawCrossHair();
    }

  protected:
    void mouseMoveEvent(QMouseEvent*) override {}

    void wheelEvent(QWheelEvent* event) override {
        const int scroll = std::clamp(scroll_ - kStep * (event->angleDelta().y() / 120), 0, kSheetH - kViewH);
        const int by = scroll - scroll_;
        if (by == 0) return;
        scroll_ = scroll;
        uchar* bits = view_->image.bits();
        const qsizetype line = view_->image.bytesPerLine();
        if (by > 0) {
            std::memmove(bits, bits + by * line, size_t((kViewH - by) * line));
            fillRows(kViewH - by, kViewH);
        } else {
            std::memmove(bits - by * line, bits, size_t((kViewH + by) * line));
            fillRows(0, -by);
        }
        view_->update();
        paintNow();
    }

    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint() - view_->pos();
        if (!QRect(0, 0, kViewW / 2, kViewH).contains(p)) return;
        const int t = (p.y() + scroll_) / kTile * 18 + p.x() / kTile;
        // The old cross-hair's lines are restored from the sheet, the new ones drawn. The view
        // repaints their bounding rectangle: one image put, where a region of lines would be
        // dozens of rectangles, each a request of its own.
        QRect changed;
        for (const QRect& r : crossHair()) {
            fillRect(r);
            changed |= r;
        }
        current_ = t;
        drawCrossHair();
        for (const QRect& r : crossHair()) changed |= r;
        view_->update(changed);
        tileLabel_->setText(QString("Current Tile = $ %1").arg(t, 3, 16, QChar('0')).toUpper());
        timeLabel_->setText(QString("%1 units").arg(t % 256));
        const QRect block(t % 18 * kTile, t / 18 * kTile, kTile, kTile);
        tile_->image = sheet_.copy(block).scaled(64, 64);
        mask_->image = sheet_.copy(block.translated(288, 0)).scaled(64, 64);
        tile_->update();
        mask_->update();
        paintNow();
    }

  private:
    // Rows first..last-1 of the view, from the sheet at the scroll.
    void fillRows(int first, int last) { fillRect(QRect(0, first, kViewW, last - first)); }

    void fillRect(QRect r) {
        r &= view_->image.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(reinterpret_cast<QRgb*>(view_->image.scanLine(y)) + r.left(),
                        reinterpret_cast<const QRgb*>(sheet_.constScanLine(y + scroll_)) + r.left(),
                        size_t(r.width()) * 4);
    }

    // Paints and flushes what was updated now, in one go, as a repaint would.
    void paintNow() {
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(this, &request);
    }

    // The cross-hair's two rows across the view and its four columns (tile and mask).
    std::vector<QRect> crossHair() const {
        const int x = current_ % 18 * kTile, y = current_ / 18 * kTile - scroll_;
        return {QRect(0, y, kViewW, 1),      QRect(0, y + 15, kViewW, 1),  QRect(x, 0, 1, kViewH),
                QRect(x + 15, 0, 1, kViewH), QRect(x + 288, 0, 1, kViewH), QRect(x + 303, 0, 1, kViewH)};
    }

    void drawCrossHair() {
        QPainter painter(&view_->image);
        for (const QRect& r : crossHair()) painter.fillRect(r, Qt::yellow);
    }

    QImage sheet_;
    ImageView *view_, *tile_, *mask_;
    QLabel *tileLabel_, *timeLabel_;
    int scroll_ = 0, current_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Windows"));
    QFont font("Liberation Sans");
    font.setPixelSize(10);
    QApplication::setFont(font);
    Window window;
    window.move(0, 0);
    window.show();
    return app.exec();
}
