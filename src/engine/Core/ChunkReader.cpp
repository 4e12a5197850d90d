/*
 * Decodes little-endian numbers, lists and texts from game data in memory, checking offsets
 * against the chunk or, for texts, the whole data. Failed checks end in Fail, which clears ok_ for
 * good, so a caller can make several checked reads and test ok() once.
 */
#include "Core/ChunkReader.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Core/GameData.h"
#include "Platform/LittleEndian.h"

ChunkReader::ChunkReader(const uint8_t* base, size_t size, size_t chunkStart, size_t chunkLength, const char* tag,
                         std::string* error)
    : base_(base), size_(size), start_(chunkStart), end_(chunkStart + chunkLength), tag_(tag), error_(error) {
    // Subtracting avoids an overflowing sum: with size 100 and start 90, a length of 20 exceeds
    // the 10 bytes left.
    if (chunkStart > size || chunkLength > size - chunkStart) Fail("chunk lies outside the game data");
}

bool ChunkReader::InChunk(size_t offset, size_t length) const {
    // The test against end_ comes first, so the subtraction cannot wrap. An empty range exactly at
    // the end passes.
    return offset >= start_ && offset <= end_ && length <= end_ - offset;
}

bool ChunkReader::Require(size_t offset, size_t length, const char* what) {
    if (InChunk(offset, length)) return true;
    return Fail("%s at offset %zu (%zu bytes) lies outside the chunk", what, offset, length);
}

uint32_t ChunkReader::U32(size_t offset) const {
    return LittleEndian_Read32(base_ + offset);
}

float ChunkReader::F32(size_t offset) const {
    uint32_t bits = U32(offset);
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

int32_t ChunkReader::List(size_t offset, const char* what) {
    if (!Require(offset, 4, what)) return -1;
    uint32_t count = U32(offset);
    // Dividing the room left keeps a huge count from overflowing: 12 bytes from the offset leave
    // (12 - 4) / 4 = 2 entries, so a count of 3 fails.
    if (count > (end_ - offset - 4) / 4)
        return Fail("%s at offset %zu has a count of %u that does not fit", what, offset, count), -1;
    return (int32_t)count;
}

bool ChunkReader::Text(uint32_t offset, std::string* out, const char* what) {
    out->clear();
    if (offset == 0) return true;
    // An offset below 4 leaves no room for the length in front of the text.
    if (offset < 4 || offset > size_) return Fail("%s text offset %u lies outside the game data", what, offset);
    uint32_t length = LittleEndian_Read32(base_ + offset - 4);
    if (length > size_ - offset) return Fail("%s text at %u has a length of %u past the game data", what, offset, length);
    out->assign((const char*)base_ + offset, length);
    return true;
}

bool ChunkReader::Fail(const char* format, ...) {
    // Only the first failure is kept, so later ones cannot hide its cause.
    if (ok_ && error_) {
        char text[512];
        va_list ap;
        va_start(ap, format);
        vsnprintf(text, sizeof text, format, ap);
        va_end(ap);
        *error_ = std::string(tag_) + ": " + text;
    }
    ok_ = false;
    return false;
}

bool ChunkReader::Report(const GameDataChunk& chunk, const std::string& error) {
    GameData_SetErrorContext("");  // the message already names the chunk
    GameData_Fail("%s", error.c_str());
    // Later failures are labelled with this chunk's tag again.
    GameData_SetErrorContext(chunk.tag);
    return false;
}
