#pragma once
// Saving, Save As and the question on quitting.

#include <vector>

namespace velmora {

// Stores both current tiles' controls and writes the planes to tileInfoFile. On success
// clears `modified` and shows the notice; on failure shows the reason, keeps `modified`
// and returns false.
bool saveTileInfo();

void saveBtnPush(int id, int event, const std::vector<int>& params);
void saveAsBtnPush(int id, int event, const std::vector<int>& params);
void mainClose(int id, int event, const std::vector<int>& params);

}  // namespace velmora
