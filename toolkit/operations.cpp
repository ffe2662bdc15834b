// The operations on controls: texts, lists, toggles, scroll bars, fonts and geometry.

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "toolkit/dispatch.h"
#include "toolkit/registry.h"

namespace tk {

using namespace detail;

// Only labels, buttons, group boxes and top-level windows take the text; a drop-down list or any
// other widget is left unchanged, and an unknown or deleted id does nothing.
void setText(int id, const std::string& text) {
    Object* o = object(id);
    QWidget* w = o ? o->widget.data() : nullptr;
    if (!w) return;
    QString t = QString::fromStdString(text);
    if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(t);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(t);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(t);
    else if (w->isWindow())
        w->setWindowTitle(t);
}

std::string getText(int id) {
    Object* o = object(id);
    QWidget* w = o ? o->widget.data() : nullptr;
    if (!w) return {};
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().toStdString();
    // A drop-down list gives its selected item's text, which is empty while nothing is selected.
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().toStdString();
    if (w->isWindow()) return w->windowTitle().toStdString();
    return {};
}

namespace {
template <typename T>
T* widgetAs(int id) {
    // Null when the id is unknown, its widget is gone, or the widget is not a T. Each list, toggle
    // and scroll-bar operation below relies on this to do nothing on a wrong id.
    Object* o = object(id);
    return o ? qobject_cast<T*>(o->widget.data()) : nullptr;
}
}  // namespace

namespace {
// An open drop-down keeps its own current row, taken from the list when it opened, and Return
// chooses that row. A list set while its drop-down shows brings the row along, so that Return
// keeps the list's item and the arrow keys move on from it.
void showItemInOpenList(QComboBox* c) {
    QAbstractItemView* view = c->view();
    if (!view->isVisible()) return;
    // With nothing selected, currentIndex is -1 and the index is invalid: the drop-down's
    // selection is cleared and nothing is scrolled.
    const QModelIndex item = c->model()->index(c->currentIndex(), c->modelColumn(), c->rootModelIndex());
    view->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    if (item.isValid()) view->scrollTo(item, QAbstractItemView::EnsureVisible);
}
}  // namespace

void addItem(int list, const std::string& text) {
    auto* c = widgetAs<QComboBox>(list);
    if (!c) return;
    // Read before adding, so the selection from before the add can be put back.
    int selected = c->currentIndex();
    c->addItem(QString::fromStdString(text));
    // QComboBox selects the first item it gets; a Win32 list selects nothing by itself.
    if (selected != c->currentIndex()) c->setCurrentIndex(selected);
    showItemInOpenList(c);
}

int getCount(int list) {
    auto* c = widgetAs<QComboBox>(list);
    return c ? c->count() : 0;
}

std::string getItem(int list, int position) {
    auto* c = widgetAs<QComboBox>(list);
    if (!c) return {};
    // Positions count from 1, and 0 means the selected item. For example, position 3 reads index
    // 2, and position 0 with nothing selected gives -1, so an empty string.
    int index = position == 0 ? c->currentIndex() : position - 1;
    if (index < 0 || index >= c->count()) return {};
    return c->itemText(index).toStdString();
}

void setIndex(int list, int position) {
    auto* c = widgetAs<QComboBox>(list);
    if (!c) return;
    // Any position outside 1..count, 0 included, clears the selection. With 4 items, position 5
    // gives -1.
    c->setCurrentIndex(position >= 1 && position <= c->count() ? position - 1 : -1);
    showItemInOpenList(c);
}

int getIndex(int list) {
    auto* c = widgetAs<QComboBox>(list);
    // Counts from 1, so "nothing selected" (-1) comes out as 0.
    return c ? c->currentIndex() + 1 : 0;
}

void setCheck(int toggle, int value) {
    // Toggles are checkable push buttons; any nonzero value checks one.
    if (auto* b = widgetAs<QPushButton>(toggle)) b->setChecked(value != 0);
}

int isChecked(int toggle) {
    auto* b = widgetAs<QPushButton>(toggle);
    return b && b->isChecked() ? 1 : 0;
}

void setScrollRange(int bar, int low, int high) {
    if (auto* s = widgetAs<QScrollBar>(bar)) s->setRange(low, high);
}

void setScrollPos(int bar, int position) {
    auto* s = widgetAs<QScrollBar>(bar);
    if (!s) return;
    // Out-of-range positions are clamped, so with range 0..100 a position of 150 becomes 100.
    // Scroll is raised with that position even when the value did not change.
    position = std::clamp(position, s->minimum(), s->maximum());
    s->setValue(position);
    dispatch(bar, Scroll, {position, -1, 1});
}

int getScrollPos(int bar) {
    auto* s = widgetAs<QScrollBar>(bar);
    // The thumb's position, which during a drag can run ahead of value() when tracking is off.
    return s ? s->sliderPosition() : 0;
}

void setFont(int id, const std::string& face, int points, int attributes) {
    Object* o = object(id);
    if (!o || !o->widget) return;
    // fontconfig resolves the Windows faces to their metric twins (Liberation).
    QFont font(QString::fromStdString(face));
    // A size of 0 or less keeps the face's default size.
    if (points > 0) font.setPointSize(points);
    // Attribute bits: 1 bold, 2 italic, 4 underline, 8 strike-out. For example, 5 gives bold and
    // underlined.
    font.setBold(attributes & 1);
    font.setItalic(attributes & 2);
    font.setUnderline(attributes & 4);
    font.setStrikeOut(attributes & 8);
    o->widget->setFont(font);
}

int findParent(int id) {
    Object* o = object(id);
    return o ? o->parent : 0;
}

Rect getRect(int id) {
    Object* o = object(id);
    if (!o || !o->widget) return {};
    // A window's rectangle is its outer frame in screen coordinates, worked back from the client
    // origin by the frame and the title bar. Right and bottom lie one past the last pixel.
    if (o->type == WINDOW) {
        QPoint origin = o->widget->mapToGlobal(QPoint(0, 0));
        int left = origin.x() - kFrameWidth, top = origin.y() - kFrameWidth - kTitleBarHeight;
        return {left, top, left + o->outer.width, top + o->outer.height};
    }
    // A control's rectangle is in its parent's coordinates, with right and bottom exclusive (left
    // + width), unlike QRect::right().
    QRect g = o->widget->geometry();
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

Size getCtlSize(int id) {
    Object* o = object(id);
    if (!o) return {};
    // Pictures and bitmaps take their size from their pixels, with no widget needed.
    if (o->kind == Kind::Picture || o->kind == Kind::Bitmap) return {o->image.width(), o->image.height()};
    if (o->type == WINDOW) return o->outer;
    if (!o->widget) return {};
    return {o->widget->width(), o->widget->height()};
}

}  // namespace tk
