/*
 * Hashes the input in four-byte blocks, then the one to three bytes left over, then mixes in the
 * length; the name hash is the same run over a string's bytes.
 */
#include "Platform/Murmur3.h"

#include <cstring>

#include "Platform/LittleEndian.h"

namespace {

// r must stay within 1 to 31, since a shift by 32 is undefined.
inline uint32_t Rotl(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

inline uint32_t MixBlock(uint32_t k) {
    k *= 0xcc9e2d51u;
    k = Rotl(k, 15);
    return k * 0x1b873593u;
}

}  // namespace

uint32_t Hash_Murmur3(const void* bytes, size_t length, uint32_t seed) {
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    const size_t blocks = length / 4;
    uint32_t h = seed;
    for (size_t i = 0; i < blocks; ++i) {
        const uint8_t* b = data + i * 4;
        const uint32_t k = LittleEndian_Read32(b);  // on every host
        h ^= MixBlock(k);
        h = Rotl(h, 13);
        h = h * 5 + 0xe6546b64u;
    }
    const uint8_t* tail = data + blocks * 4;
    uint32_t k = 0;
    // Seven bytes give one block and three tail bytes, the first of them lowest in k; with no
    // tail, h stays as it is.
    switch (length & 3) {
        case 3: k ^= tail[2] << 16; [[fallthrough]];
        case 2: k ^= tail[1] << 8; [[fallthrough]];
        case 1: k ^= tail[0]; h ^= MixBlock(k);
    }
    h ^= static_cast<uint32_t>(length);
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

uint32_t Hash_NameMurmur3(const char* name) {
    return Hash_Murmur3(name, name != nullptr ? std::strlen(name) : 0, 0);
}
