#include "platform/GLCoverage.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Far enough outside any texture to stand for "no limit" on a side.
constexpr double kFar = 1e15;
// Pixel coordinates kept within int range; no viewport comes near.
constexpr double kPixelLimit = 1e9;

int PixelFloor(double x) { return static_cast<int>(std::clamp(std::floor(x), -kPixelLimit, kPixelLimit)); }
int PixelCeil(double x) { return static_cast<int>(std::clamp(std::ceil(x), -kPixelLimit, kPixelLimit)); }

const GfxRect kEverywhere{-1000000000, -1000000000, 1000000000, 1000000000};

// The texture coordinates as one affine function of the window position,
// u = v[0].u + ux (x - v[0].x) + uy (y - v[0].y) and so for v, fitted from
// the three vertices that span the largest triangle; false when some
// vertex does not follow it or the triangle is too thin to tell.
bool FitAffine(const GLCoverVertex* v, int count, double* ux, double* uy, double* vx, double* vy) {
    int i1 = 0, i2 = 0;
    double best = 0;
    for (int i = 1; i < count; ++i) {
        const double dx = v[i].x - v[0].x, dy = v[i].y - v[0].y, d = dx * dx + dy * dy;
        if (d > best) best = d, i1 = i;
    }
    best = 0;
    const double ex = v[i1].x - v[0].x, ey = v[i1].y - v[0].y;
    for (int i = 1; i < count; ++i) {
        const double area = std::fabs(ex * (v[i].y - v[0].y) - (v[i].x - v[0].x) * ey);
        if (area > best) best = area, i2 = i;
    }
    const double fx = v[i2].x - v[0].x, fy = v[i2].y - v[0].y;
    const double det = ex * fy - fx * ey;
    if (std::fabs(det) < 1e-6) return false;
    const double eu = v[i1].u - v[0].u, fu = v[i2].u - v[0].u;
    const double ev = v[i1].v - v[0].v, fv = v[i2].v - v[0].v;
    *ux = (eu * fy - fu * ey) / det, *uy = (ex * fu - fx * eu) / det;
    *vx = (ev * fy - fv * ey) / det, *vy = (ex * fv - fx * ev) / det;
    for (int i = 0; i < count; ++i) {
        const double dx = v[i].x - v[0].x, dy = v[i].y - v[0].y;
        if (std::fabs(v[0].u + *ux * dx + *uy * dy - v[i].u) > 1e-3 ||
            std::fabs(v[0].v + *vx * dx + *vy * dy - v[i].v) > 1e-3)
            return false;
    }
    return true;
}

bool AllFinite(const GLCoverVertex* v, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || !std::isfinite(v[i].u) || !std::isfinite(v[i].v))
            return false;
    return true;
}

