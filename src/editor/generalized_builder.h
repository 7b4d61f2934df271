// Ctrl+B: a Boom generalized action composed from its fields for the picked lines.
#pragma once

#include <string>
#include <vector>

#include "actions/generalized.h"
#include "editor/editor_state.h"
#include "view/list_layout.h"

namespace torvek {

// Up and Down step through the fields (the kind first), Left and Right change the value; the
// status line shows the fields, the number and its meaning. Enter sets the number on every
// picked line as one step, Esc leaves them. Only where the port is Boom or MBF21.
void build_generalized_action(EditorState& s);

// One field of the builder: its name, the member it sets and its highest value.
struct BuilderField {
    const char* name;
    int Generalized::*member;
    int highest;
};
// The fields a kind has, after the kind itself, trigger and speed.
std::vector<BuilderField> builder_fields(GeneralizedKind kind);

// The builder's panel: the kind and each field with its value and the value's short name
// ("speed 2 fast"), the kind's row first.
std::vector<std::string> builder_rows(const Generalized& g);
// Its box: two header lines over as many rows as the kind with the most fields has.
ListBox builder_box();

}  // namespace torvek
