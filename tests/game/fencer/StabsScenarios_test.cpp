// The scenarios of stabs and deaths in tests/fixtures/sim: the lunge kill,
// the sword butt, the catch and the entrance, each run as the file stands
// (its own expectations hold) and watched step by step for what the
// expectations cannot say; variants of a file change one thing in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Duel.h"

namespace {

using namespace gametest;
using namespace ksl;

double Var(int32_t object, const CompiledNameCell& var) { return RealOf(object, var); }

// Drops made since the last call: o_blood instances with a higher id than
// any seen before.
struct NewDrops {
    double newest = 0;
    int Count() {
        int n = 0;
        double newestNow = newest;
        for (CInstance* i = RunningRoom->instances.head; i; i = i->next) {
            if (i->destroyed || i->object_index != obj::o_blood) continue;
            if (i->id > newest) ++n;
            if (i->id > newestNow) newestNow = i->id;
        }
        newest = newestNow;
        return n;
    }
};

TEST(StabsScenarios, TheLungeKill) {
    double eventsBefore = 0, eventsAfter = 0;
    NewDrops drops;
    std::vector<int> dropsPerStep;
    const gametest::Run run = RunGame(
        Fixture("lunge-kill.json"), [&] { eventsBefore = Counted(5); },
        [&](const sim::SimStep& s) {
            if (s.step == 4) eventsAfter = Counted(5);
            dropsPerStep.push_back(drops.Count());
        });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(eventsAfter, eventsBefore + 1);
    // No blood in the stabbed state's first eleven frames (steps 5 to 15),
    // some while it stands on the blade (16 to 22), none while it collapses;
    // evaporating (41 to 62) three drops a step, its last step (63) none.
    ASSERT_GE(dropsPerStep.size(), 64u);
    int bled = 0;
    for (int step = 0; step < static_cast<int>(dropsPerStep.size()); ++step) {
        if (step >= 16 && step <= 22) {
            bled += dropsPerStep[step];
        } else {
            EXPECT_EQ(dropsPerStep[step], step >= 41 && step <= 62 ? 3 : 0) << "step " << step;
        }
    }
    EXPECT_GT(bled, 0);
}

TEST(StabsScenarios, TheSwordButtReachesToSixteenPixels) {
    const std::string file = Fixture("sword-butt.json");
    EXPECT_EQ(RunGame(file).code, 0);
    const struct {
        const char* x;
        double attack;
    } cases[] = {{"165.9", st::punching}, {"166", st::lunging}};
    for (const auto& c : cases) {
        double attack = -1;
        const gametest::Run run = RunGame(Unexpected(Replaced(file, "\"x\": 165.9", std::string("\"x\": ") + c.x)), {},
                                [&](const sim::SimStep& s) {
                                    if (s.step == 3) attack = Var(obj::YellowPlayer, kslVar_nextState);
                                });
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_EQ(attack, c.attack) << c.x;
    }
}

// Caught, orange hangs where it was caught for the whole catch, turns
// once; yellow never turns.
TEST(StabsScenarios, TheCatch) {
    int turns = 0;
    double facing = -1;
    bool held = true, yellowTurned = false;
    const gametest::Run run = RunGame(Fixture("sword-catch.json"), {}, [&](const sim::SimStep& s) {
        if (!First(obj::OrangePlayer)) return;
        const double f = Var(obj::OrangePlayer, kslVar_facingXScale);
        turns += f != facing;
        facing = f;
        yellowTurned |= Var(obj::YellowPlayer, kslVar_facingXScale) != 1;
        if (s.step >= 27 && s.step <= 50) {
            held &= Var(obj::OrangePlayer, kslVar_x) == 170 && Var(obj::OrangePlayer, kslVar_y) == 139;
        }
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(turns, 1);
    EXPECT_TRUE(held);
    EXPECT_FALSE(yellowTurned);
}

TEST(StabsScenarios, TheEntrance) {
    const std::string file = Fixture("entering-screen.json");
    constexpr int kAsks = 3;  // the step in which the fixture's orange asks for its stance
    // Down held from the start: the crawl in place of the stance.
    double request = -1;
    gametest::Run run = RunGame(Replaced(file, "\"frames\": 24,", "\"frames\": 24, \"input\": [{\"step\": 0, \"player2\": [0, 0, 0, 1, 0, 0]}],"),
                      {}, [&](const sim::SimStep& s) {
                          if (s.step == kAsks) request = Var(obj::OrangePlayer, kslVar_nextState);
                      });
    EXPECT_EQ(request, st::crawl);

    // Without a RespawnPoint the entering fencer keeps its height.
    std::string bare = file;
    for (size_t at; (at = bare.find(",\n   {\"object\": \"RespawnPoint\"")) != std::string::npos;) {
        bare.erase(at, bare.find('}', at) + 1 - at);
    }
    double lowest = 1000;
    request = -1;
    run = RunGame(Unexpected(bare), [&] { EXPECT_EQ(Builtin("instance_number", obj::RespawnPoint).Real(), 0); },
                  [&](const sim::SimStep& s) {
                      lowest = std::min(lowest, Var(obj::OrangePlayer, kslVar_y));
                      if (s.step == kAsks) request = Var(obj::OrangePlayer, kslVar_nextState);
                  });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(lowest, 150);
    EXPECT_EQ(request, st::fencing);
}

}  // namespace
