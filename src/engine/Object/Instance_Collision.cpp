// Collision tests of one instance against a point, a rectangle, an
// ellipse, a segment and another instance: the bounding box first, the
// pixel test of the mask only when both the caller and the mask ask for it.

#include <cmath>

#include "Code/ScriptValue.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Services.h"
#include "Option/Option_Main.h"

namespace {

// To the nearest pixel; NaN and what no int holds as the engine truncates reals.
inline int Round(double v) { return Real_TruncateInt32(std::nearbyint(v)); }

// The mask sprite when it exists with frames: its index and facts.
struct Mask {
    // Stays -1 when there is no usable mask, which is what the bool conversion tests.
    int sprite = -1;
    SpriteMaskInfo info{};
    explicit operator bool() const { return sprite >= 0; }
};

// A sprite with no frames is treated like a missing one, so the tests below need not check the
// frame count again.
Mask SpriteMask(int sprite) {
    Mask m;
    if (Instance_SpriteInfo(sprite, &m.info) && m.info.frames > 0) m.sprite = sprite;
    return m;
}

Mask MaskWithFrames(const CInstance* inst) { return SpriteMask(inst->MaskSprite()); }

inline IntRect BoxOf(const CInstance* inst) {
    return IntRect{inst->bbox_left, inst->bbox_top, inst->bbox_right, inst->bbox_bottom};
}

// Whether the rectangle (normalised) overlaps the inclusive box.
inline bool Overlaps(const CInstance* i, float minx, float miny, float maxx, float maxy) {
    // The box covers whole pixels, hence the + 1 on its right and bottom edges. A box from 10 to
    // 19 reaches up to but not including 20: a rectangle starting at 19.5 overlaps and one
    // starting at 20 doesn't. At the left and top, merely touching counts.
    return !((float)i->bbox_right + 1 <= minx || (float)i->bbox_left > maxx || (float)i->bbox_bottom + 1 <= miny ||
             (float)i->bbox_top > maxy);
}

// Instance positions as the pixel tests take them: rounded, or truncated in
// the instance-tree mode for the instance-against-instance test.
inline int InstanceCoordinate(float v, bool treeMode) { return treeMode ? (int)std::trunc(v) : Round(v); }

}  // namespace

