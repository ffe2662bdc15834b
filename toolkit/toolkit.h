#pragma once
// Velmora's window toolkit: windows and controls named by integer ids, events dispatched to
// plain handler functions, off-screen pictures and bitmaps, and the desktop's dialogs.
// The only header the editor includes; Qt stays behind it. Texts are UTF-8.

#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace tk {

// ---------------------------------------------------------------- ids, types, events

enum ControlType : int {
    WINDOW,        // top-level window, hidden until opened
    GROUP,         // framed group box; mouse input passes through to its window
    PUSHBUTTON,    // raises Click
    CTEXT,         // centred label
    LTEXT,         // left-aligned label
    RTEXT,         // right-aligned label
    HSCROLL,       // horizontal scroll bar with its own range and position
    DROPDOWNLIST,  // non-editable, unsorted drop-down list
    TOGGLEBUTTON,  // push-like two-state button, toggles by itself on each click
    PIXMAP,        // off-screen RGB picture, no window
};

enum Event { Open, Click, Change, GotFocus, Scroll, Close, Paint, Mouse, KeyDown };

// The screen-wide pseudo-control: a handler attached to it runs for that event of every
// window and control, before the control's own handlers.
inline constexpr int ScreenWide = 1;

// Position word: centre a window in its parent's client area, or on the screen.
inline constexpr int CENTER = -0x7fff0000;

// Show style of openWindow for a modal window.
inline constexpr int MODAL = -1;

// Win32 window style bits the program uses.
inline constexpr unsigned WS_SYSMENU = 0x80000;
inline constexpr unsigned WS_MINIMIZEBOX = 0x20000;
inline constexpr unsigned WS_MAXIMIZEBOX = 0x10000;
inline constexpr unsigned WS_THICKFRAME = 0x40000;

// Raster operation of the blits; only plain copy exists.
inline constexpr unsigned SRCCOPY = 0xCC0020;

// Standard frame taken off a WINDOW's outer size for its client area.
inline constexpr int kFrameWidth = 3;  // each side, top and bottom: client = (w - 6) x (h - 25)
inline constexpr int kTitleBarHeight = 19;

// A caption, or a caption with its tooltip: create(PUSHBUTTON, {"Save", "Save the file"}, ...).
struct Caption {
    Caption(const char* text) : text(text) {}             // NOLINT: implicit on purpose
    Caption(std::string text) : text(std::move(text)) {}  // NOLINT
    Caption(std::string text, std::string tooltip) : text(std::move(text)), tooltip(std::move(tooltip)) {}
    std::string text;
    std::string tooltip;
};

// A single number is or-ed into the type's default style; a list replaces it.
struct Style {
    Style(unsigned bits = 0) : bits(bits) {}  // NOLINT
    Style(std::initializer_list<unsigned> list) : replaces(true) {
        for (unsigned b : list) bits |= b;
    }
    unsigned bits = 0;
    bool replaces = false;
};

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

using Handler = void (*)(int id, int event, const std::vector<int>& params);

// ---------------------------------------------------------------- event parameters

// Mouse: {message, x, y, mask, wheel notches}, x and y in the window's client area.
inline constexpr int WM_MOUSEMOVE = 512;
inline constexpr int WM_LBUTTONDOWN = 513, WM_LBUTTONUP = 514, WM_LBUTTONDBLCLK = 515;
inline constexpr int WM_RBUTTONDOWN = 516, WM_RBUTTONUP = 517, WM_RBUTTONDBLCLK = 518;
inline constexpr int WM_MBUTTONDOWN = 519, WM_MBUTTONUP = 520, WM_MBUTTONDBLCLK = 521;
inline constexpr int WM_MOUSEWHEEL = 522;
inline constexpr int kWheelDelta = 120;  // one notch

// The mask of Mouse and KeyDown: the modifier keys, and for Mouse the buttons held.
inline constexpr int kShiftMask = 1, kControlMask = 2, kAltMask = 4;
inline constexpr int kLeftButtonMask = 16, kRightButtonMask = 32, kMiddleButtonMask = 64;

