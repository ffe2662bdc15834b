/*
 * Gives each attribute list its byte values, the name shown for each and the episode digits it
 * applies to. fillCombo keeps the rows whose digits include the loaded episode's, in table order,
 * and shows the rows with an empty name and value 0 as blank separators.
 */
#include "tileinfo/vocabulary.h"

namespace velmora {

// Byte 0 is also the separators' value, but setComboValue selects the first match, so a 0 always
// shows as the first row here.
const Vocabulary topVocabulary = {
    {0, "Fall through", "456"},
    {0, "", "456"},
    {1, "Flat top", "456"},
    {7, "Bottom » Top", "456"},
    {6, "Bottom » Middle", "456"},
    {5, "Middle » Top", "456"},
    {4, "Top » Bottom", "456"},
    {2, "Top » Middle", "456"},
    {3, "Middle » Bottom", "456"},
    {0, "", "456"},
    {17, "Flat top with pole", "456"},
    {9, "Deadly (and can't land on in God mode)", "456"},
    {57, "Fuse", "5"},
    {33, "Giant switch (on)", "6"},
    {41, "Conveyor belt", "6"},
};

// Value 2 has two rows with disjoint episode digits, so each episode lists it once, under its own
// name.
const Vocabulary specialVocabulary = {
    {0, "No special properties", "456"},
    {1, "Pole", "456"},
    {2, "Door, or entry to Miragia", "4"},
    {2, "Door", "56"},
    {3, "Deadly", "456"},
    {0, "", "456"},
    {21, "100 points", "456"},
    {22, "200 points", "456"},
    {23, "500 points", "456"},
    {24, "1000 points", "456"},
    {25, "2000 points", "456"},
    {26, "5000 points", "456"},
    {28, "Neural stunner", "456"},
    {4, "Collect 100 to get 1UP", "456"},
    {27, "1UP", "456"},
    {0, "", "456"},
    {15, "Switch for bridges", "45"},
    {18, "Bridge", "56"},
    {5, "Switch for moving platforms (off)", "45"},
    {6, "Switch for moving platforms (on)", "45"},
    {17, "Sprite path arrow", "56"},
    {7, "Red keygem holder", "456"},
    {8, "Yellow keygem holder", "456"},
    {9, "Blue keygem holder", "456"},
    {10, "Green keygem holder", "456"},
    {0, "", "456"},
    {16, "\"Moon\" floor tile", "4"},
    {32, "Keycard door", "5"},
    {33, "Elevator on map (left side)", "5"},
    {34, "Elevator on map (right side)", "5"},
    {31, "Little Ampton computer", "5"},
    {20, "Teleport entrance", "56"},
    {19, "Active zapper (top)", "6"},
    {30, "Inactive zapper", "6"},
};

// The slope values run in a different order from the top list's: Bottom » Top is 4 here and 7
// there.
const Vocabulary bottomVocabulary = {
    {0, "Jump through", "456"},        {0, "", "456"},
    {1, "Flat bottom", "456"},         {4, "Bottom » Top", "456"},
    {2, "Bottom » Middle", "456"},     {3, "Middle » Top", "456"},
    {7, "Top » Bottom", "456"},        {6, "Top » Middle", "456"},
    {5, "Middle » Bottom", "456"},     {0, "", "456"},
    {17, "Pole going through", "456"}, {33, "Giant switch (off)", "6"},
};

const std::array<std::string, 4> blockNames = {"No Block", "Block", "Behind", "In Front"};

}  // namespace velmora
