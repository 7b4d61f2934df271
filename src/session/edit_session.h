// One editing session: the level being edited, where it came from, the selection, the view and
// the settings in use, and whether the level has changed since it was loaded or saved.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/configuration_tables.h"
#include "geometry/drawing.h"
#include "level/level.h"
#include "level/level_group.h"
#include "level/save_information.h"
#include "level/wad.h"
#include "session/edit_history.h"
#include "textures/texture_resources.h"

namespace torvek {

// The two marked vertices (-1 = empty slot) with the end mark -2, and the line or sector mode:
// 0 and 1 select the line between the marks, 2 the sector on its first side, 3 on its second.
struct Selection {
    int svertex[3] = {-1, -1, -2};
    int lineselect = 0;
};

// Which game a level is for, by its marker (Game is declared with the identity tables, whose rows
// say which game has each thing).
Game game_of_level(const ::torvek::level& group);

class EditSession {
  public:
    // wad may be null (a level made in memory); group is the edited level's directory group.
    EditSession(Settings& settings, Wad* wad, Level level, ::torvek::level group = {});

    const Level& level() const { return level_; }
    // Whether the level differs from the one loaded or last saved (undoing back to it counts).
    bool modified() const { return history_.position() != savedposition_; }
    // The game of the edited level.
    Game game() const { return game_of_level(group); }
    // A save into the WAD keeps everything the level holds.
    void mark_unmodified() { savedposition_ = history_.position(); }

    // The only ways the level changes. Each is recorded in the undo history: as a step of its
    // own, or as part of the step that begin_step opened.
    // The thing becomes the last in lump order; its number is returned.
    std::int32_t insert_thing(const things& t);
    // Thing n goes; those after it move down one number. False when there is no such thing.
    bool delete_thing(std::int32_t n);
    // Record n takes the value r; false (and no change) when there is no such record.
    bool set_thing(std::int32_t n, const things& r);
    bool set_line(std::int32_t n, const linedefs& r);
    bool set_sector(std::int32_t n, const sectors& r);
    bool set_vertex(std::int32_t n, const vertexs& r);
    bool set_side(std::int32_t n, const sidedefs& r);
    // Moves the records by (dx, dy): one change; nothing moves and a problem text comes back when an
    // index is out of range or a coordinate would leave -32768..32767. A record named twice moves
    // once. Successive moves of the same records in one step merge into one change.
    std::string move_vertices(const std::vector<std::int32_t>& vertices, std::int32_t dx, std::int32_t dy);
    std::string move_things(const std::vector<std::int32_t>& things, std::int32_t dx, std::int32_t dy);
    // The level's vertices, lines, sides and sectors become after's (the result of a geometry-layer
    // edit), recorded as their differences; a problem text (and no change) when after's references
    // are unsound (geometry's check_references) or a list is longer than kMaxGeometryRecords.
    std::string apply_geometry(const Level& after);
    void replace_things(std::vector<things> list);
    // The level's things, lines, sectors and sides become lv's, and its vertices when lv's differ
    // (a change file that holds them); with whole (a reload from the WAD) its vertices, segments,
    // nodes and blockmap too, and an undo brings all of them back.
    void replace_level(Level lv, bool whole = false);

    // The edits until the matching end_step are one step of the history, named by name
    // ("move of thing 124"); steps nest and the outermost names.
    void begin_step(const std::string& name) { history_.begin_step(name); }
    void end_step() { history_.end_step(); }
    // The level as it was before the open step began, and no step open: for a command that
    // could not finish.
    void abandon_step() { history_.abandon_step(level_); }
    // Takes back the last step, or makes the last step taken back again; false when there is
    // none. name is the step's.
    bool undo(std::string& name) { return history_.undo(level_, name); }
    bool redo(std::string& name) { return history_.redo(level_, name); }
    const EditHistory& history() const { return history_; }
    // Starts the history afresh, with the level as it is now as the one loaded.
    void forget_history() {
        history_ = EditHistory{};
        savedposition_ = 0;
    }

    Settings& settings;
    Wad* wad;
    // The edited level's group as the level was loaded from; the writer finds it by name.
    ::torvek::level group;
    Selection selection;
    maxes xyminmax{};
    saveinformation saveinfo{};
    // Node lumps at hand for the geometries the level had when loaded and when last built, so
    // that a save of one of them needs no node builder. A cache, not the level: F5's copy of a
    // const session leaves its build here for the next 'S'.
    mutable NodeMemory nodememory;
    // The wall textures and flats of the WAD and its IWAD, read once when the editor starts and
    // kept for the run; null before (and for a level made in memory).
    std::shared_ptr<const TextureResources> textures;
    // The wall texture, floor flat and ceiling flat chosen last in the browsers: what new sides
    // and sectors get. Empty until one is chosen.
    std::string lasttexture;
    std::string lastfloor;
    std::string lastceiling;
    // base (the defaults of torvek.cfg) with the names chosen last in their place.
    DrawingDefaults chosen_defaults(DrawingDefaults base) const;

  private:
    // Record n of list takes the value r, recorded first; false when there is no such record.
    template <class T>
    bool set_record(std::vector<T>& list, std::int32_t n, const T& r);
    // The records of list named by picked move by (dx, dy) as one change of kind Move.
    template <class Move, class T>
    std::string move_records(const std::vector<T>& list, const std::vector<std::int32_t>& picked, std::int32_t dx,
                             std::int32_t dy, const char* what);

    Level level_;
    EditHistory history_;
    std::uint64_t savedposition_ = 0;
};

}  // namespace torvek
