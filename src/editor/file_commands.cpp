// 'S', 'W', 'L', 'M' and the start, save and quit backups, with the dialogues in the status line.
#include "editor/file_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "changefile/change_file.h"
#include "changefile/deu_import.h"
#include "editor/reload_command.h"
#include "editor/session_change_file.h"
#include "editor/window_title.h"
#include "level/wad_writer.h"
#include "nodes/level_save.h"
#include "platform/services/console.h"
#include "session/step_scope.h"
#include "view/help_box.h"
#include "view/status_line.h"

namespace torvek {
namespace {

// A name typed after prompt in an emptied status line; max is graphcin's limit. False when Esc
// or the window's closing cancelled it.
bool ask_file_name(const std::string& prompt, int max, std::string& name) {
    writestatus("");
    char typed[80] = {};
    const bool given = graphcinline(prompt, typed, max);
    name = typed;
    return given;
}

void cancelled(EditorState& s) {
    s.message = "Cancelled";
    s.drawflag = 1;
}

// A message that must be read before the editor goes on.
void refuse(const std::string& message) {
    writestatus(message);
    delay(1000);
}

bool ask_yes(helppage page) {
    const int key = help(page);
    return key == 'y' || key == 'Y';
}

// Writes the session's level as a change file, with the status texts of a save. A refusal is
// only shown: what follows (the save into the WAD after its backup) goes on without the file.
// Writes the session's level as a change file, with the status texts of a save; the problem,
// empty when the file was written.
std::string write_change(const EditSession& session, const std::string& fname, const std::string& descrip,
                         const BeforeReplace& beforereplace = {}) {
    writestatus("Please wait.. Compressing and saving file: " + change_file_base(fname));
    if (const ChangeFileSave saved = save_session_change(session, session.saveinfo, fname, descrip, beforereplace);
        !saved) {
        refuse(saved.problem);
        return saved.problem;
    }
    return {};
}

// What a load that did not happen says at the end.
const char* const kNotLoaded = "Not loaded";

// The first of the things loaded from fname whose type this level's game would not take: a type
// neither items.lst gives for the game nor the level already holds (so a PWAD's own types still
// load). Empty when there is none. Bytes that are no things show here: DOOM engines end on a
// thing type they do not know.
std::string strange_type(const EditSession& session, const std::vector<things>& loaded, const std::string& fname) {
    std::unordered_set<std::int16_t> held;
    for (const things& t : session.level().thinglist) held.insert(t.type);
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        const std::int16_t type = loaded[i].type;
        if (held.count(type) != 0) continue;
        const int row = session.settings.row_of(type);
        if (row >= 0 && in_game(session.settings.identify[row], session.game())) continue;
        return "thing " + std::to_string(i) + " of " + fname + " has type " + std::to_string(type) +
               (row >= 0 ? ", a thing of DOOM II only" : ", which neither items.lst nor this level knows");
    }
    return {};
}

// A load that would take away the level's player 1 start asks first, as no engine starts a level
// without one. False when the user says no.
bool keeps_player_start(const EditSession& session, const std::vector<things>& loaded) {
    const auto start = [](const things& t) { return t.type == 1; };
    const std::vector<things>& held = session.level().thinglist;
    if (std::none_of(held.begin(), held.end(), start) || std::any_of(loaded.begin(), loaded.end(), start)) return true;
    static const char* const page[] = {
        "",     "The file holds no player 1 start", "The level would be left without one, and no engine plays it",
        "",     "Should I load it all the same?",   "",
        nullptr};
    return ask_yes(page);
}

// A file without the change file's magic may be one of the 1.xx editors': its things replace
// the level's when the user says so. Empty when they did, else what the status line says.
std::string load_old_file(EditSession& session, const ChangeFile& file) {
    static const char* const oldpage[] = {"",
                                          "This file does not seem to be a TORVEK Ver 2.00 File",
                                          "It may, however, be a file saved using TORVEK Ver 1.xx",
                                          "",
                                          "Should I load this file up using the 1.xx format?",
                                          "",
                                          nullptr};
    if (!ask_yes(oldpage)) return kNotLoaded;
    writestatus("Please wait.. Loading: " + file.name + " Ver: " + file.version);
    std::vector<things> loaded;
    std::string problem;
    if (!load100tvk(file.name, loaded, problem)) {
        refuse(problem);
        return problem;
    }
    if (const std::string strange = strange_type(session, loaded, file.name); !strange.empty()) {
        refuse(strange);
        return strange;
    }
    if (!keeps_player_start(session, loaded)) return kNotLoaded;
    StepScope step(session, "load of " + file.name);
    session.replace_things(std::move(loaded));
    return {};
}

// A sound change file: its page, and the level's things, lines, sectors and sides replaced when
// the user confirms, and its vertices when the file holds them. What the file does not hold stays. A file whose lines
// are another level's (its lines would not match the level's segments and nodes, and no engine would play the result)
// gives its things only, and its page says so before the question; done then holds what the status line says
// afterwards.
std::string load_fitting_file(EditSession& session, ChangeFile& file, std::string& done) {
    const saveinformation& header = file.header;
    const std::string misfit = change_file_fit(file, session.level());
    const std::vector<std::string> lines = change_file_page(header, misfit);
    std::vector<const char*> page;
    for (const std::string& line : lines) page.push_back(line.c_str());
    page.push_back(nullptr);
    if (!ask_yes(page.data())) return kNotLoaded;
    if (!keeps_player_start(session, file.thinglist)) return kNotLoaded;
    if (!misfit.empty()) {
        // The level's own header stays: the file names a level this one is not.
        StepScope step(session, "load of the things of " + file.name);
        session.replace_things(std::move(file.thinglist));
        done = "Loaded only the things of " + file.name + ": its lines are another level's";
        return {};
    }
    Level lv = session.level();
    lv.thinglist = std::move(file.thinglist);
    lv.linelist = std::move(file.linelist);
    lv.sectorlist = std::move(file.sectorlist);
    lv.sidelist = std::move(file.sidelist);
    // A file of a level whose vertices were not the WAD's brings them: its lines join these.
    if (file.hasvertices) lv.vertexlist = std::move(file.vertexlist);
    const std::size_t vertices = lv.vertexlist.size();
    StepScope step(session, "load of " + file.name);
    session.replace_level(std::move(lv));
    session.saveinfo = header;
    // A mark on a vertex the level no longer has would select a line that is not there.
    for (int& v : session.selection.svertex) {
        if (v >= 0 && static_cast<std::size_t>(v) >= vertices) v = -1;
    }
    return {};
}

}  // namespace

