#pragma once
// Shared framing of the chunk-reader fuzz targets: the input is a u32 chunk
// start, a u32 chunk length and then the game data block. Code ids in the
// chunk resolve against a small table of do-nothing compiled functions.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Code/CompiledGameLink.h"
#include "Runner/Runner_Form.h"

struct ChunkFuzzInput {
    const uint8_t* data;
    size_t size;
    uint32_t start, length;
};

inline bool ChunkFuzz_Split(const uint8_t* data, size_t size, ChunkFuzzInput* out) {
    static void (*const nothing)(CInstance*, CInstance*) = [](CInstance*, CInstance*) {};
    static const CompiledScriptEntry entries[4] = {{"a", reinterpret_cast<CompiledFunction>(nothing)},
                                                   {"b", reinterpret_cast<CompiledFunction>(nothing)},
                                                   {"c", reinterpret_cast<CompiledFunction>(nothing)},
                                                   {"d", reinterpret_cast<CompiledFunction>(nothing)}};
    static CompiledGameLink link{};
    link.scripts = entries;
    link.compiledFunctionCount = 4;
    CompiledGameLink_SetCurrent(&link);
    if (size < 8) return false;
    out->start = data[0] | data[1] << 8 | data[2] << 16 | (uint32_t)data[3] << 24;
    out->length = data[4] | data[5] << 8 | data[6] << 16 | (uint32_t)data[7] << 24;
    out->data = data + 8;
    out->size = size - 8;
    return true;
}

// The input's chunk under a four-letter tag; false when the block is too
// large for the format or the chunk lies outside it.
inline bool ChunkFuzz_Chunk(const ChunkFuzzInput& in, const char* tag, GameDataChunk* chunk) {
    if (in.size > UINT32_MAX || in.start > in.size || in.length > in.size - in.start) return false;
    chunk->block = GameDataView{const_cast<uint8_t*>(in.data), static_cast<uint32_t>(in.size)};
    std::memcpy(chunk->tag, tag, 4);
    chunk->tag[4] = 0;
    chunk->offset = in.start;
    chunk->size = in.length;
    return true;
}
