// The check of a named file before it is opened for reading, without ever opening it.
#include "changefile/regular_file.h"

#include <sys/stat.h>

namespace torvek {

std::string not_regular_file(const std::string& fname) {
    // stat never opens the file, so a FIFO without a writer cannot hold it up.
    struct stat st {};
    if (::stat(fname.c_str(), &st) != 0) return {};
    if (S_ISREG(st.st_mode)) return {};
    return fname + " is not a regular file";
}

bool file_exists(const std::string& fname) {
    struct stat st {};
    return ::stat(fname.c_str(), &st) == 0;
}

}  // namespace torvek
