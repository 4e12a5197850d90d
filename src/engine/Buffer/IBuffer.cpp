/*
 * Implements the script byte buffers: typed reads and writes at a moving position, peeks and pokes
 * at an offset, and block copies, digests, Base64, files and surfaces. Typed values pass through
 * ValueBytes and BytesToValue, which fix the little-endian layout, while block copies meet in
 * CopyPieces. The buffer's type decides what happens at the end: a grow buffer calls Resize, a
 * wrap buffer carries on from offset 0, and others refuse or shorten the access. Position, phase,
 * size and used size are shared state, so code that stores bytes also raises the used size, and
 * Resize may move the data pointer.
 */
#include "Buffer/IBuffer.h"

#include <cstring>

#include "Base/LoadSave.h"
#include "Code/BuiltinArgs.h"
#include "Platform/Base64.h"
#include "Platform/MemoryManager.h"
#include "Support/MD5.h"
#include "Support/SHA1.h"

// GetSurface and SetSurface test the entries they need for null first, so with none installed both
// do nothing.
BufferSurfaceServices g_BufferSurfaceServices;

namespace {

// Numbers from values exactly as the built-ins' argument getters read
// them (which also report a value of the wrong kind).
int32_t ValueInt32(ScriptValue* v) { return Arg_GetInt32(v, 0); }
uint32_t ValueUInt32(ScriptValue* v) { return Arg_GetUInt32(v, 0); }
int64_t ValueInt64(ScriptValue* v) { return Arg_GetInt64(v, 0); }
double ValueReal(ScriptValue* v) { return Arg_GetReal(v, 0); }
float ValueFloat(ScriptValue* v) { return Arg_GetFloat(v, 0); }
bool ValueBool(ScriptValue* v) { return Arg_GetBool(v, 0); }

// Shifting instead of copying memory gives the same layout whatever the host's byte order. Bits
// above the requested width are dropped, so 300 written as one byte is stored as 44.
void PutLE(uint8_t* out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = uint8_t(value >> (8 * i));
}

// Inverse of PutLE. Each byte is widened to 64 bits before the shift, since shifting a plain int
// by 32 or more would be undefined.
uint64_t GetLE(const uint8_t* in, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint64_t(in[i]) << (8 * i);
    return value;
}

// The bytes a value of a type is written as. Texts point into the value;
// numbers go to `scratch`. False for types that cannot be written.
bool ValueBytes(int32_t type, ScriptValue* value, uint8_t scratch[8], const uint8_t** bytes, int32_t* length) {
    *bytes = scratch;
    switch (type) {
    case buffer_u8:
    // Both byte types store the low 8 bits, so -1 and 255 produce the same byte 0xFF; the
    // difference appears only when it is read back.
    case buffer_s8: PutLE(scratch, uint32_t(ValueInt32(value)), 1); *length = 1; return true;
    case buffer_u16: PutLE(scratch, ValueUInt32(value), 2); *length = 2; return true;
    case buffer_s16: PutLE(scratch, uint32_t(ValueInt32(value)), 2); *length = 2; return true;
    case buffer_u32: PutLE(scratch, ValueUInt32(value), 4); *length = 4; return true;
    case buffer_s32: PutLE(scratch, uint32_t(ValueInt32(value)), 4); *length = 4; return true;
    case buffer_f32: {
        float f = ValueFloat(value);
        uint32_t bits;
        // memcpy takes over the bit pattern without breaking the aliasing rules, so the float can
        // go through PutLE like an integer.
        memcpy(&bits, &f, 4);
        PutLE(scratch, bits, 4);
        *length = 4;
        return true;
    }
    case buffer_f64: {
        double d = ValueReal(value);
        uint64_t bits;
        memcpy(&bits, &d, 8);
        PutLE(scratch, bits, 8);
        *length = 8;
        return true;
    }
    // True is normalised to 1 here, but reading a bool returns the raw byte, so a byte 5 stored as
    // buffer_u8 reads back as 5.
    case buffer_bool: scratch[0] = ValueBool(value) ? 1 : 0; *length = 1; return true;
    case buffer_u64: PutLE(scratch, uint64_t(ValueInt64(value)), 8); *length = 8; return true;
    case buffer_string:
    case buffer_text: {
        const char* text = ScriptValue_GetText(value);
        if (!text) return false;
        *bytes = reinterpret_cast<const uint8_t*>(text);
        // buffer_string includes the terminator in its length and buffer_text does not: "ab" takes
        // 3 bytes as the first and 2 as the second.
        size_t n = strlen(text) + (type == buffer_string ? 1 : 0);
        if (n > size_t(INT32_MAX)) return false;
        *length = int32_t(n);
        return true;
    }
    // buffer_f16 also ends up here: it has a size in Buffer_SizeOfType but no conversion, so
    // writes of it fail.
    default: return false;
    }
}

// A read value of a fixed-size type from its little-endian bytes.
void BytesToValue(int32_t type, const uint8_t* in, ScriptValue* result) {
    switch (type) {
    case buffer_u8: ScriptValue_SetInt32(result, in[0]); break;
    // The cast to a signed 8-bit type restores the sign: 0xFF becomes -1, where buffer_u8 gives
    // 255.
    case buffer_s8: ScriptValue_SetInt32(result, int8_t(in[0])); break;
    case buffer_u16: ScriptValue_SetInt32(result, int32_t(GetLE(in, 2))); break;
    case buffer_s16: ScriptValue_SetInt32(result, int16_t(GetLE(in, 2))); break;
    // Returned as a 64-bit value because the upper half of the range does not fit an int32: FF FF
    // FF FF reads as 4294967295, not -1.
    case buffer_u32: ScriptValue_SetInt64(result, int64_t(GetLE(in, 4))); break;
    case buffer_s32: ScriptValue_SetInt32(result, int32_t(uint32_t(GetLE(in, 4)))); break;
    case buffer_f32: {
        uint32_t bits = uint32_t(GetLE(in, 4));
        float f;
        memcpy(&f, &bits, 4);
        ScriptValue_SetReal(result, f);
        break;
    }
    case buffer_f64: {
        uint64_t bits = GetLE(in, 8);
        double d;
        memcpy(&d, &bits, 8);
        ScriptValue_SetReal(result, d);
        break;
    }
    case buffer_bool: ScriptValue_SetInt32(result, in[0]); break;
    // The bits are handed over as signed, so a stored value of 2^63 or more reads as a negative
    // number, though writing it again gives the same bytes.
    case buffer_u64: ScriptValue_SetInt64(result, int64_t(GetLE(in, 8))); break;
    default: ScriptValue_SetReal(result, 0); break;
    }
}

// Maps an offset into 0 to size - 1. The C++ remainder keeps the sign of the offset, hence the
// correction: with size 10, 25 gives 5 and -3 gives 7. A size of 0 or less gives 0 instead of
// dividing by zero.
int32_t FoldInto(int64_t offset, int32_t size) {
    if (size <= 0) return 0;
    int64_t folded = offset % size;
    return int32_t(folded < 0 ? folded + size : folded);
}

// Rounds up to a power of two between 1 and 512, looking only at the low 9 bits: 0 gives 1, 3
// gives 4, 300 gives 512, and 512 itself masks to 0 and gives 1. The result is never 0, which the
// divisions by the alignment rely on.
int32_t AlignmentFor(int32_t requested) {
    int32_t wanted = requested & 511;
    int32_t alignment = 1;
    while (alignment < wanted) alignment <<= 1;
    return alignment;
}

// The shared copy loop between two blocks, after the offsets and the count
// have been settled. Returns the destination offset after the last byte.
int32_t CopyPieces(uint8_t* dst, int32_t dstSize, int32_t dstOffset, const uint8_t* src, int32_t srcLength,
                   int32_t srcOffset, int64_t count) {
    // Each pass copies the longest run that reaches neither block's end. With a destination of 10
    // bytes, offset 8 and 5 bytes to copy from a longer source, the pieces are 2 bytes at 8 and 3
    // bytes at 0, and the result is 3.
    while (count > 0) {
        int64_t piece = count;
        if (piece > dstSize - dstOffset) piece = dstSize - dstOffset;
        if (piece > srcLength - srcOffset) piece = srcLength - srcOffset;
        // Without this stop, an empty block or an offset at the end would loop without progress.
        if (piece <= 0) break;
        // memmove, because source and destination can be ranges of the same buffer.
        memmove(dst + dstOffset, src + srcOffset, size_t(piece));
        dstOffset += int32_t(piece);
        srcOffset += int32_t(piece);
        count -= piece;
        // The offset returns to 0 only while bytes remain. A copy that ends exactly at the end
        // returns dstSize, which lets callers tell a full block from one that was not touched.
        if (dstOffset >= dstSize) dstOffset = count > 0 ? 0 : dstOffset;
        if (srcOffset >= srcLength) srcOffset = 0;
    }
    return dstOffset;
}

} // namespace

