// The help pages: lists of text lines, each list ended by a null entry. The editor's own pages
// are made from its key table (editor/help_of_keys); these are the sub-modes'.
#pragma once

namespace torvek {

using helppage = const char* const*;

extern const char* const changehelp[];
extern const char* const skillhelp[];
extern const char* const anglehelp[];
extern const char* const lineattributehelp[];
extern const char* const sectorattributehelp[];
// The same sub-modes on Boom's and on MBF21's rules, with the keys of the flags and bits they add.
extern const char* const boomlineattributehelp[];
extern const char* const mbf21lineattributehelp[];
extern const char* const boomsectorattributehelp[];
extern const char* const mbf21sectorattributehelp[];

}  // namespace torvek
