// Bounds of a posed skeleton and the collision tests against its bounding
// polygons: points, segments, rectangles, ellipses, other skeletons and
// sprite masks. Each test poses the skeleton first.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Animation/SkeletonInstance.h"
#include "Object/Instance_Services.h"
#include "Sprite/Sprite_Class.h"
#include "platform/SkelBounds.h"
#include "platform/Skeleton.h"

namespace {

// The integer part of a coordinate, or false when it has none that an
// int holds (a scale of 0 or a huge one leaves nothing to scan).
bool IntegerPart(float v, int64_t* out) {
    // The 1e9 limit lies below the largest int32, so callers may narrow the result. The cast drops
    // the fraction towards zero: 7.9 gives 7 and -3.7 gives -3.
    if (!std::isfinite(v) || std::fabs(v) > 1e9f) return false;
    *out = static_cast<int64_t>(v);
    return true;
}

// The integer points where the bounds' box meets [left, right] x [top, bottom].
struct Scan {
    // Both ends are included. When x0 > x1 or y0 > y1 the scanning loops run zero times.
    int64_t x0, x1, y0, y1;
};

// False means a coordinate was unusable, not that the boxes miss each other. Bounds of 20 to 30
// against a rectangle of 0 to 10 give x0 = 20 and x1 = 10, an empty scan with a result of true.
bool Overlap(const skel::SkeletonBounds& b, float left, float top, float right, float bottom, Scan* s) {
    return IntegerPart(std::max(b.minX, left), &s->x0) && IntegerPart(std::min(b.maxX, right), &s->x1) &&
           IntegerPart(std::max(b.minY, top), &s->y0) && IntegerPart(std::min(b.maxY, bottom), &s->y1);
}

}  // namespace

void SkeletonInstance::RefreshBounds(bool worldToo) {
    // The polygons are built from the bones' world transforms, so these must be brought up to date
    // first when a bone may have changed since the last pose.
    if (worldToo) skeleton->UpdateWorldTransform();
    bounds->Update(*skeleton, true);
}

bool SkeletonInstance::GetBoundingBox(const SkeletonPose& pose, IntRect* out) {
    if (!skeleton || bounds->count == 0) return false;
    Pose(pose);
    // Posing can run event scripts that change this state, so the skeleton and its polygon count
    // are tested again before the bounds are read.
    if (!skeleton || bounds->count == 0) return false;
    int64_t l, t, r, b;
    // Adding a half before the fraction is dropped rounds positive values to the nearest: 10.4
    // gives 10 and 10.5 gives 11. On failure out is left untouched.
    if (!IntegerPart(bounds->minX + 0.5f, &l) || !IntegerPart(bounds->minY + 0.5f, &t) ||
        !IntegerPart(bounds->maxX + 0.5f, &r) || !IntegerPart(bounds->maxY + 0.5f, &b))
        return false;
    *out = IntRect{static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r), static_cast<int32_t>(b)};
    return true;
}

bool SkeletonInstance::GetMinMax(float out[4]) {
    if (!skeleton || bounds->count == 0) return false;
    // No pose is applied here: the box follows the bones as they stand now, and the four values
    // stay unrounded.
    RefreshBounds(true);
    out[0] = bounds->minX, out[1] = bounds->minY, out[2] = bounds->maxX, out[3] = bounds->maxY;
    return true;
}

int SkeletonInstance::GetBoundsCount() {
    if (!skeleton) return 0;
    // Only the number of polygons is wanted, so the world transforms are not recalculated.
    RefreshBounds(false);
    return bounds->count;
}

// Returns the polygon's full point count, whatever was copied, so a caller can pass null points to
// learn the size first. Capacity counts points, not floats: with 4 points and a capacity of 2,
// four floats are written and 4 is returned.
int SkeletonInstance::GetBounds(int index, const char** name, float* points, int capacity) {
    if (!skeleton) return 0;
    RefreshBounds(true);
    if (index < 0 || index >= bounds->count) return 0;
    const std::vector<float>& polygon = bounds->polygons[index];
    int count = static_cast<int>(polygon.size() / 2);
    // The name still belongs to the bounding box; the caller gets a pointer to it, not a copy.
    if (name) *name = bounds->boundingBoxes[index]->name.c_str();
    if (points) std::memcpy(points, polygon.data(), sizeof(float) * 2 * std::min(count, std::max(capacity, 0)));
    return count;
}

bool SkeletonInstance::ContainsPoint(const SkeletonPose& pose, float x, float y) {
    if (!skeleton) return false;
    Pose(pose);
    return skeleton && bounds->ContainsPoint(x, y);
}

bool SkeletonInstance::IntersectsLine(const SkeletonPose& pose, float x1, float y1, float x2, float y2) {
    if (!skeleton) return false;
    Pose(pose);
    return skeleton && bounds->IntersectsSegment(x1, y1, x2, y2);
}

bool SkeletonInstance::IntersectsRect(const SkeletonPose& pose, float x1, float y1, float x2, float y2) {
    if (!skeleton) return false;
    Pose(pose);
    if (!skeleton) return false;
    // The diagonal, then the four edges; a polygon wholly inside meets none.
    const float segments[5][4] = {
        {x1, y1, x2, y2}, {x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1},
    };
    for (const auto& s : segments)
        if (bounds->IntersectsSegment(s[0], s[1], s[2], s[3])) return true;
    return false;
}

