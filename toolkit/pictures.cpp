// Pictures, bitmaps and client surfaces: plain 32-bit pixel copies, hollow rectangles and the
// repaint that shows them.

#include <QCoreApplication>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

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

// A surface gets at most this many patches; what lies outside them its control's own paint shows.
constexpr size_t kMaxPatches = 8;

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

// The rows of a 32-bit image. QImage::scanLine checks for sharing on every call; these take the
// pixels once (detaching a shared image then) and index them.
class Rows {
  public:
    explicit Rows(QImage& image) : bits_(image.bits()), stride_(image.bytesPerLine()) {}
    quint32* operator[](int y) const { return reinterpret_cast<quint32*>(bits_ + y * stride_); }

  private:
    uchar* bits_;
    qsizetype stride_;
};

class ConstRows {
  public:
    explicit ConstRows(const QImage& image) : bits_(image.constBits()), stride_(image.bytesPerLine()) {}
    const quint32* operator[](int y) const { return reinterpret_cast<const quint32*>(bits_ + y * stride_); }

  private:
    const uchar* bits_;
    qsizetype stride_;
};

// Copies `region` of a surface into a widget whose (0, 0) is `offset` of the surface: the
// pictures it shares from their own pixels, the rest from its image. One rectangle clip at a
// time keeps Qt on its plain row copy (the formats agree, no blending).
void drawSurface(QWidget* widget, const Object& surface, const QRegion& region, QPoint offset) {
    QPainter painter(widget);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    auto draw = [&](const QRegion& part, const QImage& image, QPoint origin) {
        for (const QRect& r : part) {
            painter.setClipRect(r);
            painter.drawImage(r.topLeft(), image, r.translated(offset - origin));
        }
    };
    QRegion own = region;
    for (const Object::Shared& s : surface.shared) {
        const QRegion part = region & s.rect.translated(-offset);
        if (part.isEmpty()) continue;
        draw(part, s.pixels, s.rect.topLeft());
        own -= part;
    }
    draw(own, surface.image, QPoint(0, 0));
}

// An opaque child that shows one written rectangle of its parent's surface, so that Qt paints
// neither the parent's background nor its look beneath: only these pixels, copied.
class SurfacePatch : public QWidget {
  public:
    SurfacePatch(int surface, QWidget* parent) : QWidget(parent), surface_(surface) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        Object* o = object(surface_);
        if (!o || o->image.isNull()) return;
        drawSurface(this, *o, event->region(), pos());
        o->dirty -= event->region().translated(pos());
    }

  private:
    int surface_;
};

// Gives a written rectangle of a surface a patch, unless patches cover it already. Not during a
// Qt paint (no widget may appear then); the control's own paint shows it meanwhile.
void cover(int id, Object* o, const QRect& rect) {
    if (inQtPaint || !o->widget || (QRegion(rect) - o->covered).isEmpty()) return;
    for (const QPointer<QWidget>& patch : o->patches) {
        if (patch && rect.contains(patch->geometry())) {
            patch->setGeometry(rect);
            o->covered += rect;
            return;
        }
    }
    if (o->patches.size() >= kMaxPatches) return;
    auto* patch = new SurfacePatch(id, o->widget);
    patch->setGeometry(rect);
    patch->lower();  // beneath the controls, as the surface is
    patch->show();
    o->patches.emplace_back(patch);
    o->covered += rect;
}

// Whether the surface `dest` still holds exactly this copy: then copying it again changes no pixel.
bool holdsCopy(int dest, const Object::Copy& copy) {
    const Object* o = object(dest);
    return isSurface(o) && std::find(o->copies.begin(), o->copies.end(), copy) != o->copies.end();
}

// A copy into a picture: whether it moved the pixels of the copy before.
void noteCopyIntoPicture(Object* o, const Object::Copy& copy) {
    const Object::Copy& last = o->lastCopy;
    o->moved = last.source == copy.source && last.rect == copy.rect && last.from != copy.from;
    o->lastCopy = copy;
}

bool sourceMoved(int source) {
    const Object* o = object(source);
    return o && o->kind == Kind::Picture && o->moved;
}

// Copies a shared picture into the surface's own pixels, which then show it.
void copyBack(QImage& surface, const Object::Shared& s) {
    const Rows out(surface);
    const ConstRows in(s.pixels);
    for (int y = 0; y < s.rect.height(); ++y)
        std::memcpy(out[s.rect.top() + y] + s.rect.left(), in[y], size_t(s.rect.width()) * 4);
}

