// 'S', 'W', 'L', 'M' and the start, save and quit backups, with the dialogues in the status line.
#include "editor/file_commands.h"

#include <cstring>
#include <string>

#include "changefile/change_file.h"
#include "changefile/deu_import.h"
#include "level/level_globals.h"
#include "level/wad_writer.h"
#include "startup/configuration_tables.h"
#include "view/status_line.h"

namespace torvek {
namespace {

// A name typed after prompt in an emptied status line; max is graphcin's limit.
std::string askfilename(const std::string& prompt, int max) {
    writestatus("");
    char name[80] = {};
    graphcin(prompt, name, max, 1, 1);
    return name;
}

}  // namespace

void savetowad(EditorState& s) {
    if (config.autobackup[1] != 0) savelevelthingst(num, "backup", s.levelinfo, "Save Backup");
    // A failure is reported and nothing is lost: the edits stay in memory and the WAD's
    // directory still describes what it held.
    std::string problem;
    s.message = savelevelintowad(s.fname, s.levelinfo, problem) ? "Saved into " + std::string(s.fname)
                                                                  : "Not saved: " + problem;
    s.drawflag = 1;
}

void writechangefile(EditorState& s) {
    const std::string sfname = askfilename("File name to save without .tvk extention:  ", 9);
    writestatus(sfname);
    // The description is edited, not retyped: the one of the last 'W' or 'L' stands there.
    char description[80] = {};
    std::memcpy(description, saveinfo.description, sizeof saveinfo.description);
    description[sizeof saveinfo.description - 1] = '\0';
    graphcin("Description: ", description, 25, 1, 1);
    std::memset(saveinfo.description, 0, sizeof saveinfo.description);
    std::memcpy(saveinfo.description, description, std::min(std::strlen(description), sizeof saveinfo.description - 1));
    savelevelthingst(num, sfname, s.levelinfo, "");
    writestatus("Done..");
    s.drawflag = 1;
}

void loadchangefile(EditorState& s) {
    const std::string lfname = askfilename("File name to load without .tvk extention:  ", 9);
    writestatus("Loading..");
    readlevelthingst(lfname, s.levelinfo);
    writestatus("Done..");
    s.drawflag = 1;
}

void importdeu(EditorState& s) {
    const std::string lfname = askfilename("DEU File name to convert with extention:  ", 15);
    writestatus("Loading..");
    // The conversion sets the count of things itself.
    if (convertdeuthings(lfname, s.levelinfo) == -1) {
        s.endpass = true;  // the failure stays in the status line
        return;
    }
    s.message = "Conversion complete";
    s.drawflag = 1;
}

void startbackup(const EditorState& s) {
    if (config.autobackup[0] != 0) savelevelthingst(num, "start", s.levelinfo, "Start Backup");
}

void quitbackup(const EditorState& s) {
    if (config.autobackup[2] != 0) savelevelthingst(num, "quit", s.levelinfo, "Quit Backup");
}

}  // namespace torvek
