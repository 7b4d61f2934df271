// The map check's problems as text: one line each, as a compiler reports, or JSON.
#pragma once

#include <string>
#include <vector>

#include "check/map_check.h"

namespace torvek {

// "freedoom1.wad:E1M1: error: line 123: its second side names sector 900, the level has 85 sectors [side-sector]"
std::string problem_line(const std::string& wad, const std::string& level, const Problem& problem);

// One level's problems as a JSON object: {"level": "E1M1", "problems": [{"check": ..., "severity": ...,
// "text": ..., "records": [{"kind": "line", "number": 123}]}]}.
std::string problems_json(const std::string& level, const std::vector<Problem>& problems);

// The text as a JSON string, quotes included.
std::string json_string(const std::string& text);

}  // namespace torvek