// Scans the integer points shared by the ellipse's rectangle and the skeleton's box, and stops at
// the first that lies in both the ellipse and a polygon. The cost grows with the shared area.
bool SkeletonInstance::IntersectsEllipse(const SkeletonPose& pose, const IntRect& r) {
    if (!skeleton) return false;
    Pose(pose);
    if (!skeleton || bounds->count == 0) return false;
    // The sums are taken in 64 bits so that extreme edges can't overflow. The halves are whole
    // numbers: edges 0 and 5 give a centre of 2 and a radius of 2.
    int64_t cx = (static_cast<int64_t>(r.left) + r.right) / 2, cy = (static_cast<int64_t>(r.top) + r.bottom) / 2;
    int64_t rx = (static_cast<int64_t>(r.right) - r.left) / 2, ry = (static_cast<int64_t>(r.bottom) - r.top) / 2;
    // A radius of 0 holds only its centre line.
    auto term = [](int64_t d, int64_t radius) -> double {
        // 2.0 is above the limit of 1 tested below, so it rejects the point whatever the other
        // axis adds, and no division by zero takes place.
        if (radius == 0) return d == 0 ? 0.0 : 2.0;
        double q = static_cast<double>(d) / static_cast<double>(radius);
        return q * q;
    };
    Scan s;
    if (!Overlap(*bounds, static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                 static_cast<float>(r.bottom), &s))
        return false;
    for (int64_t y = s.y0; y <= s.y1; ++y)
        for (int64_t x = s.x0; x <= s.x1; ++x) {
            // With radii 4 and 2, the offset (2, 1) gives 0.25 + 0.25 and is inside; (4, 1) gives
            // 1 + 0.25 and is skipped.
            if (term(x - cx, rx) + term(y - cy, ry) > 1) continue;
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // Dropping fractions can start the scan just outside the box: a minX of 10.6 starts it
            // at 10, which is passed over here.
            if (fx < bounds->minX || fx > bounds->maxX || fy < bounds->minY || fy > bounds->maxY) continue;
            if (bounds->ContainsPoint(fx, fy)) return true;
        }
    return false;
}

bool SkeletonInstance::CollideSkeleton(const SkeletonPose& pose, SkeletonInstance& other, const SkeletonPose& otherPose) {
    if (!skeleton || !other.skeleton) return false;
    Pose(pose);
    other.Pose(otherPose);
    // Either pose can run scripts that reach both states, so both are tested again once the two
    // poses are done.
    if (!skeleton || !other.skeleton) return false;
    const skel::SkeletonBounds& ob = *other.bounds;
    for (int i = 0; i < ob.count; ++i) {
        const std::vector<float>& p = ob.polygons[i];
        size_t n = p.size() / 2;
        for (size_t j = 0; j < n; ++j) {
            // The last point joins back to the first to close the polygon: with n = 4, j = 3 gives
            // k = 0.
            size_t k = (j + 1) % n;
            if (bounds->IntersectsSegment(p[2 * j], p[2 * j + 1], p[2 * k], p[2 * k + 1])) return true;
        }
    }
    return false;
}

// Takes each integer point in the overlap of box and skeleton bounds, maps it back to a pixel of
// the sprite by undoing position, rotation, scale and origin, and tests the polygons only where
// that pixel is solid.
bool SkeletonInstance::CollideSprite(const SkeletonPose& pose, CSprite* sprite, const IntRect& box, float imageIndex,
                                     float x, float y, float xscale, float yscale, float angle) {
    if (!skeleton || !sprite) return false;
    Pose(pose);
    if (!skeleton || sprite->frame_count <= 0) return false;
    // Must come before masks_ready and mask_count are read.
    sprite->DecodeStoredMasks(0);
    const uint8_t* mask = nullptr;
    // The range test keeps the cast to int defined. Without a usable mask the pointer stays null,
    // and every pixel of the sprite's rectangle counts as solid.
    if (sprite->masks_ready && sprite->mask_count > 0 && std::isfinite(imageIndex) && std::fabs(imageIndex) < 2e9f) {
        int frame = static_cast<int>(imageIndex) % sprite->mask_count;
        // The remainder keeps the sign of the index: with 4 masks, -1 gives -1, which becomes 3.
        mask = sprite->MaskOf(frame < 0 ? frame + sprite->mask_count : frame);
    }
    if (xscale == 0 || yscale == 0) return false;  // a flattened sprite covers no pixel
    Scan s;
    if (!Overlap(*bounds, static_cast<float>(box.left), static_cast<float>(box.top), static_cast<float>(box.right),
                 static_cast<float>(box.bottom), &s))
        return false;
    // At an angle of 90, sine is -1 and cosine about 0, so a point 5 above the position (dy = -5)
    // maps to 5 pixels right of the origin.
    float theta = -angle * 0.017453292f;
    float sine = std::sin(theta), cosine = std::cos(theta);
    for (int64_t py = s.y0; py <= s.y1; ++py)
        for (int64_t px = s.x0; px <= s.x1; ++px) {
            float dx = static_cast<float>(px) - x, dy = static_cast<float>(py) - y;
            int64_t u, v;
            if (!IntegerPart((sine * dy + cosine * dx) / xscale + static_cast<float>(sprite->xorigin), &u) ||
                !IntegerPart((cosine * dy - sine * dx) / yscale + static_cast<float>(sprite->yorigin), &v))
                continue;
            // Keeps the mask index in range; the mask holds one byte per pixel, row after row.
            if (u < 0 || u >= sprite->width || v < 0 || v >= sprite->height) continue;
            if (mask && !mask[v * sprite->width + u]) continue;
            if (bounds->ContainsPoint(static_cast<float>(px), static_cast<float>(py))) return true;
        }
    return false;
}
