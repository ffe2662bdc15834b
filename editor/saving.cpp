// Saving, Save As and the question on quitting.

#include "editor/saving.h"

#include <filesystem>
#include <string>

#include "editor/controls.h"
#include "editor/panel.h"
#include "editor/startup.h"
#include "tileinfo/tileinfo.h"
#include "toolkit/toolkit.h"

namespace velmora {

namespace {

std::string episodeText() {
    return std::string("TileInfo resource for Keen ") + episodeDigit;
}

// The file name part of `path`, offered as the Save As proposal; the whole text when it has no
// folder part.
std::string fileNamePart(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::vector<std::string> saveFilters() {
    const std::string digit(1, episodeDigit);
    return {
        "TileInfo resource files", "*.TLI", "Keen " + digit + " files", "*.CK" + digit, "All files", "*.*"};
}

}  // namespace

bool saveTileInfo() {
    storeBgControls();
    storeFgControls();
    const WriteResult result = writeTileInfo(tileInfoFile);
    if (!result.ok) {
        // The edits stay unsaved: the user must learn the file on disk is not what they see.
        std::string reason = result.error;
        if (result.step == WriteStep::Restore)
            reason += "\nIts old contents could not be written back either:\n" + result.restoreError;
        tk::showMessageBox(episodeText() + " could not be saved to\n\"" + tileInfoFile + "\":\n" + reason,
                           "TileInfo not saved!", tk::MB_OK | tk::MB_ICONEXCLAMATION);
        return false;
    }
    modified = 0;
    tk::showMessageBox(episodeText() + " saved to\n\"" + tileInfoFile + "\".", "TileInfo saved!",
                       tk::MB_OK | tk::MB_ICONINFORMATION);
    return true;
}

void saveBtnPush(int, int, const std::vector<int>&) {
    const int answer = tk::showMessageBox("Okay to save to \"" + tileInfoFile + "\"?",
                                          "Saving TileInfo resource...", tk::MB_YESNO | tk::MB_ICONQUESTION);
    if (answer == tk::IDYES) saveTileInfo();
}

void saveAsBtnPush(int, int, const std::vector<int>&) {
    const std::string chosen = tk::askSaveFileName(mainWin, fileNamePart(tileInfoFile), saveFilters());
    if (chosen.empty()) return;
    const std::string previous = tileInfoFile;
    tileInfoFile = chosen;
    // A failed write leaves nothing at the new path, so later saves keep going to the old one.
    if (!saveTileInfo()) tileInfoFile = previous;
}

void mainClose(int, int, const std::vector<int>&) {
    if (modified == 0) return;
    const int answer = tk::showMessageBox("Save before quitting?", "Quitting Velmora...",
                                          tk::MB_YESNOCANCEL | tk::MB_ICONEXCLAMATION);
    if (answer == tk::IDCANCEL) {
        tk::setEventResult(-1);
    } else if (answer == tk::IDYES) {
        // Closing after a failed write would throw the edits away.
        if (!saveTileInfo()) tk::setEventResult(-1);
    }
}

}  // namespace velmora
