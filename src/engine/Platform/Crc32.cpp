#include "Platform/Crc32.h"

#include <cstring>

#include "Platform/LittleEndian.h"

namespace {

// s_table[0] is the byte table; s_table[k] advances a byte through k more
// zero bytes, so that eight bytes fold in with eight independent look-ups
// (map keys are 8-byte reals, hashed on every look-up).
uint32_t s_table[8][256];
bool s_built = false;

}  // namespace

void Crc32_InitTable() {
    for (uint32_t k = 0; k < 256; ++k) {
        uint32_t entry = k;
        for (int bit = 0; bit < 8; ++bit) entry = (entry & 1) ? (entry >> 1) ^ 0xEDB88320u : entry >> 1;
        s_table[0][k] = entry;
    }
    for (int slice = 1; slice < 8; ++slice) {
        for (uint32_t k = 0; k < 256; ++k) {
            uint32_t before = s_table[slice - 1][k];
            s_table[slice][k] = (before >> 8) ^ s_table[0][before & 0xFF];
        }
    }
    s_built = true;
}

uint32_t Crc32_Update(const void* bytes, size_t length, uint32_t value) {
    if (!s_built) Crc32_InitTable();
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (; length >= 8; p += 8, length -= 8) {
        uint32_t low = LittleEndian_Read32(p) ^ value, high = LittleEndian_Read32(p + 4);
        value = s_table[7][low & 0xFF] ^ s_table[6][(low >> 8) & 0xFF] ^ s_table[5][(low >> 16) & 0xFF] ^
                s_table[4][low >> 24] ^ s_table[3][high & 0xFF] ^ s_table[2][(high >> 8) & 0xFF] ^
                s_table[1][(high >> 16) & 0xFF] ^ s_table[0][high >> 24];
    }
    // Four more bytes (short text keys) fold in with four independent look-ups too.
    if (length >= 4) {
        uint32_t low = LittleEndian_Read32(p) ^ value;
        value = s_table[3][low & 0xFF] ^ s_table[2][(low >> 8) & 0xFF] ^ s_table[1][(low >> 16) & 0xFF] ^
                s_table[0][low >> 24];
        p += 4;
        length -= 4;
    }
    for (size_t i = 0; i < length; ++i) value = (value >> 8) ^ s_table[0][(value ^ p[i]) & 0xFF];
    return value;
}

uint32_t Crc32_Buffer(const void* bytes, size_t length) { return Crc32_Update(bytes, length, 0xFFFFFFFFu); }

uint32_t Crc32_String(const char* text) {
    if (text == nullptr) return 0xFFFFFFFFu;
    return Crc32_Update(text, std::strlen(text), 0xFFFFFFFFu);
}
