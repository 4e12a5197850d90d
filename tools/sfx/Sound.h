#pragma once
// What the sound program makes: the plan of each sound (known from its
// recipe without synthesis) and its samples.

#include <string>
#include <vector>

#include "Level.h"

namespace sfx {

// Effects are mono WAV files in the game data; ambient loops (mono) and
// music (stereo) are streamed from Ogg Vorbis files of their own.
enum class Kind { Effect, Ambient, Music };

struct Plan {
    std::string name;
    Kind kind = Kind::Effect;
    bool loop = false;
    int channels = 1;
    long frames = 0;
    std::string by;     // what in the game plays it
    std::string where;  // "file:line: " of its recipe
    std::string family; // music: the stage family whose layers it belongs to ("" for a title tune)

    std::string File() const { return name + (kind == Kind::Effect ? ".wav" : ".ogg"); }
};

struct Rendered {
    Plan plan;
    std::vector<Channel> channels;
};

}  // namespace sfx
