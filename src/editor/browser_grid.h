// Where the texture and flat browsers stand: the names the filter lets through, the one marked
// and the rows in sight. No screen and no key: the browser's loop moves it and draws it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace torvek {

class BrowserGrid {
  public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 5;
    static constexpr int kPage = kColumns * kRows;

    // names sorted as the resources give them; current is marked when it is among them (in any
    // case), else the first.
    BrowserGrid(const std::vector<std::string>& names, std::string_view current);

    // Only names holding text (in any case) are shown; the mark stays on its name when that is
    // still shown, else goes to the first.
    void set_filter(std::string text);
    const std::string& filter() const { return filter_; }
    // A character typed: letters, digits and the other characters of lump names join the filter
    // (upper-cased); Backspace takes the last off. False for any other key.
    bool type(int key);

    // The mark moves by delta names (arrows: 1 and a row; Page Up and Down: a page), held
    // within the names shown; the rows in sight follow it.
    void move(int delta);
    // The name at place (column, row) of the rows in sight marked; false where there is none.
    bool mark_at(int column, int row);

    std::size_t shown_count() const { return shown_.size(); }
    // Index among the shown names of the one marked; -1 when none is shown.
    int marked() const { return marked_; }
    // The first row in sight.
    int top_row() const { return top_; }
    // The name shown at (column, row) of the rows in sight, or null.
    const std::string* name_at(int column, int row) const;
    // The name marked, empty when none is shown.
    std::string chosen() const;

  private:
    void follow_mark();

    const std::vector<std::string>& names_;
    std::string filter_;
    std::vector<std::size_t> shown_;
    int marked_ = -1;
    int top_ = 0;
};

}  // namespace torvek