// Centre and radii use integer division, so a rectangle from 0 to 9 has centre 4 and radius 4, and
// 9 itself is outside. A side shorter than 2 gives radius 0; the floating-point division then
// yields infinity or NaN and the answer is false.
bool Ellipse_ContainsPoint(const IntRect& e, float px, float py) {
    int cx = (e.right + e.left) / 2, rx = (e.right - e.left) / 2;
    int cy = (e.bottom + e.top) / 2, ry = (e.bottom - e.top) / 2;
    double dx = ((double)px - cx) / rx, dy = ((double)py - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

// Unlike the rectangle, ellipse and line tests, this needs a usable mask sprite even for a plain
// box hit, and it reads the precise flag from the sprite's info rather than from the instance.
bool CInstance::CollisionPoint(float px, float py, bool wantPrecise) {
    RefreshBoundingBox();
    if (destroyed) return false;
    // Half-open per axis: a box from 10 to 19 accepts 19.9 and rejects 20.
    if (!((float)bbox_left <= px && px < (float)bbox_right + 1 && (float)bbox_top <= py && py < (float)bbox_bottom + 1))
        return false;
    const Mask s = MaskWithFrames(this);
    if (!s) return false;
    if (!wantPrecise || !s.info.precise) return true;
    const InstanceServices& sv = g_InstanceServices;
    // A skeleton is tested by its own service; if that service isn't installed, the answer is no
    // hit.
    if (skeleton_state) return sv.skeletonContainsPoint && sv.skeletonContainsPoint(this, px, py);
    return sv.maskCollidePoint(s.sprite, (int)image_index, BoxOf(this), Round(x), Round(y), image_xscale,
                               image_yscale, image_angle, Round(px), Round(py));
}

bool CInstance::CollisionRectangle(float x1, float y1, float x2, float y2, bool wantPrecise) {
    RefreshBoundingBox();
    // Corners may come in any order; the overlap test needs them sorted.
    float minx = std::min(x1, x2), maxx = std::max(x1, x2), miny = std::min(y1, y2), maxy = std::max(y1, y2);
    if (!Overlaps(this, minx, miny, maxx, maxy) || destroyed) return false;
    // Here precise is the instance's field, while wantPrecise is the caller's wish. Unless both
    // are set, the box overlap is the answer and no mask is looked up.
    if (!wantPrecise || !precise) return true;
    const Mask s = MaskWithFrames(this);
    if (!s) return false;
    IntRect r{Round(minx), Round(miny), Round(maxx), Round(maxy)};
    const InstanceServices& sv = g_InstanceServices;
    if (skeleton_state) return sv.skeletonIntersectsRect && sv.skeletonIntersectsRect(this, r);
    return sv.maskCollideRect(s.sprite, (int)image_index, BoxOf(this), Round(x), Round(y), image_xscale,
                              image_yscale, image_angle, r);
}

bool CInstance::CollisionEllipse(float x1, float y1, float x2, float y2, bool wantPrecise) {
    RefreshBoundingBox();
    float minx = std::min(x1, x2), maxx = std::max(x1, x2), miny = std::min(y1, y2), maxy = std::max(y1, y2);
    if (!Overlaps(this, minx, miny, maxx, maxy) || destroyed) return false;
    // An ellipse that rounds to zero width or height, such as x from 10.2 to 10.4, has no usable
    // radius and is handled as a rectangle.
    if (Round(x1) == Round(x2) || Round(y1) == Round(y2)) return CollisionRectangle(x1, y1, x2, y2, wantPrecise);
    IntRect e{Round(minx), Round(miny), Round(maxx), Round(maxy)};
    double cx = ((double)x1 + x2) / 2, cy = ((double)y1 + y2) / 2;
    // Only a centre diagonally off a corner needs more checking. If it lies within the box's
    // columns or rows, the overlap already found is accepted.
    bool centreOutside = (cx < bbox_left || cx > bbox_right) && (cy < bbox_top || cy > bbox_bottom);
    // The ellipse misses when it holds none of the four corners. For a box from 0 to 9 on both
    // axes and an ellipse from 8 to 28, the centre is 18 and the radius 10; corner (9, 9) gives
    // 0.81 + 0.81 = 1.62, which is over 1, so there is no hit although the rectangles overlap.
    if (centreOutside && !Ellipse_ContainsPoint(e, (float)bbox_left, (float)bbox_top) &&
        !Ellipse_ContainsPoint(e, (float)bbox_right, (float)bbox_top) &&
        !Ellipse_ContainsPoint(e, (float)bbox_left, (float)bbox_bottom) &&
        !Ellipse_ContainsPoint(e, (float)bbox_right, (float)bbox_bottom))
        return false;
    if (!wantPrecise || !precise) return true;
    const Mask s = MaskWithFrames(this);
    if (!s) return false;
    const InstanceServices& sv = g_InstanceServices;
    if (skeleton_state) return sv.skeletonIntersectsEllipse && sv.skeletonIntersectsEllipse(this, e);
    return sv.maskCollideEllipse(s.sprite, (int)image_index, BoxOf(this), Round(x), Round(y), image_xscale,
                                 image_yscale, image_angle, e);
}

bool CInstance::CollisionLine(float x1, float y1, float x2, float y2, bool wantPrecise) {
    RefreshBoundingBox();
    if (!Overlaps(this, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)) || destroyed)
        return false;
    // Orders the ends from left to right, swapping y along with x so that the segment stays the
    // same.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Clip to the box's columns, moving the y values along the line.
    double left = bbox_left, right = (double)bbox_right + 1;
    double cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2;
    // A vertical segment has no slope to divide by, and needs no clipping because the overlap test
    // has already placed it within the columns.
    if (x2 != x1) {
        double k = ((double)y2 - y1) / ((double)x2 - x1);
        // For columns 10 to 19, the segment from (0, 0) to (40, 20) has k = 0.5 and is cut to (10,
        // 5) and (20, 10).
        if (cx1 < left) {
            cy1 += (left - cx1) * k;
            cx1 = left;
        }
        if (cx2 > right) {
            cy2 -= (cx2 - right) * k;
            cx2 = right;
        }
    }
    double bottom = (double)bbox_bottom + 1;
    // Within the columns, the segment misses when both ends are above or both below the box. The
    // cut segment above misses a box whose top is 12, since 5 and 10 are both smaller, even though
    // the uncut one passed the overlap test.
    if ((cy1 < bbox_top && cy2 < bbox_top) || (cy1 >= bottom && cy2 >= bottom)) return false;
    if (!wantPrecise || !precise) return true;
    const Mask s = MaskWithFrames(this);
    if (!s) return false;
    const InstanceServices& sv = g_InstanceServices;
    if (skeleton_state)
        return sv.skeletonIntersectsLine &&
               sv.skeletonIntersectsLine(this, (float)cx1, (float)cy1, (float)cx2, (float)cy2);
    return sv.maskCollideLine(s.sprite, (int)image_index, BoxOf(this), Round(x), Round(y), image_xscale,
                              image_yscale, image_angle, Round(cx1), Round(cy1), Round(cx2), Round(cy2));
}

// Skeletons are sent to their own test with the skeletal instance as this, swapping the two when
// just the other one has a skeleton. Otherwise boxes come first, then masks.
bool CInstance::CollisionInstance(CInstance* other, bool wantPrecise) {
    if (other == this || !other || destroyed || other->destroyed) return false;
    if (skeleton_state) return CollisionInstanceSkeleton(other, wantPrecise);
    if (other->skeleton_state) return other->CollisionInstanceSkeleton(this, wantPrecise);
    RefreshBoundingBox();
    other->RefreshBoundingBox();
    // Edges are inclusive pixels: boxes ending at 9 and starting at 10 don't collide, as 10 < 9 +
    // 1 is false.
    if (!(bbox_left < other->bbox_right + 1 && other->bbox_left < bbox_right + 1 &&
          bbox_top < other->bbox_bottom + 1 && other->bbox_top < bbox_bottom + 1))
        return false;
    const Mask a = MaskWithFrames(this);
    const Mask b = MaskWithFrames(other);
    if (!a || !b) return false;
    // One precise mask is enough to require the pixel test; the boxes decide when neither is
    // precise.
    if (!wantPrecise || (!a.info.precise && !b.info.precise)) return true;
    bool tree = g_Options.fastCollision;
    return g_InstanceServices.maskCollideMask(a.sprite, (int)image_index, BoxOf(this), InstanceCoordinate(x, tree),
                                              InstanceCoordinate(y, tree), image_xscale, image_yscale, image_angle,
                                              b.sprite, (int)other->image_index, BoxOf(other),
                                              InstanceCoordinate(other->x, tree), InstanceCoordinate(other->y, tree),
                                              other->image_xscale, other->image_yscale, other->image_angle);
}

// Expects this to have a skeleton state; CollisionInstance has already ruled out null, destroyed
// and identical instances.
bool CInstance::CollisionInstanceSkeleton(CInstance* other, bool wantPrecise) {
    RefreshBoundingBox();
    other->RefreshBoundingBox();
    if (!(bbox_left < other->bbox_right + 1 && other->bbox_left < bbox_right + 1 &&
          bbox_top < other->bbox_bottom + 1 && other->bbox_top < bbox_bottom + 1))
        return false;
    const Mask theirs = MaskWithFrames(other);
    if (!theirs) return false;
    SpriteMaskInfo mine{};
    const InstanceServices& sv = g_InstanceServices;
    // The skeleton's own precision comes from sprite_index, not from a separate mask sprite, and
    // an unknown sprite counts as not precise.
    bool minePrecise = Instance_SpriteInfo(sprite_index, &mine) && mine.precise;
    if (!wantPrecise || (!minePrecise && !theirs.info.precise)) return true;
    // Two skeletons are tested against each other; otherwise the other side is represented by its
    // mask sprite. A service that isn't installed means no hit.
    if (other->skeleton_state) return sv.skeletonCollideSkeleton && sv.skeletonCollideSkeleton(this, other);
    return sv.skeletonCollideSprite && sv.skeletonCollideSprite(this, other, other->MaskSprite());
}