// Before a write into `rect` of a destination: a picture changes; a surface's copies there are
// gone, and the pictures it shares there go into its own pixels, which the write then changes.
// `sharing`: the write is a picture shared at exactly `rect`, which replaces the one there.
void noteWrite(Object* o, const QRect& rect, bool sharing = false) {
    if (!isSurface(o)) {
        ++o->generation;
        return;
    }
    auto& copies = o->copies;
    copies.erase(std::remove_if(copies.begin(), copies.end(),
                                [&](const Object::Copy& c) { return c.rect.intersects(rect); }),
                 copies.end());
    auto& shared = o->shared;
    shared.erase(std::remove_if(shared.begin(), shared.end(),
                                [&](const Object::Shared& s) {
                                    if (!s.rect.intersects(rect) || (sharing && s.rect == rect)) return false;
                                    copyBack(o->image, s);
                                    return true;
                                }),
                 shared.end());
}

// Writes rows into one rectangle of a destination. On a client surface that already holds
// pixels there, only the 16-pixel chunks that differ are copied, and the changed 16 x 16 cells
// are marked for the screen: consecutive rows of cells with the same pattern make one band of
// rectangles, so a changed band stays one rectangle and moved lines a few strips; changed cells
// that fill most of their bounds go as one rectangle. A copy of a source that moved is not
// compared: its whole rectangle goes.
//
// A whole source taken 1:1 into a surface (`whole`) is not copied at all: the surface shares
// its pixels from then on, and the rows are only compared with what the surface showed there.
class Writer {
  public:
    Writer(int id, QImage& image, QRect target, const Object::Copy& copy, const QImage* whole = nullptr)
        : id_(id), target_(target), copy_(copy), o_(object(id)), whole_(whole) {
        noteWrite(o_, target, whole != nullptr);
        if (!isSurface(o_)) {
            if (o_->kind == Kind::Picture && copy.source) noteCopyIntoPicture(o_, copy);
            // A picture that a surface shares and that is written whole takes a buffer of its
            // own: detaching would copy pixels that are all replaced.
            if (target == image.rect() && !image.isDetached()) image = QImage(image.size(), image.format());
        }
        if (!whole) {
            out_ = Rows(image)[target.top()] + target.left();
            stride_ = image.bytesPerLine() / 4;
        }
        if (!isSurface(o_)) {
            o_ = nullptr;
            return;
        }
        // What the surface shows there now: a picture it shares at exactly this rectangle, else
        // its own pixels.
        shown_ = ConstRows(image)[target.top()] + target.left();
        shownStride_ = image.bytesPerLine() / 4;
        for (const Object::Shared& s : o_->shared) {
            if (s.rect != target) continue;
            shown_ = ConstRows(s.pixels)[0];
            shownStride_ = s.pixels.bytesPerLine() / 4;
        }
        // Comparing finds the few cells that changed where the surface holds pixels already; a
        // source that moved changed nearly all of them.
        compare_ = (QRegion(target) - o_->used).isEmpty() && !sourceMoved(copy.source);
        if (!compare_) return;
        chunk_ = std::max(kCell, (target.width() + 63) / 64);
        chunks_ = (target.width() + chunk_ - 1) / chunk_;
        bandTop_ = cellTop_ = target.top();
    }

    // The target's pixels of row y, target.width() of them, row after row from the top.
    void row(int y, const quint32* pixels) {
        const int i = y - target_.top();
        quint32* out = out_ ? out_ + i * stride_ : nullptr;
        const size_t bytes = size_t(target_.width()) * 4;
        if (!compare_) {
            if (out) std::memcpy(out, pixels, bytes);
            return;
        }
        const quint32* shown = shown_ + i * shownStride_;
        if (std::memcmp(shown, pixels, bytes) != 0) {
            // Each run of differing chunks is copied at once.
            int run = -1;
            for (int c = 0; c <= chunks_; ++c) {
                const int x = c * chunk_;
                // The first pixel tells most changed chunks apart without a call.
                const bool differs =
                    c < chunks_ && (shown[x] != pixels[x] ||
                                    std::memcmp(shown + x, pixels + x,
                                                size_t(std::min(chunk_, target_.width() - x)) * 4) != 0);
                if (differs) {
                    cellMask_ |= std::uint64_t(1) << c;
                    if (run < 0) run = x;
                } else if (run >= 0) {
                    if (out)
                        std::memcpy(out + run, pixels + run, size_t(std::min(x, target_.width()) - run) * 4);
                    run = -1;
                }
            }
        }
        if (y + 1 - cellTop_ == kCell) endCellRow(y + 1);
    }

