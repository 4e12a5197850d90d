// `kdat dump` on arbitrary bytes, as game data and as a vector sprite file:
// it must report bad files, never crash.
#include <cstdint>
#include <cstdio>

#include "kdat/Kdat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FILE* sink = std::fopen("/dev/null", "w");
    kdat::Dump(data, size, sink);
    kdat::DumpVectorFile(data, size, sink);
    return 0;
}
