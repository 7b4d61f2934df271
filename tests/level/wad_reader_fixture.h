// A fixture for WAD reading tests: a temp folder for WAD files and a captured console.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "level/level.h"
#include "level/wad_directory_reader.h"
#include "platform/services/console.h"
#include "support/level_state.h"
#include "support/wad_builder.h"

namespace torvek {

class WadReaderTest : public ::testing::Test {
  protected:
    void SetUp() override { redirect_console(nullptr, &out); }
    void TearDown() override { redirect_console(nullptr, nullptr); }
    std::string save(const std::vector<std::uint8_t>& bytes, const std::string& name = "test.wad") {
        const std::string path = folder.file(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Reads the directory of a WAD file into wad; problem is empty when it was accepted.
    bool readwad(const std::string& path, std::string& problem) {
        std::ifstream in(path, std::ios::binary);
        out.str("");
        problem.clear();
        return readdirectory(in, path, wad, problem);
    }
    std::vector<std::string> reportlines() const {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }

    TempFolder folder;
    std::ostringstream out;
    Wad wad;
    Level lv;
};

}  // namespace torvek
