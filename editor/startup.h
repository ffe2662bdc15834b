#pragma once
// The start-up dialogue: the TileInfo file and the two tile bitmaps, chosen before the main
// window first shows.

#include <string>
#include <vector>

#include "toolkit/toolkit.h"

namespace velmora {

// Full path of the file being edited: the one the dialogue read, replaced by Save As.
extern std::string tileInfoFile;

// Open handler of the main window; refuses the opening when the user gives up.
void mainLoad(int id, int event, const std::vector<int>& params);

// The bitmap in the file when it is `size` in pixels, held by the toolkit until the end of the
// run; otherwise handle 0 and the size the file's header gives ({0, 0}: no bitmap).
tk::LoadedBitmap loadBitmapFile(const std::string& path, tk::Size size);

}  // namespace velmora