// 0 means no fixed size, which covers the text types as well as unknown ones; Read and Peek use it
// to turn types away.
int32_t Buffer_SizeOfType(int32_t type) {
    switch (type) {
    case buffer_u8:
    case buffer_s8:
    case buffer_bool: return 1;
    case buffer_u16:
    case buffer_s16:
    case buffer_f16: return 2;
    case buffer_u32:
    case buffer_s32:
    case buffer_f32: return 4;
    case buffer_f64:
    case buffer_u64: return 8;
    default: return 0;
    }
}

// ---- Construction ----------------------------------------------------------------

IBuffer::IBuffer() { ScriptValue_InitUndefined(&m_scratch); }

IBuffer::IBuffer(int32_t size, int32_t type, int32_t alignment) : m_type(type) {
    ScriptValue_InitUndefined(&m_scratch);
    Allocate(size < 0 ? 0 : size, AlignmentFor(alignment));
    // A new buffer counts as used throughout, so a text read may scan the whole block and not just
    // the part written so far.
    m_usedSize = m_size;
}

// Adopts the memory as it is: the contents start at its first byte and are not moved to fit the
// alignment, which then affects positions only. m_madeBlock is not set here, so the first Resize
// copies into a block of its own instead of reallocating this one.
IBuffer::IBuffer(void* memory, int32_t size, int32_t type, int32_t alignment, bool owns)
    : m_raw(static_cast<uint8_t*>(memory)), m_allocSize(size), m_data(static_cast<uint8_t*>(memory)),
      m_size(size < 0 ? 0 : size), m_alignment(AlignmentFor(alignment)), m_type(type), m_usedSize(m_size),
      m_ownsMemory(owns) {
    ScriptValue_InitUndefined(&m_scratch);
}

IBuffer::~IBuffer() {
    ScriptValue_Free(&m_scratch);
    // The block is freed through m_raw, since m_data may point some bytes into it.
    if (m_ownsMemory && m_raw) MemFree(m_raw);
}

Buffer_Standard::~Buffer_Standard() = default;
Buffer_Fast::~Buffer_Fast() = default;

