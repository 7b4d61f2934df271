// The undo history of a session: each step holds what it changed of the level, before and after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "level/level.h"

namespace torvek {

// The kinds of change of the level, each with what it replaced, so that it can be taken back and
// made again.
// Record index took after in place of before.
template <class T>
struct RecordChange {
    std::int32_t index = 0;
    T before{}, after{};
};
using ThingChange = RecordChange<things>;
using LineChange = RecordChange<linedefs>;
using SectorChange = RecordChange<sectors>;
using VertexChange = RecordChange<vertexs>;
using SideChange = RecordChange<sidedefs>;
// thing was put in at index.
struct ThingInserted {
    std::int32_t index = 0;
    things thing{};
};
// thing was taken out at index.
struct ThingDeleted {
    std::int32_t index = 0;
    things thing{};
};
// The vertices or things of indices (ascending, each once) moved by (dx, dy). A drag records one
// of these for each step of the pointer; successive ones of the same records merge into one.
struct VerticesMoved {
    std::vector<std::int32_t> indices;
    std::int32_t dx = 0, dy = 0;
};
struct ThingsMoved {
    std::vector<std::int32_t> indices;
    std::int32_t dx = 0, dy = 0;
};
// How one list changed: the records in place before and after that differ, and the tail one of
// them has beyond the other. A split that adds a vertex, a line and two sides to a level of
// thousands holds those few records, not copies of the lists.
template <class T>
struct ListDifference {
    std::size_t common = 0;             // records in both lists: min(before size, after size)
    std::vector<std::int32_t> indices;  // ascending, each below common
    std::vector<T> before, after;       // the records at indices, before and after
    std::vector<T> cut, added;          // the tail before had beyond common, and the tail after has
};
// A geometry edit (split, merge, delete, flip, join) as the differences of the four lists it
// changes.
struct GeometryChange {
    ListDifference<vertexs> vertexdiff;
    ListDifference<linedefs> linediff;
    ListDifference<sidedefs> sidediff;
    ListDifference<sectors> sectordiff;
};
// The differences from before's lists to after's.
GeometryChange geometry_change(const Level& before, const Level& after);

// The whole thing list.
struct ThingsReplaced {
    std::vector<things> before, after;
};
// The four lists a change file holds: what a load replaces.
struct LevelLists {
    std::vector<things> thinglist;
    std::vector<linedefs> linelist;
    std::vector<sectors> sectorlist;
    std::vector<sidedefs> sidelist;
};
struct ListsReplaced {
    LevelLists before, after;
};
// The whole level with its vertices, segments, nodes and blockmap: what a reload from the WAD
// replaces.
struct LevelReplaced {
    Level before, after;
};

using LevelChange =
    std::variant<ThingChange, LineChange, SectorChange, VertexChange, SideChange, ThingInserted, ThingDeleted,
                 VerticesMoved, ThingsMoved, GeometryChange, ThingsReplaced, ListsReplaced, LevelReplaced>;

// The memory a change holds: itself and the lists it keeps.
std::size_t change_bytes(const LevelChange& change);
// Whether applying the change leaves the level as it was.
bool changes_nothing(const LevelChange& change);

struct EditStep {
    std::string name;  // "move of thing 124"
    std::vector<LevelChange> changes;
    std::uint64_t id = 0;
};

// Applies a change forward (redo) or backward (undo) to a level.
void apply_change(Level& lv, const LevelChange& change, bool forward);

// The steps that can be undone and those undone that can be made again. A new step clears the
// redo side. It keeps the last kKeptSteps steps whatever their size, and older ones only while
// the whole history stays under kKeptBytes: a step holds only the records it changed (two
// copies of the lists at most, for a change file's load or a geometry edit that renumbers most
// of a list), so its memory is bounded by the last thousand steps' own size and 32 MB beside it.
class EditHistory {
  public:
    static constexpr std::size_t kKeptSteps = 1000;
    static constexpr std::size_t kKeptBytes = 32u << 20;

    // Adds a change to the open step, or makes it a step of its own named "edit" when none is
    // open. A change of the same record as the step's last change merges with it, and a move of
    // the same vertices or things merges with such a move among the moves that end the step.
    void record(LevelChange change);
    // Edits until the matching end_step are one step named name; steps nest, the outermost names.
    void begin_step(const std::string& name);
    void end_step();
    // Takes every change of the open step back on lv and closes the step at every depth, as if it
    // had never begun: for a command that could not finish (memory ran out inside it). Lists go
    // back by moving, so it allocates nothing but room for a thing put back where a list has none.
    // Nothing happens when no step is open.
    void abandon_step(Level& lv);

    // Takes the last step back on lv (or makes the last undone one again); false when there is
    // none. name is the step's.
    bool undo(Level& lv, std::string& name);
    bool redo(Level& lv, std::string& name);

    // The id of the step the level is at now (0 before any step): two equal ids, equal levels.
    std::uint64_t position() const { return done_.empty() ? 0 : done_.back().id; }
    std::size_t steps() const { return done_.size(); }
    std::size_t bytes() const { return bytes_; }

  private:
    void push(EditStep step);
    void trim();
    static std::size_t step_bytes(const EditStep& step);

    std::deque<EditStep> done_;
    std::vector<EditStep> undone_;
    EditStep open_;
    int depth_ = 0;
    std::uint64_t nextid_ = 1;
    std::size_t bytes_ = 0;
};

}  // namespace torvek
