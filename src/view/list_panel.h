// A list box drawn over the map: header lines, a rule, then rows, one of them marked; and what
// the box covered, kept to be put back when it closes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "view/list_layout.h"

namespace torvek {

// Palette colours of the box: the marked row's fill, the headings, the rows not offered.
constexpr int kPanelMarkFill = 1;
constexpr int kPanelHeadingColour = 14;
constexpr int kPanelDimColour = 8;

enum class PanelStyle { kPlain, kHeading, kDimmed };

struct PanelLine {
    std::string text;
    PanelStyle style = PanelStyle::kPlain;
    bool marked = false;
};

// Black with a white border; texts longer than a row are cut at the border.
void draw_list_panel(const ListBox& box, const std::vector<std::string>& header, const std::vector<PanelLine>& rows);

// The screen under a box, taken when made and put back by put_back. Without the memory for it
// nothing is kept, and the caller has the map drawn again instead.
class ScreenUnder {
  public:
    explicit ScreenUnder(const ListBox& box);
    bool kept() const { return saved_ != nullptr; }
    // Puts the screen back as it was; false when nothing was kept.
    bool put_back() const;

  private:
    ListBox box_;
    std::unique_ptr<unsigned char[]> saved_;
};

}  // namespace torvek
