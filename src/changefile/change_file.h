// Change files (.tvk): the editor's compressed snapshot of a level's things, lines, sectors and sides.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "level/level.h"
#include "level/save_information.h"

namespace torvek {

// The base name a change file is saved under: fname upper-cased; the file is that plus ".tvk".
std::string change_file_base(const std::string& fname);

// What became of a change file save: true when the file was written whole, else problem is the
// message to show.
struct ChangeFileSave {
    std::string problem;
    explicit operator bool() const { return problem.empty(); }
};

// Runs after the new file is written whole and before it is renamed over the old one; its
// result is empty to go on, or the problem that stops the save (the new file is then removed).
using BeforeReplace = std::function<std::string()>;

// Writes the change file of lv under change_file_base(fname) + ".tvk": the header info (with its
// description replaced by descrip when that is not empty), the level's counts, then its things,
// lines, sectors and sides. A load starts from the level as its WAD holds it, so when lv's
// vertices are not wadvertices (the edited level's VERTEXES as the WAD holds them now; null when
// that is not known) the file is of layout 2.01 and holds lv's vertices after the sides; else it
// is of layout 2.00, byte for byte as ever.
// The file is written beside its name (the name plus ".new"), flushed to the disk and renamed
// over the old one, so an old file of that name stays whole until the new one is complete,
// whatever stops the save. A level with more than 32,767 records of a kind could never be
// loaded back: it is refused before any file is opened ("Not written: the level has 40000
// things, more than a change file can hold (32767)"). A name under which no file can be made
// (a missing folder) gives "Bad File Name.."; any other failure names the file and the
// system's reason ("Not written: QUIT.tvk: No space left on device"). The fault seam is passed
// as "create", "write", "flush" and "rename".
ChangeFileSave savelevelthingst(const Level& lv, const std::vector<vertexs>* wadvertices, const saveinformation& info,
                                const std::string& fname, const std::string& descrip,
                                const BeforeReplace& beforereplace = {});

// A change file read and checked whole, before anything of the level is touched.
struct ChangeFile {
    enum class Kind {
        kMissing,     // neither spelling of the name could be opened
        kOther,       // it opened but lacks the change file's magic: perhaps a 1.xx file
        kChangeFile,  // it has the magic; problem says whether it is damaged
        kNotAFile,    // the name is a FIFO, a device or a folder, never opened; problem says so
    };
    Kind kind = Kind::kMissing;
    std::string name;     // the file's name as opened (or as first tried)
    std::string version;  // the magic's text after "TORVEK " ("2.00", "2.01")
    std::string problem;  // empty for a sound change file, else the message to show
    saveinformation header{};
    numbers counts{};
    std::vector<things> thinglist;
    std::vector<linedefs> linelist;
    std::vector<sectors> sectorlist;
    std::vector<sidedefs> sidelist;
    // Layout 2.01 holds the level's vertices as well; the lines then join these.
    bool hasvertices = false;
    std::vector<vertexs> vertexlist;
};

// Decodes and checks fname + ".tvk" (or, when that name is not there, the upper-cased base name
// plus ".tvk", the save's spelling): magic, end marker, counts of 0 to 32,767 and a length that
// matches them; in a file with vertices, every line's vertices and sides and every side's sector
// within the file's own lists. A change file of a layout newer than this editor reads
// ("TORVEK 3.00") is refused naming its version.
ChangeFile readlevelthingst(const std::string& fname);

// Empty when the file's lines, sides and sectors can replace lv's and leave its segments, nodes,
// blockmap and reject (which a change file does not hold) valid: as many lines, sides and
// sectors as lv has, each line joining the same two vertices with the same two sides, each side
// facing the same sector. Otherwise what first differs ("the file has 1100 lines, this level
// 950", "line 3 joins vertices 7 and 8, this level's 2 and 5"): the file is another level's.
// A file with vertices brings the whole geometry, whose nodes are built anew on a save: it fits
// when its lines join its own vertices and sides and its sides face its own sectors.
std::string change_file_fit(const ChangeFile& file, const Level& lv);

// Reads the 1.xx file fname (whole name: plain 10-byte thing records) into out. False, with out
// untouched and problem saying why, when the file is not a regular one, cannot be opened ("Bad
// File Name.."), is empty, ends inside a record, or holds more things than a level can number.
bool load100tvk(const std::string& fname, std::vector<things>& out, std::string& problem);

}  // namespace torvek
