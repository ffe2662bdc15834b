// Creating controls and the operations on them.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "toolkit/dispatch.h"
#include "toolkit/registry.h"
#include "toolkit/widgets.h"

namespace tk::detail {
namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The size of a control's client area, where its children are placed.
QSize clientSize(const Object* o) {
    if (!o || !o->widget) return {};
    return o->widget->size();
}

Qt::WindowFlags windowFlags(unsigned style) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

QWidget* makeWindow(int id, const Caption& caption, Object* parent, int x, int y, int width, int height,
                    unsigned style) {
    auto* w = new WindowWidget(id, parent ? parent->widget.data() : nullptr);
    w->setWindowFlags(windowFlags(style));
    w->setWindowTitle(qs(caption.text));
    QSize client(std::max(width - 2 * kFrameWidth, 0),
                 std::max(height - kTitleBarHeight - 2 * kFrameWidth, 0));
    // Outer position: centred over the parent's client area, or on the screen.
    QRect area;
    if (parent && parent->widget) {
        area = QRect(parent->widget->mapToGlobal(QPoint(0, 0)), parent->widget->size());
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (x == CENTER) x = area.left() + (area.width() - width) / 2;
    if (y == CENTER) y = area.top() + (area.height() - height) / 2;
    w->setGeometry(x + kFrameWidth, y + kFrameWidth + kTitleBarHeight, client.width(), client.height());
    w->setFixedSize(client);
    return w;
}

// A control covers its rectangle, window colour first, as a child window paints its own
// background: Qt then repaints nothing beneath it when the control changes. Not where it
// overlaps another child of its parent, whose pixels show through its empty parts.
void fillBackgroundAlone(QWidget* w) {
    bool alone = true;
    if (QWidget* parent = w->parentWidget()) {
        for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == w || !other->geometry().intersects(w->geometry())) continue;
            other->setAutoFillBackground(false);
            alone = false;
        }
    }
    w->setBackgroundRole(QPalette::Window);
    w->setAutoFillBackground(alone);
}

void applyCaption(QWidget* w, const Caption& caption) {
    if (!caption.tooltip.empty()) w->setToolTip(qs(caption.tooltip));
}

}  // namespace
}  // namespace tk::detail

namespace tk {

using namespace detail;

int create(ControlType type, const Caption& caption, int parent, int x, int y, int width, int height,
           Style style) {
    if (type < WINDOW || type > PIXMAP) return 0;  // not a type of ours
    Object* p = object(parent);
    if (p && (p->kind != Kind::Control || !p->widget)) p = nullptr;
    Object obj;
    obj.kind = type == PIXMAP ? Kind::Picture : Kind::Control;
    obj.type = type;
    obj.parent = p ? parent : 0;
    if (type == PIXMAP) {
        if (width > 0 && height > 0) {
            obj.image = QImage(width, height, QImage::Format_RGB32);
            obj.image.fill(Qt::black);
        }
        return addObject(std::move(obj));
    }
    // A size of 0 or less reaches to that many pixels short of the parent's far client edge.
    if (type != WINDOW && p) {
        QSize area = clientSize(p);
        if (width <= 0) width = area.width() - x + width;
        if (height <= 0) height = area.height() - y + height;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    obj.outer = {width, height};
    int id = addObject(std::move(obj));
    QWidget* parentWidget = p ? p->widget.data() : nullptr;
    QString text = qs(caption.text);
    QWidget* w = nullptr;
    switch (type) {
        case WINDOW: {
            unsigned bits = style.replaces
                                ? style.bits
                                : (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | style.bits);
            w = makeWindow(id, caption, p, x, y, width, height, bits);
            break;
        }
        case GROUP:
            w = new GroupWidget(id, text, parentWidget);
            break;
        case PUSHBUTTON:
        case TOGGLEBUTTON: {
            auto* b = new QPushButton(text, parentWidget);
            // Enter and Esc belong to KeyDown, never to a default button.
            b->setAutoDefault(false);
            b->setDefault(false);
            b->setFocusPolicy(Qt::StrongFocus);
            b->setCheckable(type == TOGGLEBUTTON);
            QObject::connect(b, &QPushButton::clicked, b, [id] { dispatch(id, Click); });
            w = b;
            break;
        }
        case CTEXT:
        case LTEXT:
        case RTEXT: {
            auto* l = new QLabel(parentWidget);
            l->setTextFormat(Qt::PlainText);
            l->setText(text);
            l->setWordWrap(true);
            Qt::Alignment h = type == CTEXT   ? Qt::AlignHCenter
                              : type == LTEXT ? Qt::AlignLeft
                                              : Qt::AlignRight;
            l->setAlignment(h | Qt::AlignTop);
            w = l;
            break;
        }
        case HSCROLL: {
            auto* bar = new ScrollBarWidget(id, parentWidget);
            bar->setRange(0, 100);
            bar->setFocusPolicy(Qt::StrongFocus);
            w = bar;
            break;
        }
        case DROPDOWNLIST: {
            auto* combo = new QComboBox(parentWidget);
            combo->setEditable(false);
            combo->setInsertPolicy(QComboBox::InsertAtBottom);
            // Only a user's choice is a Change.
            QObject::connect(combo, &QComboBox::activated, combo,
                             [id](int index) { dispatch(id, Change, {index + 1}); });
            // The given height is the control with its list open.
            int closed = combo->sizeHint().height();
            int rowHeight = std::max(combo->fontMetrics().height() + 2, 1);
            combo->setMaxVisibleItems(std::max(1, (height - closed) / rowHeight));
            height = closed;
            w = combo;
            break;
        }
        case PIXMAP:
            break;
    }
    Object* o = object(id);
    o->widget = w;
    linkWidget(w, id);
    if (type != WINDOW) {
        w->setGeometry(x, y, width, height);
        if (type != GROUP) {
            // Mouse input over a control is the control's own, never its window's.
            w->setAttribute(Qt::WA_NoMousePropagation);
            fillBackgroundAlone(w);
        }
        if (parentWidget) w->show();
    }
    applyCaption(w, caption);
    if (type == WINDOW || type == GROUP) {
        o->image = QImage(w->size(), QImage::Format_RGB32);
        o->image.fill(Qt::black);
    }
    return id;
}

}  // namespace tk
