#pragma once
// What a 3D model turns into when it is first drawn with a texture: every
// primitive of its commands as plain triangle, line and point lists, kept
// in device vertex buffers so that later draws are three draw calls under a
// translated world matrix, with no per-vertex work.

#include <cstdint>
#include <vector>

#include "Graphics_API/VertexBatch.h"

struct DeviceTexture;
class GfxVertexBuffer;

class GraphicsRecorder {
public:
    enum { TRIANGLES, LINES, POINTS, LIST_COUNT };
    struct List {
        std::vector<D3DVertex> vertices;
        GfxVertexBuffer* buffer = nullptr;  // made at the first draw
    };

    // colour: the draw colour word with bit 0 cleared, or 0 when the model
    // has no command that takes the draw colour.
    GraphicsRecorder(int64_t textureArg, DeviceTexture* texture, uint32_t colour);
    ~GraphicsRecorder();
    GraphicsRecorder(const GraphicsRecorder&) = delete;
    GraphicsRecorder& operator=(const GraphicsRecorder&) = delete;

    int64_t textureArg;     // as the draw passed it
    DeviceTexture* texture;  // what it resolved to
    uint32_t colour;
    List lists[LIST_COUNT];

    // One ended primitive of a kind (1 point list ... 6 triangle fan; any
    // other kind is taken as points), as list vertices.
    void AddPrimitive(int kind, int count, const D3DVertex* vertices);
    // Draws the lists translated by (x, y, z) before the world matrix.
    void Draw(float x, float y, float z);
    // Vertices in the recorded colour take c (bit 0 cleared); the device
    // buffers are made again at the next draw.
    void Recolour(uint32_t c);
    void ReleaseBuffers();
};
