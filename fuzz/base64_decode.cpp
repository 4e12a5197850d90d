// Base64 decoding of arbitrary text into outputs of every small size: no
// write may pass the given size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t outSize = data[0] % 64;
    std::vector<char> text(data + 1, data + size);
    text.push_back('\0');
    std::vector<uint8_t> out(outSize);
    const size_t written = Base64_Decode(text.data(), outSize, out.data(), (data[0] & 64) != 0);
    if (outSize != 0 && written >= outSize) __builtin_trap();
    return 0;
}
