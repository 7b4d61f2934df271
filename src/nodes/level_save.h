// The save of the edited level into its WAD as the editor's 'S' and F5's play copy do it: as
// ever when its geometry is the one the WAD holds, with its whole group and new nodes when not.
#pragma once

#include <string>

#include "level/level.h"
#include "level/level_group.h"
#include "level/wad.h"
#include "level/wad_writer.h"
#include "nodes/node_builder.h"

namespace torvek {

// Saves lv into wad. When lv's vertices, lines' vertex and side numbers, sides' sectors and
// sector count are those of the edited level's lumps in the file, this is save_level_into_wad,
// byte for byte. Otherwise the group is written whole (save_level_group_into_wad) with node
// lumps that fit: memory's (the group as first found in the file, or the one built last) when
// lv's geometry is theirs, else ones built by builder (null: the one the environment names),
// which memory then keeps. When no nodes can be built nothing is written and problem says why
// (the builder's own words). levelinfo is the edited level's group and follows a group save.
bool save_level_with_nodes(Wad& wad, const Level& lv, level& levelinfo, NodeMemory& memory, std::string& problem,
                           const SaveProgress& progress = {}, const NodeBuilderChoice* builder = nullptr);

}  // namespace torvek