namespace {
// Where the aligned contents start in a block.
size_t AlignedOffset(const uint8_t* raw, int32_t alignment) {
    // With alignment 16, an address ending in 8 gives 8. The outer remainder turns a full 16 into
    // 0 for an address that is already aligned, so the result stays below the alignment.
    uintptr_t address = reinterpret_cast<uintptr_t>(raw);
    return (size_t(alignment) - address % size_t(alignment)) % size_t(alignment);
}
}  // namespace

// Sets up a fresh block without releasing the old one, so a caller that has one must save its
// pointers first, as Resize does. The extra alignment bytes leave room for the shift of m_data.
void IBuffer::Allocate(int32_t size, int32_t alignment) {
    m_alignment = alignment;
    m_allocSize = size + alignment;
    m_raw = static_cast<uint8_t*>(MemAlloc(size_t(size) + size_t(alignment)));
    m_data = m_raw + AlignedOffset(m_raw, alignment);
    m_size = size;
    m_ownsMemory = true;
    m_madeBlock = true;
}

// Raises the mark but does not lower it, and caps it at the size, so callers may pass an end
// beyond the buffer. Lowering is left to Resize.
void IBuffer::RaiseUsedSize(int64_t end) {
    if (end > m_size) end = m_size;
    if (end > m_usedSize) m_usedSize = int32_t(end);
}

int32_t IBuffer::Fold(int64_t offset) const { return FoldInto(offset, m_size); }

// Needs a size above 0 and an offset that is not negative, which callers get by folding first. A
// length beyond the size reads the contents again from the start.
void IBuffer::ReadWrapped(int32_t offset, void* out, int32_t length) const {
    uint8_t* o = static_cast<uint8_t*>(out);
    for (int32_t i = 0; i < length; ++i) o[i] = m_data[(int64_t(offset) + i) % m_size];
}

// Same preconditions as ReadWrapped. When the length exceeds the size, later bytes overwrite
// earlier ones, so the last lap remains.
void IBuffer::WriteWrapped(int32_t offset, const void* in, int32_t length) {
    const uint8_t* b = static_cast<const uint8_t*>(in);
    for (int32_t i = 0; i < length; ++i) m_data[(int64_t(offset) + i) % m_size] = b[i];
}

// Rounds the position up to the alignment. m_phase is where the current lap of a wrap buffer
// began, modulo the alignment, so alignment counts along the whole stream and not from offset 0.
// With size 10 and alignment 4, the second lap has phase 2: position 1 is stream offset 11, which
// rounds to 12, giving position 2.
void IBuffer::AlignPosition() {
    int64_t aligned = (int64_t(m_phase) + m_position + m_alignment - 1) / m_alignment * m_alignment - m_phase;
    m_position = int32_t(aligned);
    if (m_type == buffer_wrap && m_size > 0) {
        // Each lap taken off the position is added to the phase, so their sum stays aligned.
        while (m_position >= m_size) {
            m_position -= m_size;
            m_phase = (m_phase + m_size) % m_alignment;
        }
    }
}

// ---- Typed access -----------------------------------------------------------------

int32_t IBuffer::Write(int32_t type, ScriptValue* value) {
    // Aligning comes first, since padding may itself push the position to the end. The position
    // stays aligned even if the write then fails.
    AlignPosition();
    // A grow buffer may start beyond its end after a Seek; Resize then fills the skipped bytes
    // with zeros.
    if (m_position >= m_size && m_type != buffer_grow) return -2;

    uint8_t scratch[8];
    const uint8_t* bytes;
    int32_t length;
    if (!ValueBytes(type, value, scratch, &bytes, &length)) return -1;

    // Summed in 64 bits because Seek allows positions up to INT32_MAX.
    int64_t end = int64_t(m_position) + length;
    if (end > m_size) {
        if (m_type == buffer_grow) {
            // Doubling from nothing never grows, so an empty buffer starts at 1.
            int64_t grown = m_size > 0 ? m_size : 1;
            while (grown < end) grown *= 2;
            // Resize ignores a size over this limit without reporting it, so it has to be caught
            // here; otherwise the memcpy below would run past the block.
            if (grown > INT32_MAX - 512) return -2;
            Resize(int32_t(grown));
        } else if (m_type == buffer_wrap) {
            // Goes byte by byte because a text can be longer than the whole buffer, and each pass
            // over the end must advance the phase for later alignment.
            for (int32_t i = 0; i < length; ++i) {
                if (m_position >= m_size) {
                    m_position = 0;
                    m_phase = (m_phase + m_size) % m_alignment;
                }
                m_data[m_position++] = bytes[i];
            }
            // The write has crossed the end, so every byte up to the size counts as used.
            RaiseUsedSize(m_size);
            return 0;
        } else {
            // A value that does not fit is refused whole; no part of it is stored.
            return -2;
        }
    }
    memcpy(m_data + m_position, bytes, size_t(length));
    m_position += length;
    RaiseUsedSize(m_position);
    return 0;
}

