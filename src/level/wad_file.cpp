// Checked system calls on a WAD or its journal, each passing the fault seam first.
#include "level/wad_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/system/fault_points.h"

namespace torvek {
namespace {

std::string number(std::int64_t v) {
    return std::to_string(v);
}

// The fault seam's answer for an operation: true when it is to fail, with errno set.
bool faulted(const char* operation) {
    // With errno set, an injected fault is reported through the same path as a failed system call.
    if (const int err = fault_at(operation); err != 0) {
        errno = err;
        return true;
    }
    return false;
}

std::string reason(int err) {
    return std::strerror(err);
}

}  // namespace

// The result of this close is lost; a caller that must know of a failure calls close() first,
// which leaves nothing to do here.
WadFile::~WadFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Reads errno, so it must run before another call can change it. The result is always false, so
// that callers can return it directly.
bool WadFile::failed(const std::string& what, std::string& problem) const {
    problem = what + ": " + reason(errno);
    return false;
}

// Expects an object that holds no descriptor, as fd_ is overwritten. When the file is refused
// after opening, fd_ stays set until close() or the destructor.
bool WadFile::open(const std::string& fname, std::string& problem) {
    name_ = fname;
    do {
        // Without O_CREAT a missing WAD is an error and is not created empty.
        fd_ = ::open(fname.c_str(), O_RDWR | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return failed("could not open " + name_ + " for writing", problem);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return failed("could not examine " + name_, problem);
    if (!S_ISREG(st.st_mode)) {
        problem = name_ + " is not a regular file";
        return false;
    }
    return true;
}

// Tries the same open as WadFile::open and closes again without changing the file, so the system
// itself decides on permissions and read-only mounts. why is set only on failure.
bool can_update(const std::string& fname, std::string& why) {
    int fd = -1;
    do {
        fd = ::open(fname.c_str(), O_RDWR | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        why = reason(errno);
        return false;
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) why = "not a regular file";
    return regular;
}

// The fault is tested before the open, so an injected failure neither creates a file nor empties
// an existing one.
bool WadFile::create(const std::string& fname, std::string& problem) {
    name_ = fname;
    if (faulted("write")) return failed("could not create " + name_, problem);
    do {
        // O_TRUNC discards what a file of this name held; mode 0600 lets only the owner read or
        // write a new one.
        fd_ = ::open(fname.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return failed("could not create " + name_, problem);
    return true;
}

// Moves the file offset, which the other methods do not depend on: pread and pwrite are given
// their own.
bool WadFile::length(std::int64_t& size, std::string& problem) {
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0) return failed("could not seek to the end of " + name_, problem);
    size = end;
    return true;
}

bool WadFile::examine(struct ::stat& st, std::string& problem) {
    if (::fstat(fd_, &st) != 0) return failed("could not examine " + name_, problem);
    return true;
}

// On failure the bytes written so far stay in the file, so undoing them is left to the caller.
// Empty bytes succeed without a write.
bool WadFile::write_at(std::int64_t at, const std::vector<std::uint8_t>& bytes, const std::string& what,
                       std::string& problem) {
    const std::string where = "could not write " + what + " at offset " + number(at);
    if (faulted("write")) return failed(where, problem);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may be cut short: if 400 of 1000 bytes at offset 500 are taken, the next turn
        // writes the other 600 at 900.
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(at + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so one is supplied for the message; without it the loop
            // could also spin forever.
            if (n == 0) errno = ENOSPC;
            return failed(where, problem);
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool WadFile::read_at(std::int64_t at, std::size_t size, std::vector<std::uint8_t>& bytes, std::string& problem) {
    // Nothing is allocated for bytes the file does not hold.
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return failed("could not examine " + name_, problem);
    // Subtracting at from the file size avoids the overflow that at + size could cause. In a file
    // of 100 bytes, 20 bytes at 90 are refused because only 10 remain.
    if (at < 0 || static_cast<std::int64_t>(st.st_size) - at < static_cast<std::int64_t>(size)) {
        bytes.clear();
        problem = name_ + " ends early at offset " + number(std::max<std::int64_t>(at, st.st_size)) +
                  ": the file was cut short";
        return false;
    }
    bytes.assign(size, 0);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pread(fd_, bytes.data() + done, size - done, static_cast<off_t>(at) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed("could not read " + name_, problem);
        // The size was checked above, so the end is met here only if the file shrank in the
        // meantime.
        if (n == 0) {
            problem = name_ + " ends early at offset " + number(at + static_cast<std::int64_t>(done)) +
                      ": the file was cut short";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Covers the file's contents; the folder entry of a newly created file needs flush_folder as well.
bool WadFile::flush(const std::string& what, std::string& problem) {
    if (faulted("flush") || ::fsync(fd_) != 0)
        return failed("could not flush " + what + " of " + name_ + " to the disk", problem);
    return true;
}

bool WadFile::truncate(std::int64_t size, std::string& problem) {
    // An injected fault short-circuits the call, so the file keeps its length.
    if (faulted("truncate") || ::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
        return failed("could not cut " + name_ + " back to " + number(size) + " bytes", problem);
    }
    return true;
}

bool WadFile::close(std::string& problem) {
    const int fd = fd_;
    // Cleared before the close, even one that fails, so that the destructor cannot close a number
    // the system may have given to another file.
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0) return failed("could not close " + name_, problem);
    return true;
}

bool flush_folder(const std::string& fname, std::string& problem) {
    std::string folder = std::filesystem::path(fname).parent_path().string();
    // A bare name such as "doom.wad" has no parent path; its folder is the current one.
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        problem = "could not open the folder " + folder + ": " + reason(errno);
        return false;
    }
    const bool flushed = !faulted("flush") && ::fsync(fd) == 0;
    // Saved at once, because the close below may change errno before the message is built.
    const int err = errno;
    ::close(fd);
    if (!flushed) problem = "could not flush the folder " + folder + " to the disk: " + reason(err);
    return flushed;
}

// The removal is not yet durable: after a power cut the name may be back until the folder has been
// flushed.
bool unlink_file(const std::string& fname, std::string& problem) {
    if (faulted("remove") || ::unlink(fname.c_str()) != 0) {
        problem = "could not remove " + fname + ": " + reason(errno);
        return false;
    }
    return true;
}

// False does not prove that the file is still there: the unlink may have succeeded and only the
// flush of the folder failed.
bool remove_file(const std::string& fname, std::string& problem) {
    return unlink_file(fname, problem) && flush_folder(fname, problem);
}

}  // namespace torvek
