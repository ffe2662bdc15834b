#pragma once
// Records the events that reach handlers, for the window-layer tests.
#include <string>
#include <vector>

#include "tests/support/qt_access.h"
#include "toolkit/toolkit.h"

namespace tktest {

struct Seen {
    std::string who;  // which handler
    int id;
    int event;
    std::vector<int> params;
};

inline std::vector<Seen>& seen() {
    static std::vector<Seen> all;
    return all;
}

template <int N>
void handler(int id, int event, const std::vector<int>& params) {
    seen().push_back({"h" + std::to_string(N), id, event, params});
}

inline std::vector<Seen> eventsOf(int event) {
    std::vector<Seen> out;
    for (const Seen& s : seen())
        if (s.event == event) out.push_back(s);
    return out;
}

// A main window of the editor's style, hidden.
inline int makeWindow(int width = 606, int height = 425) {
    return tk::create(tk::WINDOW, "Main", 0, tk::CENTER, tk::CENTER, width, height,
                      {tk::WS_SYSMENU, tk::WS_MINIMIZEBOX});
}

}  // namespace tktest
