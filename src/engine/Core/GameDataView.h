#pragma once
// Bounds-checked reads over the game data block. Every offset inside the
// game data counts from the block's first byte; every read here checks that
// what it touches lies inside the block before touching it, and a read that
// does not fit records an error naming the chunk being read and returns false.
//
// Chunk readers (Runner_Form.h) use these instead of raw pointer arithmetic.

#include <cstdint>

struct GameDataView {
    uint8_t* base = nullptr;  // the "F" of "FORM"; readers may rewrite records in place
    uint32_t size = 0;

    // True when [offset, offset + length) lies inside the block.
    bool Contains(uint32_t offset, uint32_t length) const;

    // Fixed-width little-endian reads at an offset from the block start.
    bool U8(uint32_t offset, uint8_t* out) const;
    bool U16(uint32_t offset, uint16_t* out) const;
    bool I16(uint32_t offset, int16_t* out) const;
    bool U32(uint32_t offset, uint32_t* out) const;
    bool I32(uint32_t offset, int32_t* out) const;
    bool U64(uint32_t offset, uint64_t* out) const;
    bool F32(uint32_t offset, float* out) const;

    // A string field: the offset of NUL-terminated UTF-8 text whose u32 byte
    // length stands in the four bytes before it. Offset 0 gives null (none).
    // The text is used in place.
    bool String(uint32_t offset, const char** out) const;
    // Reads the string field stored at `fieldOffset`.
    bool StringAt(uint32_t fieldOffset, const char** out) const;

    // A resource list at `offset`: u32 count, then count u32 record offsets.
    // Checks that the whole list fits; entries are then read with Entry().
    bool List(uint32_t offset, uint32_t* count) const;
    // Entry i of a list whose count List() checked (0: an empty slot).
    uint32_t Entry(uint32_t listOffset, uint32_t index) const;

    uint8_t* At(uint32_t offset) const { return base + offset; }
};

// Records the first error of the current load, prefixed with the chunk being
// read ("OBJT: record 3 runs past the end of the game data"). Always false,
// so a reader can `return GameData_Fail(...)`.
bool GameData_Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The chunk tag that errors are attributed to ("" outside a chunk).
void GameData_SetErrorContext(const char* tag);
// The first error since the last GameData_ClearError, or "" when none.
const char* GameData_LastError();
bool GameData_HasError();
void GameData_ClearError();
