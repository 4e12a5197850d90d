#pragma once
// What a piece of game code drew, as the null device received it: every
// vertex in order. Two pieces of code drew the same when their vertices
// are equal, so a test compares an event's drawing with the built-in draws
// it should amount to.

#include <cstring>
#include <functional>
#include <vector>

#include "Graphics_API/NullDevice.h"
#include "Graphics_API/VertexBatch.h"
#include "engine/Graphics/DrawCapture.h"

namespace gametest {

// Each draw call the code made, with its primitive type and vertices.
inline std::vector<CapturedDraw> DrawsBy(const std::function<void()>& draw) {
    NullDevice* device = NullDevice_Current();
    if (!device) return {};
    Batch_Flush();
    device->keepLog = true;
    device->ClearLog();
    draw();
    std::vector<CapturedDraw> out = CaptureDraws(device);
    device->ClearLog();
    device->keepLog = false;
    return out;
}

inline std::vector<CapturedVertex> VerticesDrawnBy(const std::function<void()>& draw) {
    std::vector<CapturedVertex> out;
    for (const CapturedDraw& d : DrawsBy(draw))
        out.insert(out.end(), d.vertices.begin(), d.vertices.end());
    return out;
}

} // namespace gametest

inline bool operator==(const CapturedVertex& a, const CapturedVertex& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