    ~Writer() {
        if (!o_) return;
        if (!compare_) {
            o_->used += target_;
            o_->dirty += target_;
        } else {
            endCellRow(target_.bottom() + 1);
            endBand(target_.bottom() + 1);
            o_->dirty += changedRegion();
        }
        if (copy_.source) o_->copies.push_back(copy_);
        if (whole_) share();
        cover(id_, o_, target_);
    }

  private:
    static constexpr int kCell = 16;

    void share() {
        for (Object::Shared& s : o_->shared) {
            if (s.rect == target_) {
                s.pixels = *whole_;
                return;
            }
        }
        o_->shared.push_back({target_, *whole_});
    }

    void endCellRow(int y) {
        if (y == cellTop_) return;
        if (cellMask_ != bandMask_) {
            endBand(cellTop_);
            bandMask_ = cellMask_;
        }
        cellMask_ = 0;
        cellTop_ = y;
    }

    // The changed cells for the screen. Each rectangle costs the window system a request of its
    // own, so changed cells that fill at least half of their bounding rectangle go as that one
    // rectangle (the cells between them hold what the screen shows already); sparse ones stay apart.
    QRegion changedRegion() const {
        QRect bounds;
        long long area = 0;
        for (const QRect& r : rects_) {
            bounds |= r;
            area += (long long)r.width() * r.height();
        }
        if (2 * area >= (long long)bounds.width() * bounds.height()) return QRegion(bounds);
        QRegion changed;
        changed.setRects(rects_.data(), int(rects_.size()));
        return changed;
    }

    void endBand(int y) {
        for (int c = 0; c < chunks_ && bandMask_ && y > bandTop_;) {
            if (!(bandMask_ >> c & 1)) {
                ++c;
                continue;
            }
            int end = c;
            while (end < chunks_ && (bandMask_ >> end & 1)) ++end;
            const int left = target_.left() + c * chunk_;
            const int right = std::min(target_.left() + end * chunk_, target_.right() + 1);
            rects_.emplace_back(left, bandTop_, right - left, y - bandTop_);
            c = end;
        }
        bandTop_ = y;
    }

    int id_;
    QRect target_;
    Object::Copy copy_;
    Object* o_;
    const QImage* whole_;
    // Row 0 of the target where the rows go (none when sharing) and where the shown pixels are.
    quint32* out_ = nullptr;
    const quint32* shown_ = nullptr;
    qsizetype stride_ = 0, shownStride_ = 0;
    bool compare_ = false;
    int chunk_ = kCell, chunks_ = 0, bandTop_ = 0, cellTop_ = 0;
    std::uint64_t bandMask_ = 0, cellMask_ = 0;
    std::vector<QRect> rects_;
};

}  // namespace

void windowPaintRequested(int window, QRect rect) {
    if (repaintDepth > 0 || inQtPaint) return;
    inQtPaint = true;
    dispatch(window, Paint, {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1});
    inQtPaint = false;
}

