// Collision masks and the precise tests. The sampling rules (where a room
// pixel lands in a frame, in which precision, floored or truncated) decide
// every precise collision of the game and feed the state hash, so they are
// followed to the bit: the single-precision parts, the double-precision
// sums, the 0.0001 degree threshold.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Graphics/Graphics_Bitmap32.h"
#include "Graphics/Graphics_Texture.h"
#include "Object/Instance_Services.h"
#include "Platform/MemoryManager.h"
#include "Sprite/Sprite_Class.h"

namespace {

constexpr float kMaskPi = 3.1415927f;
constexpr float kUnrotated = 0.0001f;
constexpr uint32_t kAlphaBits = 0xFF000000u;

// A pixel of an image, 0 outside it (frames read back from a scaled-down
// page are smaller than the sprite).
uint32_t PixelAt(const CBitmap32* image, int u, int v) {
    if (!image || !image->valid || u >= image->width || v >= image->height) return 0;
    return image->pixels[static_cast<size_t>(v) * image->width + u];
}

// Where room pixels land in a frame: an instance at (x, y) with its scales
// and angle, the frame's origin and size.
struct FrameMap {
    int x, y, xorigin, yorigin, width, height;
    float xscale, yscale;
    float s, c;           // sine and cosine of the negated angle
    float ixscale, iyscale;  // 1 / scale, for the truncating form

    FrameMap(const CSprite& sprite, int ix, int iy, float xs, float ys, float angle)
        : x(ix), y(iy), xorigin(sprite.xorigin), yorigin(sprite.yorigin), width(sprite.width),
          height(sprite.height), xscale(xs), yscale(ys) {
        float a = -angle * kMaskPi / 180.0f;
        s = std::sin(a);
        c = std::cos(a);
        ixscale = 1.0f / xs;
        iyscale = 1.0f / ys;
    }

    // The rotated mapping stored as a float and floored: the point,
    // rectangle, ellipse and line tests.
    bool Floor(float dx, float dy, int* u, int* v) const {
        float fu = static_cast<float>((static_cast<double>(dy) * s + static_cast<double>(dx) * c) / xscale + xorigin);
        float fv = static_cast<float>((static_cast<double>(dy) * c - static_cast<double>(dx) * s) / yscale + yorigin);
        return FloorInFrame(fu, fv, u, v);
    }
    bool FloorInFrame(float fu, float fv, int* u, int* v) const {
        // floor(f) lies in [0, n) exactly when f does.
        if (!(fu >= 0 && fu < static_cast<float>(width) && fv >= 0 && fv < static_cast<float>(height))) return false;
        *u = static_cast<int>(fu);
        *v = static_cast<int>(fv);
        return true;
    }

    bool Whole(int px, int py, int* u, int* v) const {
        *u = xorigin + px - x;
        *v = yorigin + py - y;
        return *u >= 0 && *u < width && *v >= 0 && *v < height;
    }
};

// The overlap of two inclusive rectangles; empty when left > right or top > bottom.
IntRect Overlap(const IntRect& a, const IntRect& b) {
    return IntRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom)};
}

}  // namespace

// ---- Building masks ------------------------------------------------------------------------

void CSprite::FreeMasks() {
    for (int i = 0; i < mask_count; ++i) MemFree(masks[i]);
    MemFree(masks);
    masks = nullptr;
    mask_count = 0;
    masks_ready = false;
}

const uint8_t* CSprite::MaskOf(int frame) const {
    if (!masks_ready || mask_count <= 0) return nullptr;
    int f = frame % mask_count;
    return masks[f < 0 ? f + mask_count : f];
}

namespace {
uint8_t** NewMasks(int count, int width, int height) {
    auto** list = static_cast<uint8_t**>(MemAlloc(sizeof(uint8_t*) * count));
    size_t bytes = static_cast<size_t>(width) * height;
    for (int i = 0; i < count; ++i) list[i] = static_cast<uint8_t*>(MemAlloc(bytes > 0 ? bytes : 1));
    return list;
}
}  // namespace

void CSprite::DecodeStoredMasks(int) {
    if (masks_ready || stored_mask_count <= 0 || !stored_masks) return;
    mask_per_frame = stored_mask_count == frame_count;
    masks = NewMasks(stored_mask_count, width, height);
    mask_count = stored_mask_count;
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    const uint8_t* packed = stored_masks;
    for (int m = 0; m < mask_count; ++m) {
        for (int v = 0; v < height; ++v, packed += rowBytes) {
            uint8_t* row = masks[m] + static_cast<size_t>(v) * width;
            for (int u = 0; u < width; ++u) row[u] = (packed[u >> 3] >> (7 - (u & 7))) & 1;
        }
    }
    masks_ready = true;
}

