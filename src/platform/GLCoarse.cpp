#include "platform/GLCoarse.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// Positions (pixels) and texel coordinates this near are one.
constexpr double kSame = 1e-4;
// A texel's edge this near a block's edge lies on it: every pixel centre of
// the block, half a pixel inside, stays on one side.
constexpr double kOnEdge = 1e-2;
// A texel stretched over more pixels than this is left to the full size:
// its samples would come too near its edges for the rasterizer's rounding.
constexpr double kLongestTexel = 100;

// A quad: its corners' positions, left and right, top and bottom, and the
// texel coordinates there (u along x, v along y).
struct CoarseQuad {
    double x[2], y[2], u[2], v[2];
};

// The quad of a group of vertices: two triangles that fill one rectangle
// with its sides along the axes, in one colour, their texel coordinates
// each following one axis. False for anything else.
bool CoarseQuadOf(const GLCoverVertex* g, const uint32_t* colours, bool strip, CoarseQuad* q) {
    const int n = strip ? 4 : 6;
    GLCoverRect rect;
    int corner[6];
    if (!GLCoverage_Rectangle(g, strip, kSame, &rect, corner)) return false;
    *q = {{rect.x0, rect.x1}, {rect.y0, rect.y1}, {0, 0}, {0, 0}};
    bool uSet[2] = {}, vSet[2] = {};
    for (int i = 0; i < n; ++i) {
        if (colours[i] != colours[0] || !std::isfinite(g[i].u) || !std::isfinite(g[i].v)) return false;
        const int cx = corner[i] & 1, cy = corner[i] >> 1;
        if (!uSet[cx]) q->u[cx] = g[i].u, uSet[cx] = true;
        if (!vSet[cy]) q->v[cy] = g[i].v, vSet[cy] = true;
        if (std::fabs(g[i].u - q->u[cx]) > kSame || std::fabs(g[i].v - q->v[cy]) > kSame) return false;
    }
    return true;
}

// Whether `at` pixels from a block's origin is on an edge of blocks of `block`.
bool OnBlockEdge(double at, int block) { return std::fabs(at - block * std::round(at / block)) < kOnEdge; }

// Whether the texel coordinate going from t0 at a0 to t1 at a1 (pixels)
// reads one texel in every block counted from `origin`: each whole
// coordinate between the two lies on a block's edge.
bool CoarseAxisFits(double a0, double a1, double t0, double t1, double origin, int block) {
    const double span = t1 - t0;
    if (std::fabs(span) < 1e-9) return true;  // one coordinate throughout
    const double pixelsPerTexel = (a1 - a0) / std::fabs(span);
    if (pixelsPerTexel > kLongestTexel) return false;
    const double step = span / (a1 - a0);  // texels a pixel
    const double lo = std::min(t0, t1), hi = std::max(t0, t1);
    double first = std::floor(lo) + 1, last = std::ceil(hi) - 1;
    if (first - lo < kSame) ++first;  // on the quad's own edge
    if (hi - last < kSame) --last;
    if (first > last) return true;
    auto edgeAt = [&](double n) { return a0 + (n - t0) / step - origin; };
    if (!OnBlockEdge(edgeAt(first), block) || !OnBlockEdge(edgeAt(last), block)) return false;
    if (last == first) return true;
    // The edges between: evenly spaced, a whole number of blocks apart.
    const double gaps = last - first, spacing = pixelsPerTexel;
    const double blocks = std::round(spacing / block);
    return blocks >= 1 && std::fabs(spacing - blocks * block) * gaps < kOnEdge;
}

bool CoarseQuadFits(const CoarseQuad& q, bool textured, const GfxRect& area, int block) {
    for (double x : q.x)
        if (!OnBlockEdge(x - area.left, block)) return false;
    for (double y : q.y)
        if (!OnBlockEdge(y - area.top, block)) return false;
    return !textured || (CoarseAxisFits(q.x[0], q.x[1], q.u[0], q.u[1], area.left, block) &&
                         CoarseAxisFits(q.y[0], q.y[1], q.v[0], q.v[1], area.top, block));
}

}  // namespace

int GLCoarse_BlockSize(const GLCoverVertex* vertices, const uint32_t* colours, int count, bool strip, bool textured,
                       const GfxRect& area, int block, int* leading) {
    *leading = 0;
    const int n = strip ? 4 : 6;
    if (count <= 0 || (strip ? count != 4 : count % 6 != 0)) return 0;
    const int width = area.right - area.left, height = area.bottom - area.top;
    // The quads up to the first that is none; without a size yet, their
    // texels say which sizes may serve: a whole number of pixels a texel,
    // on both axes of every quad.
    std::vector<CoarseQuad> quads;
    quads.reserve(static_cast<size_t>(count / n));
    int pixelsPerTexel = 0;
    for (int i = 0; i < count / n; ++i) {
        CoarseQuad q;
        if (!CoarseQuadOf(vertices + i * n, colours + i * n, strip, &q)) break;
        if (!block && textured) {
            bool whole = true;
            for (const auto& [a, t] : {std::pair{q.x, q.u}, std::pair{q.y, q.v}}) {
                const double span = std::fabs(t[1] - t[0]);
                if (span < 1e-9) continue;
                const double pixels = (a[1] - a[0]) / span, rounded = std::round(pixels);
                whole &= rounded >= 1 && std::fabs(pixels - rounded) <= 1e-3 && rounded <= kLongestTexel;
                if (whole) pixelsPerTexel = std::gcd(pixelsPerTexel, static_cast<int>(rounded));
            }
            if (!whole) break;
        }
        quads.push_back(q);
    }
    // How many quads from the first fit blocks of a size.
    auto fitting = [&](int size) {
        if (width <= 0 || height <= 0 || width % size != 0 || height % size != 0) return 0;
        int fit = 0;
        while (fit < static_cast<int>(quads.size()) && CoarseQuadFits(quads[static_cast<size_t>(fit)], textured, area, size))
            ++fit;
        return fit;
    };
    int best = 0;
    if (block >= 2) {
        best = block;
        *leading = fitting(block);
    } else if (!block) {
        for (int size = std::min(pixelsPerTexel, kGLCoarseMaxBlock); size >= 2; --size) {
            const int fit = pixelsPerTexel % size == 0 ? fitting(size) : 0;
            if (fit > *leading) best = size, *leading = fit;
        }
    }
    return *leading > 0 ? best : 0;
}
