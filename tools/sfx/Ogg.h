#pragma once
// Ogg Vorbis through libvorbisenc, for the streamed sounds. Kept apart from
// the rest of the program: the engine decodes with Tremor, whose symbols
// share libvorbis's names, so nothing that links the engine links this.

#include <cstdint>
#include <vector>

#include "Sound.h"

namespace sfx {

// The sound as an Ogg Vorbis stream at `quality` (-0.1 to 1), with a serial
// number of its name, so that one sound always encodes to the same bytes.
// Throws std::runtime_error when the encoder refuses.
std::vector<uint8_t> OggBytes(const Rendered& sound, float quality);

// The quality of each kind: music in stereo, ambient loops in mono.
float OggQuality(Kind kind);

}  // namespace sfx