void CSprite::BuildMasks() {
    FreeMasks();
    bool holdsImages = image_count > 0 && !UsesGameDataEntries();
    if (kind != SPRITE_BITMAP || !precise || !transparent || frame_count <= 0 || !holdsImages) return;
    masks = NewMasks(image_count, width, height);
    mask_count = image_count;
    for (int f = 0; f < image_count; ++f) {
        for (int v = 0; v < height; ++v)
            for (int u = 0; u < width; ++u)
                masks[f][static_cast<size_t>(v) * width + u] = PixelAt(images[f], u, v) > 0x00FFFFFFu;
    }
    mask_per_frame = true;
    masks_ready = true;
}

void CSprite::BuildMaskFromImage(const uint8_t* other, uint8_t* target, const CBitmap32* image, int shape,
                                 int tolerance) const {
    const size_t bytes = static_cast<size_t>(width) * height;
    std::memset(target, 0, bytes);
    if (shape == 0) {
        for (int v = 0; v < height; ++v)
            for (int u = 0; u < width; ++u)
                target[static_cast<size_t>(v) * width + u] =
                    (PixelAt(image, u, v) & kAlphaBits) > static_cast<uint32_t>(tolerance);
    } else if (shape >= 1 && shape <= 3) {
        const int cx = (bbox_left + bbox_right) / 2, cy = (bbox_top + bbox_bottom) / 2;
        const float rx = static_cast<float>(cx - bbox_left) + 0.5f, ry = static_cast<float>(cy - bbox_top) + 0.5f;
        if (shape != 1 && !(rx > 0 && ry > 0)) return;
        const int left = std::max(bbox_left, 0), right = std::min(bbox_right, width - 1);
        const int top = std::max(bbox_top, 0), bottom = std::min(bbox_bottom, height - 1);
        for (int v = top; v <= bottom; ++v) {
            for (int u = left; u <= right; ++u) {
                float du = static_cast<float>(u - cx) / rx, dv = static_cast<float>(v - cy) / ry;
                bool inside = shape == 1 || (shape == 2 ? du * du + dv * dv < 1.0f
                                                        : std::fabs(du) + std::fabs(dv) < 1.0f);
                if (inside) target[static_cast<size_t>(v) * width + u] = 1;
            }
        }
    }
    if (other) {
        for (size_t i = 0; i < bytes; ++i)
            if (other[i] == 1) target[i] = 1;
    }
}