bool Inside(const GfxRect& inner, const GfxRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

void GLAlphaCover::Add(const GfxRect& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (HasTiles()) {
        if (full && Inside(r, rect)) return;
        // The tiles r touches.
        const int x0 = std::max(r.left, 0) >> kTileShift, y0 = std::max(r.top, 0) >> kTileShift;
        const int x1 = std::min((r.right + kTile - 1) >> kTileShift, tilesWide),
                  y1 = std::min((r.bottom + kTile - 1) >> kTileShift, tilesHigh);
        for (int y = y0; y < y1 && x0 < x1; ++y)
            std::fill_n(tiles.begin() + static_cast<ptrdiff_t>(y) * tilesWide + x0, x1 - x0, uint8_t{1});
        Grow(r);
        full = Inside(rect, r);
        return;
    }
    Grow(r);
}

void GLAlphaCover::Grow(const GfxRect& r) {
    if (Empty()) {
        rect = r;
        return;
    }
    rect = {std::min(rect.left, r.left), std::min(rect.top, r.top), std::max(rect.right, r.right),
            std::max(rect.bottom, r.bottom)};
}

void GLAlphaCover::Erase(const GfxRect& r) {
    if (Inside(rect, r)) {
        rect = {0, 0, 0, 0};
        std::fill(tiles.begin(), tiles.end(), uint8_t{0});
        full = false;
        return;
    }
    if (!HasTiles()) return;
    // The tiles r holds whole.
    const int x0 = (std::max(r.left, 0) + kTile - 1) >> kTileShift, y0 = (std::max(r.top, 0) + kTile - 1) >> kTileShift;
    // A tile that ends at the texture's edge is whole when r reaches it.
    const int x1 = std::min(r.right >= width ? tilesWide : r.right >> kTileShift, tilesWide),
              y1 = std::min(r.bottom >= height ? tilesHigh : r.bottom >> kTileShift, tilesHigh);
    for (int y = y0; y < y1 && x0 < x1; ++y)
        std::fill_n(tiles.begin() + static_cast<ptrdiff_t>(y) * tilesWide + x0, x1 - x0, uint8_t{0});
    if (x0 < x1 && y0 < y1) full = false;
}

void GLAlphaCover::KeepTiles(int w, int h) {
    width = w;
    height = h;
    tilesWide = (w + kTile - 1) >> kTileShift;
    tilesHigh = (h + kTile - 1) >> kTileShift;
    tiles.assign(static_cast<size_t>(tilesWide) * tilesHigh, 0);
    full = false;
    const GfxRect r = rect;
    rect = {0, 0, 0, 0};
    Add(r);
}

void GLAlphaCover::AddCopied(const GLAlphaCover& from, const GfxRect& r, int dx, int dy) {
    const GfxRect held = GLCoverage_Intersect(from.rect, r);
    if (held.right <= held.left) return;
    if (!from.HasTiles() || from.full || !HasTiles() || full) {
        Add({held.left + dx, held.top + dy, held.right + dx, held.bottom + dy});
        return;
    }
    for (int y = held.top >> kTileShift; y < (held.bottom + kTile - 1) >> kTileShift; ++y)
        for (int x = held.left >> kTileShift; x < (held.right + kTile - 1) >> kTileShift; ++x) {
            if (!from.TileMayHold(x, y)) continue;
            const GfxRect t = GLCoverage_Intersect(held, {x * kTile, y * kTile, (x + 1) * kTile, (y + 1) * kTile});
            Add({t.left + dx, t.top + dy, t.right + dx, t.bottom + dy});
        }
}

GfxRect GLCoverage_Intersect(const GfxRect& a, const GfxRect& b) {
    GfxRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return {0, 0, 0, 0};
    return r;
}

GfxRect GLCoverage_Bounds(const GLCoverVertex* vertices, int count) {
    if (count <= 0) return {0, 0, 0, 0};
    double x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    for (int i = 0; i < count; ++i) {
        const GLCoverVertex& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return kEverywhere;
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {PixelFloor(x0) - 2, PixelFloor(y0) - 2, PixelCeil(x1) + 2, PixelCeil(y1) + 2};
}

bool GLCoverage_Rectangle(const GLCoverVertex* v, bool strip, double tolerance, GLCoverRect* rect, int* corners) {
    const int n = strip ? 4 : 6;
    double x0 = v[0].x, x1 = x0, y0 = v[0].y, y1 = y0;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y)) return false;
        x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    if (x1 - x0 <= tolerance || y1 - y0 <= tolerance) return false;
    for (int i = 0; i < n; ++i) {
        const bool left = std::fabs(v[i].x - x0) <= tolerance, right = std::fabs(v[i].x - x1) <= tolerance;
        const bool top = std::fabs(v[i].y - y0) <= tolerance, bottom = std::fabs(v[i].y - y1) <= tolerance;
        if ((!left && !right) || (!top && !bottom)) return false;
        corners[i] = (right ? 1 : 0) | (bottom ? 2 : 0);
    }
    static const int kTriangles[2][2][3] = {{{0, 1, 2}, {3, 4, 5}}, {{0, 1, 2}, {1, 2, 3}}};
    int missing[2];
    for (int t = 0; t < 2; ++t) {
        unsigned seen = 0;
        for (int i : kTriangles[strip ? 1 : 0][t]) seen |= 1u << corners[i];
        if (std::popcount(seen) != 3) return false;
        missing[t] = std::countr_zero(~seen & 15u);
    }
    if ((missing[0] ^ missing[1]) != 3) return false;
    *rect = {x0, y0, x1, y1};
    return true;
}

