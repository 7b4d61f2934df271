// The help pages: lists of text lines, each list ended by a null entry.
#pragma once

namespace torvek {

using helppage = const char* const*;

extern const char* const mainhelp[];
extern const char* const mainlinehelp[];
extern const char* const mainsectorhelp[];
extern const char* const mainitemhelp[];
extern const char* const changehelp[];
extern const char* const skillhelp[];
extern const char* const anglehelp[];
extern const char* const lineattributehelp[];
extern const char* const sectorattributehelp[];

}  // namespace torvek
