// sfx: makes the game's sounds from the recipes in <recipe dir> into
// <out dir>: effects as WAV, ambient loops and music as Ogg Vorbis.
//   sfx <recipe dir> <out dir>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <thread>

#include "sfx/Ogg.h"
#include "sfx/Sfx.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sfx <recipe dir> <out dir>\n");
        return 2;
    }
    try {
        const sfx::SoundSet set = sfx::SoundSet::Read(argv[1]);
        // Sounds are independent: a few workers shorten the build, the
        // bytes do not depend on their number.
        const unsigned threads = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
        sfx::MakeAll(set, argv[2], [](const sfx::Rendered& r) { return sfx::OggBytes(r, sfx::OggQuality(r.plan.kind)); },
                     threads);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sfx: %s\n", e.what());
        return 1;
    }
    return 0;
}
