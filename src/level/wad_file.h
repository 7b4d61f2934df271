// A file opened for update through the system's calls, so that every write, flush, truncation
// and removal has a result to check and reaches the disk when flush says so.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace torvek {

class WadFile {
  public:
    WadFile() = default;
    WadFile(const WadFile&) = delete;
    WadFile& operator=(const WadFile&) = delete;
    ~WadFile();

    // Opens an existing file for reading and writing; never creates or truncates it, so a WAD
    // that is gone stays gone instead of becoming an empty file.
    bool open(const std::string& fname, std::string& problem);
    // Creates fname afresh (emptied when it exists), readable and writable by its owner only.
    bool create(const std::string& fname, std::string& problem);
    bool length(std::int64_t& size, std::string& problem);
    // What the system knows of the open file (its device, inode, size and times).
    bool examine(struct ::stat& st, std::string& problem);
    bool write_at(std::int64_t at, const std::vector<std::uint8_t>& bytes, const std::string& what,
                  std::string& problem);
    // Exactly size bytes from at; false when the file ends first.
    bool read_at(std::int64_t at, std::size_t size, std::vector<std::uint8_t>& bytes, std::string& problem);
    bool flush(const std::string& what, std::string& problem);
    bool truncate(std::int64_t size, std::string& problem);
    bool close(std::string& problem);
    const std::string& name() const { return name_; }

  private:
    bool failed(const std::string& what, std::string& problem) const;

    int fd_ = -1;
    std::string name_;
};

// Whether a save could open fname for update, as WadFile::open does; nothing of it is changed.
// When not, why: the system's text ("Permission denied", "Read-only file system").
bool can_update(const std::string& fname, std::string& why);

// Removes a file, then flushes its folder so that the removal itself is on the disk.
bool remove_file(const std::string& fname, std::string& problem);
// Removes a file and leaves the flush of its folder to the caller, for whom the removal and the
// flush mean different things (the journal's removal is the instant a save is done).
bool unlink_file(const std::string& fname, std::string& problem);
// Flushes the folder that holds fname, so that a file just made there is found after a crash.
bool flush_folder(const std::string& fname, std::string& problem);

}  // namespace torvek
