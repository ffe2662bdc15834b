// Per-event costs of the running program through the X server: each pointer event is injected
// with XTest and timed until the program's window has been drawn, as XDamage reports it; beside
// it, in the same run, the same events to a floor program (bench/minimal_qt.cpp: the same
// window geometry, the least Qt can do per event), a memcpy of one 576 x 416 RGB32 band and
// one X round trip. The two windows must not overlap: the events go where the pointer is.
//
//   x_event_bench <window id> <floor window id> <rounds>
//
// "Drawn" versus "nothing to draw": after the event the bench sends the window a _NET_WM_PING,
// which Qt answers at once when it reads it, and after that answer a second one. Qt reads the
// event before the first ping, and the second ping only after it has delivered the event and
// finished what the event drew (the delivery runs between two readings of the X queue). The
// server handles the program's requests in order, so every damage of the event reaches us
// before the second answer. A case's time ends with its last damage when it drew something,
// else with the second answer: the honest bound for an event that draws nothing.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Sample {
    double done = 0;       // last damage, or the second ping's answer when nothing was drawn
    double marker = 0;     // the second ping's answer
    long long pixels = 0;  // damaged area reported
    int rects = 0;         // damage rectangles reported: about one per image put
};

class Bench {
  public:
    Bench(Display* display, Window window) : dpy_(display), window_(window) {
        root_ = DefaultRootWindow(dpy_);
        protocols_ = XInternAtom(dpy_, "WM_PROTOCOLS", False);
        ping_ = XInternAtom(dpy_, "_NET_WM_PING", False);
        // Qt sends its answer to the root window for its structure listeners.
        XSelectInput(dpy_, root_, StructureNotifyMask);
        damage_ = XDamageCreate(dpy_, window_, XDamageReportRawRectangles);
        Window child;
        XTranslateCoordinates(dpy_, window_, root_, 0, 0, &originX_, &originY_, &child);
        XSync(dpy_, False);
    }

    int damageEvent = 0;
    // Damage that came after a case's marker, which the marker should have waited for.
    long lateDamage = 0;

    // Client point of the program's window to the screen.
    void move(int x, int y) { XTestFakeMotionEvent(dpy_, -1, originX_ + x, originY_ + y, CurrentTime); }
    void button(unsigned b, bool down) { XTestFakeButtonEvent(dpy_, b, down, CurrentTime); }

    // Runs `inject`, then waits for the marker; the damage on the way is the event's drawing.
    Sample measure(const std::function<void()>& inject) {
        drain();
        Sample s;
        const auto start = Clock::now();
        Clock::time_point lastDamage{};
        inject();
        for (int round = 0; round < 2; ++round) {
            const long serial = ++serial_;
            sendPing(serial);
            while (true) {
                XEvent e;
                if (!nextEvent(e)) {
                    std::fprintf(stderr, "x_event_bench: the program did not answer a ping within 5 s\n");
                    std::exit(1);
                }
                if (e.type == damageEvent + XDamageNotify) {
                    const auto* d = reinterpret_cast<XDamageNotifyEvent*>(&e);
                    if (d->drawable != window_) {  // the other program's, late
                        ++lateDamage;
                        continue;
                    }
                    s.pixels += (long long)d->area.width * d->area.height;
                    ++s.rects;
                    lastDamage = Clock::now();
                } else if (e.type == ClientMessage && e.xclient.message_type == protocols_ &&
                           Atom(e.xclient.data.l[0]) == ping_ && e.xclient.data.l[1] == serial &&
                           Window(e.xclient.data.l[2]) == window_) {
                    break;
                }
            }
        }
        const auto end = Clock::now();
        s.marker = microseconds(end - start);
        s.done = s.pixels ? microseconds(lastDamage - start) : s.marker;
        return s;
    }

    double roundTrip() {
        const auto start = Clock::now();
        XSync(dpy_, False);
        return microseconds(Clock::now() - start);
    }

