/*
 * Checks an instance's boxes, motion, paths, collision tests and physics body through its setters
 * and queries. Each fixture registers sprites or paths with the fake services, builds instances on
 * them, and compares the answers with hand-worked numbers or with a brute-force result computed in
 * the test. The collision tests take the instance's own box as given, so they rest on the bounding
 * box tests before them. Random cases come from fixed seeds, so one build meets the same cases on
 * every run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "Object/Instance_Class.h"
#include "Object/Instance_Services.h"
#include "Object/Object_Class.h"
#include "Option/Option_Main.h"
#include "support/FakeInstanceServices.h"
#include "support/RuntimeErrorCapture.h"

namespace {

// The instances are declared after the services, so they are destroyed first, while the sprites
// they refer to are still registered. Tests hold raw pointers into the vector; growing it moves
// only the owners, but clearing it ends every pointer handed out so far.
struct Geometry : ::testing::Test {
    FakeInstanceServices assets;
    std::vector<std::unique_ptr<CInstance>> made;

    CInstance* Make(float x, float y, int sprite = -1) {
        // Ids count up from 100000 by the number of live entries, so they start again after
        // made.clear(). Object index -1 leaves the instance without an object.
        made.emplace_back(new CInstance(x, y, 100000 + (int)made.size(), -1, false));
        CInstance* inst = made.back().get();
        inst->SetSpriteIndex(sprite);
        return inst;
    }
    static IntRect Box(CInstance* inst) { return inst->GetBoundingBox(); }
};

// ---- Bounding boxes ----------------------------------------------------------------

TEST_F(Geometry, BoxOfAnUnrotatedSprite) {
    assets.AddSprite(0, 16, 16, 8, 8);
    CInstance* a = Make(100, 50, 0);
    IntRect b = Box(a);
    // The origin (8, 8) sits on (100, 50), so left is 100 - 8 = 92. The right edge is the last
    // covered pixel, 92 + 16 - 1 = 107, not one past it.
    EXPECT_EQ(b.left, 92);
    EXPECT_EQ(b.right, 107);
    EXPECT_EQ(b.top, 42);
    EXPECT_EQ(b.bottom, 57);
    a->SetImageXScale(-1);
    // The setter only marks the box stale; the next query has to work it out again. Mirroring
    // about a centred origin covers the same columns, so the numbers stay at 92 and 107.
    EXPECT_TRUE(a->bbox_dirty);
    b = Box(a);
    EXPECT_EQ(b.left, 92);
    EXPECT_EQ(b.right, 107);
    a->SetImageXScale(1);
    a->SetImageAngle(90);
    b = Box(a);
    // A quarter turn of a square keeps its size, so the inclusive edges still lie 15 apart. The
    // position is checked only loosely, because rounding after the rotation may shift an edge.
    EXPECT_EQ(b.right - b.left, 15);
    EXPECT_EQ(b.bottom - b.top, 15);
    EXPECT_LE(b.left, 100);
    EXPECT_GE(b.right, 99);
}

TEST_F(Geometry, BoxEdgesRoundHalvesToEven) {
    // With a one-pixel sprite and its origin at 0 the left edge is simply the rounded x, so the
    // rounding rule shows directly: 10.5 gives 10 and 11.5 gives 12.
    assets.AddSprite(0, 1, 1, 0, 0);
    EXPECT_EQ(Box(Make(10.5f, 0, 0)).left, 10);
    EXPECT_EQ(Box(Make(11.5f, 0, 0)).left, 12);
    // The instance-tree mode truncates.
    g_Options.fastCollision = true;
    EXPECT_EQ(Box(Make(11.5f, 0, 0)).left, 11);
    // The option is global and outlives the test, so it is put back for the tests that follow. The
    // check above is an EXPECT, which lets a failure still reach this line.
    g_Options.fastCollision = false;
}

TEST_F(Geometry, NoSpriteGivesAPointBox) {
    CInstance* a = Make(-3.7f, 8.9f);
    IntRect b = Box(a);
    // Without a sprite the position is cut toward zero: -3.7 becomes -3, where rounding down would
    // give -4, and 8.9 becomes 8.
    EXPECT_EQ(b.left, -3);
    EXPECT_EQ(b.right, -3);
    EXPECT_EQ(b.top, 8);
    EXPECT_FALSE(a->precise);
    EXPECT_FALSE(a->CollisionPoint(-3, 8, false));  // no mask sprite: never collides
}

// The box of a scaled, rotated sprite against the four corners of the
// rectangle rotated counter-clockwise on screen about the origin.
TEST_F(Geometry, RotatedAndScaledBoxesMatchTheRotatedCorners) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> angle(-720, 720), scale(-3, 3), pos(-200, 200);
    std::uniform_int_distribution<int> size(1, 40);
    for (int n = 0; n < 400; n++) {
        int w = size(rng), h = size(rng);
        // Origins run from -9 to 30, so many lie outside the sprite and the box need not contain
        // the instance's position.
        int ox = size(rng) - 10, oy = size(rng) - 10;
        assets.AddSprite(1, w, h, ox, oy);
        CInstance* a = Make(pos(rng), pos(rng), 1);
        // Every fifth case has no rotation, so the upright case is covered as well as the rotated
        // one.
        float sx = scale(rng), sy = scale(rng), ang = (n % 5 == 0) ? 0 : angle(rng);
        // A scale close to zero would shrink the sprite to almost nothing, so such draws are
        // replaced by 1.
        if (std::fabs(sx) < 0.05f) sx = 1;
        if (std::fabs(sy) < 0.05f) sy = 1;
        a->SetImageXScale(sx);
        a->SetImageYScale(sy);
        a->SetImageAngle(ang);
        IntRect b = Box(a);
        double rad = (double)ang * 3.1415927f / 180.0, c = std::cos(rad), s = std::sin(rad);
        // Corner offsets from the origin after scaling. A negative scale swaps which one is
        // smaller, so the extremes are searched for below and not assumed.
        double lx[2] = {(0.0 - ox) * sx, (double)(w - ox) * sx}, ly[2] = {(0.0 - oy) * sy, (double)(h - oy) * sy};
        double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
        for (double px : lx)
            for (double py : ly) {
                // Screen y grows downward, hence the signs: at 90 degrees the offset (1, 0)
                // becomes (0, -1), which is up on screen.
                double rx = a->x + c * px + s * py, ry = a->y - s * px + c * py;
                minx = std::min(minx, rx);
                maxx = std::max(maxx, rx);
                miny = std::min(miny, ry);
                maxy = std::max(maxy, ry);
            }
        // One pixel of slack for rounding of the edges.
        EXPECT_NEAR(b.left, minx, 1.0) << n;
        // The right and bottom edges are inclusive pixels, so one is added to compare them with
        // the continuous edge.
        EXPECT_NEAR(b.right + 1, maxx, 1.0) << n;
        EXPECT_NEAR(b.top, miny, 1.0) << n;
        EXPECT_NEAR(b.bottom + 1, maxy, 1.0) << n;
        // Sprite 1 is registered anew in each round, so the instance using the old one is dropped
        // first.
        made.clear();
    }
}

// ---- Motion --------------------------------------------------------------------------------

TEST_F(Geometry, SpeedAndDirectionStayCoupled) {
    CInstance* a = Make(0, 0);
    a->SetSpeed(2);
    a->SetDirection(90);
    // Direction 90 points up, which is negative y. The comparison is exact: the tiny value that
    // cos(90 degrees) gives in floating point must not remain in hspeed.
    EXPECT_EQ(a->hspeed, 0.0f);
    EXPECT_EQ(a->vspeed, -2.0f);
    a->SetHSpeed(0);
    a->SetVSpeed(3);
    // Setting either component recomputes speed and direction: (0, 3) points down, which is 270,
    // and (3, 4) below gives speed 5.
    EXPECT_EQ(a->direction, 270);
    EXPECT_EQ(a->speed, 3);
    a->SetHSpeed(3);
    a->SetVSpeed(4);
    EXPECT_FLOAT_EQ(a->speed, 5);
    struct {
        // Directions are brought into the range from 0 up to but not including 360, so 370 becomes
        // 10, -90 becomes 270 and 360 itself becomes 0.
        float in, out;
    } dirs[] = {{370, 10}, {-90, 270}, {360, 0}, {720.5f, 0.5f}, {-0.0f, 0}};
    for (auto d : dirs) {
        a->SetDirection(d.in);
        EXPECT_FLOAT_EQ(a->direction, d.out) << d.in;
    }
}

// A huge direction is reduced at once; subtracting 360 in single
// precision would never get below it.
TEST_F(Geometry, HugeDirectionsDoNotHang) {
    CInstance* a = Make(0, 0);
    a->SetDirection(1e30f);
    // Only the range is checked: neighbouring floats near 1e30 lie far more than 360 apart, so the
    // exact remainder tells nothing.
    EXPECT_GE(a->direction, 0);
    EXPECT_LT(a->direction, 360);
    a->SetDirection(-1e30f);
    EXPECT_GE(a->direction, 0);
    EXPECT_LT(a->direction, 360);
}

TEST_F(Geometry, FrictionStopsAtZeroAndGravityAddsMotion) {
    CInstance* a = Make(0, 0);
    a->SetSpeed(0.3f);
    a->friction = 0.5f;
    a->ApplyFrictionAndGravity();
    // Friction 0.5 exceeds the speed 0.3. The result stops at 0 and does not turn into -0.2, which
    // would send the instance backwards.
    EXPECT_EQ(a->speed, 0);
    a->SetSpeed(-2);
    a->ApplyFrictionAndGravity();
    EXPECT_FLOAT_EQ(a->speed, -1.5f);  // friction brings a negative speed toward zero too
    a->friction = 0;
    a->SetSpeed(0);
    a->gravity = 1;
    a->gravity_direction = 270;
    a->ApplyFrictionAndGravity();
    a->ApplyFrictionAndGravity();
    // Two steps of gravity 1 toward 270 add up to 2 downward, and the direction follows the new
    // motion.
    EXPECT_EQ(a->vspeed, 2);
    EXPECT_EQ(a->direction, 270);
}

// ---- Paths ---------------------------------------------------------------------------------

struct PathGeometry : Geometry {
    // Path 0 is a straight line of 100 pixels, so at scale 1 a path speed of 50 advances the
    // position by 0.5 per step.
    void SetUp() override { assets.SetPath(0, {{0, 0}, {100, 0}}); }
};

TEST_F(PathGeometry, StopAtTheEndReportsIt) {
    CInstance* a = Make(5, 5);
    a->PathStart(0, 50, 1, 0, false, 0);
    EXPECT_EQ(a->x, 0);  // absolute: moved onto the path's start
    // StepPath returns true on the step that reaches the end: the first step gets to 0.5, the
    // second to 1.
    EXPECT_FALSE(a->StepPath());
    EXPECT_FLOAT_EQ(a->x, 50);
    // The path places the instance directly and leaves speed at 0, so ordinary motion does not
    // move it a second time.
    EXPECT_EQ(a->speed, 0);
    EXPECT_TRUE(a->StepPath());
    EXPECT_EQ(a->path_index, -1);
    EXPECT_EQ(a->path_position, 1);
    EXPECT_FLOAT_EQ(a->x, 100);
    EXPECT_EQ(a->hspeed, 0);
    EXPECT_FLOAT_EQ(a->direction, 0);  // the direction of the last path move
}

TEST_F(PathGeometry, RestartKeepsGoingRound) {
    CInstance* a = Make(10, 20);
    // The last argument picks what happens at the end; 1 starts over. At 0.3 per step the fourth
    // step reaches 1.2 and wraps to 0.2, so the position stays below 1.
    a->PathStart(0, 30, 1, 0, true, 1);
    for (int i = 0; i < 10; i++) {
        a->StepPath();
        EXPECT_EQ(a->path_index, 0);
        EXPECT_GE(a->path_position, 0);
        EXPECT_LT(a->path_position, 1);
        EXPECT_EQ(a->speed, 0);
    }
    EXPECT_FLOAT_EQ(a->y, 20);  // relative: the path runs from where the instance stood
}

TEST_F(PathGeometry, ReverseAndContinue) {
    CInstance* a = Make(0, 0);
    a->PathStart(0, 60, 1, 0, false, 3);
    a->StepPath();
    a->StepPath();  // 1.2 reflects to 0.8 and the speed turns
    EXPECT_FLOAT_EQ(a->path_position, 0.8f);
    EXPECT_LT(a->path_speed, 0);
    CInstance* b = Make(0, 0);
    // With end action 2 the path carries on from where it ended: the second step reaches 1.2,
    // which is the end at 100 plus 20 more.
    b->PathStart(0, 60, 1, 0, false, 2);
    b->StepPath();
    b->StepPath();  // continues from the end point: 120 along
    EXPECT_FLOAT_EQ(b->x, 120);
}

TEST_F(PathGeometry, MissingPathsAndNegativeScalesStop) {
    CInstance* a = Make(0, 0);
    // No path 7 is registered, so the instance stays off any path. A negative scale is refused in
    // the same way below.
    a->PathStart(7, 10, 1, 0, false, 0);
    EXPECT_EQ(a->path_index, -1);
    a->PathStart(0, 10, -1, 0, false, 0);
    EXPECT_EQ(a->path_index, -1);
    // Positions are clamped to 0 through 1 even while the instance follows no path.
    a->SetPathPosition(1.5f);
    EXPECT_EQ(a->path_position, 1);
    a->SetPathPositionPrevious(-0.2f);
    EXPECT_EQ(a->path_positionprevious, 0);
}

// ---- Collision tests against brute force -----------------------------------------

// Pixels the box covers.
bool BoxHasPixel(const IntRect& b, long i, long j) { return i >= b.left && i <= b.right && j >= b.top && j <= b.bottom; }

struct Collisions : Geometry {
    std::mt19937 rng{12345};
    CInstance* RandomInstance() {
        std::uniform_int_distribution<int> size(1, 24), off(-8, 16);
        std::uniform_real_distribution<float> pos(0, 64), scale(0.25f, 2.5f), angle(-360, 360);
        // The index moves on with the number of sprites, so two instances made in one round get
        // separate sprites and the second does not change the first one's shape.
        int index = (int)assets.sprites.size() + 10;
        assets.AddSprite(index, size(rng), size(rng), off(rng), off(rng));
        CInstance* a = Make(pos(rng), pos(rng), index);
        a->SetImageXScale(rng() % 2 ? scale(rng) : -scale(rng));
        a->SetImageYScale(scale(rng));
        if (rng() % 2) a->SetImageAngle(angle(rng));
        return a;
    }
};

TEST_F(Collisions, PointsAndRectanglesAgainstThePixelsOfTheBox) {
    std::uniform_real_distribution<float> coord(-10, 80);
    for (int n = 0; n < 300; n++) {
        CInstance* a = RandomInstance();
        IntRect b = Box(a);
        float px = coord(rng), py = coord(rng);
        // A point belongs to the pixel it falls in, so both coordinates are rounded down: -0.5
        // lies in pixel -1.
        EXPECT_EQ(a->CollisionPoint(px, py, false), BoxHasPixel(b, (long)std::floor(px), (long)std::floor(py)));
        float x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        // Brute force: some pixel of the box whose square [i, i+1) meets the closed rectangle.
        bool expected = false;
        // The corners come in random order, so they are sorted for the expected value, while the
        // call gets them unsorted and must cope.
        float minx = std::min(x1, x2), maxx = std::max(x1, x2), miny = std::min(y1, y2), maxy = std::max(y1, y2);
        for (long i = b.left; i <= b.right && !expected; i++)
            for (long j = b.top; j <= b.bottom && !expected; j++)
                expected = i + 1 > minx && i <= maxx && j + 1 > miny && j <= maxy;
        EXPECT_EQ(a->CollisionRectangle(x1, y1, x2, y2, false), expected) << n;
        made.clear();
    }
}

TEST_F(Collisions, EdgesOfTheBox) {
    assets.AddSprite(0, 16, 16, 8, 8);
    CInstance* a = Make(100, 50, 0);  // 92..107 x 42..57
    // Pixel 107 reaches up to but not including 108, so 107.9 hits and 108 misses.
    EXPECT_TRUE(a->CollisionPoint(107.9f, 50, false));
    EXPECT_FALSE(a->CollisionPoint(108, 50, false));
    EXPECT_TRUE(a->CollisionLine(100, 0, 100, 200, false));    // vertical, crossing
    EXPECT_FALSE(a->CollisionLine(109, 0, 109, 200, false));
    EXPECT_TRUE(a->CollisionLine(0, 0, 200, 100, false));      // diagonal through the middle
    // At x = 92 to 108 this line has y of about 9 to 11, well above the top edge at 42.
    EXPECT_FALSE(a->CollisionLine(0, 0, 200, 20, false));      // passes above
    // A destroyed instance answers no test, not even for a rectangle that encloses its whole box.
    a->destroyed = true;
    EXPECT_FALSE(a->CollisionPoint(100, 50, false));
    EXPECT_FALSE(a->CollisionRectangle(0, 0, 500, 500, false));
}

// Circles with integer centres and radii, so that the ellipse's rectangle
// is exact: the nearest point of the box to the centre decides.
TEST_F(Collisions, CirclesAndEllipsesAgainstTheNearestPoint) {
    std::uniform_int_distribution<int> centre(-20, 90), radius(1, 30);
    for (int n = 0; n < 400; n++) {
        CInstance* a = RandomInstance();
        IntRect b = Box(a);
        int cx = centre(rng), cy = centre(rng), rx = radius(rng), ry = (n % 2) ? rx : radius(rng);
        // Clamping the centre into the box gives its nearest point; a centre inside the box gives
        // distance 0. The limits are the inclusive edges themselves, without the extra pixel used
        // for rectangles and lines.
        double nx = std::min(std::max((double)cx, (double)b.left), (double)b.right);
        double ny = std::min(std::max((double)cy, (double)b.top), (double)b.bottom);
        // Each axis is divided by its own radius, so the outline lies at exactly 1, and touching
        // it counts as a hit.
        double d = ((nx - cx) / rx) * ((nx - cx) / rx) + ((ny - cy) / ry) * ((ny - cy) / ry);
        EXPECT_EQ(a->CollisionEllipse(cx - rx, cy - ry, cx + rx, cy + ry, false), d <= 1.0) << n;
        made.clear();
    }
}

// Dense sampling of the segment against [left, right + 1] x [top, bottom + 1);
// cases within a hair of an edge are skipped.
TEST_F(Collisions, LinesAgainstSampledSegments) {
    std::uniform_real_distribution<float> coord(-20, 90);
    int compared = 0;
    for (int n = 0; n < 400; n++) {
        CInstance* a = RandomInstance();
        IntRect b = Box(a);
        float x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        // Tests 20001 points of the segment. The longest possible segment is about 156 pixels, so
        // samples lie under 0.008 apart, finer than the 0.02 by which the box is grown or shrunk.
        auto hits = [&](double grow) {
            for (int k = 0; k <= 20000; k++) {
                double t = k / 20000.0, x = x1 + (x2 - x1) * t, y = y1 + (y2 - y1) * t;
                if (x >= b.left - grow && x <= b.right + 1 + grow && y >= b.top - grow && y < b.bottom + 1 + grow)
                    return true;
            }
            return false;
        };
        // If the shrunken and the enlarged box give the same answer, the segment is clear of the
        // edges and the answer can be relied on.
        bool inner = hits(-0.02), outer = hits(0.02);
        if (inner != outer) continue;
        EXPECT_EQ(a->CollisionLine(x1, y1, x2, y2, false), inner) << n;
        compared++;
        made.clear();
    }
    // Makes sure that skipping close cases has not emptied the test.
    EXPECT_GT(compared, 300);
}

TEST_F(Collisions, InstancesAgainstSharedPixels) {
    for (int n = 0; n < 300; n++) {
        CInstance* a = RandomInstance();
        CInstance* c = RandomInstance();
        IntRect ba = Box(a), bc = Box(c);
        bool shared = false;
        for (long i = ba.left; i <= ba.right && !shared; i++)
            for (long j = ba.top; j <= ba.bottom && !shared; j++) shared = BoxHasPixel(bc, i, j);
        EXPECT_EQ(a->CollisionInstance(c, false), shared) << n;
        EXPECT_EQ(c->CollisionInstance(a, true), shared) << n;  // no mask service: the box decides
        // An instance never collides with itself, although its box shares every pixel with itself.
        EXPECT_FALSE(a->CollisionInstance(a, false));
        made.clear();
    }
}

// A precise test asks the mask with whole-pixel positions: the instance's
// (100.5, 49.5) rounds to (100, 50), halves to even, and (101.6, 50) to
// (102, 50), which lands on frame pixel (10, 8), the mask's one hole.
TEST_F(Collisions, PreciseTestsAskTheMask) {
    // The callback is asked for a frame pixel and returns 0 for a hole. The column comes from 102
    // - 100 + 8 = 10 and the row from 50 - 50 + 8 = 8.
    assets.AddSprite(0, 16, 16, 8, 8, true, 1, [](int, int x, int y) { return x == 10 && y == 8 ? 0u : 0xFFFFFFFFu; });
    CInstance* a = Make(100.5f, 49.5f, 0);
    EXPECT_FALSE(a->CollisionPoint(101.6f, 50, true));
    // 101.4 rounds to 101, which is column 9, beside the hole.
    EXPECT_TRUE(a->CollisionPoint(101.4f, 50, true));
    EXPECT_TRUE(a->CollisionPoint(101.6f, 50, false));  // not asked for precision: the box decides
}

// An instance drawn with a skeleton asks the skeleton's own pixel test;
// while nothing answers it (no skeleton service), nothing is hit, whatever
// the box says.
TEST_F(Collisions, SkeletonsWithoutTheirPixelTestHitNothingPrecisely) {
    assets.AddSprite(0, 16, 16, 8, 8, true, 1, [](int, int, int) { return 0xFFFFFFFFu; });
    CInstance* a = Make(100, 50, 0);
    CInstance* b = Make(104, 50, 0);
    int skeleton = 0;
    // Only the pointer being non-null matters here. It leads to a plain int, so nothing may read a
    // skeleton through it.
    a->skeleton_state = reinterpret_cast<CSkeletonInstance*>(&skeleton);
    EXPECT_FALSE(a->CollisionPoint(100, 50, true));
    EXPECT_FALSE(a->CollisionRectangle(98, 48, 102, 52, true));
    EXPECT_FALSE(a->CollisionEllipse(98, 48, 102, 52, true));
    EXPECT_FALSE(a->CollisionLine(90, 50, 110, 50, true));
    EXPECT_FALSE(a->CollisionInstance(b, true));
    // A skeleton on either side is enough to send the precise test to the skeleton, so the order
    // of the two does not matter.
    EXPECT_FALSE(b->CollisionInstance(a, true));
    EXPECT_TRUE(a->CollisionPoint(100, 50, false));  // the box still answers an imprecise test
    // Cleared before the fixture destroys the instance, since the int it points to is gone once
    // the test body returns.
    a->skeleton_state = nullptr;
}

TEST(EllipseContainsPoint, UsesIntegerHalves) {
    IntRect e{10, 10, 20, 30};  // centre (15, 20), radii 5 and 10
    EXPECT_TRUE(Ellipse_ContainsPoint(e, 15, 30));
    EXPECT_TRUE(Ellipse_ContainsPoint(e, 20, 20));
    // (20, 30) is a corner of the rectangle: (5/5)^2 + (10/10)^2 = 2 is beyond 1. The two points
    // above give exactly 1 and count as inside.
    EXPECT_FALSE(Ellipse_ContainsPoint(e, 20, 30));
}

// ---- Physics bodies -------------------------------------------------------------------

TEST_F(Geometry, CircleShapesNeedTwoPoints) {
    assets.AddSprite(0, 8, 8, 4, 4);
    CObjectClass obj(3);
    obj.SetName("oBall");
    obj.physics_enabled = true;
    obj.physics_shape = 0;
    PhysicsPoint one{2, 3};
    obj.physics_points = &one;
    obj.physics_point_count = 1;
    CInstance* a = Make(0, 0, 0);
    a->object = &obj;
    // Statics, because the callbacks below capture nothing and could not reach ordinary locals.
    // They keep their values between runs, hence the reset.
    static int bodies;
    static float radius;
    bodies = 0;
    g_InstanceServices.physicsWorld = [](CRoomClass*, float* scale) -> void* {
        *scale = 0.1f;
        // The world only has to be non-null; the body callback below ignores it.
        return (void*)1;
    };
    g_InstanceServices.physicsCreateBody = [](void*, CInstance*, const PhysicsFixtureDef& def, float, float) {
        bodies++;
        radius = def.radius;
    };
    RuntimeErrorCapture errors;
    a->CreatePhysicsBody(nullptr);
    EXPECT_NE(std::string(Error_LastText()).find("Corrupt shape data for oBall"), std::string::npos);
    EXPECT_EQ(bodies, 1);  // the body is still made
    PhysicsPoint two[2] = {{1, 1}, {5, 0}};
    obj.physics_points = two;
    obj.physics_point_count = 2;
    errors.Clear();
    a->CreatePhysicsBody(nullptr);
    EXPECT_FALSE(errors.Raised());
    // The second point's x of 5, times the world scale 0.1 set by the callback, gives 0.5.
    EXPECT_FLOAT_EQ(radius, 0.5f);
    // The object and its points are locals that end with the test body, while the instance lives
    // until the fixture goes. Both links are cut so that neither is left pointing at dead storage.
    a->object = nullptr;
    obj.physics_points = nullptr;
    obj.physics_point_count = 0;
}

}  // namespace