// The result is set to 0 first so that it holds a number on failure. Running out of data puts -3
// in the result and returns -1, while an unreadable type returns -1 and leaves the 0.
int32_t IBuffer::Read(int32_t type, ScriptValue* result) {
    ScriptValue_SetReal(result, 0);
    AlignPosition();
    if (m_position >= m_size) {
        ScriptValue_SetReal(result, -3);
        return -1;
    }
    // Both text types read alike: up to a zero byte or the used size, without wrapping. A position
    // beyond the used size gives an empty text.
    if (type == buffer_string || type == buffer_text) {
        int32_t end = m_position;
        while (end < m_usedSize && m_data[end] != 0) end++;
        int32_t length = end > m_position ? end - m_position : 0;
        SharedString* text = SharedString_NewLength(reinterpret_cast<const char*>(m_data + m_position), length);
        ScriptValue_SetStringHolder(result, text);
        // Steps over the terminator too: "hi" and its zero byte at offset 0 give a length of 2 and
        // a new position of 3. The step is taken even when the scan stopped at the used size.
        m_position += length + 1;
        return 0;
    }
    int32_t size = Buffer_SizeOfType(type);
    if (size == 0) return -1;
    // Checked before any byte is taken, so a value cut off by the end leaves the position at its
    // aligned start. A wrap buffer goes on from offset 0 instead.
    if (int64_t(m_position) + size > m_size && m_type != buffer_wrap) {
        ScriptValue_SetReal(result, -3);
        return -1;
    }
    uint8_t bytes[8];
    for (int32_t i = 0; i < size; ++i) {
        if (m_position >= m_size) {
            m_position = 0;
            m_phase = (m_phase + m_size) % m_alignment;
        }
        bytes[i] = m_data[m_position++];
    }
    // The two bytes have been consumed by now, so the position moves although the result stays 0.
    if (type == buffer_f16) return -1;
    BytesToValue(type, bytes, result);
    return 0;
}

// Base 0 counts from the start, 1 from the current position and 2 backwards from the end; another
// base leaves the position alone. Absolute seeks reset the phase, which starts alignment afresh
// from offset 0.
int32_t IBuffer::Seek(int32_t base, int32_t offset) {
    switch (base) {
    case 0:
        // There is no upper limit, so the position may lie past the end. A later Write then grows
        // a grow buffer up to it and fails with -2 on a fixed one.
        m_position = offset > 0 ? offset : 0;
        m_phase = 0;
        break;
    case 1: {
        int64_t position = int64_t(m_position) + offset;
        if (m_type == buffer_wrap && m_size > 0) {
            // With size 10 and position 2, an offset of -5 gives -3 and then 7 in the previous
            // lap. The phase steps back by one size, and the added m_alignment keeps it from going
            // negative.
            while (position < 0) {
                position += m_size;
                m_phase = ((m_phase - m_size % m_alignment) % m_alignment + m_alignment) % m_alignment;
            }
            while (position >= m_size) {
                position -= m_size;
                m_phase = (m_phase + m_size) % m_alignment;
            }
        } else if (position < 0) {
            position = 0;
        }
        m_position = position > INT32_MAX ? INT32_MAX : int32_t(position);
        break;
    }
    case 2: {
        int32_t back = offset < 0 ? 0 : (offset > m_size ? m_size : offset);
        m_position = m_size - back;
        m_phase = 0;
        break;
    }
    default: break;
    }
    return m_position;
}

// Neither uses nor moves the position, and applies no alignment. Failure gives 0, the same as a
// stored zero.
void IBuffer::Peek(int32_t offset, int32_t type, ScriptValue* result) {
    ScriptValue_SetReal(result, 0);
    int32_t size = Buffer_SizeOfType(type);
    if (offset < 0 || size == 0 || type == buffer_f16 || m_size == 0) return;
    uint8_t bytes[8];
    if (m_type == buffer_wrap) {
        ReadWrapped(Fold(offset), bytes, size);
    } else {
        if (int64_t(offset) + size > m_size) return;
        memcpy(bytes, m_data + offset, size_t(size));
    }
    BytesToValue(type, bytes, result);
}

// Does not grow even a grow buffer: a value that does not fit whole is dropped. Texts can be
// poked, although Peek returns 0 for them.
void IBuffer::Poke(int32_t offset, int32_t type, ScriptValue* value) {
    if (offset < 0 || m_size == 0) return;
    uint8_t scratch[8];
    const uint8_t* bytes;
    int32_t length;
    if (!ValueBytes(type, value, scratch, &bytes, &length)) return;
    if (m_type == buffer_wrap) {
        int32_t at = Fold(offset);
        WriteWrapped(at, bytes, length);
        RaiseUsedSize(int64_t(at) + length);
    } else {
        if (int64_t(offset) + length > m_size) return;
        memcpy(m_data + offset, bytes, size_t(length));
        RaiseUsedSize(int64_t(offset) + length);
    }
}

// ---- Raw access -------------------------------------------------------------------

int32_t IBuffer::WriteBytes(const void* memory, int32_t itemSize, int32_t itemCount) {
    int64_t length = int64_t(itemSize) * itemCount;
    if (!memory || length <= 0 || length > INT32_MAX) return 0;
    int64_t end = int64_t(m_position) + length;
    if (m_type == buffer_grow && end > m_size) {
        if (end > INT32_MAX - 512) return 0;
        // Grows to the exact end, where Write doubles.
        Resize(int32_t(end));
    }
    if (m_type == buffer_wrap && m_size > 0) {
        int32_t at = Fold(m_position);
        WriteWrapped(at, memory, int32_t(length));
        m_position = Fold(int64_t(at) + length);
        // Uses the unfolded end: writing 5 bytes at 8 in a buffer of 10 gives 13, which
        // RaiseUsedSize caps at 10. The folded position 3 would understate it.
        RaiseUsedSize(length >= m_size ? m_size : int64_t(at) + length);
        return int32_t(length);
    }
    int64_t room = m_position < m_size ? m_size - m_position : 0;
    if (length > room) length = room;
    if (length > 0) memcpy(m_data + m_position, memory, size_t(length));
    m_position += int32_t(length);
    RaiseUsedSize(m_position);
    return int32_t(length);
}

