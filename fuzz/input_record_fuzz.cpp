// Input recordings: frame records decoded from arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "IO/IO_Main.h"
#include "IO/IO_Record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* reason = nullptr;
    (void)IO_CheckRecordingSize(static_cast<long long>(size), &reason);
    InputState state;
    std::memset(&state, 0, sizeof state);
    for (size_t at = 0; at < size; at += IO_FRAME_RECORD_SIZE) {
        IO_DecodeFrameRecord(data + at, size - at, &state);
        // What a reader of the step state relies on.
        if (state.typedText[IO_TEXT_UNITS - 1] != 0) __builtin_trap();
        if (state.lastKey < 0 || state.lastKey > 255) __builtin_trap();
        for (uint8_t f : state.keyDown)
            if (f > 1) __builtin_trap();
    }
    return 0;
}
