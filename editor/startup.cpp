// The start-up dialogue: the welcome box, then the TileInfo file and the two tile bitmaps, each
// chosen in a file dialog, checked at once and offered again after an error.

#include "startup.h"

#include "controls.h"
#include "panel.h"
#include "tileinfo/tileinfo.h"
#include "tileinfo/vocabulary.h"
#include "toolkit/toolkit.h"
#include "views.h"

using namespace tk;

namespace velmora {

std::string tileInfoFile;

namespace {

const char* const kWelcomeTitle = "Welcome to Velmora v3.2";
const char* const kWelcomeText =
    "Welcome to Velmora --\n"
    "     -- a TileInfo resource editor for Keens 4,5,6!\n"
    "\n"
    "In the next three dialog boxes, please specify\n"
    "\n"
    "    (1) the tileinfo file,\n"
    "    (2) the bitmap of background tiles, and\n"
    "    (3) the bitmap of foreground tiles.";
const char* const kAnother = "\n\nSelect another file?";

// Only Yes offers the file dialog again; any other answer gives up.
bool askAnother(const std::string& problem, const std::string& title) {
    return showMessageBox(problem + kAnother, title, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

// Returns false when the user gives up.
bool chooseTileInfoFile() {
    const std::vector<std::string> filters{"TileInfo resource files", "*.TLI",     "Keen 4,5,6 files",
                                           "*.CK4;*.CK5;*.CK6",       "All files", "*.*"};
    const char* const title = "Error opening TileInfo resource!";
    for (;;) {
        // The name is kept even when the read fails, and a cancelled dialog leaves it empty and
        // gives up.
        tileInfoFile = askOpenFileName(mainWin, "", filters);
        if (tileInfoFile.empty()) return false;
        const ReadResult result = readTileInfo(tileInfoFile);
        if (result.outcome == ReadOutcome::Read) {
            // A read without a layout leaves the info label empty.
            setText(fileInfoLabel, result.layout ? result.layout->infoText : "");
            return true;
        }
        // Any failure other than not opening is reported as an unknown length.
        const char* problem = result.outcome == ReadOutcome::NotOpened ? "Could not open file!"
                                                                       : "Unknown TileInfo resource length!";
        if (!askAnother(problem, title)) return false;
    }
}

// Returns false when the user gives up.
bool chooseBitmap(const TileView& view) {
    const std::string digit(1, episodeDigit);
    const std::vector<std::string> filters{"Keen " + digit + " " + view.kind + " tile bitmaps",
                                           digit + view.bitmapPattern,
                                           "Bitmap files",
                                           "*.BMP",
                                           "All files",
                                           "*.*"};
    // Only whole rows count: tileCount / kTilesPerRow rows, each kTileSize pixels high.
    const int expectedHeight = view.tileCount / kTilesPerRow * kTileSize;
    for (;;) {
        const std::string path = askOpenFileName(mainWin, "", filters);
        if (path.empty()) return false;
        // A file of another size is refused by its header alone: it never becomes a bitmap.
        const LoadedBitmap loaded = loadBitmapFile(path, {view.width, expectedHeight});
        // The view's bitmap is replaced even by handle 0 when the file is refused.
        view.bitmap = loaded.handle;
        if (view.bitmap == 0) {
            // A {0, 0} size means no header was read; any other size means a file of the wrong
            // dimensions.
            const std::string problem = loaded.size == Size{}
                                            ? "Not a valid bitmap image!"
                                            : "Wrong image size! Should be " + std::to_string(view.width) +
                                                  " x " + std::to_string(expectedHeight) + ".";
            if (!askAnother(problem, view.bitmapError)) return false;
            continue;
        }
        // The bitmap height bounds the scroll in the mouse handling. The scroll restarts at the
        // top, and the band is composed off-screen.
        view.bitmapHeight = loaded.size.height;
        view.scroll = 0;
        view.draw();
        return true;
    }
}

}  // namespace

// Open handler: refusing the welcome box or the file dialogue cancels the opening with result -1.
void mainLoad(int, int, const std::vector<int>&) {
    if (showMessageBox(kWelcomeText, kWelcomeTitle, MB_OKCANCEL | MB_ICONINFORMATION) == IDCANCEL ||
        !chooseTileInfoFile()) {
        setEventResult(-1);
        return;
    }

    // The lists are filled before loadFgControls selects in them.
    ComboList top(topCombo), special(specialCombo), bottom(bottomCombo);
    topValues = fillCombo(topVocabulary, top);
    specialValues = fillCombo(specialVocabulary, special);
    bottomValues = fillCombo(bottomVocabulary, bottom);

    // Both tiles' controls hold tile 0 before any bitmap is asked for.
    bgTile = 0;
    fgTile = 0;
    loadBgControls();
    loadFgControls();

    setPenColor(bgPixmap, {255, 255, 0});
    setPenColor(fgPixmap, {255, 255, 0});

    // The background comes first, so giving it up skips the foreground dialog; either refusal
    // cancels the opening.
    if (!chooseBitmap(tileViews[0]) || !chooseBitmap(tileViews[1])) setEventResult(-1);
}

LoadedBitmap loadBitmapFile(const std::string& path, Size size) {
    const LoadedBitmap loaded = loadBitmap(path, size);
    holdResource(loaded.handle);
    return loaded;
}

}  // namespace velmora
