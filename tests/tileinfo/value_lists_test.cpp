/*
 * Tests the tile-property vocabularies and the drop-down helpers against a ListControl backed by a
 * vector. fillCombo fills the list from one vocabulary for the episode held in the global
 * episodeDigit and returns a ValueList that runs parallel to the items. setComboValue selects the
 * item that carries a byte, adding a separator and an item for a byte the list lacks. It returns
 * the longer list, which later calls must pass back so items and values stay aligned.
 */
#include <gtest/gtest.h>

#include "tileinfo/tileinfo.h"
#include "tileinfo/vocabulary.h"

namespace velmora {
namespace {

// A drop-down list as a plain vector of item texts.
class VectorList : public ListControl {
  public:
    void addItem(const std::string& text) override { items.push_back(text); }
    int getCount() const override { return static_cast<int>(items.size()); }
    std::string getItem(int position) const override {
        // Positions are 1-based, and 0 asks for the item now selected.
        if (position == 0) position = selected;
        // Nothing selected, or a position out of range, gives "".
        if (position < 1 || position > getCount()) return "";
        return items[static_cast<std::size_t>(position - 1)];
    }
    void setIndex(int position) override { selected = position; }
    int getIndex() const override { return selected; }

    std::vector<std::string> items;
    int selected = 0;
};

// Keeps list.items[i] and values[i] side by side for the checks.
struct FilledList {
    VectorList list;
    ValueList values;
};

FilledList filled(const Vocabulary& vocabulary, char episode) {
    // fillCombo keeps entries by the loaded episode, so the global is set before the list is
    // filled.
    episodeDigit = episode;
    FilledList result;
    result.values = fillCombo(vocabulary, result.list);
    return result;
}

TEST(Vocabularies, HoldTheirEntriesWithUtf8Separators) {
    // These are whole vocabularies over all episodes; per-episode lists are shorter.
    EXPECT_EQ(topVocabulary.size(), 15u);
    EXPECT_EQ(bottomVocabulary.size(), 12u);
    EXPECT_EQ(specialVocabulary.size(), 34u);
    EXPECT_EQ(topVocabulary[3].name, "Bottom \xC2\xBB Top");
    EXPECT_EQ(bottomVocabulary[3].value, 4);
    EXPECT_EQ(specialVocabulary[26].name, "\"Moon\" floor tile");
    EXPECT_EQ(blockNames, (std::array<std::string, 4>{"No Block", "Block", "Behind", "In Front"}));
    for (const Vocabulary* vocabulary : {&topVocabulary, &bottomVocabulary, &specialVocabulary}) {
        for (const VocabularyEntry& entry : *vocabulary) {
            // '$' appears only in the unknown-value items setComboValue makes, so no vocabulary
            // name may use it.
            EXPECT_EQ(entry.name.find('$'), std::string::npos) << entry.name;
            // An empty name is a separator and must carry 0.
            if (entry.name.empty()) {
                EXPECT_EQ(entry.value, 0);
            }
        }
    }
}

TEST(FillCombo, KeepsTheEntriesOfTheLoadedEpisode) {
    struct Case {
        char episode;
        std::size_t top, bottom, special;
    };
    // For example, specialVocabulary holds 34 entries, but episode 4 keeps only 24 of them.
    for (const Case& c : {Case{'4', 12, 11, 24}, Case{'5', 13, 11, 30}, Case{'6', 14, 12, 25}}) {
        SCOPED_TRACE(c.episode);
        const std::pair<const Vocabulary*, std::size_t> lists[] = {
            {&topVocabulary, c.top}, {&bottomVocabulary, c.bottom}, {&specialVocabulary, c.special}};
        for (auto [vocabulary, count] : lists) {
            FilledList f = filled(*vocabulary, c.episode);
            ASSERT_EQ(f.list.items.size(), count);
            ASSERT_EQ(f.values.size(), count);
            // The list starts with value 0, does not end on a separator and starts with nothing
            // selected.
            EXPECT_EQ(f.values.front(), 0);
            EXPECT_NE(f.list.items.back(), "");
            EXPECT_EQ(f.list.getIndex(), 0);
            // Each item carries the value of the entry with that text.
            for (std::size_t i = 0; i < count; ++i) {
                // Separators all share the text "", so they cannot be matched to one entry.
                if (f.list.items[i].empty()) continue;
                auto entry =
                    std::find_if(vocabulary->begin(), vocabulary->end(), [&](const VocabularyEntry& e) {
                        // The entry must both have the text and list the episode.
                        return e.name == f.list.items[i] && e.episodes.find(c.episode) != std::string::npos;
                    });
                ASSERT_NE(entry, vocabulary->end());
                EXPECT_EQ(f.values[i], entry->value);
            }
        }
    }
}

// A byte of one list in one episode, and the item text it must select.
struct ByteCase {
    const Vocabulary* vocabulary;
    char episode;
    int byte;
    const char* text;
};

TEST(SetComboValue, SelectsTheFirstItemCarryingAKnownByte) {
    // Byte 2 yields different text in episode 4 than in 5 and 6, so the lookup follows the loaded
    // episode. Special bytes are given as their low 7 bits: 0x85 & 0x7F = 5.
    const ByteCase cases[] = {
        {&specialVocabulary, '4', 2, "Door, or entry to Miragia"},
        {&specialVocabulary, '5', 2, "Door"},
        {&specialVocabulary, '6', 2, "Door"},
        {&topVocabulary, '4', 0, "Fall through"},
        {&bottomVocabulary, '6', 0, "Jump through"},
        {&specialVocabulary, '5', 0, "No special properties"},
        {&topVocabulary, '5', 57, "Fuse"},
        {&bottomVocabulary, '6', 33, "Giant switch (off)"},
        {&specialVocabulary, '4', 0x85 & 0x7F, "Switch for moving platforms (off)"},
        {&specialVocabulary, '5', 0x85 & 0x7F, "Switch for moving platforms (off)"},
    };
    for (const ByteCase& c : cases) {
        FilledList f = filled(*c.vocabulary, c.episode);
        const ValueList before = f.values;
        ValueList after = setComboValue(c.byte, f.values, f.list);
        // A known byte adds no item and no value.
        EXPECT_EQ(after, before) << c.text;
        EXPECT_EQ(f.list.items.size(), before.size()) << c.text;
        EXPECT_EQ(f.list.getItem(0), c.text) << c.episode;
        // Separators also carry 0, so byte 0 must select item 1, the first carrying it.
        if (c.byte == 0) {
            EXPECT_EQ(f.list.getIndex(), 1);
        }
    }
}

TEST(SetComboValue, AddsOneSeparatorAndAnItemPerUnknownByte) {
    // Unknown bytes are shown as two upper-case hex digits: 57 is $39, 33 is $21, 255 is $FF. The
    // low bits 5 have no entry in episode 6's special list.
    const ByteCase cases[] = {
        {&topVocabulary, '4', 57, "--- UNKNOWN VALUE $39 ---"},
        {&topVocabulary, '6', 57, "--- UNKNOWN VALUE $39 ---"},
        {&bottomVocabulary, '4', 33, "--- UNKNOWN VALUE $21 ---"},
        {&bottomVocabulary, '5', 33, "--- UNKNOWN VALUE $21 ---"},
        {&specialVocabulary, '6', 0x85 & 0x7F, "--- UNKNOWN VALUE $05 ---"},
        {&topVocabulary, '5', 255, "--- UNKNOWN VALUE $FF ---"},
    };
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(c.text);
        FilledList f = filled(*c.vocabulary, c.episode);
        ValueList expected = f.values;
        // Expected growth: a separator with value 0, then the byte's own item.
        expected.push_back(0);
        expected.push_back(c.byte);
        std::vector<std::string> items = f.list.items;
        items.push_back("");
        items.push_back(c.text);

        ValueList values = setComboValue(c.byte, f.values, f.list);
        EXPECT_EQ(values, expected);
        EXPECT_EQ(f.list.items, items);
        // The new item is the last one, and it is selected.
        EXPECT_EQ(f.list.getIndex(), f.list.getCount());
        EXPECT_EQ(values[static_cast<std::size_t>(f.list.getIndex() - 1)], c.byte);
    }
}

TEST(SetComboValue, LaterUnknownBytesFollowTheFirstAndAreFoundAgain) {
    FilledList f = filled(topVocabulary, '4');
    const std::size_t count = f.values.size();
    ValueList values = setComboValue(57, f.values, f.list);
    values = setComboValue(200, values, f.list);
    // The second unknown byte adds only its item: three extras, not four, since the separator is
    // added once.
    ASSERT_EQ(values.size(), count + 3);
    EXPECT_EQ(ValueList(values.end() - 3, values.end()), (ValueList{0, 57, 200}));
    EXPECT_EQ(std::vector<std::string>(f.list.items.end() - 3, f.list.items.end()),
              (std::vector<std::string>{"", "--- UNKNOWN VALUE $39 ---", "--- UNKNOWN VALUE $C8 ---"}));

    // The same bytes on later tiles select the items already made; 0 still selects item 1.
    EXPECT_EQ(setComboValue(57, values, f.list), values);
    EXPECT_EQ(f.list.getItem(0), "--- UNKNOWN VALUE $39 ---");
    // 0 still picks item 1, not the separator added before the unknown items.
    EXPECT_EQ(setComboValue(0, values, f.list), values);
    EXPECT_EQ(f.list.getIndex(), 1);
    EXPECT_EQ(f.list.items.size(), count + 3);
}

}  // namespace
}  // namespace velmora
