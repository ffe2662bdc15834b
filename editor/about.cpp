// The About window's text and the About and Help commands.

#include "editor/about.h"

#include <string>

#include "editor/controls.h"
#include "editor/program.h"
#include "toolkit/toolkit.h"

namespace velmora {

namespace {

// The language standard this file was really compiled as.
constexpr const char* languageName() {
#if __cplusplus > 202002L
    return "C++23";
#else
    return "C++20";
#endif
}

}  // namespace

std::string aboutText() {
    return std::string("Velmora » TileInfo resource editor for Keens 4,5,6\n") +
           "version 3.2 » released on May 6, 2007\n"
           "research by Oskerby » program by Brackwell\n"
           "My email » brackwell@example.org\n"
           "My webpage » https://brackwell.example.org\n"
           "Visit Q:V @ https://qv.example.org\n"
           "\n"
           "See readme.htm before using this program.\n"
           "\n"
           "Written in " +
           languageName() + " * Uses " + tk::toolkitName() + "\n" + "See https://isocpp.org for C++";
}

void aboutBtnPush(int, int, const std::vector<int>&) {
    tk::openWindow(aboutWin, tk::MODAL);
}

void helpBtnPush(int, int, const std::vector<int>&) {
    // From the program's folder, not the current one, which the file dialogs may have moved.
    tk::shellExecute("open", programDir + "readme.htm", 3);
}

}  // namespace velmora