bool GLCoverage_OneToOne(const GLCoverVertex* v, int count, int width, int height, GfxRect* texels,
                         GfxRect* pixels) {
    if (count != 6) return false;
    constexpr double kNear = 1e-3;
    auto whole = [](double t, int* out) {
        const double r = std::round(t);
        if (!(std::fabs(t - r) < kNear) || std::fabs(r) > kPixelLimit) return false;
        *out = static_cast<int>(r);
        return true;
    };
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, du = 0, dv = 0;
    if (!whole(v[0].x, &x0) || !whole(v[0].y, &y0) || !whole(v[0].u - v[0].x, &du) || !whole(v[0].v - v[0].y, &dv))
        return false;
    x1 = x0, y1 = y0;
    for (int i = 1; i < 6; ++i) {
        int x, y, a, b;
        if (!whole(v[i].x, &x) || !whole(v[i].y, &y) || !whole(v[i].u - v[i].x, &a) || !whole(v[i].v - v[i].y, &b) ||
            a != du || b != dv)
            return false;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    GLCoverRect rect;
    int corners[6];
    if (x1 <= x0 || y1 <= y0 || !GLCoverage_Rectangle(v, false, kNear, &rect, corners)) return false;
    const GfxRect t{x0 + du, y0 + dv, x1 + du, y1 + dv};
    if (t.left < 0 || t.top < 0 || t.right > width || t.bottom > height) return false;
    *texels = t;
    *pixels = {x0, y0, x1, y1};
    return true;
}

bool GLCoverage_PixelsReading(const GLCoverVertex* v, int count, const GLAlphaCover& cover,
                              const GLCoverSampler& sampler, GfxRect* pixels) {
    if (cover.Empty()) {
        *pixels = {0, 0, 0, 0};
        return true;
    }
    if (count < 3 || !AllFinite(v, count)) return false;

    // The texels that may hold alpha, a texel wider on each side for
    // filtering and rounding. A clamped side at the texture's edge reaches
    // every coordinate beyond it; wrapping brings the far edge beside the
    // near one, so an axis that wraps and reaches an edge is read whole, and
    // one that wraps without reaching it is safe only for coordinates inside
    // the texture.
    double lo[2] = {cover.rect.left - 1.0, cover.rect.top - 1.0};
    double hi[2] = {cover.rect.right + 1.0, cover.rect.bottom + 1.0};
    const double size[2] = {static_cast<double>(sampler.width), static_cast<double>(sampler.height)};
    const bool clamp[2] = {sampler.clampU, sampler.clampV};
    for (int a = 0; a < 2; ++a) {
        const bool low = lo[a] <= 0, high = hi[a] >= size[a];
        if (clamp[a]) {
            if (low) lo[a] = -kFar;
            if (high) hi[a] = kFar;
            continue;
        }
        if (low || high) {
            lo[a] = -kFar;
            hi[a] = kFar;
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const double t = a == 0 ? v[i].u : v[i].v;
            if (t < -0.5 || t > size[a] + 0.5) return false;
        }
    }

    double ux, uy, vx, vy;
    if (!FitAffine(v, count, &ux, &uy, &vx, &vy)) return false;

    const double jacobian = ux * vy - uy * vx;
    if (std::fabs(jacobian) < 1e-12) {
        // A coordinate that stays the same everywhere outside the cover
        // reads nothing; any other degenerate map is not worth the work.
        const bool uFixed = ux == 0 && uy == 0, vFixed = vx == 0 && vy == 0;
        if ((uFixed && (v[0].u < lo[0] || v[0].u > hi[0])) || (vFixed && (v[0].v < lo[1] || v[0].v > hi[1]))) {
            *pixels = {0, 0, 0, 0};
            return true;
        }
        return false;
    }
    // The window positions of the box's corners.
    double x0 = kFar, x1 = -kFar, y0 = kFar, y1 = -kFar;
    for (double u : {lo[0], hi[0]})
        for (double t : {lo[1], hi[1]}) {
            const double du = u - v[0].u, dt = t - v[0].v;
            const double x = v[0].x + (vy * du - uy * dt) / jacobian;
            const double y = v[0].y + (ux * dt - vx * du) / jacobian;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    *pixels = {PixelFloor(x0) - 1, PixelFloor(y0) - 1, PixelCeil(x1) + 1, PixelCeil(y1) + 1};
    return true;
}

bool GLCoverage_TexelsRead(const GLCoverVertex* v, int count, const GLCoverSampler& sampler, bool linear,
                           GfxRect* texels) {
    double ux, uy, vx, vy;
    if (count < 3 || !AllFinite(v, count) || !FitAffine(v, count, &ux, &uy, &vx, &vy)) return false;
    // A filled triangle shades the pixels whose centres (half-way between
    // whole positions) lie inside it; the rasterizer snaps vertices to a
    // fraction of a pixel, so centres that near the bounds count as inside.
    constexpr double kSnap = 1.0 / 64;
    double x0 = v[0].x, x1 = x0, y0 = v[0].y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    const double cx0 = std::ceil(x0 - kSnap - 0.5) + 0.5, cx1 = std::floor(x1 + kSnap - 0.5) + 0.5;
    const double cy0 = std::ceil(y0 - kSnap - 0.5) + 0.5, cy1 = std::floor(y1 + kSnap - 0.5) + 0.5;
    if (cx0 > cx1 || cy0 > cy1) {
        *texels = {0, 0, 0, 0};
        return true;
    }
    double lo[2] = {kFar, kFar}, hi[2] = {-kFar, -kFar};
    for (double x : {cx0, cx1})
        for (double y : {cy0, cy1}) {
            const double t[2] = {v[0].u + ux * (x - v[0].x) + uy * (y - v[0].y),
                                 v[0].v + vx * (x - v[0].x) + vy * (y - v[0].y)};
            for (int a = 0; a < 2; ++a) lo[a] = std::min(lo[a], t[a]), hi[a] = std::max(hi[a], t[a]);
        }
    // Point sampling reads the texel under the coordinate, linear filtering
    // the two around it less half a texel; the slack is for the rasterizer's
    // rounding of the coordinates.
    constexpr double kSlack = 1.0 / 64;
    const double shift = linear ? 0.5 : 0;
    const int size[2] = {sampler.width, sampler.height};
    const bool clamp[2] = {sampler.clampU, sampler.clampV};
    int first[2], last[2];
    for (int a = 0; a < 2; ++a) {
        first[a] = PixelFloor(lo[a] - shift - kSlack);
        last[a] = PixelFloor(hi[a] - shift + kSlack) + (linear ? 1 : 0);
        if (clamp[a]) {
            first[a] = std::clamp(first[a], 0, size[a] - 1);
            last[a] = std::clamp(last[a], 0, size[a] - 1);
        } else if (first[a] < 0 || last[a] > size[a] - 1) {
            // Wrapping past an edge: any texel of the axis.
            first[a] = 0;
            last[a] = size[a] - 1;
        }
    }
    *texels = {first[0], first[1], last[0] + 1, last[1] + 1};
    return true;
}