// Counterpart of WriteBytes, also without alignment. A wrap buffer delivers the full length,
// repeating its contents if need be, while others return what is left.
int32_t IBuffer::ReadBytes(void* memory, int32_t itemSize, int32_t itemCount) {
    int64_t length = int64_t(itemSize) * itemCount;
    if (!memory || length <= 0 || length > INT32_MAX || m_size == 0) return 0;
    if (m_type == buffer_wrap) {
        int32_t at = Fold(m_position);
        ReadWrapped(at, memory, int32_t(length));
        m_position = Fold(int64_t(at) + length);
        return int32_t(length);
    }
    int64_t left = m_position < m_size ? m_size - m_position : 0;
    if (length > left) length = left;
    if (length > 0) memcpy(memory, m_data + m_position, size_t(length));
    m_position += int32_t(length);
    return int32_t(length);
}

// A null text is replaced by a one-character text, so the stream still gets a string at this
// place. The scratch value is cleared afterwards so that it does not hold on to the text.
int32_t IBuffer::WriteString(const char* text) {
    ScriptValue_SetString(&m_scratch, text ? text : "\x04");
    int32_t result = Write(buffer_string, &m_scratch);
    ScriptValue_SetUndefined(&m_scratch);
    return result;
}

// The copy is a MemAlloc block that the caller has to free. A read that yields no text, such as
// one at the end of the buffer, gives null.
char* IBuffer::ReadString() {
    Read(buffer_string, &m_scratch);
    char* copy = nullptr;
    if (const char* text = ScriptValue_GetText(&m_scratch)) {
        size_t n = strlen(text);
        copy = static_cast<char*>(MemAlloc(n + 1));
        memcpy(copy, text, n);
    }
    ScriptValue_SetUndefined(&m_scratch);
    return copy;
}

// Returns a block the caller must free, or null with length 0 for an empty range. A negative size
// means the whole buffer size. In a buffer of 10, offset 8 and size 5 give 2 bytes without wrap,
// and the bytes at 8, 9, 0, 1 and 2 with it.
uint8_t* IBuffer::CopyOut(int32_t* outLength, int32_t offset, int32_t size, bool wrap) {
    *outLength = 0;
    if (m_size <= 0) return nullptr;
    int32_t length;
    if (wrap) {
        offset = Fold(offset);
        length = size < 0 ? m_size : size;
    } else {
        if (offset < 0) offset = 0;
        // An offset past the end is pulled back to the last byte, so such a range yields one byte
        // and not none.
        if (offset > m_size - 1) offset = m_size - 1;
        length = size < 0 ? m_size : size;
        if (length > m_size - offset) length = m_size - offset;
    }
    if (length <= 0) return nullptr;
    uint8_t* block = static_cast<uint8_t*>(MemAlloc(size_t(length)));
    if (wrap) ReadWrapped(offset, block, length);
    else memcpy(block, m_data + offset, size_t(length));
    *outLength = length;
    return block;
}

// Growth is also allowed for an empty buffer of any type, because the copy would otherwise reject
// a destination of size 0. Loading into an empty buffer therefore gives it its size.
void IBuffer::CopyIn(const void* memory, int32_t length, int32_t sourceOffset, int32_t sourceSize,
                     int32_t destinationOffset) {
    Buffer_CopyFromMemory(this, memory, length, sourceOffset, sourceSize, destinationOffset,
                          m_type == buffer_grow || m_size == 0, m_type == buffer_wrap, false);
}

// ---- Whole-buffer operations --------------------------------------------------------

bool IBuffer::Save(const char* file, int32_t offset, int32_t size) {
    int32_t length = 0;
    uint8_t* block = CopyOut(&length, offset, size, false);
    // An empty range has no block, so the writer gets a non-null pointer together with length 0.
    bool ok = LoadSave_WriteSaveFile(file, block ? block : reinterpret_cast<const uint8_t*>(""), length);
    MemFree(block);
    return ok;
}

bool IBuffer::Load(const char* file, int32_t sourceOffset, int32_t sourceSize, int32_t destinationOffset) {
    // Names that begin like a web address are refused before any file lookup; the comparison is
    // case-sensitive.
    if (!file || strncmp(file, "http://", 7) == 0 || strncmp(file, "https://", 8) == 0) return false;
    int size = 0;
    uint8_t* bytes = LoadSave_ReadSaveOrBundleFile(file, &size);
    if (!bytes) return false;
    CopyIn(bytes, size, sourceOffset, sourceSize, destinationOffset);
    MemFree(bytes);
    return true;
}

void IBuffer::Base64Encode(ScriptValue* result, int32_t offset, int32_t size) {
    int32_t length = 0;
    uint8_t* block = CopyOut(&length, offset, size, false);
    char* text = static_cast<char*>(MemAlloc(Base64_EncodedSize(size_t(length))));
    Base64_Encode(block, size_t(length), text);
    ScriptValue_SetString(result, text);
    MemFree(text);
    MemFree(block);
}

bool IBuffer::Base64Decode(const char* text, int32_t destinationOffset, int32_t size) {
    if (!text) return false;
    size_t textLength = strlen(text);
    // Keeps three times the text length within an int32, so the capacity computed below cannot
    // overflow.
    if (textLength > size_t(INT32_MAX / 3)) return false;
    int32_t capacity = int32_t(textLength * 3 / 4 + 4);
    uint8_t* block = static_cast<uint8_t*>(MemAlloc(size_t(capacity)));
    Base64_Decode(text, size_t(capacity), block, false);
    CopyIn(block, capacity, 0, size, destinationOffset);
    MemFree(block);
    return true;
}

