// Building the help pages from the rows of the key table and the notes beside them.
#include "editor/help_of_keys.h"

#include "view/help_box.h"

namespace torvek {
namespace {

bool in_mode(std::uint8_t modes, EditMode mode) {
    return (modes & mode_bit(mode)) != 0;
}

// A row's text may run over several lines.
void add_lines(std::vector<std::string>& page, const std::string& text) {
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        page.push_back(text.substr(start, end - start));
    page.push_back(text.substr(start));
}

// The lines of one section in a mode: the notes that come first, the keys (neighbouring rows of
// one text once: '+' and '-'), the mouse's actions (under their own heading on a page of their
// own) and the other notes.
void add_section(std::vector<std::string>& page, EditMode mode, HelpSection section, bool mouseheading) {
    for (const HelpNote& n : editor_help_notes()) {
        if (n.section == section && n.first && in_mode(n.modes, mode)) add_lines(page, n.text);
    }
    const char* previous = nullptr;
    for (const EditorCommand& c : editor_commands()) {
        if (c.section != section || !in_mode(c.modes, mode)) continue;
        const char* text = c.help != nullptr ? c.help : c.name;
        if (previous == nullptr || std::string(previous) != text) add_lines(page, text);
        previous = text;
    }
    bool headed = !mouseheading;
    for (const HelpNote& n : editor_help_notes()) {
        if (n.section != section || !n.mouse || !in_mode(n.modes, mode)) continue;
        if (!headed) {
            page.emplace_back("");
            page.emplace_back("Mouse operations");
            headed = true;
        }
        add_lines(page, n.text);
    }
    for (const HelpNote& n : editor_help_notes()) {
        if (n.section == section && !n.first && !n.mouse && in_mode(n.modes, mode)) add_lines(page, n.text);
    }
}

// What the main page calls the page behind it.
const char* page_title(HelpSection section) {
    switch (section) {
        case HelpSection::kItems:
            return "Item";
        case HelpSection::kLines:
            return "Line";
        case HelpSection::kSectors:
            return "Sector";
        default:
            return "";
    }
}

// The page as the help box takes it: the lines and the null that ends them.
std::vector<const char*> as_page(const std::vector<std::string>& lines) {
    std::vector<const char*> page;
    page.reserve(lines.size() + 1);
    for (const std::string& line : lines) page.push_back(line.c_str());
    page.push_back(nullptr);
    return page;
}

}  // namespace

std::vector<HelpSection> pages_behind_main(EditMode mode) {
    if (mode == EditMode::kThings) return {HelpSection::kItems, HelpSection::kLines, HelpSection::kSectors};
    return {HelpSection::kMode};
}

std::vector<std::string> main_help_page(EditMode mode) {
    std::vector<std::string> page;
    page.emplace_back("General:");
    add_section(page, mode, HelpSection::kGeneral, false);
    page.emplace_back("");
    page.emplace_back("I/O commands:");
    add_section(page, mode, HelpSection::kFiles, false);
    page.emplace_back("");
    page.emplace_back("Map Movements:");
    add_section(page, mode, HelpSection::kMovements, false);
    page.emplace_back("");
    const std::vector<HelpSection> behind = pages_behind_main(mode);
    for (std::size_t i = 0; i < behind.size(); ++i) {
        const std::string digit = "'" + std::to_string(i + 1) + "'";
        if (behind[i] == HelpSection::kMode) {
            page.push_back(std::string("For the ") + mode_name(mode) + " mode's commands and help, tap " + digit);
        } else {
            page.push_back(std::string("For the ") + page_title(behind[i]) + " commands and help, tap " + digit);
        }
    }
    return page;
}

std::vector<std::string> section_help_page(EditMode mode, HelpSection section) {
    std::vector<std::string> page;
    page.emplace_back("Editing:");
    add_section(page, mode, section, true);
    return page;
}

void show_help(EditorState& s) {
    const std::vector<std::string> mainlines = main_help_page(s.editmode);
    const int key = help(as_page(mainlines).data());
    const std::vector<HelpSection> behind = pages_behind_main(s.editmode);
    if (key < '1' || key >= '1' + static_cast<int>(behind.size())) return;
    const std::vector<std::string> lines =
        section_help_page(s.editmode, behind[static_cast<std::size_t>(key - '1')]);
    help(as_page(lines).data());
}

}  // namespace torvek
