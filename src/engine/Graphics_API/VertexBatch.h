#pragma once
// Every draw ends here: a caller asks for room for N vertices of a primitive
// type, texture and layout, writes them, and goes on. Requests append to one
// open run while nothing that matters changes; the run reaches the device as
// one draw call when it flushes.

#include <cstdint>

struct DeviceTexture;
class GfxVertexBuffer;
class GfxVertexDeclaration;

// The vertex of 3D primitives and models: position, normal, colour and one
// texture coordinate pair.
struct D3DVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;  // 0xAARRGGBB
    float u, v;
};
static_assert(sizeof(D3DVertex) == 36, "3D vertices are 36 bytes");

constexpr int Batch_MaxVertices = 65536;
constexpr int Batch_MaxBytes = 0x240000;

// A dynamic device vertex buffer and its bookkeeping, shared by the batch and
// by frozen vertex buffers.
struct DeviceVertexBuffer {
    enum : uint32_t { LOCKED = 1, DYNAMIC = 2, USED_THIS_FRAME = 4, BYTE_SIZED = 8 };
    enum : uint32_t { CREATE_DYNAMIC = 2, CREATE_BYTES = 8 };

    DeviceVertexBuffer* prev;
    DeviceVertexBuffer* next;
    uint32_t flags;
    GfxVertexBuffer* buffer;
    uint32_t format, stride;
    uint32_t lockStart;
    uint32_t writePos, capacity;  // vertices, or bytes when byte-sized
    uint8_t* locked;
    int64_t frameStamp;

    // Size in vertices, or in bytes with CREATE_BYTES. The caller links it.
    static DeviceVertexBuffer* Create(uint32_t format, uint32_t size, uint32_t createFlags);
    void Update(const void* data, uint32_t bytes);
    void Release();
    void Lock();
    void Unlock();
};

enum VertexBufferMethod { VBMETHOD_SINGLE = 0, VBMETHOD_PER_FORMAT = 1, VBMETHOD_NONE = 2 };

struct VertexBatch {
    int primitiveType;  // -1: no run open
    DeviceTexture* texture;
    uint32_t formatArg, stride;
    bool appendAllowed;
    uint8_t* writeBase;
    DeviceVertexBuffer* current;
    uint32_t verticesUsed;  // plain-memory mode
};

extern VertexBatch g_VertexBatch;
extern int64_t g_VertexFrameNumber;
extern uint64_t g_BatchDrawCalls;
// Sampler stage the current shader samples its base texture from.
extern int g_BatchBaseStage;
// Stride of a vertex-format id (bit 24 set); set by the vertex-format module.
extern uint32_t (*g_VertexFormatStride)(uint32_t id);
// Declaration of a vertex-format id, bound for its draws (null: none); set
// by the vertex-format module.
extern GfxVertexDeclaration* (*g_VertexFormatDeclaration)(uint32_t id);

void* Batch_AllocVertices(int primitiveType, DeviceTexture* texture, uint32_t strideOrFormat, int count);
void Batch_ReturnVertices(int count);
void Batch_Flush();
// Batches drawn in the current frame (the debug overlay's FPS line zeroes it).
extern int32_t g_FrameBatches;
void Batch_DrawVertexBuffer(int primitiveType, int vertexCount, DeviceTexture* texture, DeviceVertexBuffer* vb);
inline bool Batch_CanDrawFrozen(int) { return true; }
inline bool DeviceVertexBuffer_IsValid(const DeviceVertexBuffer*) { return true; }
void DeviceVertexBuffer_EndFrame();
void DeviceVertexBuffer_FreeAll();
// Linked into the global buffer list at its tail.
void DeviceVertexBuffer_Link(DeviceVertexBuffer* vb);
void DeviceVertexBuffer_Unlink(DeviceVertexBuffer* vb);

void Batch_SetVertexBufferMethod(int method);
int Batch_GetVertexBufferMethod();
// The open run forgets a texture that is being freed or evicted.
void Batch_ForgetTexture(DeviceTexture* texture);
// Primitive count of a run of n vertices.
int Batch_PrimitiveCount(int primitiveType, int vertexCount);
uint32_t Vertex_StrideOfFormat(uint32_t format);
uint32_t Vertex_FormatOfStride(uint32_t strideOrFormat);
