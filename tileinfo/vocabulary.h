#pragma once
// The attribute vocabularies of the three drop-down lists and the mapping between a plane
// byte and a list item. Written against a five-operation list interface so that this
// library links no window toolkit.

#include <array>
#include <string>
#include <vector>

namespace velmora {

struct VocabularyEntry {
    int value;             // byte stored in the plane
    std::string name;      // item text, UTF-8; "" is a blank separator
    std::string episodes;  // episode digits the entry applies to, e.g. "456"
};

using Vocabulary = std::vector<VocabularyEntry>;

extern const Vocabulary topVocabulary;      // 15 entries
extern const Vocabulary bottomVocabulary;   // 12 entries
extern const Vocabulary specialVocabulary;  // 34 entries
// "No Block", "Block", "Behind", "In Front"
extern const std::array<std::string, 4> blockNames;

// A drop-down list as the vocabulary procedures use it. Positions count from 1; 0 = none.
class ListControl {
  public:
    virtual ~ListControl() = default;
    virtual void addItem(const std::string& text) = 0;  // appends, raises no event
    virtual int getCount() const = 0;
    virtual std::string getItem(int position) const = 0;  // 0: the selected item, "" if none
    virtual void setIndex(int position) = 0;              // raises no event
    virtual int getIndex() const = 0;                     // 0 when none is selected
};

// Element p-1 holds the byte carried by item p.
using ValueList = std::vector<int>;

// Fills an empty list with the entries of `vocabulary` that belong to `episodeDigit`
// (see tileinfo.h) and returns the value list.
ValueList fillCombo(const Vocabulary& vocabulary, ListControl& list);

// Selects the first item carrying `byte`; an unknown byte gets a separator (the first
// time) and an item "--- UNKNOWN VALUE $XX ---". Returns the value list to keep.
ValueList setComboValue(int byte, ValueList values, ListControl& list);

}  // namespace velmora
