// Change files (.tvk): writing the level's snapshot, and loading it back only once it proved sound.
#include "changefile/change_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <vector>

#include "changefile/compressed_stream.h"
#include "level/byte_codec.h"
#include "level/level_globals.h"
#include "level/record_lists.h"
#include "platform/console.h"
#include "startup/help_box.h"
#include "view/status_line.h"

namespace torvek {
namespace {

constexpr char magic[] = "TORVEK 2.00";
constexpr std::size_t magicsize = sizeof magic;  // with its zero byte
constexpr std::size_t headeroffset = 16;
static_assert(magicsize + 4 == headeroffset, "the header follows the magic and 4 filler bytes");
constexpr std::size_t headersize = disksize<saveinformation>();
constexpr std::size_t countsoffset = headeroffset + headersize;
constexpr std::size_t countssize = disksize<numbers>();
constexpr std::size_t recordsoffset = countsoffset + countssize;
// Records are numbered with 16-bit signed numbers in the game's lumps.
constexpr std::int32_t maxrecords = 32767;
constexpr std::size_t largestfile =
    recordsoffset + static_cast<std::size_t>(maxrecords) *
                        (disksize<things>() + disksize<linedefs>() + disksize<sectors>() + disksize<sidedefs>());

std::string uppercase(const std::string& text) {
    std::string result = text;
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

void refuse(const std::string& message) {
    writestatus(message);
    delay(1000);
}

void reportbadname() { refuse("Bad File Name.."); }

// Writes records 0 to count - 1 of a list; false once the stream has failed.
template <class T>
bool writerecords(cpofstream& out, std::int32_t count) {
    std::uint8_t bytes[disksize<T>()];
    for (std::int32_t i = 0; i < count; ++i) {
        T* p = nullptr;
        setlink(p, i);
        // Counts beyond the list still give a record each, so the file matches its counts.
        const T blank{};
        encoderecord(p != nullptr ? *p : blank, bytes);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(sizeof bytes));
        if (!out) return false;
    }
    return true;
}

// Decodes count records starting at offset into records, first record first.
template <class T>
void decoderecords(const std::vector<std::uint8_t>& data, std::size_t& offset, std::int32_t count,
                   std::vector<T>& records) {
    records.resize(static_cast<std::size_t>(count));
    for (T& r : records) {
        decoderecord(data.data() + offset, disksize<T>(), r);
        offset += disksize<T>();
    }
}

// Fills a list the caller has just emptied with the records, so each gets the record number it
// had in the file. Emptying stays with the caller: each free checks the heap twice, and a load
// frees all its lists before it builds any.
template <class T>
void filllist(const std::vector<T>& records) {
    for (const T& r : records) linkfront(new T(r));
}

bool countsfit(const numbers& n) {
    const std::int32_t all[] = {n.numthings, n.numlines,  n.numsidedefs, n.numvertexs,
                                n.numsectors, n.numssegs, n.numnodes};
    for (std::int32_t c : all) {
        if (c < 0 || c > maxrecords) return false;
    }
    return true;
}

std::size_t expectedsize(const numbers& n) {
    return recordsoffset + static_cast<std::size_t>(n.numthings) * disksize<things>() +
           static_cast<std::size_t>(n.numlines) * disksize<linedefs>() +
           static_cast<std::size_t>(n.numsectors) * disksize<sectors>() +
           static_cast<std::size_t>(n.numsidedefs) * disksize<sidedefs>();
}

bool askyes(helppage page) {
    const int key = help(page);
    return key == 'y' || key == 'Y';
}

}  // namespace

void savelevelthingst(numbers num, const std::string& fname, level levelinfo, const std::string& descrip) {
    (void)levelinfo;
    saveinformation header = saveinfo;
    if (!descrip.empty()) {
        std::memset(header.description, 0, sizeof header.description);
        std::memcpy(header.description, descrip.data(), std::min(descrip.size(), sizeof header.description - 1));
    }
    const std::string base = uppercase(fname);
    writestatus("Please wait.. Compressing and saving file: " + base);
    const std::string name = base + ".tvk";

    // The stream writes over an old file without cutting it; cut it first, so a save that fails
    // part way leaves no old end marker behind that could make the file look complete.
    { std::ofstream cut(name, std::ios::binary | std::ios::trunc); }

    cpofstream out(name.c_str());
    out << magic;
    // Zeros, so the same level always gives the same file.
    const char filler[4] = {0, 0, 0, 0};
    out.write(filler, sizeof filler);
    std::uint8_t bytes[headersize + countssize];
    ByteWriter writer(bytes);
    fields(writer, header);
    fields(writer, num);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(sizeof bytes));

