// Velmora's entry: the toolkit first, then the program's start and message loop.
// Command-line arguments are ignored; only the program's own path is used.

#include <csignal>

#include "editor/program.h"
#include "toolkit/toolkit.h"

int main(int argc, char** argv) {
    // The program never dies of a write: past a file-size limit a write fails with EFBIG, which
    // a save reports, instead of killing the program with the edits unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    // The toolkit sees the program's name alone, so that no argument (a "-platform" or
    // "-style" of the window system, say) can change or end the program.
    int programNameOnly = argc > 0 ? 1 : 0;
    tk::initialize(programNameOnly, argv);
    return velmora::runProgram();
}