std::vector<std::string> change_file_page(const saveinformation& header, const std::string& misfit) {
    std::vector<std::string> page = change_file_page(header);
    // Said before the question, so the user answers it knowing what will come.
    if (!misfit.empty())
        page.insert(page.end() - 1, {"Its lines are another level's:", misfit, "Only its things will be loaded", ""});
    return page;
}

std::vector<std::string> change_file_page(const saveinformation& header) {
    const std::string description(header.description, strnlen(header.description, sizeof header.description));
    // A MAPxx level is recorded as episode 0 and level xx.
    if (header.episode == 0 && header.level > 0) {
        const std::string map = std::string(header.level < 10 ? "MAP0" : "MAP") + std::to_string(header.level);
        return {"TORVEK .TVK loader", "", "Level Description", description, "", "Intended for Map", map, "",
                "Continue with load?"};
    }
    return {"TORVEK .TVK loader",
            "",
            "Level Description",
            description,
            "",
            "Intended for Episode",
            std::to_string(header.episode),
            "Level",
            std::to_string(header.level),
            "",
            "Continue with load?"};
}

void save_to_wad(EditorState& s) {
    EditSession& session = s.session;
    if (session.settings.config.autobackup[1] != 0) write_change(session, "backup", "Save Backup");
    // A failure is reported and nothing is lost: the edits stay in memory and the WAD's
    // directory still describes what it held.
    std::string problem;
    if (session.wad == nullptr) {
        s.message = "Not saved: the level has no WAD to save into";
    } else if (save_level_with_nodes(*session.wad, session.level(), session.group, session.nodememory, problem,
                                     writestatus)) {
        session.mark_unmodified();
        // A step after the save's last one can still fail: the save stands, and the user is told.
        s.message = "Saved into " + session.wad->fname + (problem.empty() ? "" : " (" + problem + ")");
    } else {
        // A refusal that already says "not saved" (the WAD changed on disk, or is another's) stands as it is.
        s.message = problem.find("not saved") != std::string::npos ? problem : "Not saved: " + problem;
        // Another program's change is not written over; the user may take it in instead.
        if (problem.find(" changed on disk since it was loaded") != std::string::npos) offer_reload(s);
    }
    s.drawflag = 1;
}

