#pragma once
// 16-bit PCM RIFF WAVE files, and writing a file whole.

#include <cstdint>
#include <string>
#include <vector>

#include "Level.h"

namespace sfx {

// Samples rounded to 16 bits (clamped to full scale), interleaved.
std::vector<uint8_t> WavBytes(const std::vector<Channel>& channels, int rate);

// Writes through a temporary beside the file; throws std::runtime_error.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace sfx
