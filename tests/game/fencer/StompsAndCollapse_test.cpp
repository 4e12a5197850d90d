// Stomps and collapse: the stomp only on a knocked-down opponent close by,
// and the collapse that fits the posture.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "fencer/StompsAndCollapse.h"
#include "game/Level.h"

namespace {

using namespace gametest;
using namespace ksl;

// The reach ends just short of 20: with yellow at 100, an orange at 119.9 is hit and one at 120 is
// not. At 110 a fencing orange is close enough but not lying down, so there is no stomp.
TEST(Stomps, OnlyAKnockedDownOpponentCloseBy) {
    struct Case {
        double orangeX, orangeState;  // no orange below 0
        bool stomped;
    } const cases[] = {{119.9, 47, true}, {120, 47, false}, {110, st::fencing, false}, {-1, 0, false}};
    for (const Case& c : cases) {
        std::vector<std::string> level = {Put("YellowPlayer", 100, 150)};
        if (c.orangeX >= 0) level.push_back(Put("OrangePlayer", c.orangeX, 150, "\"state\": " + Number(c.orangeState)));
        // Inside a TEST body a bare Run would find the member function of testing::Test, hence the
        // namespace.
        gametest::Run run = RunGame(Playground(1, level), [&] {
            CInstance* yellow = First(obj::YellowPlayer);
            // The first condition is needed for the case without orange, as -1 is also below 120.
            EXPECT_EQ(closeEnoughToStomp(yellow, yellow), c.orangeX >= 0 && c.orangeX < 120) << c.orangeX;
            EXPECT_EQ(tryToStomp(yellow, yellow), c.stomped) << c.orangeX;
            EXPECT_EQ(Real(yellow, kslVar_nextState), c.stomped ? 69 : -1) << c.orangeX;
        });
        // A script error in the case without an opponent would show up here.
        EXPECT_EQ(run.code, 0) << run.error;
    }
}

// The request fits the posture; the frame is reset at once.
TEST(Collapse, ByPosture) {
    struct Case {
        double state, onGround, requested;
    } const cases[] = {{st::crawl, 1, st::stabbedDucking},
                       {st::run, 1, st::stabbedStanding},
                       {st::jumpUp, 0, st::fallingDead}};
    for (const Case& c : cases) {
        RunGame(Playground(1, {Put("YellowPlayer", 100, 150, "\"state\": " + Number(c.state))}), [&] {
            CInstance* man = First(obj::YellowPlayer);
            // Set after the level has started, so that posture and ground contact are exactly
            // those of the case.
            Set(man, kslVar_onGround, c.onGround);
            // Any frame but 0 will do; it makes the reset visible.
            Set(man, kslVar_frame, 5);
            collapsePlayer(man, man, Id(man));
            EXPECT_EQ(Real(man, kslVar_frame), 0) << c.state;
            EXPECT_EQ(Real(man, kslVar_nextState), c.requested) << c.state;
            EXPECT_EQ(Real(man, kslVar_state), c.state) << "only requested";
        });
    }
}

// The id is taken before the destruction and System stands in as the caller. No instance is left
// to inspect, so the proof is that the run ends without an error.
TEST(Collapse, ADestroyedFencerIsLeftAlone) {
    gametest::Run run = RunGame(Playground(1, {Put("YellowPlayer", 100, 150)}), [&] {
        CInstance* man = First(obj::YellowPlayer);
        double id = Id(man);
        Builtin("instance_destroy", id);
        collapsePlayer(System(), System(), id);
    });
    EXPECT_EQ(run.code, 0) << run.error;
}

}  // namespace
