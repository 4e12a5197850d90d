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
// reads one texel in every block of `block` from `origin` (a block one
// pixel across reads one at its pixel's centre): each whole coordinate
// between the two lies on a block's edge, or for blocks of one pixel, off
// the pixels' centres.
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
    if (block == 1) {
        // The rasterizer's rounding differs between the two sizes: a texel's
        // edge keeps clear of every pixel centre it passes.
        for (double n = first; n <= last; ++n) {
            const double at = edgeAt(n);
            if (std::fabs(at - std::floor(at) - 0.5) < kOnEdge) return false;
        }
        return true;
    }
    if (!OnBlockEdge(edgeAt(first), block) || !OnBlockEdge(edgeAt(last), block)) return false;
    if (last == first) return true;
    // The edges between: evenly spaced, a whole number of blocks apart.
    const double gaps = last - first, spacing = pixelsPerTexel;
    const double blocks = std::round(spacing / block);
    return blocks >= 1 && std::fabs(spacing - blocks * block) * gaps < kOnEdge;
}

// One axis of a quad, a0 to a1 (pixels) with texel coordinates t0 to t1,
// on blocks of `block` of the area's lo to hi: beyond the area the
// viewport cuts it on the area's edge, where blocks end.
bool CoarseSideFits(double a0, double a1, double t0, double t1, int lo, int hi, int block, bool textured) {
    if (a1 > a0) {
        const double step = (t1 - t0) / (a1 - a0);
        if (a0 <= lo + kOnEdge && a1 > lo) {
            t0 += (lo - a0) * step;
            a0 = lo;
        }
        if (a1 >= hi - kOnEdge && a0 < hi) {
            t1 -= (a1 - hi) * step;
            a1 = hi;
        }
    }
    return OnBlockEdge(a0 - lo, block) && OnBlockEdge(a1 - lo, block) &&
           (!textured || CoarseAxisFits(a0, a1, t0, t1, lo, block));
}

bool CoarseQuadFits(const CoarseQuad& q, bool textured, const GfxRect& area, GLCoarseBlock block) {
    return CoarseSideFits(q.x[0], q.x[1], q.u[0], q.u[1], area.left, area.right, block.w, textured) &&
           CoarseSideFits(q.y[0], q.y[1], q.v[0], q.v[1], area.top, area.bottom, block.h, textured);
}

}  // namespace

GLCoarseBlock GLCoarse_BlockSize(const GLCoverVertex* vertices, const uint32_t* colours, int count, bool strip,
                                 bool textured, const GfxRect& area, GLCoarseBlock block, int* leading) {
    *leading = 0;
    const int n = strip ? 4 : 6;
    if (count <= 0 || (strip ? count != 4 : count % 6 != 0)) return {};
    const int width = area.right - area.left, height = area.bottom - area.top;
    // The quads up to the first that is none; without a size yet, their
    // texels say which sizes may serve: a whole number of pixels a texel
    // along each axis of every quad.
    std::vector<CoarseQuad> quads;
    quads.reserve(static_cast<size_t>(count / n));
    int pixelsPerTexel[2] = {0, 0};  // x, y
    for (int i = 0; i < count / n; ++i) {
        CoarseQuad q;
        if (!CoarseQuadOf(vertices + i * n, colours + i * n, strip, &q)) break;
        if (!block && textured) {
            bool whole = true;
            int axis = 0;
            for (const auto& [a, t] : {std::pair{q.x, q.u}, std::pair{q.y, q.v}}) {
                const double span = std::fabs(t[1] - t[0]);
                if (span >= 1e-9) {
                    const double pixels = (a[1] - a[0]) / span, rounded = std::round(pixels);
                    whole &= rounded >= 1 && std::fabs(pixels - rounded) <= 1e-3 && rounded <= kLongestTexel;
                    if (whole) pixelsPerTexel[axis] = std::gcd(pixelsPerTexel[axis], static_cast<int>(rounded));
                }
                ++axis;
            }
            if (!whole) break;
        }
        quads.push_back(q);
    }
    // How many quads from the first fit blocks of a size.
    auto fitting = [&](GLCoarseBlock size) {
        if (width <= 0 || height <= 0 || width % size.w != 0 || height % size.h != 0) return 0;
        int fit = 0;
        while (fit < static_cast<int>(quads.size()) && CoarseQuadFits(quads[static_cast<size_t>(fit)], textured, area, size))
            ++fit;
        return fit;
    };
    GLCoarseBlock best;
    auto consider = [&](GLCoarseBlock size) {
        const int fit = fitting(size);
        if (fit > *leading) best = size, *leading = fit;
    };
    if (block) {
        best = block;
        *leading = fitting(block);
    } else {
        // Square blocks save the most; blocks of one pixel across an axis
        // serve when no square does.
        const int both = std::gcd(pixelsPerTexel[0], pixelsPerTexel[1]);
        for (int size = std::min(both, kGLCoarseMaxBlock); size >= 2; --size)
            if (both % size == 0) consider({size, size});
        const bool squares = *leading > 0;
        for (int size = kGLCoarseMaxBlock; size >= 2 && !squares; --size) {
            if (pixelsPerTexel[1] % size == 0 && pixelsPerTexel[1] >= size) consider({1, size});
            if (pixelsPerTexel[0] % size == 0 && pixelsPerTexel[0] >= size) consider({size, 1});
        }
    }
    return *leading > 0 ? best : GLCoarseBlock{};
}

