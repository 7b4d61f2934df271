// The list box's geometry and the rows in sight.
#include "view/list_layout.h"

#include <algorithm>

namespace torvek {
namespace {

// Works out where a list box stands and which rows of a grouped list are in sight. The constructor
// flattens the groups into heading and entry rows; after that the mark is an entry number and top_
// a row number, and rowofentry_ leads from one to the other. Moves of the mark go through mark(),
// whose follow() shifts the rows no further than needed, while scroll() and centre() move the rows
// alone.
constexpr int kScreenWidth = 640;
constexpr int kStatusRows = 21;

}  // namespace

// Points on the side borders count as outside. The test against list_top() has to come before the
// division, which truncates toward zero: a point 3 pixels above the list would otherwise give row
// 0.
std::optional<int> ListBox::row_at(int x, int y) const {
    if (x <= left || x >= right || y < list_top()) return std::nullopt;
    const int row = (y - list_top()) / kPitch;
    if (row >= list_rows || y >= bottom) return std::nullopt;
    return row;
}

ListBox list_box(int columns, int header_rows, int list_rows) {
    ListBox box;
    box.header_rows = header_rows;
    box.list_rows = list_rows;
    const int width = columns * ListBox::kColumnWidth + 8;
    box.left = (kScreenWidth - width) / 2;
    box.right = box.left + width;
    box.top = kStatusRows + 3;
    // list_top() reads top and header_rows, so both must be set by now. With 2 header lines and 10
    // rows, top 24 gives list_top() 51 and bottom 153.
    box.bottom = box.list_top() + list_rows * ListBox::kPitch + 2;
    return box;
}

// Groups {3, 3, 7} become the rows heading, entry 0, entry 1, heading, entry 2, and rowofentry_
// holds {1, 2, 4}. Only neighbours are compared, so a group that came back later would get a
// second heading.
ListLayout::ListLayout(const std::vector<int>& groups, int page_rows) : page_(std::max(1, page_rows)) {
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i == 0 || groups[i] != groups[i - 1]) rows_.push_back({true, groups[i], 0});
        rowofentry_.push_back(static_cast<int>(rows_.size()));
        rows_.push_back({false, groups[i], i});
    }
}

std::optional<std::size_t> ListLayout::marked() const {
    if (rowofentry_.empty()) return std::nullopt;
    return marked_;
}

int ListLayout::marked_row() const {
    return rowofentry_.empty() ? -1 : rowofentry_[marked_];
}

// With 12 rows and a page of 5 the highest top is 7; a list shorter than the page stays at 0.
void ListLayout::hold_top() {
    const int highest = std::max(0, static_cast<int>(rows_.size()) - page_);
    top_ = std::clamp(top_, 0, highest);
}

void ListLayout::follow() {
    const int row = marked_row();
    if (row < 0) return;
    if (row < top_) {
        top_ = row;
    } else if (row >= top_ + page_) {
        top_ = row - page_ + 1;
    }
    // A group's first entry at the top brings its heading into sight with it.
    if (row == top_ && row > 0 && page_ > 1 && rows_[static_cast<std::size_t>(row - 1)].heading) --top_;
    hold_top();
}

void ListLayout::mark(std::size_t entry) {
    if (entry >= rowofentry_.size()) return;
    marked_ = entry;
    follow();
}

void ListLayout::step(int delta) {
    const auto n = static_cast<long>(rowofentry_.size());
    if (n == 0) return;
    // The second % brings a negative remainder back into range: with 5 entries, -1 from entry 0
    // gives (-1 + 5) % 5 = 4.
    const long at = ((static_cast<long>(marked_) + delta) % n + n) % n;
    mark(static_cast<std::size_t>(at));
}

void ListLayout::page(int delta) {
    if (rowofentry_.empty() || delta == 0) return;
    const int target = marked_row() + delta * page_;
    if (target <= rowofentry_.front()) return first();
    if (target >= rowofentry_.back()) return last();
    // A heading row gives way to the first entry under it.
    auto found = std::lower_bound(rowofentry_.begin(), rowofentry_.end(), target);
    // The rows move by the same page as the mark, so the mark keeps about its place in the box;
    // mark() then corrects what the ends or a heading changed.
    top_ += delta * page_;
    hold_top();
    mark(static_cast<std::size_t>(found - rowofentry_.begin()));
}

void ListLayout::first() {
    if (rowofentry_.empty()) return;
    top_ = 0;
    mark(0);
}

void ListLayout::last() {
    if (rowofentry_.empty()) return;
    mark(rowofentry_.size() - 1);
}

void ListLayout::scroll(int rows) {
    top_ += rows;
    hold_top();
}

void ListLayout::centre() {
    const int row = marked_row();
    if (row < 0) return;
    top_ = row - page_ / 2;
    hold_top();
}

std::optional<std::size_t> ListLayout::entry_in_sight(int row) const {
    if (row < 0 || row >= page_) return std::nullopt;
    const int at = top_ + row;
    if (at >= static_cast<int>(rows_.size()) || rows_[static_cast<std::size_t>(at)].heading) return std::nullopt;
    return rows_[static_cast<std::size_t>(at)].entry;
}

}  // namespace torvek
