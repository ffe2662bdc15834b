#include "toolkit/registry.h"

#include <QHash>
#include <map>

namespace tk::detail {

std::map<int, Object>& allObjects() {
    static std::map<int, Object> all = [] {
        std::map<int, Object> m;
        Object screen;
        screen.kind = Kind::ScreenWide;
        m.emplace(ScreenWide, screen);
        return m;
    }();
    return all;
}

namespace {

QHash<const QWidget*, int>& widgetIds() {
    static QHash<const QWidget*, int> ids;
    return ids;
}

int nextId = ScreenWide + 1;

}  // namespace

Object* object(int id) {
    auto& all = allObjects();
    auto it = all.find(id);
    return it == all.end() ? nullptr : &it->second;
}

int addObject(Object obj) {
    int id = nextId++;
    allObjects().emplace(id, std::move(obj));
    return id;
}

void removeObject(int id) {
    if (id == ScreenWide) return;
    allObjects().erase(id);
}

void linkWidget(QWidget* widget, int id) {
    widgetIds().insert(widget, id);
    QObject::connect(widget, &QObject::destroyed, [widget] { widgetIds().remove(widget); });
}

int idOfWidget(const QWidget* widget) {
    return widget ? widgetIds().value(widget, 0) : 0;
}

int ownerId(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (int id = idOfWidget(w)) return id;
        // A dialog of its own (a message box, a file dialog) belongs to no control, even when
        // it sits over one of ours; only a list's popup counts as part of its list.
        if (w->isWindow() && w->windowType() != Qt::Popup) return 0;
    }
    return 0;
}

int windowOf(int id) {
    for (int guard = 0; id && guard < 64; ++guard) {
        Object* o = object(id);
        if (!o) return 0;
        if (o->kind == Kind::Control && o->type == WINDOW) return id;
        id = o->parent;
    }
    return 0;
}

bool isSurface(const Object* o) {
    return o && o->kind == Kind::Control && (o->type == WINDOW || o->type == GROUP);
}

}  // namespace tk::detail
