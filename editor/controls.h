#pragma once
// Creation of the main and About windows' controls (ids declared in program.h).

namespace velmora {

// The 27 controls, windows and pictures, in creation order.
void createControls();
// The timing bars' ranges, then the fonts of the two tile labels and the About logo.
void setRangesAndFonts();

}  // namespace velmora
