#pragma once
// Bounds-checked reads of one chunk of the game data. Offsets are from the
// start of the game data; records must lie inside the chunk, texts anywhere
// in the data. Every failure leaves a message naming the chunk.

#include <cstddef>
#include <cstdint>
#include <string>

class ChunkReader {
public:
    ChunkReader(const uint8_t* base, size_t size, size_t chunkStart, size_t chunkLength, const char* tag,
                std::string* error);

    bool ok() const { return ok_; }
    const uint8_t* base() const { return base_; }
    size_t chunkStart() const { return start_; }
    size_t chunkEnd() const { return end_; }

    // Whether [offset, offset + length) lies inside the chunk.
    bool InChunk(size_t offset, size_t length) const;
    // Fails (with the message) unless the bytes lie inside the chunk.
    bool Require(size_t offset, size_t length, const char* what);
    uint32_t U32(size_t offset) const;  // unchecked: Require first
    int32_t S32(size_t offset) const { return (int32_t)U32(offset); }
    float F32(size_t offset) const;
    // A list at `offset`: a count and that many u32 offsets, all inside the
    // chunk. Returns the count, -1 on failure.
    int32_t List(size_t offset, const char* what);
    // A text field (offset of its bytes, preceded by the 32-bit length);
    // 0 gives an empty result. Fails when it does not fit in the data.
    bool Text(uint32_t offset, std::string* out, const char* what);
    bool Fail(const char* format, ...);
    // Hands a reader's message (which names the chunk) to the game data
    // walk's error. Always false.
    static bool Report(const struct GameDataChunk& chunk, const std::string& error);

private:
    const uint8_t* base_;
    size_t size_;
    size_t start_, end_;
    const char* tag_;
    std::string* error_;
    bool ok_ = true;
};
