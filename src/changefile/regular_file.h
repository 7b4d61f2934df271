// Whether a file the user named for reading is one that can be read to its end.
#pragma once

#include <string>

namespace torvek {

// Empty when fname is a regular file, or when there is nothing of that name (opening it then
// fails as any missing file's does). Otherwise the message to show ("X.tvk is not a regular
// file"): a FIFO would block the editor for ever on its opening, a device such as /dev/zero
// never ends, and a folder has no bytes to read.
std::string not_regular_file(const std::string& fname);

// Whether something of that name is there at all, whatever it is; never opens it.
bool file_exists(const std::string& fname);

}  // namespace torvek