bool GLCoarse_QuadFits(const GLCoverVertex* quad, const uint32_t* colours, bool strip, bool textured,
                       const GfxRect& area, GLCoarseBlock block) {
    CoarseQuad q;
    return CoarseQuadOf(quad, colours, strip, &q) && CoarseQuadFits(q, textured, area, block);
}

void GLCoarseMask::Reset(const GfxRect& area, int cell) {
    area_ = area;
    cell_ = std::max(1, cell);
    wide_ = std::max(0, (area.right - area.left + cell_ - 1) / cell_);
    high_ = std::max(0, (area.bottom - area.top + cell_ - 1) / cell_);
    cells_.assign(static_cast<size_t>(wide_) * high_, kCoarse);
}

void GLCoarseMask::MarkTriangle(const GLCoverVertex* t) {
    // Farther than this from the triangle no pixel centre it covers lies;
    // a margin for the rasterizer's rounding of its vertices.
    constexpr double kMargin = 0.5;
    double lo[2] = {t[0].x, t[0].y}, hi[2] = {t[0].x, t[0].y};
    bool finite = true;
    for (int i = 0; i < 3; ++i) {
        finite &= std::isfinite(t[i].x) && std::isfinite(t[i].y);
        lo[0] = std::min(lo[0], t[i].x), hi[0] = std::max(hi[0], t[i].x);
        lo[1] = std::min(lo[1], t[i].y), hi[1] = std::max(hi[1], t[i].y);
    }
    if (!finite) {
        for (uint8_t& c : cells_)
            if (c == kCoarse) c = kMarked;
        return;
    }
    auto cellOf = [&](double at, int origin, int count) {
        return static_cast<int>(std::clamp(std::floor((at - origin) / cell_), -1.0, static_cast<double>(count)));
    };
    const int x0 = std::max(0, cellOf(lo[0] - kMargin, area_.left, wide_)),
              x1 = std::min(wide_ - 1, cellOf(hi[0] + kMargin, area_.left, wide_)),
              y0 = std::max(0, cellOf(lo[1] - kMargin, area_.top, high_)),
              y1 = std::min(high_ - 1, cellOf(hi[1] + kMargin, area_.top, high_));
    // Each edge's outward normal: a cell wholly beyond one edge (with the
    // margin) is missed.
    double nx[3], ny[3], d[3];
    const double turn = (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[1].y - t[0].y) * (t[2].x - t[0].x);
    for (int i = 0; i < 3; ++i) {
        const GLCoverVertex &a = t[i], &b = t[(i + 1) % 3];
        nx[i] = turn >= 0 ? b.y - a.y : a.y - b.y;
        ny[i] = turn >= 0 ? a.x - b.x : b.x - a.x;
        d[i] = nx[i] * a.x + ny[i] * a.y + kMargin * std::hypot(nx[i], ny[i]);
    }
    for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx) {
            uint8_t& c = cells_[static_cast<size_t>(cy) * wide_ + cx];
            if (c != kCoarse) continue;
            const double left = area_.left + cx * cell_, top = area_.top + cy * cell_;
            const double right = std::min<double>(left + cell_, area_.right),
                         bottom = std::min<double>(top + cell_, area_.bottom);
            bool missed = false;
            for (int i = 0; i < 3 && !missed; ++i) {
                // The cell's corner farthest against the normal.
                const double x = nx[i] < 0 ? right : left, y = ny[i] < 0 ? bottom : top;
                missed = nx[i] * x + ny[i] * y > d[i];
            }
            if (!missed) c = kMarked;
        }
}

