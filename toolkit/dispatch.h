#pragma once
// Running the handlers of an event.

#include <vector>

#include "toolkit/toolkit.h"

namespace tk::detail {

// Runs the ScreenWide handlers of `event`, then those of `id`, each with `id`; returns the
// event result (0 when no handler set one).
int dispatch(int id, Event event, const std::vector<int>& params = {});

inline constexpr int kRefused = -1;

}  // namespace tk::detail
