/*
 * Gathers vertices of successive requests into runs, so that many small shapes with the same
 * primitive type, texture and format go to the device in one draw. Batch_AllocVertices either
 * extends the open run or closes it through Batch_Flush and opens another, and returns the place
 * for the caller to write. The vertices live in one shared byte ring, in buffers kept per format,
 * or in a plain memory block, as the chosen method says. The open run is described by
 * g_VertexBatch, which the batch functions share. Batch_Flush has to come before
 * DeviceVertexBuffer_EndFrame, which drops an open run without drawing it.
 */
#include "Graphics_API/VertexBatch.h"

#include <cstring>

#include "Graphics_API/GraphicsDevice.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/TexturesM.h"
#include "Platform/MemoryManager.h"

// A primitive type of -1 means that no run is open; the other fields then say nothing about what
// to draw.
VertexBatch g_VertexBatch = {-1, nullptr, 0, 0, false, nullptr, nullptr, 0};
int64_t g_VertexFrameNumber = 10;
uint64_t g_BatchDrawCalls = 0;
int g_BatchBaseStage = 0;
// Hooks for formats that carry the kFormatId bit. Set the stride hook before a run uses such a
// format: without it the stride is 0, and Batch_Flush divides a ring run's bytes by the stride.
uint32_t (*g_VertexFormatStride)(uint32_t id) = nullptr;
GfxVertexDeclaration* (*g_VertexFormatDeclaration)(uint32_t id) = nullptr;

