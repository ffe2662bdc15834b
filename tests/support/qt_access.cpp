#include "tests/support/qt_access.h"

#include <QPainter>
#include <QRegion>

#include "toolkit/registry.h"

namespace tk {

QWidget* widgetOf(int id) {
    detail::Object* o = detail::object(id);
    return o ? o->widget.data() : nullptr;
}

QImage imageOf(int id) {
    detail::Object* o = detail::object(id);
    if (!o) return QImage();
    if (!detail::isSurface(o)) return o->image;
    // A surface shows the pictures it shares over its own pixels; where no blit wrote, the
    // control's own look: transparent here.
    QImage out = o->image.convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const detail::Object::Shared& s : o->shared) painter.drawImage(s.rect.topLeft(), s.pixels);
    for (const QRect& r : QRegion(out.rect()) - o->used) painter.fillRect(r, Qt::transparent);
    return out;
}

int idOf(const QWidget* widget) {
    return detail::idOfWidget(widget);
}

}  // namespace tk
