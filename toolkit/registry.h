#pragma once
// The id space shared by windows, controls, pictures and bitmaps, and the way back from a
// Qt widget to its id.

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <map>
#include <vector>

#include "toolkit/toolkit.h"

namespace tk::detail {

enum class Kind { ScreenWide, Control, Picture, Bitmap };

struct Object {
    Kind kind = Kind::Control;
    ControlType type = PIXMAP;
    int parent = 0;
    QPointer<QWidget> widget;
    // A picture's or bitmap's pixels, or a WINDOW's or GROUP's client surface (in the
    // backing store's pixel layout, so showing it is a plain copy).
    QImage image;
    // Of a client surface: the pixels that changed since the screen last showed them, the
    // pixels ever written (elsewhere the control shows its own look), and the part that its
    // opaque patches show.
    QRegion dirty;
    QRegion used;
    QRegion covered;
    std::vector<QPointer<QWidget>> patches;
    // Of a client surface: whole pictures or bitmaps it took 1:1 and shows from their own
    // pixels (implicitly shared, so a later write into the source detaches it or gives it a
    // fresh buffer). They never overlap; the surface's image beneath them is stale until
    // something else draws there and they are copied into it.
    struct Shared {
        QRect rect;
        QImage pixels;
    };
    std::vector<Shared> shared;
    // Of a picture or bitmap: counts the writes into it.
    quint64 generation = 0;
    // Of a client surface: the rectangles that still hold a copy of a source as it was then,
    // so that the same copy again changes nothing.
    struct Copy {
        QRect rect;
        int source = 0;
        quint64 generation = 0;
        QRect from;
        friend bool operator==(const Copy&, const Copy&) = default;
    };
    std::vector<Copy> copies;
    // Of a picture: its last copy from another picture or bitmap, and whether that copy took
    // the same rectangle as the one before from elsewhere in the same source (a scroll): then
    // hardly a pixel of it is as before, and a surface copies it without comparing.
    Copy lastCopy;
    bool moved = false;
    QRgb pen = 0xff000000;
    Size outer;  // a WINDOW's outer size as create() was given it
};

// nullptr for an unknown id.
Object* object(int id);
int addObject(Object obj);
void removeObject(int id);

// Links a widget made by create() to its id until the widget is destroyed.
void linkWidget(QWidget* widget, int id);
// The id of exactly this widget, 0 if none.
int idOfWidget(const QWidget* widget);
// The id of this widget or of its nearest registered ancestor (across popup windows, not
// across a dialog's window), 0 if none.
int ownerId(const QWidget* widget);
// The WINDOW a control lives in (the window itself for a WINDOW), 0 if none.
int windowOf(int id);

bool isSurface(const Object* o);

// Calls fn(id, object) for every object, in id order; fn must not add or remove objects.
template <typename Fn>
void forEachObject(Fn fn);
std::map<int, Object>& allObjects();

template <typename Fn>
void forEachObject(Fn fn) {
    for (auto& [id, obj] : allObjects()) fn(id, obj);
}

}  // namespace tk::detail