namespace {

// The ring grows for a single request larger than it, and after a frame in
// which its end cut a run (each cut one more draw call) to hold that frame,
// up to 32,768 quads of 24-byte vertices: a frame of sprites from one page
// then draws in one call.
constexpr uint32_t kInitialBytes = 294912;
// 294,912 * 16 = 4,718,592 bytes, which is 32,768 quads of 6 vertices of 24 bytes. This bounds
// growth after a cut frame only; a single larger request may still pass it.
constexpr uint32_t kLargestFrameRing = kInitialBytes * 16;
constexpr uint32_t kFormatId = 0x1000000;

int g_method = VBMETHOD_SINGLE;
DeviceVertexBuffer* g_head = nullptr;
DeviceVertexBuffer* g_tail = nullptr;
DeviceVertexBuffer* g_ring = nullptr;
// The size for the next ring to be made, in bytes. It outlives ReleaseRing, so growth can be
// decided at a frame's end and take effect at the next request.
uint32_t g_ringCapacity = kInitialBytes;
uint64_t g_ringFrameBytes = 0;  // what this frame's runs used of the ring
bool g_ringCutRun = false;      // this frame, a run went on past the ring's end
uint8_t* g_block = nullptr;
uint32_t g_blockSize = kInitialBytes;
// Running totals for the fatal error text. Releasing the ring does not lower them;
// DeviceVertexBuffer_FreeAll sets them back to zero.
uint32_t g_buffersMade = 0;
uint64_t g_buffersBytes = 0;
uint32_t g_minPerFormat = 16384;

VertexBatch& B = g_VertexBatch;

bool IsStripOrFan(int type) {
    return type == GFXPT_LINESTRIP || type == GFXPT_TRIANGLESTRIP || type == GFXPT_TRIANGLEFAN;
}

[[noreturn]] void FailCreate(uint32_t bytes) {
    Graphics_FatalError(
        "Fatal Error: Can not create vertex buffer of size %d bytes\n%d vertex buffers allocated with total size of %d KB\n",
        static_cast<int>(bytes), static_cast<int>(g_buffersMade), static_cast<int>(g_buffersBytes / 1024));
}

// The device layout of a run: a flexible format code, or a vertex-format
// id's declaration (none when it has none).
void SetLayout(GfxDevice* device, uint32_t format) {
    GfxVertexDeclaration* declaration =
        format & kFormatId && g_VertexFormatDeclaration ? g_VertexFormatDeclaration(format) : nullptr;
    if (declaration) device->SetVertexDeclaration(declaration);
    else device->SetFVF(format & kFormatId ? 0 : format);
}

// A per-format buffer that can take n vertices and has rested long enough.
DeviceVertexBuffer* FindPerFormat(uint32_t format, uint32_t n) {
    // capacity - writePos is unsigned, so this test relies on writePos never passing capacity.
    for (DeviceVertexBuffer* vb = g_head; vb; vb = vb->next) {
        if (vb == g_ring || vb->format != format || vb->capacity - vb->writePos < n) continue;
        // The stamp changes only at a frame's end, so a buffer picked in this frame stays eligible
        // for further runs in it. One used in frame 10 is stamped 10 and comes back in frame 15,
        // the first for which 10 + 4 is less than the frame number, by which time the device has
        // had frames to finish reading it.
        if (vb->frameStamp + 4 < g_VertexFrameNumber) return vb;
    }
    // Make a new one.
    GfxDevice* device = Graphics_Device();
    uint32_t capacity = n > g_minPerFormat ? n : g_minPerFormat;
    uint32_t stride = Vertex_StrideOfFormat(format);
    auto* vb = static_cast<DeviceVertexBuffer*>(MemAlloc(sizeof(DeviceVertexBuffer)));
    vb->format = format;
    vb->stride = stride;
    vb->capacity = capacity;
    uint32_t bytes = capacity * stride;
    uint32_t fvf = format & kFormatId ? 0 : format;
    if (device->CreateVertexBuffer(bytes, GFXUSAGE_DYNAMIC, fvf, GFXPOOL_SYSTEMMEM, &vb->buffer) == GFX_OK) {
        vb->flags |= DeviceVertexBuffer::DYNAMIC;
    } else if (device->CreateVertexBuffer(bytes, GFXUSAGE_WRITEONLY, fvf, GFXPOOL_DEFAULT, &vb->buffer) != GFX_OK) {
        MemFree(vb);
        FailCreate(bytes);
    }
    DeviceVertexBuffer_Link(vb);
    // Seven frames back passes the rest test at once (-7 + 4 < 0), so a new buffer can take more
    // runs during the frame that made it.
    vb->frameStamp = g_VertexFrameNumber - 7;
    ++g_buffersMade;
    g_buffersBytes += bytes;
    return vb;
}

// Frees the ring's record too, so B.current must not be used afterwards: callers have cleared it
// or set it again before its next use.
void ReleaseRing() {
    DeviceVertexBuffer_Unlink(g_ring);
    g_ring->Release();
    MemFree(g_ring);
    g_ring = nullptr;
}

// At a frame's end: after a frame whose run was cut, the ring grows to hold
// such a frame (made again at the next request) or the next frame starts
// at the ring's start; so does a frame when the last would not fit in what
// is left.
void FitRingToFrame() {
    const uint64_t used = g_ringFrameBytes;
    const bool cut = g_ringCutRun;
    g_ringFrameBytes = 0;
    g_ringCutRun = false;
    if (g_ring == nullptr) return;
    // Example: a cut frame that used 700,000 bytes of a 294,912-byte ring doubles the capacity to
    // 589,824 and then to 1,179,648. A cut frame that used no more than the capacity only started
    // too late in the ring, so rewinding is enough.
    if (cut && used > g_ring->capacity && g_ringCapacity < kLargestFrameRing) {
        while (g_ringCapacity < used && g_ringCapacity < kLargestFrameRing) g_ringCapacity *= 2;
        ReleaseRing();
    } else if (cut || g_ring->writePos + used > g_ring->capacity) {
        g_ring->writePos = 0;
    }
}

// Format 0 with CREATE_BYTES makes a buffer counted in bytes, which lets runs of different strides
// follow each other. The layout then comes from the run, not from the buffer.
void MakeRing(uint32_t bytes) {
    g_ring = DeviceVertexBuffer::Create(0, bytes, DeviceVertexBuffer::CREATE_DYNAMIC | DeviceVertexBuffer::CREATE_BYTES);
    DeviceVertexBuffer_Link(g_ring);
    g_ring->frameStamp = g_VertexFrameNumber - 7;
    ++g_buffersMade;
    g_buffersBytes += bytes;
}

void DrawRange(int type, uint32_t vertexCount) {
    int primitives = Batch_PrimitiveCount(type, static_cast<int>(vertexCount));
    if (primitives < 1) return;
    GfxDevice* device = Graphics_Device();
    if (g_method == VBMETHOD_NONE) {
        SetLayout(device, Vertex_FormatOfStride(B.formatArg));
        device->DrawPrimitiveUP(static_cast<GfxPrimitive>(type), static_cast<uint32_t>(primitives), g_block, B.stride);
    } else {
        DeviceVertexBuffer* vb = B.current;
        // The device may not draw from a buffer that is still locked, so the run's lock ends here.
        vb->Unlock();
        if (vb->flags & DeviceVertexBuffer::BYTE_SIZED) {
            SetLayout(device, Vertex_FormatOfStride(B.formatArg));
            // The run's start goes in as a stream offset because it need not be a multiple of the
            // stride: after ten 16-byte vertices, a run of 24-byte ones begins at byte 160. The
            // draw itself then starts at vertex 0.
            device->SetStreamSource(vb->buffer, vb->lockStart, B.stride);
        } else {
            SetLayout(device, vb->format);
            device->SetStreamSource(vb->buffer, vb->lockStart * vb->stride, vb->stride);
        }
        device->DrawPrimitive(static_cast<GfxPrimitive>(type), 0, static_cast<uint32_t>(primitives));
    }
    ++g_BatchDrawCalls;
}

}  // namespace