void write_change_file(EditorState& s) {
    ModeInTitle title(s, "write change file");
    saveinformation& saveinfo = s.session.saveinfo;
    std::string sfname;
    // A cancelled name, or a window closed half way, writes nothing.
    if (!ask_file_name("File name to save without .tvk extention:  ", 9, sfname)) return cancelled(s);
    writestatus(sfname);
    // The description is edited, not retyped: the one of the last 'W' or 'L' stands there.
    char description[80] = {};
    std::memcpy(description, saveinfo.description, sizeof saveinfo.description);
    description[sizeof saveinfo.description - 1] = '\0';
    if (!graphcinline("Description: ", description, 25)) return cancelled(s);
    std::memset(saveinfo.description, 0, sizeof saveinfo.description);
    std::memcpy(saveinfo.description, description, std::min(std::strlen(description), sizeof saveinfo.description - 1));
    // "Written" only when the whole file is there; either message stays after the redraw.
    const std::string problem = write_change(s.session, sfname, "");
    s.message = problem.empty() ? "Written " + change_file_base(sfname) + ".tvk" : problem;
    writestatus(s.message);
    s.drawflag = 1;
}

void load_change_file(EditorState& s) {
    ModeInTitle title(s, "load change file");
    std::string lfname;
    if (!ask_file_name("File name to load without .tvk extention:  ", 9, lfname)) return cancelled(s);
    writestatus("Loading..");
    ChangeFile file = readlevelthingst(lfname);
    std::string outcome;  // empty when the level was loaded
    std::string done;     // what a load that took only part of the file says instead of "Done.."
    switch (file.kind) {
        case ChangeFile::Kind::kMissing:
            // No file at all is not a file of another layout: nothing to ask about.
            outcome = "Bad File Name..";
            refuse(outcome);
            break;
        case ChangeFile::Kind::kNotAFile:
            outcome = file.problem;
            refuse(outcome);
            break;
        case ChangeFile::Kind::kOther:
            outcome = load_old_file(s.session, file);
            break;
        case ChangeFile::Kind::kChangeFile:
            writestatus("Please wait.. Loading: " + file.name + " Ver: " + file.version);
            if (!file.problem.empty()) {
                outcome = file.problem;
                refuse(outcome);
            } else {
                outcome = load_fitting_file(s.session, file, done);
            }
            break;
    }
    // "Done.." only after a load; every other end says that nothing was loaded, and why.
    if (outcome.empty()) {
        writestatus(done.empty() ? "Done.." : done);
        if (!done.empty()) s.message = done;
    } else {
        if (outcome.rfind(kNotLoaded, 0) != 0) outcome = std::string(kNotLoaded) + ": " + outcome;
        writestatus(outcome);
        s.message = outcome;
    }
    s.drawflag = 1;
}

void import_deu(EditorState& s) {
    ModeInTitle title(s, "import DEU file");
    std::string lfname;
    if (!ask_file_name("DEU File name to convert with extention:  ", 15, lfname)) return cancelled(s);
    writestatus("Loading..");
    std::vector<things> read;
    std::string problem;
    if (convertdeuthings(lfname, read, problem) == -1) {
        writestatus(problem);
        s.endpass = true;  // the failure stays in the status line
        return;
    }
    if (const std::string strange = strange_type(s.session, read, lfname); !strange.empty()) {
        writestatus("Not imported: " + strange);
        s.endpass = true;
        return;
    }
    if (!keeps_player_start(s.session, read)) {
        s.message = "Not imported";
        s.drawflag = 1;
        return;
    }
    StepScope step(s.session, "import of " + lfname);
    s.session.replace_things(std::move(read));
    s.message = "Conversion complete";
    s.drawflag = 1;
}

void start_backup(const EditorState& s) {
    if (s.session.settings.config.autobackup[0] != 0) write_change(s.session, "start", "Start Backup");
}

std::string quit_backup_name(int n) {
    return n == 0 ? "QUIT.tvk" : "QUIT" + std::to_string(n) + ".tvk";
}

namespace {

// Moves every quit backup one place back (QUIT.tvk becomes QUIT1.tvk ...); the one in the last
// place goes. Empty when done, else the problem; the backups not yet moved then stay where they
// are, so none is written over.
std::string push_quit_backups() {
    for (int n = kQuitBackupsKept - 1; n >= 0; --n) {
        const std::string from = quit_backup_name(n);
        if (!std::filesystem::exists(from)) continue;
        if (std::rename(from.c_str(), quit_backup_name(n + 1).c_str()) != 0) {
            return "Not written: QUIT.tvk: " + from + " could not be kept as " + quit_backup_name(n + 1) + ": " +
                   std::strerror(errno);
        }
    }
    return {};
}

}  // namespace

void quit_backup(const EditorState& s) {
    if (s.session.settings.config.autobackup[2] == 0) return;
    // With nothing unsaved the WAD holds the level already: the quit backups of earlier sessions,
    // which may hold edits that are in no other file, are left as they are.
    if (!s.session.modified()) return;
    // The earlier ones move back only once the new one is written whole.
    write_change(s.session, "quit", "Quit Backup", push_quit_backups);
}

}  // namespace torvek
