// What the fuzz targets share: a scratch folder of the process's own, the scripted screen, the
// console kept off the terminal, and the checks that stop a run at a broken promise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "config/configuration_tables.h"
#include "testing/scripted_backend.h"

namespace torvek::fuzz {

// Ends the run with the reason on stderr; libFuzzer saves the input that led here.
[[noreturn]] void fail(const std::string& why);
inline void require(bool holds, const char* why) {
    if (!holds) fail(why);
}

// Made once per process: a fresh scratch folder in the folder TORVEK_FUZZ_SCRATCH names, else on
// /dev/shm when there is one (so the many small files never reach a disk), removed when the
// process ends normally. Several targets may run at
// once, each in a folder of its own. The current folder stays where libFuzzer was started, which
// is where it reads the corpus and saves the inputs that fail.
const std::string& scratchfolder();
// The absolute path of a file in the scratch folder.
std::string scratchpath(const std::string& name);

// The scratch folder as the current folder for one input, for what looks for its files there
// (the configuration files, the change files of a run).
class InScratchFolder {
  public:
    InScratchFolder();
    ~InScratchFolder();
    InScratchFolder(const InScratchFolder&) = delete;
    InScratchFolder& operator=(const InScratchFolder&) = delete;

  private:
    std::string was_;
};

// The scripted backend, active, with the console's output going to a buffer instead of the
// terminal. Text mode until a target starts a graphics mode.
ScriptedBackend& backend();
std::ostringstream& consolesink();
// Forgets the console text and any script, keys and buttons left from the input before.
void resetinput();
// A new backend in place of the old, with its own count of polls that found nothing (the count
// that ends a run waiting for input the script does not give), for a target that runs a whole
// program per input. Closes the graphics mode first.
void renewbackend();

// The 640 x 480 mode the editor draws in, started when it is not already set.
void starteditorscreen();

void writefile(const std::string& name, const std::uint8_t* data, std::size_t size);
void writefile(const std::string& name, const std::string& text);

// The settings of the shipped configuration files, as the program reads them at start-up
// (read once, before any target writes files of its own into the scratch folder).
Settings& shippedsettings();

}  // namespace torvek::fuzz
