#pragma once
// CStream: the engine's growable little-endian memory stream. Its capacity
// is also its readable size. The data structures write their text forms
// through it, sprite loading inflates zlib data with it.

#include <cstddef>
#include <cstdint>

class CStream {
public:
    explicit CStream(uint64_t initialCapacity = 0);
    ~CStream();
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    // Reads and writes the caller's block from position 0; ownership is
    // left as it was.
    void Attach(uint8_t* block, uint64_t size);

    // Writes at the position, growing the buffer, and advances. Nothing is
    // written (0) for n of 0 or 2^31 and more, or missing bytes.
    uint64_t Write(const void* bytes, uint64_t n);
    void WriteU32(uint32_t value);
    void WriteInt64(int64_t value);
    void WriteReal(double value);
    // u32 byte count (0 for no text), then the bytes without a terminator.
    void WriteString(const char* text);

    // Copies at most n bytes, fewer when fewer remain, and advances.
    uint64_t ReadBytes(void* destination, uint64_t n);
    uint64_t Read(void* destination, uint64_t n) { return ReadBytes(destination, n); }
    // A value that does not lie wholly inside the stream reads as 0 and
    // the position stays.
    int32_t ReadInt32();
    int64_t ReadInt64();
    double ReadReal();
    // A new zero-terminated text (MemFree it), or null for a length of 0.
    // A length beyond the bytes that remain is cut to them, so a corrupt
    // count never asks for more memory than the stream holds.
    char* ReadString();
    // Bytes left between the position and the end.
    uint64_t Remaining() const { return m_position < m_capacity ? m_capacity - m_position : 0; }

    void SetPosition(uint64_t position) { m_position = position; }
    // Origin 0 start, 1 current (signed offset), 2 end; others leave it.
    uint64_t Seek(int64_t offset, int origin);
    uint64_t GetPosition() const { return m_position; }
    uint64_t GetSize() const { return m_capacity; }
    uint8_t* GetBuffer() const { return m_buffer; }

    // Bytes 0 to position-1 as upper-case hexadecimal (MemFree it); null
    // when the position is 0.
    char* ToHexText() const;
    // Replaces the contents with the bytes the text encodes; position 0.
    void FromHexText(const char* text);

    // Takes bytes from another stream at its position (see the .cpp).
    void CopyFrom(CStream* source, uint64_t count, bool share);
    // The file (save area first, then program directory) from offset skip.
    void LoadFile(const char* name, uint64_t skip);
    // Inflates the zlib data that follows at the position into a new
    // stream (position 0); null on failure.
    CStream* Decompress();
    // Maps each byte of [start, start + length) through a substitution
    // table derived from the seed; length 0 or less runs to the end.
    void Unscramble(uint32_t seed, int64_t start, int64_t length);
    void Release();

private:
    bool Reserve(uint64_t n);

    bool m_notOwned = false;
    uint64_t m_capacity = 0;
    uint64_t m_position = 0;
    uint8_t* m_buffer = nullptr;
};

void CStream_Delete(CStream* stream);