    const bool written = writerecords<things>(out, num.numthings) && writerecords<linedefs>(out, num.numlines) &&
                         writerecords<sectors>(out, num.numsectors) &&
                         writerecords<sidedefs>(out, num.numsidedefs);
    // The last block and the end marker go out here; a failure now still leaves a cut file.
    out.close();
    if (!written || out.fail()) reportbadname();
}

void readlevelthingst(const std::string& fname, level& levelinfo) {
    std::string name = fname + ".tvk";
    cpifstream in(name.c_str());
    if (!in.is_open()) {
        // The save upper-cases the base name; on a file system that minds case, look for that too.
        const std::string saved = uppercase(fname) + ".tvk";
        in.open(saved.c_str());
        if (in.is_open()) name = saved;
    }
    const bool opened = in.is_open();
    if (!opened) reportbadname();

    // Everything is decoded before anything is judged or changed.
    std::vector<std::uint8_t> data;
    if (opened) {
        for (int c = in.get(); c != -1 && data.size() <= largestfile; c = in.get()) {
            data.push_back(static_cast<std::uint8_t>(c));
        }
    }
    const bool complete = opened && in.finished() && !in.fail();
    in.close();

    // The header text as the first 16 bytes give it: up to a line feed, ended by the magic's zero.
    std::string text;
    for (std::size_t i = 0; i < data.size() && i < 16 && data[i] != 10 && data[i] != 0; ++i) {
        text.push_back(static_cast<char>(data[i]));
    }
    const bool changefile = text == magic;
    if (!changefile) {
        static const char* const oldpage[] = {"",
                                              "This file does not seem to be a TORVEK Ver 2.00 File",
                                              "It may, however, be a file saved using TORVEK Ver 1.xx",
                                              "",
                                              "Should I load this file up using the 1.xx format?",
                                              "",
                                              nullptr};
        if (!askyes(oldpage)) return;
    }

    const std::string version = text.size() > 7 ? text.substr(7) : std::string();
    writestatus("Please wait.. Loading: " + name + " Ver: " + version);
    if (!changefile) {
        num.numthings = load100tvk(name, levelinfo);
        return;
    }

    if (!complete || data.size() < recordsoffset) {
        refuse("Damaged change file: " + name + " ends before its end marker..");
        return;
    }
    saveinformation header;
    numbers counts;
    ByteReader reader(data.data() + headeroffset, headersize + countssize);
    fields(reader, header);
    fields(reader, counts);
    if (!countsfit(counts)) {
        refuse("Damaged change file: " + name + " counts more records than a level can number..");
        return;
    }
    if (expectedsize(counts) != data.size()) {
        refuse("Damaged change file: " + name + " holds " + std::to_string(data.size()) +
               " bytes, its counts need " + std::to_string(expectedsize(counts)) + "..");
        return;
    }
    std::vector<things> newthings;
    std::vector<linedefs> newlines;
    std::vector<sectors> newsectors;
    std::vector<sidedefs> newsides;
    std::size_t offset = recordsoffset;
    decoderecords(data, offset, counts.numthings, newthings);
    decoderecords(data, offset, counts.numlines, newlines);
    decoderecords(data, offset, counts.numsectors, newsectors);
    decoderecords(data, offset, counts.numsidedefs, newsides);

    saveinfo = header;
    const std::string description(header.description, strnlen(header.description, sizeof header.description));
    const std::string episodetext = std::to_string(header.episode);
    const std::string leveltext = std::to_string(header.level);
    const char* const page[] = {"TORVEK .TVK loader",
                                "",
                                "Level Description",
                                description.c_str(),
                                "",
                                "Intended for Episode",
                                episodetext.c_str(),
                                "Level",
                                leveltext.c_str(),
                                "",
                                "Continue with load?",
                                nullptr};
    if (!askyes(page)) return;

    // The counts first: the lists' lookup by record number goes by them.
    resetlevellists();
    num = counts;
    filllist(newthings);
    filllist(newlines);
    filllist(newsectors);
    filllist(newsides);
}

std::int32_t load100tvk(const std::string& fname, level& levelinfo) {
    (void)levelinfo;
    std::ifstream file(fname, std::ios::binary);
    if (!file.is_open()) {
        reportbadname();
        return num.numthings;
    }
    std::vector<things> records;
    char bytes[disksize<things>()];
    // A partial record at the end is not a thing.
    while (file.read(bytes, sizeof bytes)) {
        if (records.size() == static_cast<std::size_t>(maxrecords)) {
            refuse("Damaged file: " + fname + " holds more things than a level can number..");
            return num.numthings;
        }
        things t;
        decoderecord(reinterpret_cast<const std::uint8_t*>(bytes), sizeof bytes, t);
        records.push_back(t);
    }
    resetlink(static_cast<things*>(nullptr));
    filllist(records);
    return static_cast<std::int32_t>(records.size());
}

}  // namespace torvek
