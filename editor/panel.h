#pragma once
// The attribute panel: the working copy of the current background and foreground tile, held
// in the attribute controls and two next-tile offsets, moved to and from the planes.

#include <vector>

#include "tileinfo/vocabulary.h"

namespace velmora {

extern int bgTile, fgTile;  // current tiles, 0-based
extern int bgNext, fgNext;  // working next-tile offsets, -128..127
extern int updating;        // 1 while a load fills the controls
extern int modified;        // the resource has unsaved changes
extern ValueList topValues, bottomValues, specialValues;

// The toolkit drop-down list `id` seen through the vocabulary procedures' list interface.
class ComboList : public ListControl {
  public:
    explicit ComboList(int id) : id_(id) {}
    void addItem(const std::string& text) override;
    int getCount() const override;
    std::string getItem(int position) const override;
    void setIndex(int position) override;
    int getIndex() const override;

  private:
    int id_;
};

void loadBgControls();
void storeBgControls();
void loadFgControls();
void storeFgControls();

void anyEdit(int id, int event, const std::vector<int>& params);
void bgTimeScroll(int id, int event, const std::vector<int>& params);
void fgTimeScroll(int id, int event, const std::vector<int>& params);

}  // namespace velmora
