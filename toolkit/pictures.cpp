// Pictures, bitmaps and client surfaces: plain 32-bit pixel copies, hollow rectangles and the
// repaint that shows them.

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "toolkit/bitmap_file.h"
#include "toolkit/dispatch.h"
#include "toolkit/paint.h"
#include "toolkit/registry.h"

namespace tk::detail {
namespace {

// > 0 while repaintRect runs its handlers and puts the result on the screen.
int repaintDepth = 0;
// True while a Qt paint raises Paint: no repaint may start inside it.
bool inQtPaint = false;

QImage* destinationImage(int id) {
    Object* o = object(id);
    if (!o || o->kind == Kind::ScreenWide || (o->kind == Kind::Control && !isSurface(o))) return nullptr;
    return o->image.isNull() ? nullptr : &o->image;
}

const QImage* sourceImage(int id) {
    Object* o = object(id);
    if (!o || (o->kind != Kind::Picture && o->kind != Kind::Bitmap) || o->image.isNull()) return nullptr;
    return &o->image;
}

void written(int id, const QRect& rect) {
    Object* o = object(id);
    if (!isSurface(o) || rect.isEmpty()) return;
    o->dirty += rect;
    o->surfaceUsed = true;
}

quint32* row(QImage& image, int y) {
    return reinterpret_cast<quint32*>(image.scanLine(y));
}
const quint32* row(const QImage& image, int y) {
    return reinterpret_cast<const quint32*>(image.constScanLine(y));
}

}  // namespace

void windowPaintRequested(int window, QRect rect) {
    if (repaintDepth > 0 || inQtPaint) return;
    inQtPaint = true;
    dispatch(window, Paint, {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1});
    inQtPaint = false;
}

void paintSurface(QWidget* widget, int id, QPaintEvent* event) {
    Object* o = object(id);
    if (!o || !o->surfaceUsed || o->image.isNull()) return;
    QPainter painter(widget);
    QRect r = event->rect() & o->image.rect();
    painter.drawImage(r.topLeft(), o->image, r);
    o->dirty -= event->region();
}

}  // namespace tk::detail

