// The editor's key table: letters in either case, key codes exactly, and only lower-case q leaves.
#include "editor/editor_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/key_codes.h"

namespace torvek {
namespace {

std::string commandname(int key) {
    const EditorCommand* command = command_for_key(static_cast<std::uint16_t>(key));
    return command == nullptr ? "none" : command->name;
}

TEST(EditorKeysTest, EveryLetterRunsTheSameCommandInEitherCaseAndKeyCodesOnlyTheirOwn) {
    for (char c = 'a'; c <= 'z'; ++c) {
        SCOPED_TRACE(std::string(1, c));
        const char upper = static_cast<char>(c - 'a' + 'A');
        if (c == 'q') {
            EXPECT_EQ(commandname('q'), "quit");
            EXPECT_EQ(commandname('Q'), "none");
            continue;
        }
        EXPECT_EQ(commandname(upper), commandname(c));
    }
    const struct {
        int key;
        const char* name;
    } named[] = {
        {'a', "angle, line attributes or ceiling"},
        {'A', "angle, line attributes or ceiling"},
        {'Z', "tint lines lacking a texture"},
        {'c', "change type"},
        {'C', "change type"},
        {'?', "help"},
        {kKeyF1, "help"},
        {kKeyF4, "randomize things"},
        {kKeyF9, "next selection mode"},
        {kKeyF10, "quit"},
        {26, "undo"},
        {25, "redo"},
        // A key code whose low byte is a letter's is not that letter.
        {kScanF2 * 256 + 'a', "none"},
        {kScanF2 * 256 + 'A', "none"},
        {0, "none"},
    };
    for (const auto& k : named) EXPECT_EQ(commandname(k.key), k.name) << k.key;
}

}  // namespace
}  // namespace torvek
