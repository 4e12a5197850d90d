#pragma once
// What reached the null device, split into its draw calls: each with its
// primitive type, vertex layout and vertices.

#include <cstdint>
#include <cstring>
#include <vector>

#include "Graphics_API/NullDevice.h"
#include "Graphics_API/VertexBatch.h"

struct CapturedVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;  // 0 for untextured layouts
};

struct CapturedDraw {
    uint32_t type;
    uint32_t stride;
    std::vector<CapturedVertex> vertices;
};

// Flushes the batch and returns every draw since the log was cleared.
inline std::vector<CapturedDraw> CaptureDraws(NullDevice* dev) {
    Batch_Flush();
    std::vector<CapturedDraw> out;
    size_t at = 0, k = 0;
    for (const NullDeviceCall& c : dev->log) {
        if (c.op != NULLOP_DRAW && c.op != NULLOP_DRAWUP) continue;
        if (k >= dev->drawnStrides.size()) break;
        CapturedDraw d;
        d.type = c.a;
        d.stride = dev->drawnStrides[k++];
        uint32_t n = Gfx_VertexCount(static_cast<GfxPrimitive>(c.a), c.op == NULLOP_DRAW ? c.c : c.b);
        for (uint32_t i = 0; i < n && at + d.stride <= dev->drawnVertices.size(); ++i, at += d.stride) {
            CapturedVertex v{};
            std::memcpy(&v, dev->drawnVertices.data() + at, 16);
            if (d.stride >= 24) std::memcpy(&v.u, dev->drawnVertices.data() + at + 16, 8);
            d.vertices.push_back(v);
        }
        out.push_back(d);
    }
    return out;
}

inline size_t VertexCount(const std::vector<CapturedDraw>& draws) {
    size_t n = 0;
    for (const auto& d : draws) n += d.vertices.size();
    return n;
}