namespace {

// Feeds the digest the range as the digest built-ins take it: a wrap
// buffer digests on past its end from offset 0, others clamp the range.
template <typename Feed>
bool DigestRange(const IBuffer* buffer, int32_t offset, int32_t size, Feed feed) {
    int32_t total = buffer->GetSize();
    if (total <= 0) return false;
    bool wrap = buffer->GetType() == buffer_wrap;
    int64_t length = size < 0 ? total : size;
    if (wrap) {
        offset = FoldInto(offset, total);
    } else {
        if (offset < 0) offset = 0;
        if (offset > total - 1) offset = total - 1;
        if (length > total - offset) length = total - offset;
    }
    // The first piece runs from the offset to the end and later ones start at 0. For a wrap buffer
    // of 10 bytes, offset 7 and size 15 feed pieces of 3, 10 and 2 bytes. Other types were clamped
    // above and take one pass.
    while (length > 0) {
        int64_t piece = length < total - offset ? length : total - offset;
        feed(buffer->GetData() + offset, size_t(piece));
        length -= piece;
        offset = 0;
    }
    return true;
}

} // namespace

void IBuffer::MD5(ScriptValue* result, int32_t offset, int32_t size) {
    MD5Context ctx;
    MD5_Init(&ctx);
    // An empty buffer returns here with the result untouched, so the caller must have given it a
    // value beforehand.
    if (!DigestRange(this, offset, size, [&](const uint8_t* p, size_t n) { MD5_Update(&ctx, p, n); })) return;
    MD5_Final(&ctx);
    char text[33];
    MD5_ToText(&ctx, text);
    ScriptValue_SetString(result, text);
}

void IBuffer::SHA1(ScriptValue* result, int32_t offset, int32_t size) {
    SHA1Context ctx;
    SHA1_Reset(&ctx);
    // The return value is not looked at, so an empty buffer yields the digest of no input, unlike
    // MD5, which sets nothing.
    DigestRange(this, offset, size, [&](const uint8_t* p, size_t n) { SHA1_Input(&ctx, p, n); });
    SHA1_Result(&ctx);
    char text[41];
    SHA1_ToText(&ctx, text);
    ScriptValue_SetString(result, text);
}

void IBuffer::Resize(int32_t newSize) {
    // Refuses without reporting, so callers that go on to write must test this limit themselves.
    // The 512 is the largest alignment, which keeps size plus alignment within an int32.
    if (newSize < 0 || newSize > INT32_MAX - 512) return;
    const int32_t kept = m_size < newSize ? m_size : newSize;
    if (m_madeBlock) {
        // The memory manager grows a block in place while it has room, so a
        // buffer grown a little at a time (a text file written line by line)
        // costs linear time in all. A moved block may align the contents
        // elsewhere; bytes past the old size read as zero, as in a new block.
        const size_t offset = size_t(m_data - m_raw);
        m_raw = static_cast<uint8_t*>(MemRealloc(m_raw, size_t(newSize) + size_t(m_alignment)));
        m_allocSize = newSize + m_alignment;
        m_data = m_raw + AlignedOffset(m_raw, m_alignment);
        if (m_data != m_raw + offset) memmove(m_data, m_raw + offset, size_t(kept));
        if (newSize > kept) memset(m_data + kept, 0, size_t(newSize - kept));
        m_size = newSize;
    } else {
        // Allocate overwrites these members, so they are saved first. Adopted memory is freed only
        // if this buffer owned it; the buffer has its own block from here on.
        uint8_t* oldRaw = m_raw;
        uint8_t* oldData = m_data;
        bool ownedOld = m_ownsMemory;
        Allocate(newSize, m_alignment);
        if (oldData) memcpy(m_data, oldData, size_t(kept));
        if (ownedOld && oldRaw) MemFree(oldRaw);
    }
    // A position cut off by shrinking goes back to the start, not to the new end.
    if (m_position >= newSize) {
        m_position = 0;
        m_phase = 0;
    }
    // Bytes skipped by a Seek count as used: with 4 used, position 6 and a new size of 8, the used
    // size becomes 6.
    int32_t used = m_position > m_usedSize ? m_position : m_usedSize;
    m_usedSize = used < newSize ? used : newSize;
}

// Each side wraps according to its own type. The destination may be this same buffer;
// Buffer_CopyFromMemory copies the source aside if growing would move it.
void IBuffer::CopyTo(int32_t sourceOffset, int32_t size, IBuffer* destination, int32_t destinationOffset) {
    if (!destination) return;
    Buffer_CopyFromMemory(destination, m_data, m_size, sourceOffset, size, destinationOffset,
                          destination->m_type == buffer_grow || destination->m_size == 0,
                          destination->m_type == buffer_wrap, m_type == buffer_wrap);
}

