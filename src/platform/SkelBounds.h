#pragma once
// The bounding polygons of a posed skeleton: the world vertices of every
// bounding-box attachment its slots show, their common box, and the tests
// against them (a point by the even-odd rule, a segment against the edges).

#include <vector>

#include "platform/SkelData.h"

namespace skel {

class Skeleton;

class SkeletonBounds {
public:
    // Gathers the polygons of the current pose (world transforms already
    // updated); with `updateBox`, their box as well.
    void Update(const Skeleton& skeleton, bool updateBox);

    int count = 0;
    std::vector<const BoundingBoxAttachment*> boundingBoxes;  // the first `count` are current
    std::vector<std::vector<float>> polygons;                 // x, y pairs; kept for reuse
    float minX = 0, minY = 0, maxX = 0, maxY = 0;

    // The first polygon's attachment that holds the point / that the
    // segment touches; null when none does.
    const BoundingBoxAttachment* ContainsPoint(float x, float y) const;
    const BoundingBoxAttachment* IntersectsSegment(float x1, float y1, float x2, float y2) const;

    static bool PolygonContainsPoint(const std::vector<float>& polygon, float x, float y);
    static bool PolygonIntersectsSegment(const std::vector<float>& polygon, float x1, float y1, float x2, float y2);
    // Whether two closed segments share a point (touching and overlapping count).
    static bool SegmentsIntersect(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy);
};

}  // namespace skel
