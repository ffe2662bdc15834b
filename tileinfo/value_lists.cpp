#include <algorithm>
#include <cstdio>

#include "tileinfo/tileinfo.h"
#include "tileinfo/vocabulary.h"

namespace velmora {

ValueList fillCombo(const Vocabulary& vocabulary, ListControl& list) {
    ValueList values;
    for (const VocabularyEntry& entry : vocabulary) {
        if (entry.episodes.find(episodeDigit) == std::string::npos) continue;
        values.push_back(entry.value);
        list.addItem(entry.name);
    }
    return values;
}

ValueList setComboValue(int byte, ValueList values, ListControl& list) {
    auto found = std::find(values.begin(), values.end(), byte);
    if (found != values.end()) {
        list.setIndex(static_cast<int>(found - values.begin()) + 1);
        return values;
    }

    // Vocabulary texts never hold a "$" and unknown-value items always do, so this adds the
    // separator only before the first unknown value of a list.
    if (list.getItem(list.getCount()).find('$') == std::string::npos) {
        values.push_back(0);
        list.addItem("");
    }
    char text[32];
    std::snprintf(text, sizeof text, "--- UNKNOWN VALUE $%02X ---", static_cast<unsigned>(byte));
    values.push_back(byte);
    list.addItem(text);
    list.setIndex(list.getCount());
    return values;
}

}  // namespace velmora