// Repeats one value over a range. With an item length, items start that far apart from the offset;
// without one, they start at multiples of the alignment counted from buffer offset 0. With
// alignment 4, a u16 filled over 11 bytes from offset 1 lands at 4 and 8, and the bytes between
// are zeroed or kept as zeroGaps says.
void IBuffer::Fill(int32_t offset, int32_t size, int32_t type, ScriptValue* value, int32_t itemLength, bool zeroGaps) {
    if (m_size == 0) return;
    uint8_t scratch[8];
    const uint8_t* bytes;
    int32_t valueLength;
    if (!ValueBytes(type, value, scratch, &bytes, &valueLength)) return;
    // A value longer than its item is cut so that it cannot run into the next one.
    if (itemLength > 0 && valueLength > itemLength) valueLength = itemLength;

    bool wrap = m_type == buffer_wrap;
    int64_t remaining = size < 0 ? m_size : size;
    if (wrap) {
        offset = Fold(offset);
    } else {
        if (offset < 0 || offset >= m_size) return;
        if (remaining > m_size - offset) remaining = m_size - offset;
    }

    int64_t step = itemLength > 0 ? itemLength : m_alignment;
    int64_t cursor = offset;   // not folded: alignment counts from the range's buffer offset
    int64_t start = offset;
    // An alignment gap is at most 511 bytes and fits in one piece; a gap set by the item length
    // can be longer, hence the loop that uses this block.
    static const uint8_t zeros[512] = {};
    while (remaining > 0) {
        bool atItem = itemLength > 0 ? (cursor - start) % step == 0 : cursor % step == 0;
        if (atItem) {
            // The last bytes that hold no whole value are left as they are.
            if (valueLength == 0 || valueLength > remaining) break;
            WriteWrapped(int32_t(cursor % m_size), bytes, valueLength);
            cursor += valueLength;
            remaining -= valueLength;
        }
        int64_t phase = itemLength > 0 ? (cursor - start) % step : cursor % step;
        int64_t gap = phase == 0 ? 0 : step - phase;
        if (gap > remaining) gap = remaining;
        for (int64_t done = 0; zeroGaps && done < gap;) {
            int64_t piece = gap - done < int64_t(sizeof zeros) ? gap - done : int64_t(sizeof zeros);
            WriteWrapped(int32_t((cursor + done) % m_size), zeros, int32_t(piece));
            done += piece;
        }
        cursor += gap;
        remaining -= gap;
        if (!atItem && gap == 0) break;
    }
    // The cursor is unfolded, so a value above the size means that the fill wrapped and reached
    // the last byte.
    RaiseUsedSize(cursor - offset >= m_size || cursor > m_size ? m_size : cursor);
}

void IBuffer::GetSurface(int32_t surface, int32_t offset, int32_t rowGap) {
    const BufferSurfaceServices& s = g_BufferSurfaceServices;
    int32_t width = 0, height = 0;
    if (!s.getSize || !s.readPixels || !s.getSize(surface, &width, &height)) return;
    int64_t rowBytes = int64_t(width) * 4;
    // The gap lies between rows and not after the last one. A surface 2 wide and 3 high with a gap
    // of 4 has rows of 8 bytes at 0, 12 and 24 and ends at 32. The arithmetic is in 64 bits so
    // that large surfaces do not overflow before the check.
    int64_t end = int64_t(offset) + rowBytes * height + int64_t(rowGap) * (height > 0 ? height - 1 : 0);
    if (offset < 0 || rowGap < 0 || int64_t(offset) + rowBytes * height > m_size || end > m_size) return;
    uint32_t* pixels = s.readPixels(surface);
    if (!pixels) return;
    // Gap bytes keep their old contents.
    for (int32_t r = 0; r < height; ++r)
        memcpy(m_data + offset + r * (rowBytes + rowGap), pixels + int64_t(r) * width, size_t(rowBytes));
    // The pixel block belongs to this method once readPixels returns it.
    MemFree(pixels);
    RaiseUsedSize(end);
}

// Expects tightly packed rows of 4 bytes a pixel, so data fetched with a row gap does not fit this
// layout. If the buffer is too short, nothing is drawn.
void IBuffer::SetSurface(int32_t surface, int32_t offset) {
    const BufferSurfaceServices& s = g_BufferSurfaceServices;
    int32_t width = 0, height = 0;
    if (!s.getSize || !s.writePixels || !s.getSize(surface, &width, &height)) return;
    if (offset < 0 || int64_t(offset) + int64_t(width) * height * 4 > m_size) return;
    // The copy gives writePixels properly aligned 32-bit pixels, which an arbitrary byte offset
    // does not guarantee. The added 4 bytes keep the request above zero for a surface without
    // pixels.
    uint32_t* pixels = static_cast<uint32_t*>(MemAlloc(size_t(width) * height * 4 + 4));
    memcpy(pixels, m_data + offset, size_t(width) * height * 4);
    s.writePixels(surface, pixels);
    MemFree(pixels);
}

// ---- Buffer_Fast --------------------------------------------------------------------

int32_t Buffer_Fast::Write(int32_t type, ScriptValue* value) {
    // This class handles single unsigned bytes only, with no alignment, growth or wrapping. Its
    // codes differ from the general Read: -4 for another type and -2 at the end, with the result
    // left at 0.
    if (type != buffer_u8) return -4;
    if (m_position >= m_size) return -2;
    m_data[m_position++] = uint8_t(ValueInt32(value));
    RaiseUsedSize(m_position);
    return 0;
}

int32_t Buffer_Fast::Read(int32_t type, ScriptValue* result) {
    ScriptValue_SetReal(result, 0);
    if (type != buffer_u8) return -4;
    if (m_position >= m_size) return -2;
    ScriptValue_SetReal(result, m_data[m_position++]);
    return 0;
}

// An offset out of range or another type gives 0, without an error code.
void Buffer_Fast::Peek(int32_t offset, int32_t type, ScriptValue* result) {
    ScriptValue_SetReal(result, 0);
    if (type == buffer_u8 && offset >= 0 && offset < m_size) ScriptValue_SetReal(result, m_data[offset]);
}

