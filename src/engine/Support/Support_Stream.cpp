/*
 * Keeps bytes in one heap block with a single position that reads and writes share; m_capacity is
 * both the allocated size and the end for readers. Write goes through Reserve, which moves the
 * contents to a larger block when needed, so a pointer into the buffer lasts only until the next
 * growth. m_notOwned marks a borrowed block, which Release leaves to its owner. After writing, the
 * position must be set back before the same bytes can be read. Decompress borrows a window of its
 * own stream as input and collects zlib's output in a new one.
 */
#include "Support/Support_Stream.h"

#include <zlib.h>

#include <cstring>

#include "Base/LoadSave.h"
#include "Code/Console.h"
#include "Platform/MemoryManager.h"

namespace {

// One write must stay below this; Reserve refuses a capacity of twice this, 2^32 bytes, or more.
constexpr uint64_t kMaxWrite = uint64_t(1) << 31;
constexpr uint32_t kInflateBlock = 16384;

// Valid for hexadecimal digits only. Letters have bit 64 set and count from 1 in their low four
// bits, so 'A' and 'a' both give 1 + 9 = 10, while '7' gives 7.
int StreamHexNibble(char c) { return (c & 64) ? (c & 15) + 9 : (c & 15); }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

voidpf ZAlloc(voidpf, uInt items, uInt size) { return MemAlloc(size_t(items) * size); }
void ZFree(voidpf, voidpf block) { MemFree(block); }

} // namespace

// The whole initial capacity counts as readable at once: after 4 bytes written to a stream made
// with 16, GetSize still says 16.
CStream::CStream(uint64_t initialCapacity) {
    if (initialCapacity > 0) {
        m_buffer = static_cast<uint8_t*>(MemAlloc(initialCapacity));
        m_capacity = initialCapacity;
    }
}

CStream::~CStream() { Release(); }

void CStream::Attach(uint8_t* block, uint64_t size) {
    m_buffer = block;
    m_capacity = size;
    m_position = 0;
}

// Makes room for n bytes at the position without moving it. The capacity doubles, or grows to
// exactly what is needed if that is more: with capacity 16 and position 10, 8 more bytes give 32,
// but 30 more give 40.
bool CStream::Reserve(uint64_t n) {
    if (m_capacity >= m_position && m_capacity - m_position >= n) return true;
    uint64_t grown = m_capacity * 2;
    if (m_position + n >= grown) grown = m_position + n;
    if (grown >= kMaxWrite * 2) return false;
    uint8_t* block = static_cast<uint8_t*>(MemAlloc(grown));
    if (m_buffer) {
        memcpy(block, m_buffer, m_capacity);
        // A borrowed block is copied but not freed. From here on the stream owns its own copy, and
        // writes no longer reach the lender's block.
        if (!m_notOwned) MemFree(m_buffer);
    }
    m_buffer = block;
    m_capacity = grown;
    m_notOwned = false;
    return true;
}

uint64_t CStream::Write(const void* bytes, uint64_t n) {
    if (n == 0 || n >= kMaxWrite || !bytes || !Reserve(n)) return 0;
    memcpy(m_buffer + m_position, bytes, n);
    m_position += n;
    return n;
}

void CStream::WriteU32(uint32_t value) {
    uint8_t bytes[4];
    // Shifting byte by byte gives little-endian output whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(value >> (8 * i));
    Write(bytes, 4);
}

void CStream::WriteInt64(int64_t value) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(uint64_t(value) >> (8 * i));
    Write(bytes, 8);
}

void CStream::WriteReal(double value) {
    uint64_t bits;
    memcpy(&bits, &value, 8);
    WriteInt64(int64_t(bits));
}

void CStream::WriteString(const char* text) {
    uint32_t length = text ? uint32_t(strlen(text)) : 0;
    WriteU32(length);
    if (length > 0) Write(text, length);
}

uint64_t CStream::ReadBytes(void* destination, uint64_t n) {
    uint64_t take = n < Remaining() ? n : Remaining();
    if (!destination || take == 0) return 0;
    memcpy(destination, m_buffer + m_position, take);
    m_position += take;
    return take;
}

int32_t CStream::ReadInt32() {
    if (Remaining() < 4) return 0;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t(m_buffer[m_position + i]) << (8 * i);
    m_position += 4;
    return int32_t(value);
}

