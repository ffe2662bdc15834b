#pragma once
// Client surfaces on the screen and the Paint event.

#include <QPaintEvent>
#include <QRect>
#include <QWidget>

namespace tk::detail {

// A paint that Qt asked for (expose, first show, restore): raises the window's Paint, unless
// the toolkit itself is showing the result of a repaintRect.
void windowPaintRequested(int window, QRect rect);

// Draws the control's client surface over its normal look.
void paintSurface(QWidget* widget, int id, QPaintEvent* event);

}  // namespace tk::detail