// Callers may name a format by its vertex size in bytes: 16, 24 and 36 turn into format codes, and
// other values pass through as codes already.
uint32_t Vertex_FormatOfStride(uint32_t v) {
    switch (v) {
    case 16: return 0x42;
    case 24: return 0x142;
    case 36: return 0x152;
    default: return v;
    }
}

uint32_t Vertex_StrideOfFormat(uint32_t format) {
    if (format & kFormatId) return g_VertexFormatStride ? g_VertexFormatStride(format) : 0;
    return Gfx_StrideOfFVF(format);
}

// Incomplete primitives are dropped by the integer division: 7 vertices of a triangle list give 2.
// Strips and fans with too few vertices give zero or less (1 - 2 = -1), so callers test for less
// than 1 before a cast to unsigned.
int Batch_PrimitiveCount(int type, int n) {
    switch (type) {
    case GFXPT_LINELIST: return n / 2;
    case GFXPT_LINESTRIP: return n - 1;
    case GFXPT_TRIANGLELIST: return n / 3;
    case GFXPT_TRIANGLESTRIP:
    case GFXPT_TRIANGLEFAN: return n - 2;
    default: return n;
    }
}

// Appends at the tail, so FindPerFormat meets the oldest buffers first.
void DeviceVertexBuffer_Link(DeviceVertexBuffer* vb) {
    vb->prev = g_tail;
    vb->next = nullptr;
    if (g_tail) g_tail->next = vb;
    else g_head = vb;
    g_tail = vb;
}

// The head and tail move only when they point at this record, so unlinking one that was never
// linked leaves the list as it is.
void DeviceVertexBuffer_Unlink(DeviceVertexBuffer* vb) {
    if (vb->prev) vb->prev->next = vb->next;
    else if (g_head == vb) g_head = vb->next;
    if (vb->next) vb->next->prev = vb->prev;
    else if (g_tail == vb) g_tail = vb->prev;
    vb->prev = vb->next = nullptr;
}

DeviceVertexBuffer* DeviceVertexBuffer::Create(uint32_t format, uint32_t size, uint32_t createFlags) {
    GfxDevice* device = Graphics_Device();
    // flags is only or-ed into and writePos is not set at all, so the record relies on MemAlloc
    // giving zeroed memory.
    auto* vb = static_cast<DeviceVertexBuffer*>(MemAlloc(sizeof(DeviceVertexBuffer)));
    vb->format = format;
    vb->stride = Vertex_StrideOfFormat(format);
    vb->capacity = size;
    uint32_t bytes = size;
    if (createFlags & CREATE_BYTES) vb->flags |= BYTE_SIZED;
    else bytes = size * vb->stride;
    uint32_t fvf = format & kFormatId ? 0 : format;
    // Starting from a failure makes a missing device end in FailCreate, like a refused creation.
    GfxResult r = GFXERR_INVALIDCALL;
    if (device) {
        if (createFlags & CREATE_DYNAMIC) {
            r = device->CreateVertexBuffer(bytes, GFXUSAGE_DYNAMIC, fvf, GFXPOOL_SYSTEMMEM, &vb->buffer);
            if (r == GFX_OK) vb->flags |= DYNAMIC;
        } else {
            r = device->CreateVertexBuffer(bytes, GFXUSAGE_WRITEONLY, fvf, g_Display.resourcePool, &vb->buffer);
        }
        // The fallback buffer does not get the DYNAMIC flag, so Lock and Update ask for neither
        // discard nor no-overwrite on it.
        if (r != GFX_OK) r = device->CreateVertexBuffer(bytes, GFXUSAGE_WRITEONLY, fvf, GFXPOOL_DEFAULT, &vb->buffer);
    }
    if (r != GFX_OK) {
        MemFree(vb);
        FailCreate(bytes);
    }
    return vb;
}

