#include "Platform/Crc32.h"

#include <cstring>

namespace {

uint32_t s_table[256];
bool s_built = false;

}  // namespace

void Crc32_InitTable() {
    for (uint32_t k = 0; k < 256; ++k) {
        uint32_t entry = k;
        for (int bit = 0; bit < 8; ++bit) entry = (entry & 1) ? (entry >> 1) ^ 0xEDB88320u : entry >> 1;
        s_table[k] = entry;
    }
    s_built = true;
}

uint32_t Crc32_Update(const void* bytes, size_t length, uint32_t value) {
    if (!s_built) Crc32_InitTable();
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i) value = (value >> 8) ^ s_table[(value ^ p[i]) & 0xFF];
    return value;
}

uint32_t Crc32_Buffer(const void* bytes, size_t length) { return Crc32_Update(bytes, length, 0xFFFFFFFFu); }

uint32_t Crc32_String(const char* text) {
    if (text == nullptr) return 0xFFFFFFFFu;
    return Crc32_Update(text, std::strlen(text), 0xFFFFFFFFu);
}
