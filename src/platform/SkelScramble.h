#pragma once
// The scrambling of skeleton and atlas texts in the game data: a running
// key subtracted from each byte (added when scrambling), starting from one
// seed byte for each text and becoming key x (key + 1) after every byte.
// Header-only, so that the game-data tool shares it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace skel {

constexpr uint8_t kScrambleSeed = 0x5B;

inline std::string Unscramble(const uint8_t* data, size_t length) {
    std::string out(length, '\0');
    uint8_t key = kScrambleSeed;
    for (size_t i = 0; i < length; ++i) {
        out[i] = static_cast<char>(static_cast<uint8_t>(data[i] - key));
        key = static_cast<uint8_t>(key * (key + 1));
    }
    return out;
}

inline std::string Scramble(const std::string& text) {
    std::string out(text.size(), '\0');
    uint8_t key = kScrambleSeed;
    for (size_t i = 0; i < text.size(); ++i) {
        out[i] = static_cast<char>(static_cast<uint8_t>(static_cast<uint8_t>(text[i]) + key));
        key = static_cast<uint8_t>(key * (key + 1));
    }
    return out;
}

}  // namespace skel