void Buffer_Fast::Poke(int32_t offset, int32_t type, ScriptValue* value) {
    if (type != buffer_u8 || offset < 0 || offset >= m_size) return;
    m_data[offset] = uint8_t(ValueInt32(value));
    RaiseUsedSize(int64_t(offset) + 1);
}

// ---- Copies -------------------------------------------------------------------------

int32_t Buffer_CopyFromMemory(IBuffer* buffer, const void* memory, int32_t length, int32_t sourceOffset,
                              int32_t count, int32_t destinationOffset, bool grow, bool destinationWraps,
                              bool sourceWraps) {
    if (!buffer || !memory || length <= 0) return -1;
    // A negative count means the whole source length, before the clamping below.
    int64_t n = count < 0 ? length : count;
    if (sourceWraps) {
        // A wrapping source is not clamped, so a count above its length repeats it: 5 bytes from a
        // 3-byte source at offset 1 are bytes 1, 2, 0, 1, 2.
        sourceOffset = FoldInto(sourceOffset, length);
    } else {
        if (sourceOffset < 0) sourceOffset = 0;
        if (sourceOffset > length - 1) sourceOffset = length - 1;
        if (n > length - sourceOffset) n = length - sourceOffset;
    }

    const uint8_t* source = static_cast<const uint8_t*>(memory);
    uint8_t* ownCopy = nullptr;
    if (grow) {
        if (destinationOffset < 0) destinationOffset = 0;
        int64_t end = int64_t(destinationOffset) + n;
        // Same limit as in Resize, which would otherwise ignore the request and leave the
        // destination too small.
        if (end > INT32_MAX - 512) return -1;
        if (end > buffer->GetSize()) {
            // Growing moves the buffer's bytes; a source inside it is copied first.
            const uint8_t* data = buffer->GetData();
            if (data && source >= data && source < data + buffer->GetSize()) {
                ownCopy = static_cast<uint8_t*>(MemAlloc(size_t(length)));
                memcpy(ownCopy, source, size_t(length));
                source = ownCopy;
            }
            buffer->Resize(int32_t(end));
        }
    } else {
        if (buffer->GetSize() == 0) return -1;
        if (destinationWraps) {
            destinationOffset = FoldInto(destinationOffset, buffer->GetSize());
        } else {
            if (destinationOffset < 0) destinationOffset = 0;
            if (destinationOffset >= buffer->GetSize()) return -1;
            if (n > buffer->GetSize() - destinationOffset) n = buffer->GetSize() - destinationOffset;
        }
    }
    int32_t start = destinationOffset;
    int32_t end = CopyPieces(buffer->GetData(), buffer->GetSize(), destinationOffset, source, length, sourceOffset, n);
    MemFree(ownCopy);
    // An end below the start means the copy wrapped; an end equal to it after a full lap is caught
    // by comparing n with the size. In both cases the last byte was written and the whole buffer
    // is used.
    buffer->RaiseUsedSize(n >= buffer->GetSize() || end < start ? buffer->GetSize() : end);
    // Must follow the used-size update, which needs the real end. A wrapping destination then
    // reports 0 as its next offset instead of the size.
    if (destinationWraps && end >= buffer->GetSize()) end = 0;
    return end;
}

// Applies the offset and wrap rules of Buffer_CopyFromMemory to plain memory. The destination
// cannot grow and no used size is kept, so the caller has to record how much was written.
int32_t Buffer_CopyToVertexData(void* destination, int32_t destinationSize, const void* source, int32_t sourceSize,
                                int32_t sourceOffset, int32_t count, int32_t destinationOffset,
                                bool destinationWraps, bool sourceWraps) {
    if (!destination || !source || sourceSize <= 0 || destinationSize <= 0) return -1;
    int64_t n = count < 0 ? sourceSize : count;
    if (sourceWraps) {
        sourceOffset = FoldInto(sourceOffset, sourceSize);
    } else {
        if (sourceOffset < 0) sourceOffset = 0;
        if (sourceOffset > sourceSize - 1) sourceOffset = sourceSize - 1;
        if (n > sourceSize - sourceOffset) n = sourceSize - sourceOffset;
    }
    if (destinationWraps) {
        destinationOffset = FoldInto(destinationOffset, destinationSize);
    } else {
        if (destinationOffset < 0) destinationOffset = 0;
        if (destinationOffset >= destinationSize) return -1;
        if (n > destinationSize - destinationOffset) n = destinationSize - destinationOffset;
    }
    int32_t end = CopyPieces(static_cast<uint8_t*>(destination), destinationSize, destinationOffset,
                             static_cast<const uint8_t*>(source), sourceSize, sourceOffset, n);
    if (destinationWraps && end >= destinationSize) end = 0;
    return end;
}

// Goes through Write, so alignment, growth and wrapping apply as for a script's write, and the
// return codes are the same.
int32_t IBuffer_WriteInt(IBuffer* buffer, int32_t type, int64_t value) {
    ScriptValue v;
    ScriptValue_InitInt64(&v, value);
    return buffer->Write(type, &v);
}

int32_t IBuffer_WriteReal(IBuffer* buffer, int32_t type, double value) {
    ScriptValue v;
    ScriptValue_InitReal(&v, value);
    return buffer->Write(type, &v);
}

int32_t IBuffer_WriteInt64(IBuffer* buffer, uint32_t low, uint32_t high) {
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 4294967298.
    return IBuffer_WriteInt(buffer, buffer_u64, int64_t((uint64_t(high) << 32) | low));
}