// Replaces the contents from the start, cutting data that is too long. On a dynamic buffer the
// lock discards everything, so after a shorter update the bytes beyond it are undefined. A locked
// buffer is left unchanged.
void DeviceVertexBuffer::Update(const void* data, uint32_t bytes) {
    if ((flags & LOCKED) || !data || !buffer) return;
    uint32_t size = flags & BYTE_SIZED ? capacity : capacity * stride;
    if (bytes > size) bytes = size;
    void* p = nullptr;
    if (buffer->Lock(0, bytes, &p, flags & DYNAMIC ? GFXLOCK_DISCARD : 0u) != GFX_OK) {
        Graphics_ReportError("Error: Could not update vertex buffer");
        return;
    }
    std::memcpy(p, data, bytes);
    if (buffer->Unlock() != GFX_OK) Graphics_ReportError("Error: Could not unlock vertex buffer");
}

void DeviceVertexBuffer::Release() {
    if (buffer) {
        if (flags & LOCKED) buffer->Unlock();
        buffer->Release();
        buffer = nullptr;
    }
    flags &= ~LOCKED;
    locked = nullptr;
}

// Locks all the space from writePos to the end, not just one request, so later requests can extend
// the run without another lock. lockStart keeps where the run begins.
void DeviceVertexBuffer::Lock() {
    if (flags & LOCKED) return;
    uint32_t offset = writePos, size = capacity - writePos;
    bool byteSized = (flags & BYTE_SIZED) != 0;
    if (!byteSized) {
        offset *= stride;
        size *= stride;
    }
    lockStart = writePos;
    uint32_t lockFlags = 0;
    // EndFrame has set writePos back to 0 for a per-format buffer, so its first lock of a frame
    // can discard the old contents.
    if (!byteSized && !(flags & USED_THIS_FRAME)) {
        flags |= USED_THIS_FRAME;
        if (flags & DYNAMIC) lockFlags = GFXLOCK_DISCARD;
    } else if (flags & DYNAMIC) {
        // Discard at offset 0 gives fresh storage while earlier draws may still read the old one.
        // Further on, no-overwrite promises that bytes already handed to draws are left alone,
        // which holds because writing starts at writePos.
        lockFlags = offset == 0 ? GFXLOCK_DISCARD : GFXLOCK_NOOVERWRITE;
    }
    void* p = nullptr;
    buffer->Lock(offset, size, &p, lockFlags);
    locked = static_cast<uint8_t*>(p);
    flags |= LOCKED;
}

void DeviceVertexBuffer::Unlock() {
    if (!(flags & LOCKED)) return;
    // Reports only the part that was filled, since the lock covered the whole rest of the buffer.
    uint32_t written = writePos >= lockStart ? writePos - lockStart : 0;
    buffer->SetWrittenBytes(flags & BYTE_SIZED ? written : written * stride);
    buffer->Unlock();
    flags &= ~LOCKED;
    locked = nullptr;
}

