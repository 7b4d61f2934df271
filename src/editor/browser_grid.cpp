// The browsers' grid: filtering by a part of the name, moving the mark, keeping it in sight.
#include "editor/browser_grid.h"

#include <algorithm>
#include <cctype>

#include "platform/screen/key_codes.h"

namespace torvek {
namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// What lump names are made of: letters, digits and a few signs.
bool name_character(int key) {
    // Tested first, since isalnum is defined only for unsigned char values and EOF, and key codes
    // may be larger.
    if (key <= 0 || key > 127) return false;
    return std::isalnum(key) != 0 || key == '_' || key == '-' || key == '[' || key == ']' || key == '\\';
}

}  // namespace

// names is kept by reference, so the caller's list must outlive the grid. The empty filter shows
// every name before current is looked for.
BrowserGrid::BrowserGrid(const std::vector<std::string>& names, std::string_view current) : names_(names) {
    set_filter({});
    const std::string wanted = upper(current);
    for (std::size_t k = 0; k < shown_.size(); ++k) {
        if (upper(names_[shown_[k]]) == wanted) {
            marked_ = static_cast<int>(k);
            break;
        }
    }
    follow_mark();
}

void BrowserGrid::set_filter(std::string text) {
    // Read before shown_ is cleared, because chosen() finds the name through it.
    const std::string kept = chosen();
    filter_ = upper(text);
    shown_.clear();
    for (std::size_t k = 0; k < names_.size(); ++k) {
        if (upper(names_[k]).find(filter_) != std::string::npos) shown_.push_back(k);
    }
    marked_ = shown_.empty() ? -1 : 0;
    for (std::size_t k = 0; k < shown_.size() && !kept.empty(); ++k) {
        if (names_[shown_[k]] == kept) marked_ = static_cast<int>(k);
    }
    top_ = 0;
    follow_mark();
}

bool BrowserGrid::type(int key) {
    if (key == kKeyBackspace) {
        if (!filter_.empty()) set_filter(filter_.substr(0, filter_.size() - 1));
        return true;
    }
    // At 8 characters a further name character leaves the filter alone but still returns true, as
    // a key the grid has dealt with.
    if (!name_character(key) || filter_.size() >= 8) return name_character(key);
    set_filter(filter_ + static_cast<char>(key));
    return true;
}

void BrowserGrid::move(int delta) {
    if (shown_.empty()) return;
    // Widened so that the sum can't overflow before it is clamped: with 20 names, 15 plus 8 gives
    // 23 and ends at 19.
    const long long to = static_cast<long long>(marked_) + delta;
    marked_ = static_cast<int>(std::clamp<long long>(to, 0, static_cast<long long>(shown_.size()) - 1));
    follow_mark();
}

bool BrowserGrid::mark_at(int column, int row) {
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return false;
    // With top_ 3, column 2 of row 1 is index 4 * 8 + 2 = 34. The last row may be partly filled,
    // hence the check below.
    const long long index = static_cast<long long>(top_ + row) * kColumns + column;
    if (index >= static_cast<long long>(shown_.size())) return false;
    marked_ = static_cast<int>(index);
    return true;
}

const std::string* BrowserGrid::name_at(int column, int row) const {
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return nullptr;
    const long long index = static_cast<long long>(top_ + row) * kColumns + column;
    if (index >= static_cast<long long>(shown_.size())) return nullptr;
    // Points into the caller's list, so it holds only while that list is unchanged.
    return &names_[shown_[static_cast<std::size_t>(index)]];
}

std::string BrowserGrid::chosen() const {
    return marked_ < 0 || static_cast<std::size_t>(marked_) >= shown_.size() ? std::string{} : names_[shown_[marked_]];
}

void BrowserGrid::follow_mark() {
    if (marked_ < 0) {
        top_ = 0;
        return;
    }
    // Scrolls no further than needed: from top_ 0, mark 42 is in row 5, so top_ becomes 1.
    const int row = marked_ / kColumns;
    if (row < top_) top_ = row;
    if (row >= top_ + kRows) top_ = row - kRows + 1;
}

}  // namespace torvek
