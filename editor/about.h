#pragma once
// The About window's text and the About and Help commands.

#include <string>
#include <vector>

namespace velmora {

// The eleven lines of the About window, joined by "\n".
std::string aboutText();

void aboutBtnPush(int id, int event, const std::vector<int>& params);
void helpBtnPush(int id, int event, const std::vector<int>& params);

}  // namespace velmora