void GLCoarseMask::Change(State from, State to) {
    for (uint8_t& c : cells_)
        if (c == from) c = to;
}

int GLCoarseMask::Coarsen(const GfxRect& r) {
    // The first and last cells wholly inside; those cut by the area's right
    // and bottom edges count to them.
    const int x0 = (std::max(r.left, area_.left) - area_.left + cell_ - 1) / cell_,
              y0 = (std::max(r.top, area_.top) - area_.top + cell_ - 1) / cell_;
    const int x1 = r.right >= area_.right ? wide_ : (r.right - area_.left) / cell_,
              y1 = r.bottom >= area_.bottom ? high_ : (r.bottom - area_.top) / cell_;
    int fine = 0;
    for (int cy = y0; cy < y1; ++cy)
        for (int cx = x0; cx < x1; ++cx) {
            uint8_t& c = cells_[static_cast<size_t>(cy) * wide_ + cx];
            fine += c != kCoarse;
            c = kCoarse;
        }
    return fine;
}

int GLCoarseMask::Count(State state) const {
    int n = 0;
    for (uint8_t c : cells_) n += In(state, c);
    return n;
}

void GLCoarseMask::Rects(State state, const GfxRect& r, std::vector<GfxRect>* out) const {
    out->clear();
    const GfxRect clip{std::max(r.left, area_.left), std::max(r.top, area_.top), std::min(r.right, area_.right),
                       std::min(r.bottom, area_.bottom)};
    if (clip.right <= clip.left || clip.bottom <= clip.top) return;
    const int x0 = (clip.left - area_.left) / cell_, x1 = (clip.right - 1 - area_.left) / cell_,
              y0 = (clip.top - area_.top) / cell_, y1 = (clip.bottom - 1 - area_.top) / cell_;
    size_t open = 0;  // the rectangles from here on end at the row above
    for (int cy = y0; cy <= y1; ++cy) {
        const int top = std::max(clip.top, area_.top + cy * cell_),
                  bottom = std::min(clip.bottom, area_.top + (cy + 1) * cell_);
        const size_t rowStart = out->size();
        for (int cx = x0; cx <= x1;) {
            if (!In(state, cells_[static_cast<size_t>(cy) * wide_ + cx])) {
                ++cx;
                continue;
            }
            const int first = cx;
            while (cx <= x1 && In(state, cells_[static_cast<size_t>(cy) * wide_ + cx])) ++cx;
            const int left = std::max(clip.left, area_.left + first * cell_),
                      right = std::min(clip.right, area_.left + cx * cell_);
            bool grown = false;
            for (size_t i = open; i < rowStart && !grown; ++i) {
                GfxRect& above = (*out)[i];
                if (above.left == left && above.right == right && above.bottom == top) {
                    above.bottom = bottom;
                    grown = true;
                }
            }
            if (!grown) out->push_back({left, top, right, bottom});
        }
        // Those that did not reach this row are closed: move them before `open`.
        auto reached = [&](const GfxRect& g) { return g.bottom == bottom; };
        open = static_cast<size_t>(
            std::stable_partition(out->begin() + static_cast<std::ptrdiff_t>(open), out->end(),
                                  [&](const GfxRect& g) { return !reached(g); }) -
            out->begin());
    }
}
