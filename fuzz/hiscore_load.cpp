// "hiscore.dat" read from arbitrary bytes, then written and read back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Run/Run_Score.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Highscore_Clear();
    Highscore_LoadBytes(data, size);
    const std::vector<uint8_t> bytes = Highscore_FileBytes();
    Highscore_LoadBytes(bytes.data(), bytes.size());
    for (int place = 0; place <= kHighscorePlaces + 1; ++place) Highscore_GetName(place);
    return 0;
}
