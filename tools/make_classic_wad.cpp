// Command-line tool: rewrites a WAD such as freedoom1.wad into the registered game's IWAD layout.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "classic_wad_conversion.h"

// Hands the input and output paths to makeclassicwadfile and turns the outcome into an exit code:
// 0 on success, 1 for a wrong argument count or an exception. Notes also go to the error stream,
// but they leave the exit code at 0.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_classic_wad <in.wad> <out.wad>\n"
                     "Writes an IWAD holding PLAYPAL, COLORMAP, ENDOOM, DEMO1-3, the levels E1M1 to E3M9,\n"
                     "then every other lump of the input in its order.\n";
        return 1;
    }
    try {
        std::vector<std::string> notes;
        torvek::makeclassicwadfile(argv[1], argv[2], notes);
        for (const std::string& note : notes) std::cerr << "make_classic_wad: " << argv[1] << ": " << note << '\n';
    } catch (const std::exception& e) {
        std::cerr << "make_classic_wad: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
