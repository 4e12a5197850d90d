/*
 * Unrolls ended primitives into three flat vertex lists and replays them from device buffers under
 * a shifted world matrix. AddPrimitive only grows the vectors; the first Draw copies each
 * non-empty list into a buffer, and later draws reuse it. The vectors stay the master copy, which
 * lets Recolour edit them and simply drop the buffers. A buffer is filled once from the list as it
 * then stands, so recording has to be finished before the first Draw or be followed by
 * ReleaseBuffers.
 */
#include "Graphics_API/GraphicsRecorder.h"

#include <cstring>

#include "Graphics_API/GraphicsDevice.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"

namespace {

constexpr uint32_t kFormat = 0x152;  // position, normal, colour, one uv pair
constexpr uint32_t kStride = sizeof(D3DVertex);

// Room for n more vertices: the capacity (the first request when empty)
// doubles until they fit.
D3DVertex* Append(std::vector<D3DVertex>& list, size_t n) {
    const size_t count = list.size(), needed = count + n;
    if (needed > list.capacity()) {
        // An empty list asked for 6 vertices starts at 6; 3 more need 9 and get 12, so many small
        // primitives cost few reallocations.
        size_t capacity = list.capacity() ? list.capacity() : needed;
        while (capacity < needed) capacity *= 2;
        list.reserve(capacity);
    }
    list.resize(needed);
    // Good only until the next Append on the same list, which may move the storage.
    return list.data() + count;
}

// A device buffer holding the list's vertices, null when one cannot be made.
GfxVertexBuffer* MakeBuffer(GfxDevice* device, std::vector<D3DVertex>& vertices) {
    vertices.shrink_to_fit();
    const uint32_t bytes = static_cast<uint32_t>(vertices.size()) * kStride;
    GfxVertexBuffer* buffer = nullptr;
    if (device->CreateVertexBuffer(bytes, GFXUSAGE_WRITEONLY, kFormat, g_Display.resourcePool, &buffer) != GFX_OK)
        return nullptr;
    void* locked = nullptr;
    if (buffer->Lock(0, bytes, &locked, 0) != GFX_OK) {
        buffer->Release();
        return nullptr;
    }
    std::memcpy(locked, vertices.data(), bytes);
    buffer->Unlock();
    return buffer;
}

}  // namespace

GraphicsRecorder::GraphicsRecorder(int64_t textureArg_, DeviceTexture* texture_, uint32_t colour_)
    : textureArg(textureArg_), texture(texture_), colour(colour_) {}

GraphicsRecorder::~GraphicsRecorder() { ReleaseBuffers(); }

void GraphicsRecorder::AddPrimitive(int kind, int n, const D3DVertex* p) {
    if (n < 1 || !p) return;
    switch (kind) {
    case 2:
        std::memcpy(Append(lists[LINES].vertices, n), p, n * sizeof(D3DVertex));
        break;
    case 3: {
        // n points make n - 1 segments of two vertices each: 4 points give 6 vertices, a single
        // point none.
        D3DVertex* out = Append(lists[LINES].vertices, 2 * static_cast<size_t>(n - 1));
        for (int i = 0; i + 1 < n; ++i) {
            *out++ = p[i];
            *out++ = p[i + 1];
        }
        break;
    }
    case 4:
        std::memcpy(Append(lists[TRIANGLES].vertices, n), p, n * sizeof(D3DVertex));
        break;
    case 5:
    case 6: {
        // Below three vertices n - 2 is zero or negative, and a negative value cast to size_t
        // would ask for an enormous list.
        if (n < 3) break;
        D3DVertex* out = Append(lists[TRIANGLES].vertices, 3 * static_cast<size_t>(n - 2));
        // Five vertices give three triangles: 0 1 2, 3 2 1, 2 3 4 as a strip and 0 1 2, 0 2 3, 0 3
        // 4 as a fan.
        for (int k = 0; k + 2 < n; ++k) {
            if (kind == 6) {
                *out++ = p[0];
                *out++ = p[k + 1];
                *out++ = p[k + 2];
            } else if (k % 2 == 0) {
                *out++ = p[k];
                *out++ = p[k + 1];
                *out++ = p[k + 2];
            } else {  // odd strip triangles swap ends to keep their winding
                *out++ = p[k + 2];
                *out++ = p[k + 1];
                *out++ = p[k];
            }
        }
        break;
    }
    default:  // point lists, and any other kind
        std::memcpy(Append(lists[POINTS].vertices, n), p, n * sizeof(D3DVertex));
        break;
    }
}

void GraphicsRecorder::Draw(float x, float y, float z) {
    GfxDevice* device = Graphics_Device();
    if (!device) return;
    // Vertices already batched belong under the old world matrix and texture, and before this
    // model in drawing order.
    Batch_Flush();

    float saved[16], translation[16], world[16];
    Graphics_GetMatrix(MATRIX_WORLD, saved);
    Matrix_Identity(translation);
    translation[12] = x;
    translation[13] = y;
    translation[14] = z;
    Matrix_Multiply(world, translation, saved);
    Graphics_SetMatrix(MATRIX_WORLD, world);
    Graphics_InvalidateCullBounds();

    const bool repeat = Texture_GetRepeat();
    Texture_SetRepeat(true);
    RenderStateCache::ApplyPending();
    DeviceTexture_SetStage(g_BatchBaseStage, texture);

    static const GfxPrimitive kPrimitive[LIST_COUNT] = {GFXPT_TRIANGLELIST, GFXPT_LINELIST, GFXPT_POINTLIST};
    static const uint32_t kPerPrimitive[LIST_COUNT] = {3, 2, 1};
    for (int i = 0; i < LIST_COUNT; ++i) {
        List& list = lists[i];
        // The division drops an incomplete last primitive: 7 triangle vertices draw 2 triangles.
        const uint32_t primitives = static_cast<uint32_t>(list.vertices.size()) / kPerPrimitive[i];
        if (primitives == 0) continue;
        if (!list.buffer) list.buffer = MakeBuffer(device, list.vertices);
        // A list whose buffer could not be made is left out of this draw and tried again at the
        // next; the other lists still appear.
        if (!list.buffer) continue;
        device->SetStreamSource(list.buffer, 0, kStride);
        device->SetFVF(kFormat);
        device->DrawPrimitive(kPrimitive[i], 0, primitives);
        ++g_BatchDrawCalls;
    }

    // The batch's open run (none after the flush) must not be appended to:
    // its next request binds its own stream and layout.
    g_VertexBatch.primitiveType = -1;
    g_VertexBatch.appendAllowed = false;

    Texture_SetRepeat(repeat);
    Graphics_SetMatrix(MATRIX_WORLD, saved);
    Graphics_InvalidateCullBounds();
}

void GraphicsRecorder::Recolour(uint32_t c) {
    c &= ~1u;
    // The match is by value, so vertices recorded with a different colour of their own keep it.
    for (List& list : lists)
        for (D3DVertex& v : list.vertices)
            if (v.colour == colour) v.colour = c;
    ReleaseBuffers();
    colour = c;
}

void GraphicsRecorder::ReleaseBuffers() {
    for (List& list : lists) {
        if (list.buffer) list.buffer->Release();
        // Null makes the next Draw build the buffer again and a repeated release do nothing.
        list.buffer = nullptr;
    }
}
