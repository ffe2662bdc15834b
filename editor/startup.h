#pragma once
// The start-up dialogue: the TileInfo file and the two tile bitmaps, chosen before the main
// window first shows.

#include <string>
#include <vector>

namespace velmora {

// Full path of the file being edited: the one the dialogue read, replaced by Save As.
extern std::string tileInfoFile;

// Open handler of the main window; refuses the opening when the user gives up.
void mainLoad(int id, int event, const std::vector<int>& params);

// A bitmap handle, 0 when the file cannot be loaded as a bitmap.
int loadBitmapFile(const std::string& path);

}  // namespace velmora
