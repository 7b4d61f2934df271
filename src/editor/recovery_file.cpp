// The recovery file of the edited level: where it is, when it is written, and what the start
// says of one found there.
#include "editor/recovery_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>

#include "changefile/change_file.h"
#include "editor/session_change_file.h"
#include "platform/screen/backend.h"
#include "platform/system/ending_signals.h"

namespace torvek {
namespace {

std::string base_for(const std::string& level_name, int slot) {
    return "R" + level_name + std::to_string(slot);
}

std::string wad_basename(const std::string& wadfname) {
    return std::filesystem::path(wadfname).filename().string();
}

// The description names the WAD, as much of its name as the field holds.
std::string description_for(const std::string& wadfname) {
    std::string text = "Recovery " + wad_basename(wadfname);
    if (text.size() > sizeof(saveinformation{}.description) - 1) text.resize(sizeof(saveinformation{}.description) - 1);
    return text;
}

bool modified_time(const std::string& file, std::time_t& when) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    when = st.st_mtime;
    return true;
}

std::string time_text(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

struct Armed {
    EditSession* session = nullptr;
    std::string wadname;
    std::string level_name;
    std::string base;
    saveinformation header{};
    std::string notice;
    std::uint64_t seenposition = 0;
    std::uint64_t changedat = 0;
    std::uint64_t writtenposition = 0;
    bool written = false;  // the file holds the level as at writtenposition
    bool tried = false;    // a write was made (or failed) at writtenposition
};

Armed& armed() {
    static Armed a;
    return a;
}

std::uint64_t now_ms() {
    if (Backend* backend = active_backend(); backend != nullptr) return backend->now_ms();
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool write_now() {
    Armed& a = armed();
    const ChangeFileSave saved = save_session_change(*a.session, a.header, a.base, "");
    a.writtenposition = a.session->history().position();
    a.tried = true;
    a.written = static_cast<bool>(saved);
    return static_cast<bool>(saved);
}

// The save of an ending nobody chose: the unsaved level into the recovery file, and a word on
// the console of where it is. Only stdio: this may run from a crash.
void ending_save(int cause, void*) {
    Armed& a = armed();
    if (a.session == nullptr || !a.session->modified()) return;
    const bool kept = a.written && a.writtenposition == a.session->history().position() ? true : write_now();
    const std::string why = cause != 0 ? std::string("TORVEK ended by signal SIG") + signal_name(cause)
                                       : std::string("TORVEK ended without being asked to (was its display lost?)");
    if (kept) {
        std::fprintf(stderr,
                     "%s: the unsaved edits of %s are kept in %s.tvk; start TORVEK on %s again, choose %s, "
                     "press L, type %s and answer y to load them.\n",
                     why.c_str(), a.level_name.c_str(), a.base.c_str(), a.wadname.c_str(), a.level_name.c_str(),
                     a.base.c_str());
    } else {
        std::fprintf(stderr, "%s: the unsaved edits of %s could not be kept in %s.tvk.\n", why.c_str(),
                     a.level_name.c_str(), a.base.c_str());
    }
    std::fflush(stderr);
}

}  // namespace

std::vector<RecoveryFound> find_recoveries(const std::string& wadfname, const std::string& level_name) {
    std::vector<std::pair<std::time_t, RecoveryFound>> found;
    const std::string description = description_for(wadfname);
    for (int slot = 1; slot <= kRecoverySlots; ++slot) {
        const std::string base = base_for(level_name, slot);
        std::time_t when = 0;
        if (!modified_time(base + ".tvk", when)) continue;
        const ChangeFile file = readlevelthingst(base);
        if (file.kind != ChangeFile::Kind::kChangeFile || !file.problem.empty()) continue;
        if (std::strncmp(file.header.description, description.c_str(), sizeof file.header.description) != 0) continue;
        found.push_back({when, RecoveryFound{base, level_name, time_text(when)}});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<RecoveryFound> result;
    for (auto& [when, f] : found) result.push_back(std::move(f));
    return result;
}

std::string recovery_notice(const RecoveryFound& found) {
    return "Unsaved edits of " + found.level + " from " + found.modified + " are in " + found.base +
           ".tvk: press L, type " + found.base + ", answer y";
}

void arm_recovery(EditSession& session, const std::string& wadfname, const std::string& level_name, int episode,
                  int map, const std::string& notice) {
    Armed& a = armed();
    a = Armed{};
    a.session = &session;
    a.wadname = wad_basename(wadfname);
    a.level_name = level_name;
    a.notice = notice;
    a.header.episode = static_cast<std::int16_t>(episode);
    a.header.level = static_cast<std::int16_t>(map);
    const std::string description = description_for(wadfname);
    std::memcpy(a.header.description, description.data(), description.size());
    // The first free slot; with every slot taken, the one written longest ago.
    std::time_t oldest = 0;
    for (int slot = 1; slot <= kRecoverySlots; ++slot) {
        const std::string base = base_for(level_name, slot);
        std::time_t when = 0;
        if (!modified_time(base + ".tvk", when)) {
            a.base = base;
            break;
        }
        if (a.base.empty() || when < oldest) {
            oldest = when;
            a.base = base;
        }
    }
    a.seenposition = session.history().position();
    a.changedat = now_ms();
    arm_ending_save(ending_save, nullptr);
}

void disarm_recovery() {
    disarm_ending_save();
    Armed& a = armed();
    if (a.written) {
        std::error_code ignored;
        std::filesystem::remove(a.base + ".tvk", ignored);
    }
    a = Armed{};
}

const std::string& recovery_start_notice() {
    return armed().notice;
}

std::string recovery_base() {
    return armed().base;
}

void recovery_tick(bool idle) {
    Armed& a = armed();
    if (a.session == nullptr) return;
    const std::uint64_t position = a.session->history().position();
    const std::uint64_t now = now_ms();
    if (position != a.seenposition) {
        a.seenposition = position;
        a.changedat = now;
    }
    if (!a.session->modified()) {
        // Saved, or undone back to what was saved: nothing is left to recover.
        if (a.written) std::filesystem::remove(a.base + ".tvk");
        a.written = false;
        a.tried = false;
        return;
    }
    // Once for each state of the level, and only in a quiet spell: never in the way of input.
    if (a.tried && a.writtenposition == position) return;
    if (!idle || now - a.changedat < kRecoveryDelayMs) return;
    write_now();
}

}  // namespace torvek
