// A fixture that runs each test in a fresh empty folder with no installed defaults in reach.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace torvek {

class InFreshFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        char pattern[] = "/tmp/torvek-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        // Without a folder of its own a test would run, and remove files, wherever it happens to be.
        ASSERT_NE(made, nullptr) << "cannot make a temp folder from " << pattern << ": " << std::strerror(errno);
        folder_ = made;
        defaults_ = folder_ + "/defaults";
        std::filesystem::create_directory(defaults_);
        std::filesystem::current_path(folder_);
        setenv("TORVEK_DATA_DIR", defaults_.c_str(), 1);
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        unsetenv("TORVEK_DATA_DIR");
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    void writefile(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
    // The shipped file of that name, from the source tree's data folder.
    static std::string shipped(const std::string& name) { return std::string(TORVEK_SOURCE_DIR) + "/data/" + name; }

    std::filesystem::path old_;
    std::string folder_;
    std::string defaults_;
};

}  // namespace torvek
