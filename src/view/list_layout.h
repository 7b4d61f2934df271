// Where a list box stands on the 640 x 480 screen and which of its rows are in sight: entries
// under the headings of their groups, the mark always on an entry, never on a heading. No
// screen and no key, so the pickers' loops and the tests drive the same layout.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace torvek {

// A box of text rows: header lines at the top, a rule, then the list, 10 pixels a row.
struct ListBox {
    static constexpr int kPitch = 10;
    static constexpr int kColumnWidth = 6;  // the small font's advance
    int left = 0, top = 0, right = 0, bottom = 0;
    int header_rows = 0;
    int list_rows = 0;  // rows of the list in sight

    int header_top() const { return top + 3; }
    int list_top() const { return header_top() + header_rows * kPitch + 4; }
    // Characters a row holds inside the border.
    int columns() const { return (right - left - 8) / kColumnWidth; }
    // The row in sight (0 the top one) that the screen point (column x, row y counted from the
    // top) lies on; nothing outside the list's part of the box.
    std::optional<int> row_at(int x, int y) const;
};

// A box columns characters wide with header_rows header lines and list_rows rows of the list,
// centred across the screen, its top under the status line's 21 rows.
ListBox list_box(int columns, int header_rows, int list_rows);

struct ListRow {
    bool heading = false;
    int group = 0;
    std::size_t entry = 0;  // for an entry row, its index among the entries
};

class ListLayout {
  public:
    // groups[i] is the group of entry i, and the entries of a group follow each other; each
    // group gets a heading row before its entries. page_rows rows are in sight at a time.
    ListLayout(const std::vector<int>& groups, int page_rows);

    const std::vector<ListRow>& rows() const { return rows_; }
    std::size_t entry_count() const { return rowofentry_.size(); }
    // The entry marked; nothing when there are none.
    std::optional<std::size_t> marked() const;
    // The row of the mark, -1 when there are no entries.
    int marked_row() const;
    // The first row in sight.
    int top() const { return top_; }
    int page_rows() const { return page_; }

    // Each move brings the mark into sight, with its group's heading when that fits.
    void mark(std::size_t entry);
    // One entry on or back, round the ends.
    void step(int delta);
    // A page of rows on or back per delta, held at the ends (onto the first or the last entry).
    void page(int delta);
    void first();
    void last();
    // Moves the rows in sight only (the wheel), held within the list; the mark stays.
    void scroll(int rows);
    // Puts the mark's row in the middle of the rows in sight, as far as the list allows.
    void centre();

    // The entry on the row in sight (0 the top one); nothing for a heading, a row past the
    // list or outside the rows in sight.
    std::optional<std::size_t> entry_in_sight(int row) const;

  private:
    void hold_top();
    void follow();

    std::vector<ListRow> rows_;
    std::vector<int> rowofentry_;
    int page_ = 1;
    int top_ = 0;
    std::size_t marked_ = 0;
};

}  // namespace torvek
