#pragma once
// IBuffer: a block of bytes with a size, a type that decides what happens
// at its end, an alignment, a read/write position and typed little-endian
// reads and writes of script values. Buffer_Standard is the ordinary
// buffer; Buffer_Fast serves unsigned bytes only, without alignment. A
// buffer file is the raw bytes of a range, with no header.

#include <cstddef>
#include <cstdint>

#include "Code/ScriptValue.h"

enum BufferType : int32_t {
    buffer_fixed = 0,    // never changes size; refuses writes past its end
    buffer_grow = 1,     // enlarges itself when a write needs room
    buffer_wrap = 2,     // continues at its start when it reaches its end
    buffer_fast = 3,     // a Buffer_Fast
    buffer_vbuffer = 4,  // vertex data: fixed size
};

enum BufferValueType : int32_t {
    buffer_u8 = 1,
    buffer_s8 = 2,
    buffer_u16 = 3,
    buffer_s16 = 4,
    buffer_u32 = 5,
    buffer_s32 = 6,
    buffer_f16 = 7,   // not supported
    buffer_f32 = 8,
    buffer_f64 = 9,
    buffer_bool = 10,
    buffer_string = 11,  // text and a zero byte
    buffer_u64 = 12,
    buffer_text = 13,    // text without a terminator
};

// Byte size of a value type; 2 for buffer_f16, 0 for the two text types
// and for codes outside the table.
int32_t Buffer_SizeOfType(int32_t type);

class IBuffer {
public:
    IBuffer();   // empty grow buffer, alignment 1
    IBuffer(int32_t size, int32_t type, int32_t alignment);
    // Over the caller's memory (not copied); freed with the buffer only
    // when `owns` is set.
    IBuffer(void* memory, int32_t size, int32_t type, int32_t alignment, bool owns);
    virtual ~IBuffer();
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    // 0 written, -1 unsupported type or no text, -2 no room.
    virtual int32_t Write(int32_t type, ScriptValue* value);
    // 0 read; -1 with Real -3 past the end, -1 with Real 0 for an
    // unsupported type.
    virtual int32_t Read(int32_t type, ScriptValue* result);
    virtual int32_t Seek(int32_t base, int32_t offset);
    virtual void Peek(int32_t offset, int32_t type, ScriptValue* result);
    virtual void Poke(int32_t offset, int32_t type, ScriptValue* value);
    virtual bool Save(const char* file, int32_t offset, int32_t size);
    virtual bool Load(const char* file, int32_t sourceOffset, int32_t sourceSize, int32_t destinationOffset);
    virtual void Base64Encode(ScriptValue* result, int32_t offset, int32_t size);
    virtual bool Base64Decode(const char* text, int32_t destinationOffset, int32_t size);
    virtual void MD5(ScriptValue* result, int32_t offset, int32_t size);
    virtual void SHA1(ScriptValue* result, int32_t offset, int32_t size);
    // A negative size is refused (nothing changes).
    virtual void Resize(int32_t newSize);
    virtual void CopyTo(int32_t sourceOffset, int32_t size, IBuffer* destination, int32_t destinationOffset);
    virtual void Fill(int32_t offset, int32_t size, int32_t type, ScriptValue* value, int32_t itemLength, bool zeroGaps);
    virtual void GetSurface(int32_t surface, int32_t offset, int32_t rowGap);
    virtual void SetSurface(int32_t surface, int32_t offset);

    // Raw bytes at the position, without alignment.
    int32_t WriteBytes(const void* memory, int32_t itemSize, int32_t itemCount);
    int32_t ReadBytes(void* memory, int32_t itemSize, int32_t itemCount);
    // A missing text is written as the one-byte text 0x04.
    int32_t WriteString(const char* text);
    // A new copy (MemFree it), or null when no string could be read.
    char* ReadString();
    // A new memory-manager block with a copy of the range (null when empty).
    uint8_t* CopyOut(int32_t* outLength, int32_t offset, int32_t size, bool wrap);
    void CopyIn(const void* memory, int32_t length, int32_t sourceOffset, int32_t sourceSize, int32_t destinationOffset);