void CSprite::CollisionMask(bool separate, int mode, int left, int top, int right, int bottom, int shape,
                            int tolerance) {
    if (kind != SPRITE_BITMAP) return;
    FreeMasks();
    // Game-data frames keep their stored masks, decoded again on the next test.
    if (UsesGameDataEntries()) return;

    if (mode == SPRITE_BOX_AUTOMATIC) {
        IntRect box{width, height, -1, -1};
        for (int f = 0; f < image_count; ++f) {
            IntRect solid{width, height, -1, -1};
            for (int v = 0; v < height; ++v) {
                for (int u = 0; u < width; ++u) {
                    uint32_t p = PixelAt(images[f], u, v);
                    if ((p & kAlphaBits) > static_cast<uint32_t>(tolerance)) {
                        box = IntRect{std::min(box.left, u), std::min(box.top, v), std::max(box.right, u),
                                      std::max(box.bottom, v)};
                    }
                    if (p & kAlphaBits) {
                        solid = IntRect{std::min(solid.left, u), std::min(solid.top, v), std::max(solid.right, u),
                                        std::max(solid.bottom, v)};
                    }
                }
            }
            // An own entry shrinks to the frame's visible pixels.
            if (owns_entries && entries && f < owned_entry_count && entries[f]) {
                TexturePageEntry* e = entries[f];
                if (solid.right >= 0) {
                    e->sourceX = e->targetX = static_cast<int16_t>(solid.left);
                    e->sourceY = e->targetY = static_cast<int16_t>(solid.top);
                    e->sourceWidth = e->targetWidth = static_cast<int16_t>(solid.right - solid.left + 1);
                    e->sourceHeight = e->targetHeight = static_cast<int16_t>(solid.bottom - solid.top + 1);
                } else {
                    e->targetX = e->targetY = 0;
                    e->targetWidth = e->targetHeight = 1;
                }
                e->boundingWidth = static_cast<int16_t>(width);
                e->boundingHeight = static_cast<int16_t>(height);
            }
        }
        if (box.right < 0) box = IntRect{0, 0, 0, 0};
        bbox_left = box.left, bbox_top = box.top, bbox_right = box.right, bbox_bottom = box.bottom;
    } else if (mode == SPRITE_BOX_FULL) {
        bbox_left = bbox_top = 0;
        bbox_right = width - 1;
        bbox_bottom = height - 1;
    } else if (mode == SPRITE_BOX_MANUAL) {
        auto clamp = [](int value, int most) { return std::min(std::max(value, 0), most); };
        bbox_left = clamp(left, width - 1);
        bbox_right = clamp(right, width - 1);
        bbox_top = clamp(top, height - 1);
        bbox_bottom = clamp(bottom, height - 1);
    }

    if (image_count == 0) return;
    if (separate) {
        masks = NewMasks(image_count, width, height);
        mask_count = image_count;
        for (int f = 0; f < image_count; ++f) BuildMaskFromImage(nullptr, masks[f], images[f], shape, tolerance);
    } else {
        // One mask serves every frame: the union of the frames' masks.
        masks = NewMasks(1, width, height);
        mask_count = 1;
        uint8_t** frameMask = NewMasks(1, width, height);
        for (int f = 0; f < image_count; ++f) {
            BuildMaskFromImage(f ? masks[0] : nullptr, frameMask[0], images[f], shape, tolerance);
            std::swap(masks[0], frameMask[0]);
        }
        MemFree(frameMask[0]);
        MemFree(frameMask);
    }
    mask_per_frame = separate;
    masks_ready = true;
}

// ---- Precise tests ---------------------------------------------------------------------------

bool CSprite::CollidePoint(int frame, const IntRect&, int x, int y, float xscale, float yscale, float angle, int px,
                           int py) {
    DecodeStoredMasks(frame);
    if (!masks_ready) return true;
    if (frame_count <= 0) return false;
    const uint8_t* mask = MaskOf(frame);
    FrameMap map(*this, x, y, xscale, yscale, angle);
    float dx = static_cast<float>(px - x), dy = static_cast<float>(py - y);
    int u, v;
    bool in = std::fabs(angle) < kUnrotated
                  ? map.FloorInFrame(static_cast<float>(static_cast<double>(dx) / xscale + xorigin),
                                     static_cast<float>(static_cast<double>(dy) / yscale + yorigin), &u, &v)
                  : map.Floor(dx, dy, &u, &v);
    return in && mask[static_cast<size_t>(v) * width + u] != 0;
}

namespace {
// Visits the pixels of an area in the frame until `hit` says yes: whole
// offsets when unscaled and unrotated, the floored mapping otherwise.
template <class Keep>
bool AnySolid(const CSprite& sprite, const uint8_t* mask, const FrameMap& map, const IntRect& area, bool whole,
              Keep keep) {
    for (int py = area.top; py <= area.bottom; ++py) {
        for (int px = area.left; px <= area.right; ++px) {
            if (!keep(px, py)) continue;
            int u, v;
            bool in = whole ? map.Whole(px, py, &u, &v)
                            : map.Floor(static_cast<float>(px - map.x), static_cast<float>(py - map.y), &u, &v);
            if (in && mask[static_cast<size_t>(v) * sprite.width + u]) return true;
        }
    }
    return false;
}
}  // namespace

bool CSprite::CollideRect(int frame, const IntRect& box, int x, int y, float xscale, float yscale, float angle,
                          const IntRect& r) {
    DecodeStoredMasks(frame);
    if (!masks_ready) return true;
    if (frame_count <= 0) return false;
    FrameMap map(*this, x, y, xscale, yscale, angle);
    bool whole = xscale == 1 && yscale == 1 && std::fabs(angle) < kUnrotated;
    return AnySolid(*this, MaskOf(frame), map, Overlap(box, r), whole, [](int, int) { return true; });
}

