/*
 * Turns raw bytes into numbers, quoted texts and list entries for the chunk dumpers, and prints
 * their indented lines. A dumper receives a Context, which refers to the shared Reader, and a
 * Chunk whose offset counts from the start of the file. DumpRecords walks the list at a chunk's
 * start and hands each non-empty record to a callback. Reader does not own the buffer, which must
 * outlive it.
 */
#pragma once
// The checked reads of `kdat dump`, shared by the chunk dumpers: every read
// checks that it lies inside the file and throws BadData, which the dump
// reports for the chunk and goes on.
#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace kdat {

struct BadData {
    std::string message;
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // Comparing the offset first makes the subtraction safe from wrapping, and no sum of offset
    // and length is formed that could overflow.
    bool Fits(uint64_t offset, uint64_t length) const { return offset <= m_size && length <= m_size - offset; }
    void Need(uint64_t offset, uint64_t length, const char* what) const {
        if (!Fits(offset, length)) Fail("%s at offset %" PRIu64 " (%" PRIu64 " bytes) lies outside the file", what, offset, length);
    }
    template <typename T>
    T Get(uint64_t offset, const char* what = "field") const {
        Need(offset, sizeof(T), what);
        T v;
        // Copying avoids an unaligned access, since offsets from the file can have any value. The
        // bytes are taken in the host's order.
        std::memcpy(&v, m_data + offset, sizeof(T));
        return v;
    }
    uint32_t U32(uint64_t offset) const { return Get<uint32_t>(offset); }
    int32_t I32(uint64_t offset) const { return Get<int32_t>(offset); }
    float F32(uint64_t offset) const { return Get<float>(offset); }

    // A string field's text (offset of the characters, length before them).
    std::string Text(uint64_t offset) const {
        if (offset == 0) return "(none)";
        if (offset < 4) Fail("string at offset %" PRIu64 " has no room for its length", offset);
        uint32_t length = U32(offset - 4);
        // The extra byte is the terminating zero tested below. Widening first matters: a length of
        // 0xFFFFFFFF plus 1 would be 0 in 32 bits.
        Need(offset, static_cast<uint64_t>(length) + 1, "string");
        if (m_data[offset + length] != 0) Fail("string at offset %" PRIu64 " is not terminated", offset);
        return Quote(std::string(reinterpret_cast<const char*>(m_data + offset), length));
    }
    std::string TextAt(uint64_t field) const { return Text(U32(field)); }

    // A resource list: count and offsets.
    uint32_t List(uint64_t offset) const {
        uint32_t count = U32(offset);
        // With the whole table checked here, Entry stays inside the file for every index below the
        // returned count.
        Need(offset + 4, 4ull * count, "list");
        return count;
    }
    uint32_t Entry(uint64_t list, uint32_t i) const { return U32(list + 4 + 4ull * i); }
    // Unchecked, so callers must establish the range first, with Need, Fits or a size test.
    const uint8_t* At(uint64_t offset) const { return m_data + offset; }
    size_t Size() const { return m_size; }

    [[noreturn]] static void Fail(const char* format, ...) __attribute__((format(printf, 1, 2))) {
        // Longer messages are cut to 511 characters.
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        throw BadData{text};
    }

    static std::string Quote(const std::string& s) {
        std::string out = "\"";
        // Unsigned, so that bytes of 0x80 and up, as in UTF-8 text, do not compare as negative;
        // they pass through unchanged. A newline becomes \x0a.
        for (unsigned char c : s) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c < 0x20 || c == 0x7f) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            } else {
                out += static_cast<char>(c);
            }
        }
        return out + "\"";
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};

struct Chunk {
    std::string tag;
    uint32_t offset;  // of the data
    uint32_t size;
};

struct Context {
    const Reader& r;
    FILE* out;
    // In effect until DumpGen8 stores the file's own values.
    int formatVersion = 16;
    uint32_t major = 1;
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        std::fputs("  ", out);
        std::vfprintf(out, format, args);
        std::fputc('\n', out);
        va_end(args);
    }
};

// Most chunks are a list of records, any of which may be empty (offset 0).
template <typename Each>
void DumpRecords(Context& c, const Chunk& k, const char* what, Each each) {
    uint32_t n = c.r.List(k.offset);
    c.Line("%s (%u)", what, n);
    for (uint32_t i = 0; i < n; ++i) {
        uint64_t rec = c.r.Entry(k.offset, i);
        if (rec == 0) {
            c.Line("[%u] (empty)", i);
            continue;
        }
        each(i, rec);
    }
}

// Chunk dumpers kept in their own files.
void DumpSprt(Context& c, const Chunk& k);
void DumpFont(Context& c, const Chunk& k);
void DumpSond(Context& c, const Chunk& k);
void DumpAgrp(Context& c, const Chunk& k);
void DumpAudo(Context& c, const Chunk& k);
void DumpBgnd(Context& c, const Chunk& k);
void DumpPath(Context& c, const Chunk& k);
void DumpShdr(Context& c, const Chunk& k);

}  // namespace kdat
