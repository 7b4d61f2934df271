// The families of checks map_check.cpp runs in turn; each appends its problems.
#pragma once

#include <string>
#include <vector>

#include "check/map_check.h"

namespace torvek::check {

// The severity check_list() gives the name.
Severity severity_of(const char* name);
// Appends a problem of the named check.
void report(std::vector<Problem>& out, const char* name, std::vector<RecordRef> records, std::string text);

inline RecordRef line_ref(std::size_t n) {
    return {RecordKind::kLine, static_cast<std::int32_t>(n)};
}
inline RecordRef side_ref(std::size_t n) {
    return {RecordKind::kSide, static_cast<std::int32_t>(n)};
}
inline RecordRef vertex_ref(std::size_t n) {
    return {RecordKind::kVertex, static_cast<std::int32_t>(n)};
}
inline RecordRef sector_ref(std::size_t n) {
    return {RecordKind::kSector, static_cast<std::int32_t>(n)};
}
inline RecordRef thing_ref(std::size_t n) {
    return {RecordKind::kThing, static_cast<std::int32_t>(n)};
}

// True when every line's vertices and sides and every side's sector are within their lists.
bool check_references(const Level& level, std::vector<Problem>& out);
void check_limits(const Level& level, const CheckContext& context, std::vector<Problem>& out);
// The rest need sound references.
void check_shape(const Level& level, std::vector<Problem>& out);
void check_textures(const Level& level, const CheckContext& context, std::vector<Problem>& out);
// With geometry false only the types and the starts are looked at.
void check_things(const Level& level, const CheckContext& context, bool geometry, std::vector<Problem>& out);
void check_actions(const Level& level, const CheckContext& context, std::vector<Problem>& out);

}  // namespace torvek::check
