/*
 * Builds a complete WAV image in memory from separate channels, and writes any byte image to disk
 * under a temporary name that is then renamed. The helpers append the fields in little-endian
 * order whatever the machine's own.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace sfx {

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> WavBytes(const std::vector<Channel>& channels, int rate) {
    const uint32_t count = static_cast<uint32_t>(channels.size());
    // The first channel sets the length, so the others must have at least as many samples.
    const uint32_t frames = count == 0 ? 0 : static_cast<uint32_t>(channels[0].size());
    const uint32_t data = frames * count * 2;
    std::vector<uint8_t> b;
    b.reserve(44 + data);
    PutTag(b, "RIFF");
    // The size after this field: the 44 header bytes less the first 8, plus the samples. Two
    // channels of 100 frames give 400 and 436.
    Put32(b, 36 + data);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, count);
    Put32(b, static_cast<uint32_t>(rate));
    Put32(b, static_cast<uint32_t>(rate) * count * 2);
    Put16(b, count * 2);
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, data);
    for (uint32_t i = 0; i < frames; ++i) {
        for (const Channel& c : channels) {
            const long v = std::lround(static_cast<double>(c[i]) * 32767.0);
            // The lower limit is -32767, so both signs have the same full scale.
            Put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32767L, 32767L))));
        }
    }
    return b;
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error(temporary + ": cannot be written");
    }
    // The stream's block has ended, so the file is closed before it is renamed.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) throw std::runtime_error(path + ": cannot be written");
}

}  // namespace sfx
