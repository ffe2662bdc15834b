// Velmora's entry: the toolkit first, then the program's start and message loop.
// Command-line arguments are ignored; only the program's own path is used.

#include "editor/program.h"
#include "toolkit/toolkit.h"

int main(int argc, char** argv) {
    // The toolkit sees the program's name alone, so that no argument (a "-platform" or
    // "-style" of the window system, say) can change or end the program.
    int programNameOnly = argc > 0 ? 1 : 0;
    tk::initialize(programNameOnly, argv);
    return velmora::runProgram();
}
