#pragma once
// For tests only: the Qt objects behind toolkit ids, to send real input events and read
// pixels. The editor never includes this header.

#include <QImage>
#include <QWidget>

namespace tk {

// The widget of a control or window; nullptr for pictures, bitmaps and unknown ids.
QWidget* widgetOf(int id);
// Pixels: a PIXMAP or bitmap's image; a WINDOW's or GROUP's client surface (what blits drew).
QImage imageOf(int id);
// The id of a widget made by create(), 0 if none.
int idOf(const QWidget* widget);

}  // namespace tk