int64_t CStream::ReadInt64() {
    if (Remaining() < 8) return 0;
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= uint64_t(m_buffer[m_position + i]) << (8 * i);
    m_position += 8;
    return int64_t(value);
}

double CStream::ReadReal() {
    if (Remaining() < 8) return 0;
    uint64_t bits = uint64_t(ReadInt64());
    double value;
    memcpy(&value, &bits, 8);
    return value;
}

char* CStream::ReadString() {
    if (Remaining() < 4) {
        // Unlike the number reads, a string whose length word is cut off moves the position to the
        // end, so nothing after it is read as data.
        m_position = m_capacity > m_position ? m_capacity : m_position;
        return nullptr;
    }
    // The detour through uint32_t keeps a length with the top bit set from being sign-extended to
    // 64 bits.
    uint64_t n = uint32_t(ReadInt32());
    if (n == 0) return nullptr;
    if (n > Remaining()) n = Remaining();
    // The extra byte is the terminator. It is not written here, so this relies on MemAlloc
    // returning zeroed memory.
    char* text = static_cast<char*>(MemAlloc(n + 1));
    ReadBytes(text, n);
    return text;
}

// The result is not clamped. Past the end, Remaining gives 0 and reads return nothing. Origin 2
// counts from the capacity, not from the last byte written.
uint64_t CStream::Seek(int64_t offset, int origin) {
    switch (origin) {
    case 0: m_position = uint64_t(offset); break;
    case 1: m_position = uint64_t(int64_t(m_position) + offset); break;
    case 2: m_position = uint64_t(int64_t(m_capacity) + offset); break;
    default: break;
    }
    return m_position;
}

char* CStream::ToHexText() const {
    if (m_position == 0) return nullptr;
    static const char kDigits[] = "0123456789ABCDEF";
    // Seek may have left the position past the end, so the count is cut to the bytes that exist.
    uint64_t length = m_position < m_capacity ? m_position : m_capacity;
    char* text = static_cast<char*>(MemAllocNoZero(length * 2 + 1));
    for (uint64_t i = 0; i < length; ++i) {
        text[i * 2] = kDigits[m_buffer[i] >> 4];
        text[i * 2 + 1] = kDigits[m_buffer[i] & 15];
    }
    text[length * 2] = 0;
    return text;
}

// Null or empty text leaves the stream as it was. A pair such as "4F" becomes 4 * 16 + 15 = 79; an
// odd last digit has no partner and is ignored.
void CStream::FromHexText(const char* text) {
    if (!text) return;
    size_t length = strlen(text);
    if (length == 0) return;
    uint64_t count = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        if (IsHexDigit(text[i]) && IsHexDigit(text[i + 1])) count++;

    Release();
    m_buffer = count > 0 ? static_cast<uint8_t*>(MemAlloc(count)) : nullptr;
    m_capacity = count;
    m_position = 0;
    m_notOwned = false;
    for (uint64_t i = 0; i < count; ++i)
        m_buffer[i] = uint8_t((StreamHexNibble(text[i * 2]) * 16 + StreamHexNibble(text[i * 2 + 1])) & 255);
}

// A count of 0 means the whole source, and share then has no effect. Otherwise at most count bytes
// are taken from the source's position, which moves past them.
void CStream::CopyFrom(CStream* source, uint64_t count, bool share) {
    if (!source) return;
    if (count == 0) {
        // The whole source, from its start.
        source->m_position = 0;
        uint64_t whole = source->m_capacity;
        if (whole > 0) Write(source->m_buffer, whole);
        source->m_position = whole;
        return;
    }
    if (count > source->Remaining()) count = source->Remaining();
    if (share) {
        Release();
        // The window points into the source's block, so the source must neither free nor regrow
        // that block while this stream uses it.
        m_buffer = source->m_buffer + source->m_position;
        m_capacity = count;
        // The position ends up behind the bytes, as after a write; a reader has to rewind first.
        m_position = count;
        m_notOwned = true;
    } else {
        Write(source->m_buffer + source->m_position, count);
    }
    source->m_position += count;
}

void CStream::LoadFile(const char* name, uint64_t skip) {
    Release();
    int size = 0;
    uint8_t* bytes = LoadSave_ReadSaveOrBundleFile(name, &size);
    if (!bytes) return;
    uint64_t length = uint64_t(size);
    // A skip beyond the file gives an empty stream: skipping 100 of 40 bytes leaves 0.
    if (skip > length) skip = length;
    m_capacity = length - skip;
    m_buffer = static_cast<uint8_t*>(MemAlloc(m_capacity + 1));
    memcpy(m_buffer, bytes + skip, m_capacity);
    m_notOwned = false;
    MemFree(bytes);
}

