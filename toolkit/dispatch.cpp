/*
 * Keeps handler lists per (control id, event) and runs them when an event is dispatched.
 * attachHandler adds a handler once per pair; dispatch runs the ScreenWide handlers, then the
 * control's own. A stack of results, one frame per running dispatch, lets a handler set the value
 * dispatch returns through setEventResult, with nested dispatches keeping theirs apart.
 */
#include "toolkit/dispatch.h"

#include <algorithm>
#include <map>
#include <utility>

namespace tk {
namespace {

std::map<std::pair<int, int>, std::vector<Handler>>& handlerLists() {
    static std::map<std::pair<int, int>, std::vector<Handler>> lists;
    return lists;
}

// One result per event being dispatched; nested events push their own.
struct EventResult {
    bool set = false;
    int value = 0;
};
std::vector<EventResult> results;

std::vector<Handler> handlersOf(int id, Event event) {
    auto& lists = handlerLists();
    auto it = lists.find({id, event});
    return it == lists.end() ? std::vector<Handler>{} : it->second;
}

}  // namespace

void attachHandler(int id, Event event, Handler handler) {
    if (!handler) return;
    auto& list = handlerLists()[{id, event}];
    // Attaching the same handler again to one pair is ignored, so it still runs once.
    if (std::find(list.begin(), list.end(), handler) == list.end()) list.push_back(handler);
}

void attachHandler(std::initializer_list<int> ids, Event event, Handler handler) {
    for (int id : ids) attachHandler(id, event, handler);
}

// Outside any dispatch there is no frame, so the value is dropped; inside, the innermost frame
// takes it and the last call wins.
void setEventResult(int result) {
    if (results.empty()) return;
    results.back().set = true;
    results.back().value = result;
}

namespace detail {

int dispatch(int id, Event event, const std::vector<int>& params) {
    // Copies: a handler may attach further handlers while it runs.
    std::vector<Handler> screenWide = handlersOf(ScreenWide, event);
    // For ScreenWide itself both lists are the same, so skipping this one keeps each handler from
    // running twice.
    std::vector<Handler> own = id == ScreenWide ? std::vector<Handler>{} : handlersOf(id, event);
    struct Frame {
        // The frame is popped on every way out of dispatch, a thrown exception included.
        Frame() { results.push_back({}); }
        ~Frame() { results.pop_back(); }
    } frame;
    for (Handler h : screenWide) h(id, event, params);
    for (Handler h : own) h(id, event, params);
    return results.back().set ? results.back().value : 0;
}

}  // namespace detail
}  // namespace tk
