#pragma once
// The debug data of each code index, from the debug-symbol file beside the
// game (Runner_Load keeps its chunks). Our layout of the two chunks:
//
//   DBGI: u32 count, then count u32 offsets, one per code index, each from
//         the start of the chunk's data to that code's line table (0: none):
//         u32 N (even), then N / 2 entries {u32 code offset, u32 source
//         position}, code offsets ascending.
//   SCPT: u32 count, then count u32 offsets, one per code index, each from
//         the start of the chunk's data to that code's source text (0:
//         none): UTF-8, zero-terminated.
//
// Source positions count bytes from the start of the text. Every offset is
// a multiple of 4.

#include <cstdint>
#include <string>

struct VMLineEntry;

struct CodeDebugData {
    const VMLineEntry* lines = nullptr;
    int32_t lineWords = 0;   // the table's length in 32-bit words
    const char* source = nullptr;
};

// The debug data of a code index: nothing (and true) when the file or the
// entry is missing; false, with the reason in `error`, when the entry's
// table or text does not lie whole inside its chunk or its code offsets are
// out of order: such data is not used.
bool DebugSymbols_ForCode(int32_t codeIndex, CodeDebugData* out, std::string* error);
