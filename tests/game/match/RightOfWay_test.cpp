// The right of way's small scripts in rPlayground: which attack a clash
// judges first, the collapse under a thrown sword, the fencers' summed
// speed, and the leader's change announced once.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "game/BuiltinSpy.h"
#include "game/Level.h"
#include "match/RightOfWay.h"

namespace {

using namespace gametest;
using namespace ksl;

// Runs the body from the setup callback with the System instance as its self, so it sees the
// placed fencers before the step callbacks start. The system text goes into the scenario as it
// stands; left out, it is an empty object.
void WithPlayers(const std::vector<std::string>& fencers, const std::function<void(CInstance* self)>& body,
                 const std::string& system = "{}") {
    gametest::Run run = RunGame(Playground(1, fencers, system), [&] { body(System()); });
    // Without this check a run that failed before reaching the body would pass, as none of the
    // body's expectations would have run.
    EXPECT_EQ(run.code, 0) << run.error;
}

// 99999999 is expected in two cases: a state such as run that has no rank of its own, and an
// object without an instance. Only yellow is placed, so asking for OrangePlayer gives the second.
TEST(RightOfWay, PriorityOfTheFencersState) {
    struct Case {
        double state, priority;
    } const cases[] = {{st::lunging, 0},   {st::fencing, 3},          {st::diveKick, 4},
                       {st::sweepKick, 5}, {st::craneStanceKicking, 6}, {st::run, 99999999}};
    for (const Case& c : cases) {
        WithPlayers({Put("YellowPlayer", 100, 150, "\"state\": " + Number(c.state))}, [&](CInstance* self) {
            EXPECT_EQ(getPriority(self, self, obj::YellowPlayer), c.priority) << c.state;
            // The same fencer asked for by instance id instead of by object must give the same
            // answer.
            EXPECT_EQ(getPriority(self, self, Id(First(obj::YellowPlayer))), c.priority) << c.state;
            EXPECT_EQ(getPriority(self, self, obj::OrangePlayer), 99999999) << "no instance";
        });
    }
}

// With an object only its first instance counts.
TEST(RightOfWay, PriorityOfAnObjectIsItsFirstInstances) {
    // The two states rank far apart, 99999999 against 0, so taking the wrong fencer would show.
    WithPlayers({Put("YellowPlayer", 100, 150, "\"state\": " + Number(st::run)),
                 Put("OrangePlayer", 200, 150, "\"state\": " + Number(st::lunging))},
                [](CInstance* self) {
                    double first = 0;
                    {
                        // The loop moves s to the instance it finds, so it works on copies and
                        // self is still System for the calls below.
                        CInstance *s = self, *o = self;
                        With w(s, o, obj::Man);
                        if (w.Next()) first = Id(s);
                    }
                    EXPECT_EQ(getPriority(self, self, obj::Man), getPriority(self, self, first));
                });
}

// The frame starts at 12 so that its reset to 0 can be seen; the collapse asks for state 39 on the
// ground and 37 in the air.
TEST(RightOfWay, CollapseUnderAThrownSword) {
    for (double onGround : {0.0, 1.0}) {
        WithPlayers({Put("YellowPlayer", 100, 150, "\"state\": 29, \"frame\": 12, \"onGround\": " + Number(onGround))},
                    [&](CInstance* self) {
                        CInstance* yellow = First(obj::YellowPlayer);
                        set_weapon_type(yellow, yellow, 2);
                        // Read before the collapse, so that the type is checked on the sword held
                        // until then.
                        const double sword = Real(yellow, kslVar_weapon);
                        collapsePlayerByFlying(self, self, Id(yellow));
                        EXPECT_EQ(Real(yellow, kslVar_nextState), onGround ? 39 : 37);
                        EXPECT_EQ(Real(yellow, kslVar_frame), 0);
                        EXPECT_EQ(RealOf(sword, kslVar_type), 1) << "the sword let go";
                        EXPECT_NE(First(obj::DroppedWeapon), nullptr);
                    });
    }
}

// Speeds add up without their signs: yellow gives 3 + 1 = 4 and orange 2 + 0.5 = 2.5, so flow 4
// expects 6.5 and flow 2 yellow's 4 alone.
TEST(RightOfWay, ManVelocityCountsPlayerOneAloneInTheArcadeLadder) {
    for (double flow : {2.0, 4.0}) {
        WithPlayers({Put("YellowPlayer", 100, 150, "\"hspd\": -3, \"vspd\": 1"),
                     Put("OrangePlayer", 200, 150, "\"hspd\": 2, \"vspd\": -0.5")},
                    [&](CInstance* self) { EXPECT_EQ(getManVelocity(self, self), flow == 2 ? 4 : 6.5) << flow; },
                    "{\"flow\": " + Number(flow) + "}");
    }
}

// sndChangeDir goes to the engine's own sound call, once per change.
TEST(RightOfWay, AChangeOfLeaderIsAnnouncedOnce) {
    BuiltinSpy spy({"sound_play"});
    std::vector<size_t> calls;
    gametest::Run run = RunGame(
        Playground(3, {Put("YellowPlayer", 100, 150, "\"state\": 29"), Put("OrangePlayer", 200, 150, "\"state\": 29")}),
        [&] {
            spy.Install();
            Set(First(obj::Match), kslVar_leadingPlayerIndex, 2);
        },
        [&](const sim::SimStep&) { calls.push_back(spy.calls.size()); });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(calls, (std::vector<size_t>{1, 1, 1}));
    // Stops the test here if nothing was logged, since the next line reads the first entry.
    ASSERT_FALSE(spy.calls.empty());
    EXPECT_EQ(spy.calls[0], "sound_play " + Number(snd::sndChangeDir));
}

}  // namespace
