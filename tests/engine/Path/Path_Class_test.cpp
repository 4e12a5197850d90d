/*
 * Exercises CPathClass directly, without the script layer: control points go in, and the computed
 * polyline, its length, its time and positions along it come out. Make sets kind, closed flag and
 * precision and then adds the points, while At reads a position by its fraction of the length.
 * Many expected values are compared exactly, so a change in the order of the float arithmetic can
 * fail a test even when the shape still looks right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Path/Path_Class.h"

namespace {

struct P {
    float x, y;
};

// A path of the kind and closed flag through the points (speed 100 unless given).
void Make(CPathClass& path, uint32_t kind, bool closed, int precision, const std::vector<P>& points,
          float speed = 100) {
    path.SetKind(kind);
    path.SetClosed(closed);
    path.SetPrecision(precision);
    for (const P& p : points) path.AddPoint(p.x, p.y, speed);
}

// f runs from 0 at the start to 1 at the end of the computed length; the speed is read but
// dropped.
P At(const CPathClass& path, float f) {
    float x, y, s;
    path.GetPosition(f, &x, &y, &s);
    return {x, y};
}

const std::vector<P> kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
const std::vector<P> kCorner = {{0, 0}, {100, 0}, {100, 100}};

TEST(PathClass, ANewPathIsStraightClosedPrecisionFourAndEmpty) {
    CPathClass path;
    EXPECT_EQ(path.GetKind(), 0u);
    EXPECT_TRUE(path.GetClosed());
    EXPECT_EQ(path.GetPrecision(), 4);
    EXPECT_EQ(path.GetLength(), 0);
    EXPECT_EQ(path.GetTime(), 0);
    EXPECT_EQ(path.GetX(0.5f), 0);
    EXPECT_EQ(path.GetSpeed(0.5f), 100);
}

TEST(PathClass, StraightClosedSquare) {
    CPathClass path;
    Make(path, 0, true, 4, kSquare);
    // Four corners plus the first one repeated, which closes the loop.
    EXPECT_EQ(path.GetComputedCount(), 5);
    EXPECT_EQ(path.GetLength(), 400);
    EXPECT_EQ(At(path, 0.375f).x, 100);
    EXPECT_EQ(At(path, 0.375f).y, 50);
    EXPECT_EQ(At(path, 1).x, 0);
    EXPECT_EQ(At(path, 1).y, 0);
    EXPECT_EQ(At(path, 1.5f).x, 0);   // past the end: the last point
    EXPECT_EQ(At(path, -1).y, 0);     // before the start: the first
}

// A straight open path gains each point without computing itself again:
// its length, time and distances come out bit for bit as a whole compute
// of the same points gives them (a copy computes whole).
TEST(PathClass, AStraightOpenPathGrownPointByPointMatchesAWholeCompute) {
    CPathClass grown;
    grown.SetKind(0);
    grown.SetClosed(false);
    for (int i = 0; i < 2000; ++i)
        grown.AddPoint(0.1f * float(i * i % 97), 3.3f * float(i) - 0.7f * float(i % 13), float(i % 7 == 0 ? 0 : 50 + i % 3));
    CPathClass whole;
    whole.Assign(&grown);
    // Stops the test on a mismatch, because the loop below indexes both arrays by one count.
    ASSERT_EQ(grown.GetComputedCount(), whole.GetComputedCount());
    EXPECT_EQ(grown.GetLength(), whole.GetLength());
    EXPECT_EQ(grown.GetTime(), whole.GetTime());
    for (int k = 0; k < whole.GetComputedCount(); ++k)
        ASSERT_EQ(grown.GetComputed()[k].distance, whole.GetComputed()[k].distance) << k;
}

TEST(PathClass, OpenSmoothCorner) {
    CPathClass path;
    Make(path, 1, false, 4, kCorner);
    // The curve runs between the side midpoints (50, 0) and (100, 50) with (100, 0) as its corner.
    // Precision 4 yields 2^4 - 1 = 15 points on it, and the open path adds its own start and end.
    ASSERT_EQ(path.GetComputedCount(), 17);
    const PathComputedPoint* c = path.GetComputed();
    EXPECT_EQ(c[0].x, 0);
    // The quadratic curve at t = 1/16: x = 50 * 225/256 + 100 * 30/256 + 100 * 1/256 = 56.0546875,
    // and y = 50 * 1/256 = 0.1953125.
    EXPECT_EQ(c[1].x, 56.0546875f);
    EXPECT_EQ(c[1].y, 0.1953125f);
    EXPECT_EQ(c[16].x, 100);
    EXPECT_EQ(c[16].y, 100);
    EXPECT_EQ(path.GetLength(), 181.12306f);
    // At speed 100 a unit of length takes a unit of time.
    EXPECT_EQ(path.GetTime(), path.GetLength());
    EXPECT_NEAR(At(path, 0.5f).x, 87.5, 1e-4);
    EXPECT_NEAR(At(path, 0.5f).y, 12.5, 1e-4);
    // From precision 5 on no corner lies more than 4 units from its ends.
    for (int precision : {5, 6, 7, 8}) {
        path.SetPrecision(precision);
        // 33 is 31 curve points plus both ends; higher precisions find nothing left to split.
        EXPECT_EQ(path.GetComputedCount(), 33) << precision;
    }
}

TEST(PathClass, ClosedSmoothSquareLoopsBackToItsFirstCurvePoint) {
    CPathClass path;
    Make(path, 1, true, 4, kSquare);
    // Each of the four corners gives 15 curve points, and one more repeats the first to close the
    // loop. The control points themselves are not on the polyline.
    ASSERT_EQ(path.GetComputedCount(), 61);
    EXPECT_EQ(path.GetComputed()[0].x, 56.0546875f);
    EXPECT_EQ(path.GetComputed()[0].y, 0.1953125f);
    for (float f : {0.0f, 1.0f}) {
        EXPECT_EQ(At(path, f).x, 56.0546875f) << f;
        EXPECT_EQ(At(path, f).y, 0.1953125f) << f;
    }
}

TEST(PathClass, SmoothPathsWithoutCurvePoints) {
    CPathClass two;
    Make(two, 1, false, 4, {{0, 0}, {30, 40}});  // two points: the segment
    EXPECT_EQ(two.GetComputedCount(), 2);
    EXPECT_EQ(two.GetLength(), 50);

    CPathClass open;
    Make(open, 1, false, 0, kSquare);  // precision 0: first to last
    ASSERT_EQ(open.GetComputedCount(), 2);
    EXPECT_EQ(open.GetComputed()[1].y, 100);
    EXPECT_EQ(open.GetLength(), 100);

    // Closed with precision 0: its first control point alone, never stale points.
    CPathClass closed;
    Make(closed, 1, true, 4, kSquare);
    closed.SetPrecision(0);
    ASSERT_EQ(closed.GetComputedCount(), 1);
    EXPECT_EQ(closed.GetLength(), 0);
    EXPECT_EQ(At(closed, 0.5f).x, 0);
    // Moving the only point in use must show up in the position, so the edit has to refresh the
    // computed points here too.
    closed.ChangePoint(0, 7, 8, 50);
    EXPECT_EQ(At(closed, 0.7f).x, 7);
}

TEST(PathClass, CornersNearTheirEndsAreNotSubdivided) {
    CPathClass path;
    // The side midpoints (2, 0) and (4, 2) are the curve's ends. The midpoint is produced before
    // the distance stops further splitting, so even such a small corner gives one curve point
    // despite precision 8.
    Make(path, 1, false, 8, {{0, 0}, {4, 0}, {4, 4}});  // corner 2 units from each end
    EXPECT_EQ(path.GetComputedCount(), 3);               // start, one midpoint, end
}

TEST(PathClass, SettersClampKindAndPrecision) {
    struct Case {
        int precision, storedPrecision;
        uint32_t kind, storedKind;
    };
    // Precision is held to 0..8 at both ends. Kinds other than 0 and 1 become 0, including -1,
    // which wraps to the largest unsigned value.
    for (Case c : {Case{12, 8, 2, 0}, Case{-3, 0, (uint32_t)-1, 0}, Case{5, 5, 1, 1}}) {
        CPathClass path;
        path.SetPrecision(c.precision);
        path.SetKind(c.kind);
        EXPECT_EQ(path.GetPrecision(), c.storedPrecision);
        EXPECT_EQ(path.GetKind(), c.storedKind);
    }
}

TEST(PathClass, PointEditsStayInRange) {
    CPathClass path;
    Make(path, 0, false, 4, {{1, 1}, {2, 2}});
    EXPECT_EQ(path.GetPoint(2).x, 0);  // at the count: a zero point
    EXPECT_EQ(path.GetPoint(-1).speed, 0);
    path.InsertPoint(2, 3, 3, 100);  // at the count: appended
    EXPECT_EQ(path.GetCount(), 3);
    path.InsertPoint(4, 9, 9, 100);  // past it: nothing
    path.ChangePoint(3, 9, 9, 100);
    path.DeletePoint(-1);
    EXPECT_EQ(path.GetCount(), 3);
    EXPECT_EQ(path.GetPoint(2).x, 3);
    // The list goes from 1, 2, 3 to 0, 1, 2, 3, and deleting index 1 leaves 0, 2, 3.
    path.InsertPoint(0, 0, 0, 100);
    path.DeletePoint(1);
    EXPECT_EQ(path.GetPoint(0).x, 0);
    EXPECT_EQ(path.GetPoint(1).x, 2);
}

TEST(PathClass, AppendingAPathToItselfDoublesItsPoints) {
    CPathClass path;
    Make(path, 0, false, 4, {{0, 0}, {10, 0}, {10, 10}});
    for (int i = 0; i < 4; i++) path.Append(&path);  // grows past its spare room
    // 3 points doubled four times make 48. Index 46 is the second point of the last copy and 47
    // its third, so the values below catch a copy read from storage that moved while growing.
    ASSERT_EQ(path.GetCount(), 48);
    EXPECT_EQ(path.GetPoint(46).x, 10);
    EXPECT_EQ(path.GetPoint(47).y, 10);
    path.Append(nullptr);
    EXPECT_EQ(path.GetCount(), 48);
}

TEST(PathClass, TransformsTurnAboutTheBoxCentre) {
    struct Case {
        const char* what;
        void (*apply)(CPathClass&);
        P first, last;
    };
    // The box centre is (50, 0). A quarter turn carries the offset (-50, 0) to (0, 50), hence (50,
    // 50), and rescaling by 0.5 leaves 25 on each side. Flip and the y factor 3 change nothing, as
    // both points lie on the centre line. Shift and reverse do not use the centre.
    const Case cases[] = {
        {"rotate 90", [](CPathClass& p) { p.Rotate(90); }, {50, 50}, {50, -50}},
        {"mirror", [](CPathClass& p) { p.Mirror(); }, {100, 0}, {0, 0}},
        {"flip", [](CPathClass& p) { p.Flip(); }, {0, 0}, {100, 0}},
        {"rescale", [](CPathClass& p) { p.Rescale(0.5f, 3); }, {25, 0}, {75, 0}},
        {"shift", [](CPathClass& p) { p.Shift(-5, 7); }, {-5, 7}, {95, 7}},
        {"reverse", [](CPathClass& p) { p.Reverse(); }, {100, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        CPathClass path;
        Make(path, 0, false, 4, {{0, 0}, {100, 0}});
        c.apply(path);
        EXPECT_NEAR(path.GetPoint(0).x, c.first.x, 1e-4) << c.what;
        EXPECT_NEAR(path.GetPoint(0).y, c.first.y, 1e-4) << c.what;
        EXPECT_NEAR(path.GetPoint(1).x, c.last.x, 1e-4) << c.what;
        EXPECT_NEAR(path.GetPoint(1).y, c.last.y, 1e-4) << c.what;
        // Looks at the computed end as well as the control points, so a transform that skips the
        // recompute fails.
        EXPECT_NEAR(At(path, 1).x, c.last.x, 1e-4) << c.what << ": the polyline follows";
    }
    CPathClass empty;
    float cx, cy;
    empty.GetCenter(&cx, &cy);
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(cy, 0);
}

TEST(PathClass, TimeFollowsTheSpeeds) {
    CPathClass slow;
    Make(slow, 0, false, 4, {{0, 0}, {200, 0}}, 50);
    // Length times 100 over speed: 200 * 100 / 50 = 400.
    EXPECT_EQ(slow.GetTime(), 400);
    EXPECT_EQ(slow.GetSpeed(0.5f), 50);

    CPathClass stopped;
    Make(stopped, 0, false, 4, {{0, 0}, {200, 0}, {200, 0}}, 0);  // a segment of no length, too
    // The last segment has neither length nor speed; 0 / 0 would be NaN and spoil the sum, and
    // isinf rejects NaN.
    EXPECT_TRUE(std::isinf(stopped.GetTime()));
    EXPECT_EQ(stopped.GetLength(), 200);
}

TEST(PathClass, ClearKeepsTheSettingsAndAssignCopiesThem) {
    CPathClass a;
    Make(a, 1, false, 6, kCorner);
    CPathClass b;
    b.Assign(&a);
    EXPECT_EQ(b.GetKind(), 1u);
    EXPECT_FALSE(b.GetClosed());
    EXPECT_EQ(b.GetPrecision(), 6);
    EXPECT_EQ(b.GetComputedCount(), a.GetComputedCount());
    EXPECT_EQ(b.GetLength(), a.GetLength());
    a.Clear();
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetComputedCount(), 0);
    EXPECT_EQ(a.GetLength(), 0);
    EXPECT_EQ(a.GetKind(), 1u);
    EXPECT_EQ(a.GetPrecision(), 6);
    // Clearing a leaves b whole, so Assign must copy the points and not share them.
    EXPECT_EQ(b.GetCount(), 3);
}

TEST(PathClass, GameDataPrecisionsAboveEightStayBounded) {
    // Kept as stored, but a piece never yields more than a script's precision allows.
    const float points[] = {0, 0, 100, 1e30f, 0, 100, 1e30f, 1e30f, 100};
    CPathClass path;
    // The floats are read as x, y, speed triples. The huge coordinates keep corners far from their
    // ends, so closeness cannot stop the splitting and only the depth limit can.
    path.LoadFromChunk(1, false, 1000000, 3, reinterpret_cast<const uint8_t*>(points));
    EXPECT_EQ(path.GetPrecision(), 1000000);
    // Two ends plus 2^8 - 1 = 255 curve points, the yield of precision 8.
    EXPECT_EQ(path.GetComputedCount(), 2 + 255);
}

}  // namespace
