// An open-file-description write lock on the WAD, with the holder's process number in a second
// lock one byte long far past any WAD's end, where another editor can read it back.
#include "level/wad_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace torvek {
namespace {

// The WAD's bytes, as far as a WAD can reach (offsets are 32-bit) and far beyond.
constexpr off_t kEditingEnd = off_t{1} << 40;
// The byte kPidBase + pid is locked by the editor with that process number.
constexpr off_t kPidBase = kEditingEnd;

bool set_lock(int fd, off_t start, off_t length) {
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = length;
    int r = 0;
    do {
        r = ::fcntl(fd, F_OFD_SETLK, &l);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

// The process number another editor wrote into its lock; 0 when the lock is someone else's.
long read_holder(int fd) {
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = kPidBase;
    l.l_len = 0;
    if (::fcntl(fd, F_OFD_GETLK, &l) != 0 || l.l_type == F_UNLCK || l.l_start < kPidBase) return 0;
    return static_cast<long>(l.l_start - kPidBase);
}

}  // namespace

WadLock::~WadLock() {
    release();
}

void WadLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

WadLock::Outcome WadLock::take(const std::string& fname, long& holder, std::string& problem) {
    release();
    holder = 0;
    problem.clear();
    int fd = -1;
    do {
        fd = ::open(fname.c_str(), O_RDWR | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        problem = "could not open " + fname + " for writing: " + std::strerror(errno);
        return Outcome::kNotLocked;
    }
    if (!set_lock(fd, 0, kEditingEnd)) {
        const int err = errno;
        if (err == EAGAIN || err == EACCES) {
            holder = read_holder(fd);
            ::close(fd);
            return Outcome::kTaken;
        }
        problem = "could not lock " + fname + ": " + std::strerror(err);
        ::close(fd);
        return Outcome::kNotLocked;
    }
    // Only a name for the holder: the lock above is what excludes.
    set_lock(fd, kPidBase + static_cast<off_t>(::getpid()), 1);
    fd_ = fd;
    return Outcome::kHeld;
}

}  // namespace torvek
