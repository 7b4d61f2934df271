// The commands of the vertices, lines and sectors modes, and Delete in every mode. Each is one
// undo step: the geometry layer makes the new level, the session takes it; a problem the layer
// finds goes to the status line with nothing changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "geometry/geometry.h"

namespace torvek {

// The level after a geometry edit becomes the session's, as one undo step named name; a problem
// of the layer or of the session goes to the status line with nothing changed. True when taken.
bool take_geometry_edit(EditorState& s, const std::string& name, const GeometryResult& result);

// Where each vertex of before went in after, an edit that only took vertices out (the others
// keep their order and places); -1 for one that went.
std::vector<std::int32_t> vertex_renumbering(const Level& before, const Level& after);

// After a move in the vertices mode: each moved vertex lying on a vertex that did not move
// (the grabbed one also when it lies within a few pixels of one) is merged with it, in the step
// that is open. Returns a message when a merge was refused; empty otherwise.
std::string merge_dropped_vertices(EditorState& s, const std::vector<std::int32_t>& moved, std::int32_t grabbed);

// Vertices mode, 'i' and Insert: a vertex on the line under the pointer, at the pointer (on the
// grid while snap is on), splitting the line in two.
void insert_vertex(EditorState& s);
// Vertices mode, 'j': the picked vertices merged into the first picked.
void merge_picked_vertices(EditorState& s);
// Lines mode, 'x' and 'e': the picked lines split at their middles, or turned round.
void split_picked_lines(EditorState& s);
void flip_picked_lines(EditorState& s);
// Sectors mode, 'j': the picked sectors joined into the first picked.
void join_picked_sectors(EditorState& s);
// Delete: the picked things, vertices, lines or sectors.
void delete_picked(EditorState& s);

}  // namespace torvek
