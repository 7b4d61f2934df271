// Fuzz target: a WAD and a journal found beside it at the start. The input is the WAD's length
// (4 bytes, little-endian), the WAD, then the journal's body; the target makes the body whole
// (the device and inode of a version 2 journal set to the WAD's, the check_sum and end mark
// added), so that the recovery is reached beyond the journal's own checks. Whatever the bytes,
// the recovery must end with no journal left under the WAD's journal name, a WAD no longer than
// it was, and the WAD untouched unless the journal fits it.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_harness.h"
#include "level/save_journal.h"

using namespace torvek;
using torvek::fuzz::require;

namespace {

using Bytes = std::vector<std::uint8_t>;

void writefile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

Bytes readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put64(Bytes& b, std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t wadsize = static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8 |
                                static_cast<std::size_t>(data[2]) << 16 | static_cast<std::size_t>(data[3]) << 24;
    if (wadsize > size - 4) return 0;
    const std::string wad = fuzz::scratchpath("journalled.wad");
    writefile(wad, data + 4, wadsize);
    struct stat st {};
    require(::stat(wad.c_str(), &st) == 0, "the WAD was not written");
    Bytes journal(data + 4 + wadsize, data + size);
    if (journal.size() >= 24 && journal[7] == 2) {
        put64(journal, 8, static_cast<std::uint64_t>(st.st_dev));
        put64(journal, 16, static_cast<std::uint64_t>(st.st_ino));
    }
    std::uint32_t h = 2166136261u;
    for (std::uint8_t b : journal) h = (h ^ b) * 16777619u;
    for (int i = 0; i < 4; ++i) journal.push_back(static_cast<std::uint8_t>(h >> (8 * i)));
    journal.insert(journal.end(), {'D', 'O', 'N', 'E'});
    const std::string journalname = journal_path(wad);
    writefile(journalname, journal.data(), journal.size());

    std::string message;
    const bool dealt = recover_interrupted_save(wad, message);
    require(dealt, "a journal in a writable folder was not dealt with");
    require(!std::filesystem::exists(journalname), "the journal is still under the WAD's journal name");
    const Bytes now = readfile(wad);
    require(now.size() <= wadsize, "the recovery made the WAD longer");
    if (message.find("was put back") == std::string::npos) {
        require(now == Bytes(data + 4, data + 4 + wadsize), "a journal that was not applied changed the WAD");
    }
    std::error_code error;
    std::filesystem::remove(journalname + ".unfit", error);
    return 0;
}