// KeyDown: {virtual-key code, mask}. The codes the program reads by name.
inline constexpr int VK_ESCAPE = 27;
inline constexpr int VK_F1 = 112, VK_F5 = 116, VK_F9 = 120, VK_F12 = 123;

// Scroll: {position, scroll code, 1}; -1 when the program set the position.
inline constexpr int SB_LINELEFT = 0, SB_LINERIGHT = 1, SB_PAGELEFT = 2, SB_PAGERIGHT = 3;
inline constexpr int SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_LEFT = 6, SB_RIGHT = 7, SB_ENDSCROLL = 8;

// ---------------------------------------------------------------- set-up

// Sets the toolkit up (the application object, ScreenWide) unless already done; a test that
// made its own QApplication may call it too. Call once before anything else.
void initialize(int& argc, char** argv);

// Full path of the running executable, as the system reports it ("" if it cannot be had).
std::string programFilePath();

// The toolkit this build runs on, with its version, e.g. "Qt 6.4.2".
std::string toolkitName();

// The platform's path separator: '/'.
inline constexpr char kPathSeparator = '/';

// ---------------------------------------------------------------- creation and wiring

// Creates a control and returns its id (never ScreenWide; 0 for a type not listed above).
// Positions are pixels in the parent's client area; x/y may be CENTER for a WINDOW. For a WINDOW, width and
// height are its outer size; the client area is that minus the standard frame. A width or height of 0 or less
// reaches to that many pixels short of the parent's right or bottom client edge (-10: ten pixels short).
// Raises no event.
int create(ControlType type, const Caption& caption, int parent, int x, int y, int width, int height,
           Style style = 0);

// Appends `handler` to the handlers of (id, event) for each id; a handler already in that
// list is not added again.
void attachHandler(int id, Event event, Handler handler);
void attachHandler(std::initializer_list<int> ids, Event event, Handler handler);

// During a handler: the event's result. -1 refuses an Open or a Close.
void setEventResult(int result);

// Raises Open of `window`; when refused returns at once. Otherwise shows, activates and paints
// it and runs the message loop until the window is destroyed (its Close not refused). Then
// releases everything holdResource holds and returns 0.
int WinMain(int window, int showStyle);

// Raises Open; unless refused shows and activates the window. With MODAL the window keeps
// the focus and the mouse to itself while shown, and a close request on the main window
// brings it forward instead. Returns at once. Closing a window that is not the main window
// only hides it.
void openWindow(int window, int showStyle);

// ---------------------------------------------------------------- control operations

void setText(int id, const std::string& text);  // labels, buttons, window titles; no event
std::string getText(int id);

// Drop-down lists; positions count from 1, 0 = none. None of these raises an event.
void addItem(int list, const std::string& text);
int getCount(int list);
std::string getItem(int list, int position);  // 0: the selected item's text, "" if none
void setIndex(int list, int position);
int getIndex(int list);

// Toggle buttons: any non-zero value shows the toggle pressed. No event.
void setCheck(int toggle, int value);
int isChecked(int toggle);  // 1 or 0

// Scroll bars. setScrollPos clamps to the range and raises Scroll {pos, -1, 1} on every call.
void setScrollRange(int bar, int low, int high);
void setScrollPos(int bar, int position);
int getScrollPos(int bar);

// attributes: 1 bold, 2 italic, 4 underline, 8 strikeout.
void setFont(int id, const std::string& face, int points, int attributes);

void setFocus(int id);
int getFocusControl();  // 0 when the focus is in no window of the program

int findParent(int id);
Rect getRect(int id);     // in the parent's client coordinates (screen for a window)
Size getCtlSize(int id);  // pictures, bitmaps and controls; for a WINDOW its outer size

// ---------------------------------------------------------------- pointer and hit tests