  private:
    void sendPing(long serial) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window_;
        e.xclient.message_type = protocols_;
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(ping_);
        e.xclient.data.l[1] = serial;  // as the timestamp: tells the answers apart
        e.xclient.data.l[2] = long(window_);
        XSendEvent(dpy_, window_, False, NoEventMask, &e);
        XFlush(dpy_);
    }

    // The next event, waiting at most 5 s for it.
    bool nextEvent(XEvent& e) {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (!XPending(dpy_)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&fd, 1, int(left.count()));
        }
        XNextEvent(dpy_, &e);
        return true;
    }

    // Forgets earlier damage, so that a case sees only its own.
    void drain() {
        XSync(dpy_, False);
        while (XPending(dpy_)) {
            XEvent e;
            XNextEvent(dpy_, &e);
            if (e.type == damageEvent + XDamageNotify) ++lateDamage;
        }
    }

    Display* dpy_;
    Window window_, root_;
    Atom protocols_, ping_;
    Damage damage_;
    int originX_ = 0, originY_ = 0;
    long serial_ = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double memcpyBand(int rounds) {
    constexpr size_t kBandBytes = 576 * 416 * 4;
    std::vector<char> from(kBandBytes, 1), to(kBandBytes);
    std::vector<double> times;
    for (int i = 0; i < rounds * 10; ++i) {
        const auto start = Clock::now();
        std::memcpy(to.data(), from.data(), kBandBytes);
        asm volatile("" : : "r"(to.data()) : "memory");
        times.push_back(microseconds(Clock::now() - start));
    }
    return median(times);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: x_event_bench <window id> <floor window id> <rounds>\n");
        return 2;
    }
    const Window window = Window(std::strtoul(argv[1], nullptr, 0));
    const Window floorWindow = Window(std::strtoul(argv[2], nullptr, 0));
    const int rounds = std::max(1, std::atoi(argv[3]));
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "x_event_bench: no display\n");
        return 1;
    }
    int event = 0, error = 0, major = 0, minor = 0, damageEvent = 0;
    if (!XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "x_event_bench: no XTest\n");
        return 1;
    }
    if (!XDamageQueryExtension(dpy, &damageEvent, &error)) {
        std::fprintf(stderr, "x_event_bench: no XDamage\n");
        return 1;
    }
    Bench program(dpy, window), minimal(dpy, floorWindow);
    program.damageEvent = minimal.damageEvent = damageEvent;

    // The foreground view's picture lies at (410, 215) of the main window. The picks go between
    // tiles one row and two columns apart: 20 and 40, whose lists, toggles and timing bar all
    // differ, and 26 and 46, which show the same attributes (made so below: no two tiles of the
    // sample set have them), so that only the cross-hair, the tile label and the previews change.
    auto tileX = [](int tile) { return 410 + 16 * (tile % 18) + 8; };
    auto tileY = [](int tile) { return 215 + 16 * (tile / 18) + 8; };
    const int spotX = 600, spotY = 400;
    auto click = [](Bench& b) {
        b.button(1, true);
        b.button(1, false);
    };
    auto notch = [](Bench& b, bool towardsUser) {
        const unsigned button = towardsUser ? 5 : 4;
        b.button(button, true);
        b.button(button, false);
    };

    // Tile 46 takes tile 26's attributes through the clipboard: F1 over 26, F5 over 46, and
    // a pick of 26 again, which stores 46's.
    const unsigned f1 = XKeysymToKeycode(dpy, XK_F1), f5 = XKeysymToKeycode(dpy, XK_F5);
    auto key = [&](unsigned code) {
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    };
    XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
    for (const auto& [tile, code] : {std::pair{26, f1}, std::pair{46, f5}, std::pair{26, 0u}}) {
        program.measure([&] {
            program.move(tileX(tile), tileY(tile));
            click(program);
        });
        if (code) program.measure([&] { key(code); });
    }

    // `prepare` sets the case up and `after` puts the view back (both measured, not recorded),
    // `inject` is the case; each runs on the program and then on the floor, round after round.
    struct Case {
        std::string name;
        std::function<void(Bench&, int)> prepare, inject, after;
        std::vector<Sample> samples[2];
    };
    auto nothing = [](Bench&, int) {};
    auto toSpot = [&](Bench& b, int) { b.move(spotX, spotY); };
    // A click on one tile of the two, the other picked before it, by turns.
    auto pickCase = [&](const char* name, int a, int b) {
        auto from = [=](int i) { return i & 1 ? b : a; };
        auto to = [=](int i) { return i & 1 ? a : b; };
        return Case{name,
                    [=](Bench& bench, int i) {
                        bench.move(tileX(from(i)), tileY(from(i)));
                        click(bench);
                        bench.move(tileX(to(i)), tileY(to(i)));
                    },
                    [=](Bench& bench, int) { click(bench); },
                    nothing,
                    {}};
    };
    constexpr size_t kPickControls = 2, kPickSame = 3;  // in `cases`
    std::vector<Case> cases = {
        {"marker alone (no event)", toSpot, nothing, nothing, {}},
        {"plain move", toSpot, [&](Bench& b, int) { b.move(spotX + 1, spotY); }, nothing, {}},
        pickCase("pick 20<->40", 20, 40),
        pickCase("pick 26<->46 (same attrs)", 26, 46),
        // Towards the user and back by turns, every notch scrolling; the view is at the top
        // again after the case, so that the picks find their tiles where they are.
        {"wheel step",
         [&](Bench& b, int i) {
             b.move(spotX, spotY);
             if (i & 1) notch(b, true);
         },
         [&](Bench& b, int i) { notch(b, !(i & 1)); },
         [&](Bench& b, int i) {
             if (!(i & 1)) notch(b, false);
         },
         {}},
    };

    Bench* targets[2] = {&program, &minimal};
    for (Bench* b : targets) {
        b->move(spotX, spotY);
        b->measure([] {});
    }
    for (int i = 0; i < rounds; ++i) {
        for (Case& c : cases) {
            for (int t = 0; t < 2; ++t) {
                Bench& b = *targets[t];
                b.measure([&] { c.prepare(b, i); });
                c.samples[t].push_back(b.measure([&] { c.inject(b, i); }));
                b.measure([&] { c.after(b, i); });
            }
        }
    }

    std::vector<double> trips;
    for (int i = 0; i < rounds; ++i) trips.push_back(program.roundTrip());
    const double band = memcpyBand(rounds);
    const double trip = median(trips);

    std::printf(
        "Medians of the rounds; ratio: to the memcpy; floor: the minimal Qt program; rects: damage\n");
    std::printf("rectangles (about one image put each); marker: the second ping's answer\n");
    std::printf("%-26s %9s %7s %9s %7s %9s %9s %10s %7s %7s %8s\n", "case", "time us", "ratio", "floor us",
                "ratio", "to floor", "marker us", "pixels", "rects", "floor", "drew");
    std::printf("%-26s %9.1f %7.2f\n", "memcpy 576x416 RGB32 band", band, 1.0);
    std::printf("%-26s %9.1f %7.2f\n", "X round trip", trip, trip / band);
    double controlsPick = 0, samePick = 0;
    for (const Case& c : cases) {
        double done[2] = {}, rects[2] = {}, marker = 0, pixels = 0;
        int drew = 0;
        for (int t = 0; t < 2; ++t) {
            std::vector<double> times, markers, areas, counts;
            for (const Sample& s : c.samples[t]) {
                times.push_back(s.done);
                markers.push_back(s.marker);
                areas.push_back(double(s.pixels));
                counts.push_back(s.rects);
                if (t == 0) drew += s.pixels > 0;
            }
            done[t] = median(times);
            rects[t] = median(counts);
            if (t == 0) marker = median(markers), pixels = median(areas);
        }
        std::printf("%-26s %9.1f %7.2f %9.1f %7.2f %8.2fx %9.1f %10.0f %7.0f %7.0f %4d/%d\n", c.name.c_str(),
                    done[0], done[0] / band, done[1], done[1] / band, done[0] / done[1], marker, pixels,
                    rects[0], rects[1], drew, int(c.samples[0].size()));
        if (&c == &cases[kPickControls]) controlsPick = done[0];
        if (&c == &cases[kPickSame]) samePick = done[0];
    }
    std::printf("the lists, toggles and timing bar a pick redraws (pick 20<->40 less 26<->46): %.1f us\n",
                controlsPick - samePick);
    std::printf("damage rectangles after a marker (0 when the marker is sound): %ld\n",
                program.lateDamage + minimal.lateDamage);
    XCloseDisplay(dpy);
    return 0;
}