// The caller must fill the returned space before the next flush. A list can be joined correctly
// only if each request holds whole primitives, as one odd vertex would shift all that follow it.
// The raw formatArg is compared, so 24 and 0x142 open separate runs though they mean the same
// layout.
void* Batch_AllocVertices(int type, DeviceTexture* texture, uint32_t formatArg, int count) {
    uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0;
    const bool sameRun = B.primitiveType == type && B.texture == texture && B.formatArg == formatArg &&
                         !RenderStateCache_AnyPending() && B.appendAllowed;
    if (sameRun) {
        if (g_method == VBMETHOD_NONE) {
            if ((B.verticesUsed + n) * B.stride <= g_blockSize) {
                uint8_t* p = B.writeBase + B.verticesUsed * B.stride;
                B.verticesUsed += n;
                return p;
            }
        } else {
            DeviceVertexBuffer* vb = B.current;
            if (vb->flags & DeviceVertexBuffer::BYTE_SIZED) {
                if (vb->writePos + n * B.stride <= vb->capacity) {
                    // writeBase belongs to lockStart, so the offset is taken from there: with
                    // lockStart 160 and writePos 400, the new vertices go 240 bytes in, after ten
                    // of 24 bytes.
                    uint8_t* p = B.writeBase + (vb->writePos - vb->lockStart);
                    vb->writePos += n * B.stride;
                    return p;
                }
            } else if (vb->writePos + n <= vb->capacity) {
                uint8_t* p = B.writeBase + (vb->writePos - vb->lockStart) * B.stride;
                vb->writePos += n;
                return p;
            }
        }
    }

    // Open a new run; when the open one could have gone on, the ring's end cut it.
    if (sameRun && g_method == VBMETHOD_SINGLE && B.current == g_ring) g_ringCutRun = true;
    // Must run before B is overwritten: it draws the old run from those fields and then applies
    // the waiting render states, under which the new run is to be drawn.
    Batch_Flush();
    B.primitiveType = type;
    B.texture = texture;
    B.formatArg = formatArg;
    uint32_t format = Vertex_FormatOfStride(formatArg);
    B.stride = Vertex_StrideOfFormat(format);
    uint32_t bytes = n * B.stride;
    uint8_t* result;
    if (g_method == VBMETHOD_NONE) {
        if (g_block && g_blockSize < bytes) {
            MemFree(g_block);
            g_block = nullptr;
        }
        while (g_blockSize < bytes) g_blockSize *= 2;
        if (!g_block) g_block = static_cast<uint8_t*>(MemAlloc(g_blockSize));
        B.writeBase = g_block;
        B.verticesUsed = n;
        result = g_block;
    } else {
        DeviceVertexBuffer* vb;
        if (g_method == VBMETHOD_SINGLE) {
            // A request of 20,000 vertices of 24 bytes needs 480,000 bytes, so a first-size ring
            // is replaced by one of 589,824. The old ring can go because the flush above has
            // already issued its draws.
            if (g_ring && g_ring->capacity < bytes) {
                ReleaseRing();
                while (g_ringCapacity < bytes) g_ringCapacity *= 2;
            }
            if (!g_ring) {
                while (g_ringCapacity < bytes) g_ringCapacity *= 2;
                MakeRing(g_ringCapacity);
            }
            vb = g_ring;
            // A run must be contiguous, so one that does not fit before the end starts over at 0,
            // where Lock discards a dynamic ring's contents.
            if (vb->writePos + bytes > vb->capacity) vb->writePos = 0;
        } else {
            vb = FindPerFormat(format, n);
        }
        B.current = vb;
        vb->Lock();
        B.writeBase = vb->locked;
        result = B.writeBase;
        vb->writePos += vb->flags & DeviceVertexBuffer::BYTE_SIZED ? bytes : n;
    }
    // Strips and fans take no additions: vertices put after them would be joined to the earlier
    // shape by unwanted primitives.
    B.appendAllowed = !IsStripOrFan(type);
    return result;
}

// Gives back the tail of the latest request when the caller wrote fewer vertices than it asked
// for. Call it before the run is flushed or extended, since only the last vertices can be taken
// off; the amount is limited to what the run holds.
void Batch_ReturnVertices(int n) {
    if (n <= 0) return;
    uint32_t count = static_cast<uint32_t>(n);
    if (g_method == VBMETHOD_NONE) {
        B.verticesUsed -= count <= B.verticesUsed ? count : B.verticesUsed;
    } else if (DeviceVertexBuffer* vb = B.current) {
        uint32_t back = vb->flags & DeviceVertexBuffer::BYTE_SIZED ? count * B.stride : count;
        uint32_t used = vb->writePos - vb->lockStart;
        vb->writePos -= back <= used ? back : used;
    }
}

// Counts closed runs, even those too short to draw, whereas g_BatchDrawCalls counts issued draws,
// including those of Batch_DrawVertexBuffer.
int32_t g_FrameBatches = 0;

