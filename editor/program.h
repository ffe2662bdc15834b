#pragma once
// The program's top level: the wiring, the start values, the program folder and the hand-over
// to the message loop.

#include <string>

namespace velmora {

// Folder of the program's file, ending in the path separator ("" when it cannot be had).
extern std::string programDir;

// Everything after the toolkit's set-up and before WinMain: controls, ranges, fonts, start
// values, clipboard, handlers, programDir. Call once per process, after tk::initialize.
void startProgram();

// startProgram, then WinMain(mainWin, 0). Returns the exit status (0).
int runProgram();

}  // namespace velmora