bool CSprite::CollideEllipse(int frame, const IntRect& box, int x, int y, float xscale, float yscale, float angle,
                             const IntRect& r) {
    DecodeStoredMasks(frame);
    if (!masks_ready) return true;
    if (frame_count <= 0) return false;
    const float cx = static_cast<float>((r.left + r.right) / 2), cy = static_cast<float>((r.top + r.bottom) / 2);
    const float rx = static_cast<float>((r.right - r.left) / 2), ry = static_cast<float>((r.bottom - r.top) / 2);
    FrameMap map(*this, x, y, xscale, yscale, angle);
    bool whole = xscale == 1 && yscale == 1 && std::fabs(angle) < kUnrotated;
    return AnySolid(*this, MaskOf(frame), map, Overlap(box, r), whole, [&](int px, int py) {
        // A radius of 0 gives 0 / 0 on the centre line, which is not above 1.
        double ex = (static_cast<double>(px) - cx) / rx, ey = (static_cast<double>(py) - cy) / ry;
        return !(ex * ex + ey * ey > 1.0);
    });
}

bool CSprite::CollideLine(int frame, const IntRect& box, int x, int y, float xscale, float yscale, float angle, int x1,
                          int y1, int x2, int y2) {
    DecodeStoredMasks(frame);
    if (!masks_ready) return true;
    if (frame_count <= 0) return false;
    if (x1 == x2 || y1 == y2)
        return CollideRect(frame, box, x, y, xscale, yscale, angle,
                           IntRect{x1, std::min(y1, y2), x2, std::max(y1, y2)});
    const uint8_t* mask = MaskOf(frame);
    FrameMap map(*this, x, y, xscale, yscale, angle);
    int u, v;
    if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
        // Steep: one sample per row, from the end with the smaller y.
        int x0 = y1 < y2 ? x1 : x2, y0 = std::min(y1, y2), xEnd = y1 < y2 ? x2 : x1, yEnd = std::max(y1, y2);
        float k = static_cast<float>(xEnd - x0) / static_cast<float>(yEnd - y0);
        for (int py = std::max(y0, box.top); py <= std::min(yEnd, box.bottom); ++py) {
            float lx = static_cast<float>(x0) + static_cast<float>(py - y0) * k;
            if (map.Floor(lx - static_cast<float>(x), static_cast<float>(py - y), &u, &v) &&
                mask[static_cast<size_t>(v) * width + u])
                return true;
        }
        return false;
    }
    float k = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
    for (int px = std::max(x1, box.left); px <= std::min(x2, box.right); ++px) {
        float ly = static_cast<float>(y1) + static_cast<float>(px - x1) * k;
        if (map.Floor(static_cast<float>(px - x), ly - static_cast<float>(y), &u, &v) &&
            mask[static_cast<size_t>(v) * width + u])
            return true;
    }
    return false;
}

namespace {

// The sprite-against-sprite mapping of one sprite over an area, column by
// column: the products that depend only on the row are formed once per row
// and those of the column once per column. They are the same products the
// formula forms (and a sum does not depend on its order), so every sample is
// bit for bit what the formula gives. The constants are kept as copies, so
// the loop holds them in registers.
class TruncSampler {
public:
    enum Mode { WHOLE, SCALED, ROTATED };

    TruncSampler(const FrameMap& map, Mode mode, const IntRect& area)
        : m_mode(mode), m_s(map.s), m_c(map.c), m_ix(map.ixscale), m_iy(map.iyscale), m_xo(map.xorigin),
          m_yo(map.yorigin), m_w(map.width), m_h(map.height), m_x(map.x), m_top(double(int64_t(area.top) - map.y)),
          m_width(map.width) {
        const size_t rows = static_cast<size_t>(area.bottom - area.top + 1);
        m_rowA.resize(mode == ROTATED ? rows : 0);
        m_rowB.resize(rows);
        for (size_t r = 0; r < rows; ++r) {
            const int py = area.top + static_cast<int>(r);
            // Differences in 64 bits: an instance far out (NaN placed) sits at the int's end.
            const double dy = static_cast<float>(int64_t(py) - map.y);
            if (mode == ROTATED) {
                m_rowA[r] = dy * m_s;
                m_rowB[r] = dy * m_c;
            } else {
                m_rowB[r] = mode == WHOLE ? double(int64_t(map.yorigin) + py - map.y) : dy * m_iy + m_yo;
            }
        }
    }

    void Column(int px) {
        const double dx = static_cast<float>(int64_t(px) - m_x);
        if (m_mode == ROTATED) {
            m_colC = dx * m_c;
            m_colS = dx * m_s;
        } else {
            m_colU = m_mode == WHOLE ? m_xo + px - m_x : dx * m_ix + m_xo;
        }
    }

