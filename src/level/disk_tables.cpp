// The vertex and node tables, and the fatal-failure report of the disk-backed tables.
#include "level/disk_tables.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace torvek {

// Both in this one file and in this order: objects of one file are destroyed in the reverse
// order of their building, so at the end node goes first, then vertex.
DskArray<vertexs> vertex(1000, 1000, 15);
DskArray<nodes> node(1000, 1000, 15);

void errMsg(const char* text) {
    const int err = errno;
    std::fprintf(stderr, "%s: %s\n", text, std::strerror(err));
    // The exit below destroys the tables, and a table whose file cannot be closed calls here
    // again; that second call ends the program at once instead of starting another exit.
    static bool ending = false;
    if (ending) {
        std::fflush(nullptr);
        std::_Exit(1);
    }
    ending = true;
    std::exit(1);
}

}  // namespace torvek