    uint8_t* GetData() const { return m_data; }
    int32_t GetSize() const { return m_size; }
    int32_t GetType() const { return m_type; }
    int32_t GetAlignment() const { return m_alignment; }
    int32_t GetPosition() const { return m_position; }
    int32_t GetUsedSize() const { return m_usedSize; }
    void SetUsedSize(int32_t used) { m_usedSize = used; }
    void RaiseUsedSize(int64_t end);

    int32_t m_inUseCount = 0;   // buffer_delete refuses while above 0

protected:
    void AlignPosition();
    void Allocate(int32_t size, int32_t alignment);
    // Folds an offset into 0..size-1 for wrapping access.
    int32_t Fold(int64_t offset) const;
    // Copies bytes out of / into the buffer starting at a folded offset,
    // continuing at offset 0 at the end.
    void ReadWrapped(int32_t offset, void* out, int32_t length) const;
    void WriteWrapped(int32_t offset, const void* in, int32_t length);

    uint8_t* m_raw = nullptr;
    int32_t m_allocSize = 0;
    uint8_t* m_data = nullptr;
    int32_t m_size = 0;
    int32_t m_alignment = 1;
    int32_t m_type = buffer_grow;
    int32_t m_position = 0;
    int32_t m_usedSize = 0;
    int32_t m_phase = 0;   // wrap buffers: bytes added by laps, mod alignment
    ScriptValue m_scratch;
    bool m_ownsMemory = true;
    bool m_madeBlock = false;   // the block came from Allocate: Resize may grow it in place
};

class Buffer_Standard : public IBuffer {
public:
    using IBuffer::IBuffer;
    ~Buffer_Standard() override;
};

// Unsigned bytes only: other types answer -4, no alignment.
class Buffer_Fast : public IBuffer {
public:
    using IBuffer::IBuffer;
    ~Buffer_Fast() override;
    int32_t Write(int32_t type, ScriptValue* value) override;
    int32_t Read(int32_t type, ScriptValue* result) override;
    void Peek(int32_t offset, int32_t type, ScriptValue* result) override;
    void Poke(int32_t offset, int32_t type, ScriptValue* value) override;
};

// Typed writes of plain numbers (type a BufferValueType), through a value
// of the 64-bit integer or the real kind.
int32_t IBuffer_WriteInt(IBuffer* buffer, int32_t type, int64_t value);
int32_t IBuffer_WriteReal(IBuffer* buffer, int32_t type, double value);
// Writes a u64 made of two 32-bit words.
int32_t IBuffer_WriteInt64(IBuffer* buffer, uint32_t low, uint32_t high);

// The copy engine of copies and loads. Returns the destination offset after
// the copy, -1 when nothing could be copied.
int32_t Buffer_CopyFromMemory(IBuffer* buffer, const void* memory, int32_t length, int32_t sourceOffset,
                              int32_t count, int32_t destinationOffset, bool grow, bool destinationWraps,
                              bool sourceWraps);
// The same between two plain blocks (the renderer's vertex buffers).
int32_t Buffer_CopyToVertexData(void* destination, int32_t destinationSize, const void* source,
                                int32_t sourceSize, int32_t sourceOffset, int32_t count,
                                int32_t destinationOffset, bool destinationWraps, bool sourceWraps);

// What the surface transfers need of the renderer; set by the renderer.
// Unset entries make the transfers do nothing.
struct BufferSurfaceServices {
    bool (*getSize)(int32_t surface, int32_t* width, int32_t* height) = nullptr;
    // A new memory-manager block of width * height 32-bit pixels.
    uint32_t* (*readPixels)(int32_t surface) = nullptr;
    void (*writePixels)(int32_t surface, const uint32_t* pixels) = nullptr;
};
extern BufferSurfaceServices g_BufferSurfaceServices;
