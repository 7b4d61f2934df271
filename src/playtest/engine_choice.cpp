// The engine search and the splitting of TORVEK_ENGINE into an argument vector.
#include "playtest/engine_choice.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace torvek {
namespace {

const char* const kGamesFolder = "/usr/games";

bool executable_file(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

std::string basename(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

const std::vector<std::string>& known_engines() {
    static const std::vector<std::string> engines = {"chocolate-doom", "crispy-doom", "dsda-doom", "woof",
                                                     "prboom-plus"};
    return engines;
}

std::vector<std::string> program_folders(const std::string& path) {
    std::vector<std::string> folders;
    std::size_t from = 0;
    for (;;) {
        const std::size_t colon = path.find(':', from);
        const std::string part = path.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
        if (!part.empty()) folders.push_back(part);
        if (colon == std::string::npos) break;
        from = colon + 1;
    }
    folders.emplace_back(kGamesFolder);
    return folders;
}

std::string find_program(const std::string& name, const std::vector<std::string>& folders) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return executable_file(name) ? name : std::string();
    for (const std::string& folder : folders) {
        const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
        if (executable_file(candidate)) return candidate;
    }
    return {};
}

bool split_command(const std::string& command, std::vector<std::string>& words, std::string& problem) {
    words.clear();
    problem.clear();
    std::string word;
    bool inword = false;  // a word has begun, even an empty one ('')
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (blank(c)) {
            if (inword) words.push_back(word);
            word.clear();
            inword = false;
        } else if (c == '\'') {
            const std::size_t close = command.find('\'', i + 1);
            if (close == std::string::npos) {
                problem = "a ' is not closed";
                return false;
            }
            word += command.substr(i + 1, close - i - 1);
            inword = true;
            i = close;
        } else if (c == '"') {
            std::size_t j = i + 1;
            for (; j < command.size() && command[j] != '"'; ++j) {
                if (command[j] == '\\' && j + 1 < command.size() && (command[j + 1] == '"' || command[j + 1] == '\\'))
                    ++j;
                word += command[j];
            }
            if (j >= command.size()) {
                problem = "a \" is not closed";
                return false;
            }
            inword = true;
            i = j;
        } else if (c == '\\') {
            if (i + 1 >= command.size()) {
                problem = "it ends with a \\";
                return false;
            }
            word += command[++i];
            inword = true;
        } else {
            word += c;
            inword = true;
        }
    }
    if (inword) words.push_back(word);
    return true;
}

EngineChoice choose_engine(const char* setting, const std::vector<std::string>& folders) {
    EngineChoice choice;
    std::vector<std::string> words;
    if (setting != nullptr) {
        if (!split_command(setting, words, choice.problem)) {
            choice.problem = "TORVEK_ENGINE cannot be read: " + choice.problem;
            return choice;
        }
    }
    if (!words.empty()) {
        choice.name = basename(words.front());
        choice.program = find_program(words.front(), folders);
        if (choice.program.empty()) {
            choice.problem = "TORVEK_ENGINE names " + words.front() + ": no such program" +
                             (words.front().find('/') == std::string::npos ? " on PATH or in /usr/games" : "");
            return choice;
        }
        choice.extra.assign(words.begin() + 1, words.end());
        return choice;
    }
    for (const std::string& engine : known_engines()) {
        if (std::string found = find_program(engine, folders); !found.empty()) {
            choice.program = std::move(found);
            choice.name = engine;
            return choice;
        }
    }
    // The Debian packages: prboom-plus brings dsda-doom, woof-doom brings woof.
    choice.problem =
        "No DOOM engine found: install chocolate-doom, crispy-doom, prboom-plus or woof-doom, or set TORVEK_ENGINE";
    return choice;
}

EngineChoice choose_engine() {
    const char* path = std::getenv("PATH");
    return choose_engine(std::getenv("TORVEK_ENGINE"), program_folders(path != nullptr ? path : ""));
}

}  // namespace torvek