    // The rows of the current column outside which the sample certainly
    // falls outside the frame, as [first, end): the frame is convex, so its
    // rows over a column are one run, widened here against rounding.
    void Rows(size_t rows, size_t* first, size_t* end) const {
        *first = 0;
        *end = rows;
        if (m_mode != ROTATED) {
            if (!(m_colU > -1 && m_colU < m_w)) *end = 0;
            return;
        }
        // u and v as straight lines in dy; each must stay within (-1, size).
        double lo = -HUGE_VAL, hi = HUGE_VAL;
        auto keep = [&](double base, double slope, double size) {
            if (slope == 0) {
                if (!(base > -1 && base < size)) hi = -HUGE_VAL;
                return;
            }
            double a = (-1 - base) / slope, b = (size - base) / slope;
            lo = std::fmax(lo, std::fmin(a, b));
            hi = std::fmin(hi, std::fmax(a, b));
        };
        keep(m_colC * m_ix + m_xo, m_s * m_ix, m_w);
        keep(-m_colS * m_iy + m_yo, m_c * m_iy, m_h);
        if (std::isnan(lo) || std::isnan(hi)) return;
        if (lo > hi) {
            *end = 0;
            return;
        }
        *first = static_cast<size_t>(std::fmin(std::fmax(std::floor(lo - m_top) - 2, 0.0), static_cast<double>(rows)));
        *end = static_cast<size_t>(std::fmin(std::fmax(std::ceil(hi - m_top) + 3, 0.0), static_cast<double>(rows)));
    }

    // The mask index of the sample in a row of the current column; -1 when
    // it falls outside the frame. trunc(d) lies in [0, n) exactly when d
    // lies in (-1, n).
    ptrdiff_t Index(size_t row) const {
        double du = m_colU, dv = m_rowB[row];
        if (m_mode == ROTATED) {
            du = (m_rowA[row] + m_colC) * m_ix + m_xo;
            dv = (m_rowB[row] - m_colS) * m_iy + m_yo;
        }
        if (!(du > -1 && du < m_w && dv > -1 && dv < m_h)) return -1;
        return static_cast<ptrdiff_t>(static_cast<int>(dv)) * m_width + static_cast<int>(du);
    }

private:
    Mode m_mode;
    double m_s, m_c, m_ix, m_iy, m_xo, m_yo, m_w, m_h;
    int m_x;
    double m_top;  // dy of row 0
    ptrdiff_t m_width;
    std::vector<double> m_rowA, m_rowB;
    double m_colC = 0, m_colS = 0, m_colU = 0;
};

}  // namespace

bool CSprite::CollideSprite(int frame, const IntRect& box, int x, int y, float xscale, float yscale, float angle,
                            CSprite* other, int otherFrame, const IntRect& otherBox, int ox, int oy, float oxscale,
                            float oyscale, float oangle) {
    if (!other || frame_count <= 0 || other->frame_count <= 0) return false;
    DecodeStoredMasks(frame);
    other->DecodeStoredMasks(otherFrame);
    const uint8_t* maskA = MaskOf(frame);
    const uint8_t* maskB = other->MaskOf(otherFrame);
    const IntRect area = Overlap(box, otherBox);
    if (area.left > area.right || area.top > area.bottom) return false;
    FrameMap a(*this, x, y, xscale, yscale, angle), b(*other, ox, oy, oxscale, oyscale, oangle);
    TruncSampler::Mode mode = TruncSampler::ROTATED;
    if (angle == 0 && oangle == 0)
        mode = xscale == 1 && yscale == 1 && oxscale == 1 && oyscale == 1 ? TruncSampler::WHOLE : TruncSampler::SCALED;
    TruncSampler sa(a, mode, area), sb(b, mode, area);
    const size_t rows = static_cast<size_t>(area.bottom - area.top + 1);
    for (int px = area.left; px <= area.right; ++px) {
        sa.Column(px);
        sb.Column(px);
        size_t first, end;
        sa.Rows(rows, &first, &end);
        for (size_t row = first; row < end; ++row) {
            ptrdiff_t ia = sa.Index(row);
            if (ia < 0 || (maskA && !maskA[ia])) continue;
            ptrdiff_t ib = sb.Index(row);
            if (ib >= 0 && (!maskB || maskB[ib])) return true;
        }
    }
    return false;
}
