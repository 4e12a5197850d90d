// The achievement cache file's reader on arbitrary bytes: every entry it
// hands out lies whole within the data, and the entries written back make
// exactly the bytes they were read from.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Function/Vexo_Functions.h"

namespace {

struct Seen {
    const uint8_t* data;
    size_t size;
    std::string image;   // the entries written back
};

void Add(void* context, int32_t kind, const char* name, uint32_t value) {
    Seen& s = *static_cast<Seen*>(context);
    const uint8_t* at = reinterpret_cast<const uint8_t*>(name);
    if (at < s.data || at >= s.data + s.size) __builtin_trap();
    const size_t length = strnlen(name, size_t(s.data + s.size - at));
    if (at + length >= s.data + s.size) __builtin_trap();   // its zero byte lies inside too
    for (int i = 0; i < 4; ++i) s.image += char(uint32_t(kind) >> (8 * i));
    s.image.append(name, length + 1);
    for (int i = 0; i < 4; ++i) s.image += char(value >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Seen seen{data, size, {}};
    AchievementCache_Parse(data, size, Add, &seen);
    if (seen.image.size() > size || memcmp(seen.image.data(), data, seen.image.size()) != 0) __builtin_trap();
    return 0;
}
