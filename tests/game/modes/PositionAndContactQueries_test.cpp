// The position and contact queries in rPlayground: log areas, low blocks,
// the camera's margin, heights, stances, the punch's pull and insideBlock.
#include <gtest/gtest.h>

#include "fencer/Camera.h"
#include "game/Level.h"
#include "match/GeneralUtilities.h"
#include "modes/PositionAndContactQueries.h"

namespace {

using namespace gametest;
using namespace ksl;

CInstance* Yellow() { return First(obj::YellowPlayer); }
// Null when the level places no such fencer; the punch test relies on this for its case without an
// opponent.
CInstance* Orange() { return First(obj::OrangePlayer); }

// Runs the body inside a game started in rPlayground with the given instances, handing it the
// System instance as self. The fencers and blocks belong to that run, so look them up inside the
// body. A run that ends with a code other than 0 fails the test and prints its error.
void InPlayground(const std::vector<std::string>& instances, const std::function<void(CInstance* self)>& body) {
    Run run = RunGame(Playground(1, instances), [&] { body(System()); });
    EXPECT_EQ(run.code, 0) << run.error;
}

// The areas cover the point 8 pixels above a fencer's feet; an object
// index answers for any of its instances.
TEST(LogQueries, AreasAboveTheFencers) {
    // The inside area spans x 200 to 264 and y 100 to 140. Yellow's point is (100, 142), outside
    // it; Orange's is (220, 122), inside.
    InPlayground({Piece("InsideLogArea", 200, 100, 64, 40), Piece("TopOfLogArea", 300, 60, 64, 20),
                  Put("YellowPlayer", 100, 150), Put("OrangePlayer", 220, 130)},
                 [](CInstance* self) {
                     EXPECT_FALSE(playerInsideLog(self, self, Id(Yellow())));
                     EXPECT_TRUE(playerInsideLog(self, self, Id(Orange())));
                     // Yellow alone answers false above, so this true comes from Orange.
                     EXPECT_TRUE(playerInsideLog(self, self, obj::Man)) << "either fencer";
                     EXPECT_FALSE(playerOnTopOfLog(self, self, obj::Man));
                     Set(Orange(), kslVar_x, 310);
                     // The top area spans y 60 to 80. Feet at 96 put the point at 88, still under
                     // it; feet at 80 put it at 72, within it.
                     Set(Orange(), kslVar_y, 96);
                     EXPECT_FALSE(playerOnTopOfLog(self, self, obj::OrangePlayer)) << "8 pixels up is below the top";
                     Set(Orange(), kslVar_y, 80);
                     EXPECT_TRUE(playerOnTopOfLog(self, self, obj::OrangePlayer));
                     EXPECT_FALSE(playerInsideLog(self, self, kNoone)) << "nothing named";
                 });
}

TEST(LowArea, ABlockThirtyTwoPixelsUp) {
    // The block spans x 180 to 244 and y 80 to 120. 32 pixels above feet at 150 is 118, just
    // within the block for Orange at x 200, while Yellow at x 100 has nothing overhead.
    InPlayground({Floor(150), Piece("Block", 180, 80, 64, 40), Put("YellowPlayer", 100, 150),
                  Put("OrangePlayer", 200, 150)},
                 [](CInstance* self) {
                     EXPECT_FALSE(playerUnderLowArea(self, self, obj::YellowPlayer));
                     EXPECT_TRUE(playerUnderLowArea(self, self, obj::OrangePlayer));
                     EXPECT_TRUE(playerUnderLowArea(self, self, obj::Man));
                 });
}

// Strict comparisons: an edge exactly at the widened view is still on it.
TEST(ObjectOffCameraBuffer, TheWidenedViewsEdges) {
    InPlayground({}, [](CInstance* self) {
        EXPECT_FALSE(objectOffCameraBuffer(self, self, obj::Block, 10)) << "no instances";
        // Read from the running game, so the cases hold whatever the view's size and place.
        const double left = cameraLeft(self, self), right = cameraRight(self, self);
        const double top = cameraTop(self, self), bottom = cameraBottom(self, self);
        // A block's position is its top left corner and it is 64 pixels wide and high, so 64 is
        // subtracted only on the left and top sides. At left - 74 its right edge lies exactly on
        // the widened border and counts as on view; half a pixel further it is off.
        const struct {
            double x, y;
            bool off;
        } cases[] = {{left - 10 - 64, top, false},  {left - 10 - 64.5, top, true}, {right + 10, top, false},
                     {right + 10.5, top, true},    {left, top - 10 - 64, false}, {left, top - 10 - 64.5, true},
                     {left, bottom + 10, false},   {left, bottom + 10.5, true}};
        for (const auto& c : cases) {
            double block = make(self, self, obj::Block);
            SetOf(block, kslVar_x, c.x);
            SetOf(block, kslVar_y, c.y);
            EXPECT_EQ(objectOffCameraBuffer(self, self, block, 10), c.off) << c.x << ", " << c.y;
            EXPECT_EQ(objectOffCameraBuffer(self, self, obj::Block, 10), c.off);
            // Leaves obj::Block in the next case standing for that case's block alone.
            kill(self, self, block);
        }
    });
}

TEST(PositionQueries, HeightsStancesAndInsideABlock) {
    InPlayground({Piece("Block", 200, 100, 64, 64), Put("YellowPlayer", 100, 150), Put("OrangePlayer", 250, 150)},
                 [](CInstance* self) {
                     // Close means less than one whole pixel apart, above or below; exactly 1 is
                     // already too far.
                     for (auto [dy, close] : {std::pair{0.99, true}, {-0.99, true}, {1.0, false}, {-1.0, false}}) {
                         Set(Orange(), kslVar_y, 150 + dy);
                         EXPECT_EQ(isYDistPlayerOpponentClose(self, self, Id(Yellow()), Id(Orange())), close) << dy;
                     }
                     // Stance 1.5 answers like stance 1, not like stance 2, and the values on
                     // either side of 1 to 3 give 0.
                     for (auto [stance, offset] : {std::pair{1.0, 1.0}, {1.5, 1.0}, {3.0, 0.333}, {2.0, -1.0},
                                                   {0.0, 0.0}, {4.0, 0.0}}) {
                         EXPECT_EQ(stanceStabOffset(stance), offset) << stance;
                     }
                     CInstance* o = Orange();
                     const double block = Id(First(obj::Block));
                     // The block spans x 200 to 264 and y 100 to 164. The left, top and right
                     // edges themselves count as outside, and a hit returns the block's id, not
                     // just true.
                     for (auto [x, y, inside] : {std::tuple{230.0, 130.0, true}, {200.0, 130.0, false},
                                                 {230.0, 100.0, false}, {264.0, 130.0, false}}) {
                         Set(o, kslVar_x, x);
                         Set(o, kslVar_y, y);
                         EXPECT_EQ(insideBlock(o, o), inside ? block : kNoone) << x << ", " << y;
                     }
                     kill(self, self, obj::Block);
                     EXPECT_EQ(insideBlock(o, o), kNoone) << "no block";
                 });
}

// The pull: 12 % of the way to 14 pixels in front of a slow opponent that
// is close and level; a blocked puncher pulls the opponent instead;
// otherwise nothing moves. Positions count the fencers' sub-pixel rest.
double Position(CInstance* fencer) { return Real(fencer, kslVar_x) + Real(fencer, kslVar_h_counter); }

TEST(TryToPunchTween, PullsOntoACloseSlowOpponent) {
    // The target is 120 - 14 = 106, 6 pixels from the puncher at 100, and 12 % of that is 0.72:
    // the puncher ends at 100.72, or a pulled opponent at 119.28.
    constexpr double kPull = (120 - 14 - 100) * 0.12;
    struct Case {
        double opponentX, opponentY, opponentHspd;
        bool opponent, wall;
        // Expected positions after one call; opponentAfter is not checked when the case has no
        // opponent.
        double puncherX, opponentAfter;
    } const cases[] = {
        {120, 150, 0, true, false, 100 + kPull, 120},
        {120, 150, 0.99, true, false, 100 + kPull, 120},
        {120, 150, 0, true, true, 100, 120 - kPull},
        {120, 150, 1, true, false, 100, 120},
        {120, 150, -1, true, false, 100, 120},
        {127, 150, 0, true, false, 100, 127},
        {120, 151, 0, true, false, 100, 120},
        {120, 150, 0, false, false, 100, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> level = {Floor(150), Put("YellowPlayer", 100, 150)};
        if (c.opponent) level.push_back(Put("OrangePlayer", c.opponentX, c.opponentY));
        // A thin wall from x 102 to 106, directly in front of the puncher and well short of the
        // opponent at 120, so only the puncher's way is blocked.
        if (c.wall) level.push_back(Piece("Block", 102, 100, 4, 50));
        InPlayground(level, [&](CInstance*) {
            CInstance* puncher = Yellow();
            Set(puncher, kslVar_playerIndex, 1);
            if (CInstance* o = Orange()) {
                Set(o, kslVar_playerIndex, 2);
                Set(o, kslVar_hspd, c.opponentHspd);
                // Facing left, towards the puncher, which puts the point in front of the opponent
                // on the puncher's side.
                Set(o, kslVar_facingXScale, -1);
            }
            tryToPunchTween(puncher, puncher);
            // A blocked push stays where it was (its rest is the push's own).
            const double puncherX = c.wall ? Real(puncher, kslVar_x) : Position(puncher);
            EXPECT_NEAR(puncherX, c.puncherX, 1e-9) << c.opponentX << " " << c.opponentHspd << " " << c.wall;
            if (CInstance* o = Orange()) EXPECT_NEAR(Position(o), c.opponentAfter, 1e-9);
        });
    }
}

}  // namespace
