#pragma once
// What the 3D primitive list ends, taken at its sink instead of the batch:
// each primitive's kind, vertices, and whether texture repeat was on.

#include <vector>

#include "Graphics/Graphics_3D_Primitive.h"
#include "Graphics_API/RenderStateCache.h"

struct EndedPrimitive {
    int kind;
    std::vector<D3DVertex> vertices;
    bool repeat;
};

inline std::vector<EndedPrimitive>& EndedPrimitives() {
    static std::vector<EndedPrimitive> ended;
    return ended;
}

// Collects from construction to destruction (a test fixture's member).
class PrimitiveCapture {
public:
    PrimitiveCapture() {
        EndedPrimitives().clear();
        g_D3DPrimitiveSink = [](int kind, int count, const D3DVertex* v) {
            EndedPrimitives().push_back({kind, std::vector<D3DVertex>(v, v + count), Texture_GetRepeat()});
        };
    }
    ~PrimitiveCapture() { g_D3DPrimitiveSink = nullptr; }
    PrimitiveCapture(const PrimitiveCapture&) = delete;
    PrimitiveCapture& operator=(const PrimitiveCapture&) = delete;
};
