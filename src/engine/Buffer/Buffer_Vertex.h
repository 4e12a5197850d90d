#pragma once
// Vertex formats and vertex buffers built by scripts: a format lists its
// elements (type and usage) and gets an id with bit 24 set, so one field can
// hold either a format id or a flexible-vertex-format code; a buffer is
// filled element by element under a format, optionally frozen into a device
// buffer, and drawn through the vertex batch.

#include <cstdint>
#include <vector>

class GfxVertexDeclaration;
struct DeviceVertexBuffer;

constexpr uint32_t VertexFormat_IdBit = 0x1000000;

struct CVertexFormat {
    struct Element {
        uint32_t offset;
        int type, usage;
        uint32_t bit;
    };
    uint32_t id = 0;
    std::vector<Element> elements;
    GfxVertexDeclaration* native = nullptr;  // none when it could not be made
    uint32_t fullMask = 0, stride = 0;

    void AddElement(int type, int usage, uint32_t bit);
};

struct CVertexBuffer {
    std::vector<uint8_t> data;  // capacity bytes; empty once frozen
    uint32_t capacity = 0;
    uint32_t writePos = 0;      // validating: the vertex being written; release: the next element
    int elementsWritten = 0;
    uint32_t writtenMask = 0;
    int vertexCount = 0;
    bool frozen = false;
    int64_t buildingFormat = -1;
    CVertexFormat* building = nullptr;
    int64_t contentsFormat = -1;
    DeviceVertexBuffer* native = nullptr;  // of a frozen buffer
    void ReleaseNative();
    ~CVertexBuffer();
};

// Bytes of an element type (1 to 6), 0 for any other.
uint32_t VertexFormat_TypeSize(int type);
CVertexFormat* VertexFormat_Find(uint32_t id);
void VertexFormat_CreateNative(CVertexFormat* format);
void VertexFormat_FreeAll();

CVertexBuffer* VertexBuffer_Get(int index);
// A buffer of that capacity in the first free slot; its index.
int VertexBuffer_Create(uint32_t capacity);
void VertexBuffer_Freeze(CVertexBuffer* buffer);
// Releases every frozen buffer's device buffer (renderer shutdown).
void VertexBuffer_ReleaseNative();
// Deletes every buffer (tests and shutdown).
void VertexBuffer_FreeAll();

void VertexFormat_RegisterBuiltins();
void VertexBuffer_RegisterBuiltins();
// The validating writers, submit and freeze, or the release-mode ones.
void VertexBuffer_SelectWriterBuiltins(bool validating);
