#pragma once
// What the interpreter asks of the loader that read a game of bytecode: the
// body of a code object and the variable counts of the game's VARI chunk.
// The loader (Runner/BytecodeChunks.cpp) fills these entries when the
// program starts; an unset entry answers as a loader that read no bytecode:
// the code object stays without a body, and there are no variables.

#include <cstdint>

class CCode;

struct BytecodeServices {
    // Gives a code object its body, name and debug data.
    void (*bind)(CCode* code) = nullptr;
    // The global and instance variable counts (left as they are without).
    void (*variableCounts)(int32_t* globals, int32_t* instances) = nullptr;
};
extern BytecodeServices g_BytecodeServices;