Point getCursorScreenPos();
Point clientOrigin(int id);      // screen position of the control's client-area origin
Point getPointerRelPos(int id);  // pointer now, relative to the control's client origin
// 1 when left <= x < left + width - 1 and top <= y < top + height - 1 (last column and row
// are outside), with (left, top) the client origin on the screen and width, height the outer size.
int isScreenPointInControl(int id, int x, int y);

// ---------------------------------------------------------------- pictures and drawing

struct PenColor {
    int red = 0, green = 0, blue = 0;
    friend bool operator==(const PenColor&, const PenColor&) = default;
};
// Hollow when fill is 0: the outline covers columns left..right-1 and rows top..bottom-1.
struct ShapeRect {
    int fill = 0, left = 0, top = 0, right = 0, bottom = 0;
};
using Shape = std::variant<PenColor, ShapeRect>;

void setPenColor(int picture, PenColor color);
// Draws the shapes in order; a colour becomes the pen for the rectangles after it.
// Clipped at the picture's edges.
void drawShapeList(int picture, const std::vector<Shape>& shapes);

// Sources: a PIXMAP or a loaded bitmap. Destinations: a PIXMAP, or the client surface of a
// WINDOW or GROUP (shown by that control's next paint). Clipped at both edges.
void blitRegion(int dest, int destX, int destY, int source, int sourceX, int sourceY, int width, int height,
                unsigned rop = SRCCOPY);
void blitWhole(int dest, int destX, int destY, int source);
// Enlarges by repeating pixels (16x16 to 64x64 gives 4x4 blocks).
void blitScaled(int dest, int destX, int destY, int destWidth, int destHeight, int source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, unsigned rop = SRCCOPY);

// Invalidates `rect` of `window` (client coordinates, no erase) and runs its Paint handlers
// with that rectangle before returning; the screen then shows what they drew.
void repaintRect(int window, Rect rect);

// ---------------------------------------------------------------- bitmaps

// A bitmap loaded for one wanted size, or what kept it from loading.
struct LoadedBitmap {
    int handle = 0;  // 0 unless the file holds a bitmap of the wanted size
    Size size;       // the size the file's header gives; {0, 0} when the file holds no bitmap
};
// The BMP file at `path` when it is `wanted` in size. A bitmap of another size is refused at
// the cost of its header, its pixels never read. Handle 0 and size {0, 0} when the file is
// missing, unreadable, not a bitmap or absurdly large.
LoadedBitmap loadBitmap(const std::string& path, Size wanted);
// Keeps the handle until WinMain's clean-up; 0 is ignored.
void holdResource(int handle);

// ---------------------------------------------------------------- desktop services

// Message-box styles keep their Win32 values: the buttons in the low nibble, the icon in the
// next; answers are the ids of the buttons.
inline constexpr int MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_YESNOCANCEL = 0x03, MB_YESNO = 0x04;
inline constexpr int MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
                     MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

// Dialogs and the shell. The default uses Qt dialogs and xdg-open; tests install their own.
class Desktop {
  public:
    virtual ~Desktop() = default;
    virtual int messageBox(const std::string& text, const std::string& title, int style) = 0;
    // filters: Windows-style (description, pattern) pairs, flattened. "" when cancelled.
    virtual std::string openFileName(int owner, const std::string& defaultName,
                                     const std::vector<std::string>& filters) = 0;
    virtual std::string saveFileName(int owner, const std::string& defaultName,
                                     const std::vector<std::string>& filters) = 0;
    virtual void openDocument(const std::string& operation, const std::string& path, int showCommand) = 0;
};

// nullptr restores the default desktop. The toolkit does not own `desktop`.
void setDesktop(Desktop* desktop);

int showMessageBox(const std::string& text, const std::string& title, int style);
std::string askOpenFileName(int owner, const std::string& defaultName,
                            const std::vector<std::string>& filters);
std::string askSaveFileName(int owner, const std::string& defaultName,
                            const std::vector<std::string>& filters);
void shellExecute(const std::string& operation, const std::string& path, int showCommand);

}  // namespace tk
