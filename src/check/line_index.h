// A grid of the level's lines for the checks that look at lines near a place: which lines reach
// into each block of 128 by 128 map units. Only for levels whose references are sound.
#pragma once

#include <cstdint>
#include <vector>

#include "level/level.h"

namespace torvek::check {

class LineIndex {
  public:
    static constexpr std::int32_t kBlock = 128;
    explicit LineIndex(const Level& level);
    std::int32_t columns() const { return columns_; }
    std::int32_t rows() const { return rows_; }
    // The block holding the map point, clamped to the grid.
    std::int32_t column_of(double x) const;
    std::int32_t row_of(double y) const;
    // The lines whose box reaches into the block.
    const std::vector<std::int32_t>& lines_at(std::int32_t column, std::int32_t row) const {
        return cells_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)];
    }
    // The blocks of a line's box: first and last column and row.
    struct Span {
        std::int32_t c0, r0, c1, r1;
    };
    Span span_of(std::size_t line) const { return spans_[line]; }

  private:
    std::int32_t originx_ = 0, originy_ = 0, columns_ = 1, rows_ = 1;
    std::vector<std::vector<std::int32_t>> cells_;
    std::vector<Span> spans_;
};

// The sector seen from (px, py) looking along an axis (x when horizontal, y otherwise; towards
// larger coordinates when forward): the first line the ray meets and that line's side towards
// the point. -1 for the void or a line without a side there. The line except is passed over.
std::int32_t sector_along(const Level& level, const LineIndex& index, double px, double py, bool horizontal,
                          bool forward, std::int32_t except);

}  // namespace torvek::check