// Reads a u32 byte count, then the zlib data. The caller owns the returned stream.
CStream* CStream::Decompress() {
    uint64_t length = uint32_t(ReadInt32());
    CStream input;
    if (length != 0) {
        // The compressed bytes are read in place; a length past the end of
        // this stream is cut to what it holds.
        input.CopyFrom(this, length, true);
        length = input.m_capacity;
    } else {
        input.CopyFrom(this, 0, false);
    }
    g_DebugConsole.Output("ZDecompressStream %d\n", int(length));
    input.m_position = 0;

    z_stream z;
    // Clearing the struct also sets next_in, avail_in and opaque, which inflateInit reads, to null
    // and 0.
    memset(&z, 0, sizeof z);
    z.zalloc = ZAlloc;
    z.zfree = ZFree;
    if (inflateInit(&z) != Z_OK) return nullptr;

    CStream* output = new CStream(0);
    uint8_t in[kInflateBlock];
    uint8_t out[kInflateBlock];
    int status = Z_OK;
    bool ended = false;
    while (!ended && status == Z_OK) {
        memset(in, 0, sizeof in);
        uint64_t got = input.ReadBytes(in, kInflateBlock);
        if (got == 0) break;
        z.next_in = in;
        z.avail_in = uInt(got);
        do {
            z.next_out = out;
            z.avail_out = kInflateBlock;
            int result = inflate(&z, Z_NO_FLUSH);
            // No preset dictionary is ever supplied, so data that asks for one cannot be inflated.
            if (result == Z_NEED_DICT) result = Z_DATA_ERROR;
            // Z_BUF_ERROR is deliberately absent here: it only says that no progress was possible,
            // as when the previous call filled the output exactly and used up the input. Nothing
            // is produced then, and the inner loop ends.
            if (result == Z_MEM_ERROR || result == Z_DATA_ERROR || result == Z_STREAM_ERROR) {
                status = result;
                break;
            }
            uint32_t produced = kInflateBlock - z.avail_out;
            if (produced > 0 && output->Write(out, produced) != produced) {
                status = -1;
                break;
            }
            // Bytes after the end of the zlib data are ignored.
            if (result == Z_STREAM_END) {
                ended = true;
                break;
            }
        } while (z.avail_out == 0);
    }
    inflateEnd(&z);
    // Input that runs out before zlib reports its end is a failure, even though each call
    // succeeded.
    if (status == Z_OK && !ended) status = Z_DATA_ERROR;
    if (status != Z_OK) {
        delete output;
        return nullptr;
    }
    g_DebugConsole.Output("Done ZDecompressStream\n");
    // The readable size is exactly what was inflated, not the doubled block.
    output->m_capacity = output->m_position;
    output->m_position = 0;
    return output;
}

void CStream::Unscramble(uint32_t seed, int64_t start, int64_t length) {
    // A byte permutation shuffled by a linear congruential generator.
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
    uint32_t state = seed;
    // A Fisher-Yates shuffle: j lies in 0..i, so the table stays a permutation and no two byte
    // values map to the same one. The order of the generator steps and swaps decides the table, so
    // changing either makes existing data unreadable.
    for (int i = 255; i > 0; --i) {
        state = state * 1103515245u + 12345u;
        int j = int((state >> 16) % uint32_t(i + 1));
        uint8_t t = table[i];
        table[i] = table[j];
        table[j] = t;
    }
    // A negative start counts as 0, and the length is then measured from there.
    if (start < 0) start = 0;
    uint64_t end = length <= 0 ? m_capacity : uint64_t(start + length);
    if (end > m_capacity) end = m_capacity;
    for (uint64_t i = uint64_t(start); i < end; ++i) m_buffer[i] = table[m_buffer[i]];
}

// May be called repeatedly, since the buffer is null afterwards. The position and m_notOwned keep
// their values.
void CStream::Release() {
    if (m_buffer && !m_notOwned) MemFree(m_buffer);
    m_buffer = nullptr;
    m_capacity = 0;
}

void CStream_Delete(CStream* stream) { delete stream; }
