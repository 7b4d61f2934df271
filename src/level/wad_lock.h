// The advisory lock an editor holds on its WAD from the load to the end, so that two TORVEKs
// never both write one file.
#pragma once

#include <string>

namespace torvek {

class WadLock {
  public:
    enum class Outcome {
        kHeld,       // this editor has the WAD
        kTaken,      // another process has it: holder says which (0 when it is not known)
        kNotLocked,  // the WAD cannot be written at all (or locks are not supported): nothing held
    };

    WadLock() = default;
    WadLock(const WadLock&) = delete;
    WadLock& operator=(const WadLock&) = delete;
    ~WadLock();

    // Locks fname for writing. The lock belongs to this object's open file, not to the process,
    // so the editor's other opening and closing of the WAD never drops it, and two WadLocks of
    // one process exclude each other as two processes do. It ends with the object or the process.
    Outcome take(const std::string& fname, long& holder, std::string& problem);
    void release();
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace torvek