void paintSurface(QWidget* widget, int id, QPaintEvent* event) {
    Object* o = object(id);
    if (!o || o->image.isNull()) return;
    // The patches show what they cover.
    const QRegion region = (event->region() & o->used) - o->covered;
    if (!region.isEmpty()) drawSurface(widget, *o, region, QPoint(0, 0));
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
    const QRect target(destX, destY, width, height);
    const Object::Copy record{target, source, object(source)->generation,
                              QRect(sourceX, sourceY, width, height)};
    if (holdsCopy(dest, record)) return;
    QImage copy;
    if (to == from) copy = from->copy(), from = &copy;
    // A surface shows a whole source taken 1:1 from the source's own pixels.
    const bool whole = isSurface(object(dest)) && record.from == from->rect();
    Writer writer(dest, *to, target, record, whole ? from : nullptr);
    const ConstRows in(*from);
    for (int y = 0; y < height; ++y) writer.row(destY + y, in[sourceY + y] + sourceX);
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
    const Object::Copy record{QRect(destX, destY, destWidth, destHeight), source, object(source)->generation,
                              QRect(sourceX, sourceY, sourceWidth, sourceHeight)};
    if (holdsCopy(dest, record)) return;
    QImage copy;
    if (to == from) copy = from->copy(), from = &copy;
    // Only the part of the enlargement inside the destination is visited: columns i0..i1-1
    // and rows j0..j1-1 of it.
    const int i0 = int(std::max<long long>(0, -(long long)destX));
    const int i1 = int(std::min<long long>(destWidth, (long long)to->width() - destX));
    const int j0 = int(std::max<long long>(0, -(long long)destY));
    const int j1 = int(std::min<long long>(destHeight, (long long)to->height() - destY));
    if (i0 >= i1 || j0 >= j1) return;
    // Destination column i shows source column sourceX + i * sourceWidth / destWidth, row j
    // source row sourceY + j * sourceHeight / destHeight. Both grow with i and j, so the columns
    // and rows that have a source pixel form one run each; only those are written.
    auto sourceAt = [](int start, int i, int sourceSize, int destSize) {
        return start + (long long)i * sourceSize / destSize;
    };
    auto run = [&](int from, int to, int start, int sourceSize, int destSize, int limit) {
        while (from < to && sourceAt(start, from, sourceSize, destSize) < 0) ++from;
        while (to > from && sourceAt(start, to - 1, sourceSize, destSize) >= limit) --to;
        return std::pair{from, to};
    };
    const auto [c0, c1] = run(i0, i1, sourceX, sourceWidth, destWidth, from->width());
    const auto [r0, r1] = run(j0, j1, sourceY, sourceHeight, destHeight, from->height());
    if (c0 >= c1 || r0 >= r1) return;
    std::vector<int> columns(size_t(c1 - c0));
    for (int i = c0; i < c1; ++i) columns[size_t(i - c0)] = int(sourceAt(sourceX, i, sourceWidth, destWidth));
    Writer writer(dest, *to, QRect(destX + c0, destY + r0, c1 - c0, r1 - r0), record);
    std::vector<quint32> line(columns.size());
    const ConstRows rows(*from);
    for (int j = r0; j < r1; ++j) {
        const quint32* in = rows[int(sourceAt(sourceY, j, sourceHeight, destHeight))];
        for (size_t i = 0; i < columns.size(); ++i) line[i] = in[columns[i]];
        writer.row(destY + j, line.data());
    }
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
    const Rows rows(*image);
    // Written pixels of a client surface, line by line: a hollow rectangle's inside is not its.
    Object* surface = isSurface(o) ? o : nullptr;
    if (!surface) ++o->generation;
    // Before the pixels of `r` are written.
    auto mark = [&](QRect r) {
        if (!surface || r.isEmpty()) return;
        noteWrite(surface, r);
        surface->used += r;
        surface->dirty += r;
    };
    auto hline = [&](int y, int x0, int x1) {  // columns x0..x1-1
        if (y < 0 || y >= h) return;
        x0 = std::max(x0, 0);
        x1 = std::min(x1, w);
        mark(QRect(x0, y, x1 - x0, 1));
        quint32* line = rows[y];
        for (int x = x0; x < x1; ++x) line[x] = o->pen;
    };
    auto vline = [&](int x, int y0, int y1) {  // rows y0..y1-1
        if (x < 0 || x >= w) return;
        y0 = std::max(y0, 0);
        y1 = std::min(y1, h);
        mark(QRect(x, y0, 1, y1 - y0));
        for (int y = y0; y < y1; ++y) rows[y][x] = o->pen;
    };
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
    }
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
    // Show what the handlers changed on every surface of this window, and nothing else: the
    // screen still holds the rest. A patch is asked for its own part, since Qt repaints no
    // opaque child for an update of its parent.
    bool changed = false;
    const bool show = !inQtPaint && top->isVisible();
    forEachObject([&](int id, Object& obj) {
        if (!isSurface(&obj) || obj.dirty.isEmpty() || !obj.widget || windowOf(id) != window) return;
        if (show) {
            QRegion rest = obj.dirty;
            for (const QPointer<QWidget>& patch : obj.patches) {
                if (!patch) continue;
                const QRegion part = obj.dirty & patch->geometry();
                if (part.isEmpty()) continue;
                patch->update(part.translated(-patch->pos()));
                rest -= part;
            }
            if (!rest.isEmpty()) obj.widget->update(rest);
            changed = true;
        }
        obj.dirty = QRegion();
    });
    // Paint and flush now, as repaint() would.
    if (changed) {
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(top, &request);
    }
}

LoadedBitmap loadBitmap(const std::string& path, Size wanted) {
    BitmapFile file = readBitmapFile(path, QSize(wanted.width, wanted.height));
    const Size size{file.size.width(), file.size.height()};
    if (file.image.isNull()) return {0, size};
    Object o;
    o.kind = Kind::Bitmap;
    o.image = std::move(file.image);  // already RGB32
    return {addObject(std::move(o)), size};
}

}  // namespace tk
