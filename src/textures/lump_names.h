// The 8-byte names of directory entries, PNAMES and TEXTURE records as the lookups use them:
// upper-cased, ended by the first zero byte, refused when a byte is a control character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace torvek {

constexpr std::size_t kLumpNameBytes = 8;

// The name in the first 8 bytes at p, upper-cased; bytes after a zero are ignored (real WADs
// carry leftovers there). False, with name empty, for an empty name or one holding a control
// byte: such a name cannot be typed, shown or matched.
bool clean_name(const std::uint8_t* p, std::string& name);

// The same bytes as a message shows them: up to the first zero, each unprintable byte as '?'.
std::string shown_name(const std::uint8_t* p);

// A name as typed or stored in a side or sector, as the lookups compare it: upper-cased; empty
// when it is longer than 8 characters, which no resource can have.
std::string lookup_key(std::string_view name);

}  // namespace torvek
