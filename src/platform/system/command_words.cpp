// Finding a program by name and splitting a command line into words, without a shell.
#include "platform/system/command_words.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace torvek {
namespace {

const char* const kGamesFolder = "/usr/games";

// The error_code overload makes a missing or unreachable path give false instead of throwing. The
// regular-file test is needed as well as access, because a directory with search permission also
// passes X_OK.
bool executable_file(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

// Dropping empty parts keeps the promise find_program relies on when it calls back() on each
// folder. "/bin::/opt" gives /bin, /opt and /usr/games; an empty path gives /usr/games alone.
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
        // back() needs a non-empty folder, so a caller with its own list must leave empty strings
        // out.
        const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
        if (executable_file(candidate)) return candidate;
    }
    return {};
}

// On failure words still holds those finished before the fault, so use it only after true. An
// empty or blank command succeeds with no words.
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
            // Appending rather than starting a new word joins quoted and plain pieces: a'b c'd
            // becomes the one word ab cd.
            word += command.substr(i + 1, close - i - 1);
            inword = true;
            i = close;
        } else if (c == '"') {
            std::size_t j = i + 1;
            for (; j < command.size() && command[j] != '"'; ++j) {
                // Skipping the backslash here lets the next line add the escaped character, so an
                // escaped quote never reaches the loop's end test. Before any other character the
                // backslash stays in the word.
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
    // The last word has no blank after it to push it.
    if (inword) words.push_back(word);
    return true;
}

}  // namespace torvek
