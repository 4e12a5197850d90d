// Ledges and landings: catching a ledge within reach of the hands, falling
// otherwise, the lowest platform, and landing into a slide or a crawl.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "fencer/LedgesAndLandings.h"
#include "game/Level.h"
#include "game/fencer/States.h"

namespace {

using namespace gametest;
using namespace ksl;

// Runs body on a yellow fencer at (100, 100) among the instances.
template <class Body>
void OnFencerInLevel(const std::vector<std::string>& level, const std::string& variables, Body body) {
    std::vector<std::string> all = level;
    all.push_back(Put("YellowPlayer", 100, 100, variables));
    gametest::Run run = RunGame(Playground(1, all), [&] { body(First(obj::YellowPlayer)); });
    EXPECT_EQ(run.code, 0) << run.error;
}

// The hands are 13 pixels above the feet, at (100, 87).
TEST(Ledges, GrabbedWithinReachWhilePushingTowardIt) {
    struct Case {
        double ledgeX, ledgeY;  // no ledge below 0
        Buttons held;
        bool grabbed;
    } const cases[] = {
        {106, 87, kRight, true}, {107, 87, kRight, false},
        {106, 87, kLeft, false}, {106, 87, kNone, false},  {100, 87, kLeft, true},
        {100, 87, kRight, false}, {-1, 0, kLeft, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> level;
        if (c.ledgeX >= 0) level.push_back(Put("Ledge", c.ledgeX, c.ledgeY));
        OnFencerInLevel(level, "", [&](CInstance* man) {
            SetButtons(1, c.held, c.held);
            EXPECT_EQ(tryToGrabALedge(man, man), c.grabbed) << "ledge at " << c.ledgeX << ", " << c.ledgeY;
            EXPECT_EQ(Real(man, kslVar_nextState), c.grabbed ? st::hangingOnEdge : -1);
            Set(man, kslVar_nextState, -1);
            grabLedgeOrFall(man, man);
            EXPECT_EQ(Real(man, kslVar_nextState), c.grabbed ? st::hangingOnEdge : st::fallingHeadFirst);
        });
    }
}

// Platform origins at 200 and 320: past the lowest beyond 336.
TEST(Ledges, PastTheLowestPlatform) {
    for (double y : {336.0, 337.0}) {
        gametest::Run run = RunGame(Playground(1, {Piece("Block", 0, 200, 64, 8), Piece("PassThroughBlock", 80, 320, 64, 8),
                                                   Put("YellowPlayer", 100, 100)}),
                                    [&] {
                                        CInstance* man = First(obj::YellowPlayer);
                                        Set(man, kslVar_y, y);
                                        EXPECT_EQ(pastLowestPlatform(man, man), y > 336) << y;
                                        EXPECT_EQ(GlobalReal(kslVar_lowest), 320);
                                    });
        EXPECT_EQ(run.code, 0) << run.error;
    }
    // Without platforms the lowest is 0.
    OnFencerInLevel({}, "", [](CInstance* man) {
        Set(man, kslVar_y, 16.5);
        EXPECT_TRUE(pastLowestPlatform(man, man));
    });
}

TEST(Landings, SlideRunningSlideOrCrawl) {
    struct Case {
        double state, facing, hspd;
        Buttons held;
        double requested;  // -1: nothing, false returned
    } const cases[] = {
        {st::fencing, 1, 3, {0, 1, 0, 0, 0, 0}, -1},          // down not held
        {st::fencing, 1, 0.1, {0, 1, 0, 1, 0, 0}, st::crawl},  // not faster than 0.1
        {st::fencing, -1, -2, {1, 0, 0, 1, 0, 0}, st::slide},
        {st::run, -1, -2, {1, 0, 0, 1, 0, 0}, 61},
        {st::run, 1, -2, {1, 0, 0, 1, 0, 0}, st::crawl},       // fast, but backward
    };
    for (const Case& c : cases) {
        OnFencerInLevel({}, "\"state\": " + Number(c.state), [&](CInstance* man) {
            SetButtons(1, c.held, c.held);
            Set(man, kslVar_facingXScale, c.facing);
            Set(man, kslVar_hspd, c.hspd);
            EXPECT_EQ(landSlidingOrCrawling(man, man), c.requested != -1) << c.state << " at " << c.hspd;
            EXPECT_EQ(Real(man, kslVar_nextState), c.requested) << c.state << " at " << c.hspd;
        });
    }
}

}  // namespace