void Batch_Flush() {
    if (B.primitiveType >= 0 && Graphics_Device()) {
        ++g_FrameBatches;
        uint32_t vertices;
        DeviceVertexBuffer* vb = B.current;
        if (g_method == VBMETHOD_NONE) vertices = B.verticesUsed;
        else if (vb->flags & DeviceVertexBuffer::BYTE_SIZED) vertices = (vb->writePos - vb->lockStart) / B.stride;
        else vertices = vb->writePos - vb->lockStart;
        DeviceTexture_SetStage(g_BatchBaseStage, B.texture);
        DrawRange(B.primitiveType, vertices);
        if (g_method == VBMETHOD_SINGLE && vb == g_ring) g_ringFrameBytes += static_cast<uint64_t>(vertices) * B.stride;
        // In intelMode a per-format buffer is marked full after one run, so the next run takes
        // another buffer instead of writing into one just drawn from. EndFrame makes it empty
        // again.
        if (g_method == VBMETHOD_NONE) B.verticesUsed = 0;
        else if (g_Display.intelMode && !(vb->flags & DeviceVertexBuffer::BYTE_SIZED)) vb->writePos = vb->capacity;
    }
    B.primitiveType = -1;
    B.appendAllowed = false;
    B.texture = nullptr;
    B.formatArg = 0;
    // Comes after the draw, so vertices queued before a state change are drawn with the old
    // states. It also happens when no run was open.
    RenderStateCache::ApplyPending();
}

void Batch_DrawVertexBuffer(int type, int vertexCount, DeviceTexture* texture, DeviceVertexBuffer* vb) {
    if (!vb || vertexCount < 1 || !Graphics_Device()) return;
    // Draws the waiting run first, which keeps the order of drawing and brings the pending render
    // states into force for this buffer.
    Batch_Flush();
    DeviceTexture_SetStage(g_BatchBaseStage, texture);
    int primitives = Batch_PrimitiveCount(type, vertexCount);
    if (primitives < 1) return;
    vb->Unlock();
    GfxDevice* device = Graphics_Device();
    SetLayout(device, vb->format);
    // Start, stride and layout come from the buffer's own record, so it must be one counted in
    // vertices with a real format, not a byte-sized one.
    device->SetStreamSource(vb->buffer, vb->lockStart * vb->stride, vb->stride);
    device->DrawPrimitive(static_cast<GfxPrimitive>(type), 0, static_cast<uint32_t>(primitives));
    ++g_BatchDrawCalls;
}

// Call once per frame, after the last flush. Used per-format buffers are emptied and stamped with
// the ending frame before the number goes up, which starts their rest. The ring never gets
// USED_THIS_FRAME, so its position is left to FitRingToFrame.
void DeviceVertexBuffer_EndFrame() {
    for (DeviceVertexBuffer* vb = g_head; vb; vb = vb->next) {
        vb->Unlock();
        if (vb->flags & DeviceVertexBuffer::USED_THIS_FRAME) {
            if (!(vb->flags & DeviceVertexBuffer::BYTE_SIZED)) vb->writePos = 0;
            vb->frameStamp = g_VertexFrameNumber;
            vb->flags &= ~DeviceVertexBuffer::USED_THIS_FRAME;
        }
    }
    ++g_VertexFrameNumber;
    // Cleared before FitRingToFrame, which may free the ring that this points to.
    B.current = nullptr;
    B.primitiveType = -1;
    B.appendAllowed = false;
    FitRingToFrame();
    // Each run takes a whole per-format buffer in this mode, so smaller new ones waste less
    // memory.
    if (g_Display.intelMode) g_minPerFormat = 4096;
}

// Also frees linked buffers that callers still hold, so their pointers become invalid. The chosen
// method and the frame number stay, and the next request makes its storage again.
void DeviceVertexBuffer_FreeAll() {
    while (g_head) {
        DeviceVertexBuffer* vb = g_head;
        DeviceVertexBuffer_Unlink(vb);
        vb->Release();
        MemFree(vb);
    }
    g_ring = nullptr;
    g_ringCapacity = kInitialBytes;
    g_ringFrameBytes = 0;
    g_ringCutRun = false;
    MemFree(g_block);
    g_block = nullptr;
    g_blockSize = kInitialBytes;
    g_buffersMade = 0;
    g_buffersBytes = 0;
    B = {-1, nullptr, 0, 0, false, nullptr, nullptr, 0};
}

void Batch_SetVertexBufferMethod(int method) {
    if (method < VBMETHOD_SINGLE || method > VBMETHOD_NONE) return;
    // The open run has to be drawn by the method that stored it, so the flush comes before the
    // switch. Methods outside the known range are ignored.
    Batch_Flush();
    g_method = method;
}

int Batch_GetVertexBufferMethod() { return g_method; }

// Drops the pointer without drawing, so the open run no longer refers to a record about to go, and
// a new record at the same address is not mistaken for the same texture.
void Batch_ForgetTexture(DeviceTexture* texture) {
    if (B.texture == texture) B.texture = nullptr;
}
