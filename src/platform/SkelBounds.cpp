/*
 * Collects the world-space polygons of the bounding boxes a skeleton's slots show and answers
 * point and segment queries on them. Update must run after each pose change, since the queries
 * read the polygons it stored. ContainsPoint and IntersectsSegment walk the first `count` polygons
 * in the order of skeleton.slots and return the first hit. They do not consult the common box, so
 * a caller wanting a quick rejection has to test it separately.
 */
#include "platform/SkelBounds.h"

#include <algorithm>

#include "platform/Skeleton.h"

namespace skel {

void SkeletonBounds::Update(const Skeleton& skeleton, bool updateBox) {
    count = 0;
    for (const Slot& slot : skeleton.slots) {
        const Attachment* a = slot.attachment;
        if (!a || a->type != ATTACHMENT_BOUNDING_BOX) continue;
        auto* box = static_cast<const BoundingBoxAttachment*>(a);
        // Both vectors grow together and are not shrunk, so entries from `count` on are leftovers
        // of an earlier pose.
        if (static_cast<size_t>(count) == polygons.size()) {
            polygons.emplace_back();
            boundingBoxes.push_back(nullptr);
        }
        std::vector<float>& polygon = polygons[count];
        polygon.resize(box->vertices.size());
        box->ComputeWorldVertices(*slot.bone, polygon.data());
        boundingBoxes[count++] = box;
    }
    // The common box then keeps its values from an earlier call.
    if (!updateBox) return;
    minX = minY = 0;
    maxX = maxY = 0;
    bool first = true;
    for (int i = 0; i < count; ++i) {
        const std::vector<float>& polygon = polygons[i];
        for (size_t j = 0; j + 1 < polygon.size(); j += 2) {
            float x = polygon[j], y = polygon[j + 1];
            // Starting from the first vertex keeps the origin out of the box; with no vertices at
            // all the box stays 0.
            if (first) {
                minX = maxX = x, minY = maxY = y;
                first = false;
            }
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
}

bool SkeletonBounds::PolygonContainsPoint(const std::vector<float>& polygon, float x, float y) {
    // Even-odd: count the edges that cross the horizontal ray to the left.
    size_t n = polygon.size() / 2;
    bool inside = false;
    // j trails i by one, starting at the last vertex, so the closing edge is included. With no
    // vertices j wraps around, but the loop body does not run.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        float xi = polygon[2 * i], yi = polygon[2 * i + 1];
        float xj = polygon[2 * j], yj = polygon[2 * j + 1];
        // Comparing both ends with the same strict > counts a vertex shared by two edges properly
        // and skips horizontal edges, whose yj - yi would divide by zero. For a square from 0,0 to
        // 10,10 and the point 5,5, the edge at x 10 flips `inside` and the edge at x 0 does not.
        if ((yi > y) != (yj > y) && x < xi + (y - yi) / (yj - yi) * (xj - xi)) inside = !inside;
    }
    return n >= 3 && inside;
}

namespace {

// The sign of the turn a -> b -> c, computed in double so that points on a
// line are found to be on it.
int Turn(double ax, double ay, double bx, double by, double cx, double cy) {
    double cross = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    return (cross > 0) - (cross < 0);
}

bool Within(double a, double b, double v) { return std::min(a, b) <= v && v <= std::max(a, b); }

}  // namespace

bool SkeletonBounds::SegmentsIntersect(float ax, float ay, float bx, float by, float cx, float cy, float dx,
                                       float dy) {
    int d1 = Turn(cx, cy, dx, dy, ax, ay), d2 = Turn(cx, cy, dx, dy, bx, by);
    int d3 = Turn(ax, ay, bx, by, cx, cy), d4 = Turn(ax, ay, bx, by, dx, dy);
    // Each segment's ends lie strictly on opposite sides of the other's line. An end exactly on a
    // line gives 0 and is left to the tests below.
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    // An end on the other segment.
    if (d1 == 0 && Within(cx, dx, ax) && Within(cy, dy, ay)) return true;
    // A turn of 0 only puts the point on the endless line; the two range checks keep it between
    // the ends. Overlapping collinear segments are caught here too, as one of them has an end on
    // the other.
    if (d2 == 0 && Within(cx, dx, bx) && Within(cy, dy, by)) return true;
    if (d3 == 0 && Within(ax, bx, cx) && Within(ay, by, cy)) return true;
    if (d4 == 0 && Within(ax, bx, dx) && Within(ay, by, dy)) return true;
    return false;
}

bool SkeletonBounds::PolygonIntersectsSegment(const std::vector<float>& polygon, float x1, float y1, float x2,
                                              float y2) {
    // Tests edges alone: a segment lying wholly inside the polygon does not count as a hit.
    size_t n = polygon.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        if (SegmentsIntersect(x1, y1, x2, y2, polygon[2 * j], polygon[2 * j + 1], polygon[2 * i], polygon[2 * i + 1]))
            return true;
    return false;
}

const BoundingBoxAttachment* SkeletonBounds::ContainsPoint(float x, float y) const {
    for (int i = 0; i < count; ++i)
        if (PolygonContainsPoint(polygons[i], x, y)) return boundingBoxes[i];
    return nullptr;
}

const BoundingBoxAttachment* SkeletonBounds::IntersectsSegment(float x1, float y1, float x2, float y2) const {
    for (int i = 0; i < count; ++i)
        if (PolygonIntersectsSegment(polygons[i], x1, y1, x2, y2)) return boundingBoxes[i];
    return nullptr;
}

}  // namespace skel
