#include "check/check_report.h"

#include <cstdio>

namespace torvek {

namespace {

// Names in the text come from the file: a byte that is no printable ASCII (a line end among them)
// is spelt \xNN, and so is the backslash, so each problem stays one line a script can read.
std::string printable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '\\') {
            out += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", u);
            out += code;
        }
    }
    return out;
}

}  // namespace

std::string problem_line(const std::string& wad, const std::string& level, const Problem& problem) {
    return printable(wad) + ":" + level + ": " + severity_name(problem.severity) + ": " + printable(problem.text) +
           " [" + problem.check + "]";
}

std::string json_string(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u >= 0x7f) {
            // Names in a WAD are bytes, not UTF-8: each one outside plain ASCII is spelt out.
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", u);
            out += code;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string problems_json(const std::string& level, const std::vector<Problem>& problems) {
    std::string out = "{\"level\": " + json_string(level) + ", \"problems\": [";
    for (std::size_t k = 0; k < problems.size(); ++k) {
        const Problem& p = problems[k];
        out += k == 0 ? "" : ", ";
        out += "{\"check\": " + json_string(p.check) + ", \"severity\": " + json_string(severity_name(p.severity)) +
               ", \"text\": " + json_string(p.text) + ", \"records\": [";
        for (std::size_t r = 0; r < p.records.size(); ++r) {
            out += r == 0 ? "" : ", ";
            out += "{\"kind\": " + json_string(record_kind_name(p.records[r].kind)) +
                   ", \"number\": " + std::to_string(p.records[r].number) + "}";
        }
        out += "]}";
    }
    return out + "]}";
}

}  // namespace torvek
