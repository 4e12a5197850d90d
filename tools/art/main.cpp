// art: draws the game's sprites and backgrounds from the recipes in <recipe
// dir> and writes their sources, with a contact sheet and a duel picture,
// into <out dir>.
//   art <recipe dir> <out dir>
#include <cstdio>
#include <exception>

#include "Art.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: art <recipe dir> <out dir>\n");
        return 2;
    }
    try {
        art::WriteArt(art::MakeArt(argv[1]), argv[2]);
        art::WriteBackgrounds(art::MakeBackgrounds(argv[1]), argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "art: %s\n", e.what());
        return 1;
    }
    return 0;
}