namespace tk {

using namespace detail;

void blitRegion(int dest, int destX, int destY, int source, int sourceX, int sourceY, int width, int height,
                unsigned /*rop*/) {
    QImage* to = destinationImage(dest);
    const QImage* from = sourceImage(source);
    if (!to || !from || width <= 0 || height <= 0) return;
    // Clip at the source's edges, then at the destination's, moving both corners together.
    auto clip = [&](int& s, int& d, int& n, int sLimit, int dLimit) {
        if (s < 0) {
            d -= s;
            n += s;
            s = 0;
        }
        if (d < 0) {
            s -= d;
            n += d;
            d = 0;
        }
        n = std::min({n, sLimit - s, dLimit - d});
    };
    clip(sourceX, destX, width, from->width(), to->width());
    clip(sourceY, destY, height, from->height(), to->height());
    if (width <= 0 || height <= 0) return;
    QImage copy;
    if (to == from) copy = from->copy(), from = &copy;
    for (int y = 0; y < height; ++y) {
        std::memcpy(row(*to, destY + y) + destX, row(*from, sourceY + y) + sourceX, size_t(width) * 4);
    }
    written(dest, QRect(destX, destY, width, height));
}

void blitWhole(int dest, int destX, int destY, int source) {
    const QImage* from = sourceImage(source);
    if (!from) return;
    blitRegion(dest, destX, destY, source, 0, 0, from->width(), from->height());
}

void blitScaled(int dest, int destX, int destY, int destWidth, int destHeight, int source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, unsigned /*rop*/) {
    QImage* to = destinationImage(dest);
    const QImage* from = sourceImage(source);
    if (!to || !from || destWidth <= 0 || destHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
    QImage copy;
    if (to == from) copy = from->copy(), from = &copy;
    // Only the part of the enlargement inside the destination is visited: columns i0..i1-1
    // and rows j0..j1-1 of it.
    const int i0 = int(std::max<long long>(0, -(long long)destX));
    const int i1 = int(std::min<long long>(destWidth, (long long)to->width() - destX));
    const int j0 = int(std::max<long long>(0, -(long long)destY));
    const int j1 = int(std::min<long long>(destHeight, (long long)to->height() - destY));
    if (i0 >= i1 || j0 >= j1) return;
    // Destination column i shows source column sourceX + i * sourceWidth / destWidth.
    std::vector<int> columns(size_t(i1 - i0), -1);
    for (int i = i0; i < i1; ++i) {
        long long sx = sourceX + (long long)i * sourceWidth / destWidth;
        if (sx >= 0 && sx < from->width()) columns[size_t(i - i0)] = int(sx);
    }
    QRect touched;
    for (int j = j0; j < j1; ++j) {
        long long sy = sourceY + (long long)j * sourceHeight / destHeight;
        if (sy < 0 || sy >= from->height()) continue;
        quint32* out = row(*to, destY + j);
        const quint32* in = row(*from, int(sy));
        for (int i = i0; i < i1; ++i) {
            if (columns[size_t(i - i0)] >= 0) out[destX + i] = in[columns[size_t(i - i0)]];
        }
        touched |= QRect(destX + i0, destY + j, i1 - i0, 1);
    }
    written(dest, touched);
}

void setPenColor(int picture, PenColor color) {
    Object* o = object(picture);
    if (o) o->pen = qRgb(color.red, color.green, color.blue);
}

void drawShapeList(int picture, const std::vector<Shape>& shapes) {
    QImage* image = destinationImage(picture);
    Object* o = object(picture);
    if (!image) return;
    const int w = image->width(), h = image->height();
    auto hline = [&](int y, int x0, int x1) {  // columns x0..x1-1
        if (y < 0 || y >= h) return;
        x0 = std::max(x0, 0);
        x1 = std::min(x1, w);
        quint32* line = row(*image, y);
        for (int x = x0; x < x1; ++x) line[x] = o->pen;
    };
    auto vline = [&](int x, int y0, int y1) {  // rows y0..y1-1
        if (x < 0 || x >= w) return;
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y) row(*image, y)[x] = o->pen;
    };
    QRect touched;
    for (const Shape& shape : shapes) {
        if (const auto* color = std::get_if<PenColor>(&shape)) {
            o->pen = qRgb(color->red, color->green, color->blue);
            continue;
        }
        ShapeRect r = std::get<ShapeRect>(shape);
        if (r.right < r.left) std::swap(r.left, r.right);
        if (r.bottom < r.top) std::swap(r.top, r.bottom);
        if (r.right == r.left || r.bottom == r.top) continue;
        if (r.fill) {
            for (int y = r.top; y < r.bottom; ++y) hline(y, r.left, r.right);
        } else {
            // The outline of a one-pixel pen: rows top and bottom-1, columns left and right-1.
            hline(r.top, r.left, r.right);
            hline(r.bottom - 1, r.left, r.right);
            vline(r.left, r.top, r.bottom);
            vline(r.right - 1, r.top, r.bottom);
        }
        touched |= QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)) & image->rect();
    }
    written(picture, touched);
}

void repaintRect(int window, Rect rect) {
    Object* o = object(window);
    if (!o || o->kind != Kind::Control) return;
    ++repaintDepth;
    struct Leave {
        ~Leave() { --repaintDepth; }
    } leave;
    dispatch(window, Paint, {rect.left, rect.top, rect.right, rect.bottom});
    QWidget* top = o->widget;
    if (!top) return;
    // Show what the handlers drew: the written parts of every surface of this window.
    QRegion region;
    if (o->surfaceUsed) region += QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
    forEachObject([&](int id, Object& obj) {
        if (!isSurface(&obj) || obj.dirty.isEmpty() || !obj.widget || windowOf(id) != window) return;
        if (obj.widget == top) {
            region += obj.dirty;
        } else if (top->isAncestorOf(obj.widget)) {
            region += obj.dirty.translated(obj.widget->mapTo(top, QPoint(0, 0)));
        }
        obj.dirty = QRegion();
    });
    if (!inQtPaint && top->isVisible() && !region.isEmpty()) top->repaint(region);
}

int loadBitmap(const std::string& path) {
    QImage image = readBitmapFile(path);  // already RGB32
    if (image.isNull()) return 0;
    Object o;
    o.kind = Kind::Bitmap;
    o.image = std::move(image);
    return addObject(std::move(o));
}

}  // namespace tk
