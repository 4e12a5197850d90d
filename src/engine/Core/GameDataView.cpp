/*
 * Checks offsets and lengths against the block before the data is copied or pointed to, and keeps
 * one error text for the whole load. The fixed-width reads share one template, and the string and
 * list reads build on them and on Contains. A failed check goes through GameData_Fail, whose false
 * result travels up to the caller. Entry is the exception: it checks nothing and relies on an
 * earlier successful List call.
 */
#include "Core/GameDataView.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

char g_ErrorContext[8] = "";
char g_LastError[1024] = "";

template <typename T>
bool ReadLE(const GameDataView& view, uint32_t offset, T* out) {
    if (!view.Contains(offset, sizeof(T))) {
        return GameData_Fail("read of %u bytes at offset %u runs past the end of the game data (%u bytes)",
                             static_cast<unsigned>(sizeof(T)), offset, view.size);
    }
    // The block is little-endian like every target we build for; memcpy keeps
    // unaligned fields safe.
    std::memcpy(out, view.base + offset, sizeof(T));
    return true;
}

}  // namespace

bool GameDataView::Contains(uint32_t offset, uint32_t length) const {
    // Subtracts instead of adding, because offset + length could wrap around 32 bits. With size
    // 100, offset 96 and length 8, only 4 bytes remain, so the answer is false.
    return base != nullptr && offset <= size && length <= size - offset;
}

bool GameDataView::U8(uint32_t offset, uint8_t* out) const { return ReadLE(*this, offset, out); }
bool GameDataView::U16(uint32_t offset, uint16_t* out) const { return ReadLE(*this, offset, out); }
bool GameDataView::I16(uint32_t offset, int16_t* out) const { return ReadLE(*this, offset, out); }
bool GameDataView::U32(uint32_t offset, uint32_t* out) const { return ReadLE(*this, offset, out); }
bool GameDataView::I32(uint32_t offset, int32_t* out) const { return ReadLE(*this, offset, out); }
bool GameDataView::U64(uint32_t offset, uint64_t* out) const { return ReadLE(*this, offset, out); }
bool GameDataView::F32(uint32_t offset, float* out) const { return ReadLE(*this, offset, out); }

bool GameDataView::String(uint32_t offset, const char** out) const {
    *out = nullptr;
    if (offset == 0) return true;
    // The first test keeps offset - 4 from wrapping below zero.
    if (offset < 4 || !Contains(offset - 4, 4)) {
        return GameData_Fail("string at offset %u lies outside the game data", offset);
    }
    uint32_t length = 0;
    std::memcpy(&length, base + offset - 4, 4);
    // The text and its terminating NUL must both lie inside the block.
    if (!Contains(offset, length) || size - offset - length < 1) {
        return GameData_Fail("string at offset %u with length %u runs past the end of the game data", offset,
                             length);
    }
    if (base[offset + length] != 0) {
        return GameData_Fail("string at offset %u is not terminated after its %u bytes", offset, length);
    }
    *out = reinterpret_cast<const char*>(base + offset);
    return true;
}

bool GameDataView::StringAt(uint32_t fieldOffset, const char** out) const {
    uint32_t offset = 0;
    *out = nullptr;
    // The string is looked up only if its offset could be read; on failure the result stays null.
    return U32(fieldOffset, &offset) && String(offset, out);
}

bool GameDataView::List(uint32_t offset, uint32_t* count) const {
    *count = 0;
    uint32_t n = 0;
    if (!U32(offset, &n)) return false;
    // The read above proved that four bytes exist at offset, so the subtraction cannot wrap. With
    // size 100 and offset 80, at most (100 - 80 - 4) / 4 = 4 entries fit.
    if ((size - offset - 4) / 4 < n) {
        return GameData_Fail("list at offset %u claims %u entries, more than the game data holds", offset, n);
    }
    *count = n;
    return true;
}

uint32_t GameDataView::Entry(uint32_t listOffset, uint32_t index) const {
    uint32_t value = 0;
    // The index is widened to 64 bits so that multiplying it by four cannot wrap.
    std::memcpy(&value, base + listOffset + 4 + 4 * static_cast<uint64_t>(index), 4);
    return value;
}

bool GameData_Fail(const char* format, ...) {
    if (g_LastError[0] != 0) return false;  // keep the first error: later ones tend to follow from it
    int used = 0;
    if (g_ErrorContext[0] != 0) {
        // The context holds at most seven characters, so the prefix takes at most nine bytes and
        // leaves room for the message.
        used = std::snprintf(g_LastError, sizeof g_LastError, "%s: ", g_ErrorContext);
    }
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_LastError + used, sizeof g_LastError - used, format, args);
    va_end(args);
    return false;
}

void GameData_SetErrorContext(const char* tag) {
    std::snprintf(g_ErrorContext, sizeof g_ErrorContext, "%s", tag ? tag : "");
}

const char* GameData_LastError() { return g_LastError; }
bool GameData_HasError() { return g_LastError[0] != 0; }
// Also empties the context, so a tag must be set after this call, not before it.
void GameData_ClearError() {
    g_LastError[0] = 0;
    g_ErrorContext[0] = 0;
}
