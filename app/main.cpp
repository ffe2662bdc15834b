// Velmora's entry: the toolkit first, then the program's start and message loop.
// Command-line arguments are ignored; only the program's own path is used.

#include "editor/program.h"
#include "toolkit/toolkit.h"

int main(int argc, char** argv) {
    tk::initialize(argc, argv);
    return velmora::runProgram();
}
