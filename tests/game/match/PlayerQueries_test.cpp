// The player queries over the fencers of a match in rPlayground.
#include <gtest/gtest.h>

#include "game/Level.h"
#include "match/PlayerQueries.h"

namespace {

using namespace gametest;
using namespace ksl;

// The lookup runs afresh at each call, so a fencer made in the middle of a test is found by the
// next call.
CInstance* Yellow() { return First(obj::YellowPlayer); }
CInstance* Orange() { return First(obj::OrangePlayer); }

// An instance of the object itself, not of a child.
CInstance* Exactly(int32_t object) {
    // The walk covers the running room's own list, where destroyed instances can still be linked
    // and have to be skipped. Comparing object_index leaves out children: the coloured fencers
    // also count as obj::Man, so a lookup by that object could return one of them.
    for (CInstance* inst = RunningRoom->instances.head; inst; inst = inst->next) {
        if (!inst->destroyed && inst->object_index == object) return inst;
    }
    return nullptr;
}

// The body runs once the match in rPlayground has its fencers.
void WithFencers(const std::vector<std::string>& fencers, const std::function<void(CInstance* self)>& body,
                 const std::string& room = "rPlayground") {
    // The scenario lasts one step, and the body runs before it, so the queries see the fencers
    // exactly as placed or as the body has just set them.
    std::string scenario = Playground(1, fencers);
    // 11 is the length of "rPlayground". Only the first occurrence is swapped, and a scenario
    // without that name would make replace throw, since find then returns npos.
    if (room != "rPlayground") scenario.replace(scenario.find("rPlayground"), 11, room);
    gametest::Run run = RunGame(scenario, [&] { body(System()); });
    EXPECT_EQ(run.code, 0) << run.error;
}

// Yellow comes first and orange second, 150 pixels apart at the same height; tests that need a
// lone fencer take element 0.
const std::vector<std::string> kBoth = {Put("YellowPlayer", 100, 150), Put("OrangePlayer", 250, 150)};

TEST(PlayerQueries, Lookups) {
    ConsoleLines console;
    // The plain Man belongs to neither player, which gives the queries a fencer that has no index
    // and no opponent.
    WithFencers({kBoth[0], kBoth[1], Put("Man", 300, 150)}, [&](CInstance* self) {
        EXPECT_EQ(findManByPlayerIndex(self, self, 1), Id(Yellow()));
        EXPECT_EQ(findManByPlayerIndex(self, self, 3), kNoone);
        EXPECT_EQ(findManByPlayerIndex(self, self, -1), Id(Exactly(obj::Man))) << "no index given yet";
        EXPECT_EQ(findOwnerFleshByPlayerType(self, self, 2), Real(Orange(), kslVar_flesh));
        EXPECT_EQ(findFleshPlayerType(self, self, Real(Orange(), kslVar_flesh)), 2);
        EXPECT_EQ(playerInstanceToPlayerIndex(self, self, Id(Orange())), 2);
        // A player can be named by its object as well as by its instance id.
        EXPECT_EQ(playerInstanceToPlayerIndex(self, self, obj::YellowPlayer), 1);
        EXPECT_EQ(playerInstanceToPlayerIndex(self, self, kNoone), -1);
        // The answer is the opponent's object, not its instance id, so comparing it with an id
        // would fail.
        EXPECT_EQ(playerGetOtherPlayer(self, self, Id(Yellow())), obj::OrangePlayer);
        EXPECT_EQ(playerGetOtherPlayer(self, self, Id(Orange())), obj::YellowPlayer);
        EXPECT_EQ(playerGetOtherPlayer(self, self, Id(Exactly(obj::Man))), kNoone);
        EXPECT_EQ(playerDist(self, self), 150);
        EXPECT_FALSE(playerInFrontOfLeadingPlayer());

        // Emptied so that the exact comparison below sees just the two failed lookups. Their
        // results differ too: kNoone for a missing owner, 0 for a missing flesh.
        ConsoleLines::Lines().clear();
        EXPECT_EQ(findOwnerFleshByPlayerType(self, self, 5), kNoone);
        EXPECT_EQ(findFleshPlayerType(self, self, 12345), 0);
        EXPECT_EQ(ConsoleLines::Lines(), (std::vector<std::string>{"ownerFlesh not found", "no flesh found"}));
    });
}

// With one fencer: the other is missing, the distance is the view's width,
// and findManOrMakeOne makes the missing one.
TEST(PlayerQueries, AMissingFencer) {
    WithFencers({kBoth[0]}, [](CInstance* self) {
        double yellow = Id(Yellow());
        EXPECT_EQ(playerGetOtherPlayer(self, self, yellow), kNoone);
        EXPECT_EQ(playerDist(self, self), 320) << "rPlayground's view";
        // An id that no instance carries gives -1, the same as kNoone.
        EXPECT_EQ(playerInstanceToPlayerIndex(self, self, yellow + 1000), -1);

        // A fencer already there is returned as its object, while a newly made one comes back as
        // its instance id, as the next call shows.
        EXPECT_EQ(findManOrMakeOne(self, self, Value(1)), obj::YellowPlayer);
        double made = findManOrMakeOne(self, self, Value(2));
        ASSERT_NE(Orange(), nullptr);
        EXPECT_EQ(made, Id(Orange()));
        EXPECT_EQ(Real(Orange(), kslVar_x), 0);
        EXPECT_EQ(Real(Orange(), kslVar_y), 0);
        // Any value other than the number 1 asks for orange, which exists by now.
        EXPECT_EQ(findManOrMakeOne(self, self, Value(0)), obj::OrangePlayer);
        EXPECT_EQ(findManOrMakeOne(self, self, Value("1")), obj::OrangePlayer) << "only the number 1 is yellow";
        // The same query gave kNoone before orange was made.
        EXPECT_EQ(playerGetOtherPlayer(self, self, yellow), obj::OrangePlayer);
    });
}

// Who still stands: collapsing counts from the request on.
TEST(PlayerQueries, PlayersLeft) {
    struct Case {
        // A yellowNext of -1 means no state is requested. In the second case yellow has only
        // requested state 26, yet it no longer counts, so one is left and orange is alone.
        double yellowNext, orangeState;
        double left;
        bool yellowAlone, orangeAlone;
    } const cases[] = {{-1, 29, 2, false, false}, {26, 29, 1, false, true}, {-1, 66, 1, true, false},
                       {24, 39, 0, false, false}};
    for (const Case& c : cases) {
        WithFencers(kBoth, [&](CInstance* self) {
            Set(Yellow(), kslVar_nextState, c.yellowNext);
            Set(Orange(), kslVar_state, c.orangeState);
            EXPECT_EQ(howManyPlayersLeft(self, self), c.left);
            // kNoone is expected both when two stand and when none does; only the count tells
            // these apart.
            double alone = c.yellowAlone ? Id(Yellow()) : (c.orangeAlone ? Id(Orange()) : kNoone);
            EXPECT_EQ(isOnePlayerLeft(self, self), alone);
        });
    }
}

TEST(PlayerQueries, Postures) {
    // State 52 sets none of the three flags, so a fencer need not be in any of these postures.
    struct Case {
        double state;
        bool jumping, onWall, crouched;
    } const cases[] = {{43, true, false, false}, {11, true, false, false}, {52, false, false, false},
                       {62, false, true, false}, {36, false, true, false}, {53, false, true, false},
                       {61, false, false, true}, {33, false, false, true}};
    for (const Case& c : cases) {
        WithFencers(kBoth, [&](CInstance* self) {
            Set(Orange(), kslVar_state, c.state);
            EXPECT_EQ(playerIsJumping(self, self, obj::OrangePlayer), c.jumping) << c.state;
            EXPECT_EQ(playerIsOnWall(self, self, Id(Orange())), c.onWall) << c.state;
            EXPECT_EQ(playerIsCrouched(self, self, obj::OrangePlayer), c.crouched) << c.state;
            EXPECT_FALSE(playerIsJumping(self, self, kNoone));
            EXPECT_FALSE(playerIsCrouched(self, self, kNoone));
        });
    }
}

TEST(PlayerQueries, CheckBelowOfAPlayer) {
    // Yellow's y of 160 puts it on the floor, while orange at 140 is 20 pixels above it: an offset
    // of 0 misses the floor and one of 20 reaches it.
    WithFencers({Floor(160), Put("YellowPlayer", 100, 160), Put("OrangePlayer", 250, 140)}, [](CInstance* self) {
        EXPECT_TRUE(playerCheckBelow(self, self, obj::YellowPlayer, 0, 0));
        EXPECT_FALSE(playerCheckBelow(self, self, obj::OrangePlayer, 0, 0));
        EXPECT_TRUE(playerCheckBelow(self, self, obj::OrangePlayer, 0, 20));
        EXPECT_TRUE(playerCheckBelow(self, self, obj::Man, 0, 0)) << "any fencer";
        EXPECT_FALSE(playerCheckBelow(self, self, kNoone, 0, 0));
    });
}

// p is the yellow fencer at x 100 unless said, o the orange one at x 200,
// y 150; `leader` holds the right of way.
TEST(PlayerQueries, HighGround) {
    struct Case {
        // y grows downward, so 141 is 9 pixels above the orange fencer's 150 and 170 is 20 below
        // it. A negative vspd is upward.
        double px, py, pvspd, ovspd, leader;
        bool holds;
    } const cases[] = {
        {100, 142, 0, 0, 0, false},  // 8 pixels higher is not enough
        {100, 141, 0, 0, 0, true},   {100, 150, 0, 3, 0, true},    // the opponent is in the air
        {100, 141, 2, 0, 0, false},  // p is moving
        {100, 141, 0, 0, 2, true},   // ahead of the orange leader, on its way left
        {300, 141, 0, 0, 2, false},  // behind it
        {100, 141, 0, 0, 1, false},  // p leads: it is not ahead of a leader
        {100, 170, 0, -1, 0, true},  // lower, but the opponent is rising
    };
    for (const Case& c : cases) {
        WithFencers({Put("YellowPlayer", c.px, c.py, "\"vspd\": " + Number(c.pvspd)),
                     Put("OrangePlayer", 200, 150, "\"vspd\": " + Number(c.ovspd))},
                    [&](CInstance* self) {
                        Set(First(obj::Match), kslVar_leadingPlayerIndex, c.leader);
                        EXPECT_EQ(playerHoldingHighGround(self, self, Id(Yellow())), c.holds)
                            << "case " << (&c - cases);
                        // The two queries mirror each other: orange is stuck in low ground exactly
                        // when yellow holds the high ground.
                        EXPECT_EQ(playerStuckInLowGround(self, self, Id(Orange())), c.holds)
                            << "case " << (&c - cases);
                    });
    }
    // Without an opponent there is neither high nor low ground.
    WithFencers({kBoth[0]}, [](CInstance* self) {
        EXPECT_FALSE(playerHoldingHighGround(self, self, Id(Yellow())));
        EXPECT_FALSE(playerHoldingHighGround(self, self, kNoone));
        EXPECT_FALSE(playerStuckInLowGround(self, self, Id(Yellow())));
    });
}

TEST(PlayerQueries, Leading) {
    WithFencers(kBoth, [](CInstance* self) {
        Set(First(obj::Match), kslVar_leadingPlayerIndex, 2);
        EXPECT_TRUE(playerIndexIsLeading(self, self, 2));
        EXPECT_FALSE(playerIndexIsLeading(self, self, 1));
    });
    // 0 is also what the Match holds while nobody leads, so a missing Match must not be read as a
    // leader of 0.
    WithFencers({}, [](CInstance* self) { EXPECT_FALSE(playerIndexIsLeading(self, self, 0)) << "no Match"; },
                "rLogos");
}

// The players' own colours; any other index draws a new saturated hue.
TEST(PlayerQueries, Colours) {
    WithFencers({}, [](CInstance* self) {
        // The low byte is red: 65535 is red 255, green 255, blue 0, and 4235519 is red 255, green
        // 160, blue 64.
        EXPECT_EQ(getColorPlayerIndex(self, self, 1), 65535);
        EXPECT_EQ(getColorPlayerIndex(self, self, 2), 4235519);
        std::vector<double> hues;
        for (int i = 0; i < 8; ++i) {
            int colour = static_cast<int>(getColorPlayerIndex(self, self, 0));
            int channels[] = {colour & 255, (colour >> 8) & 255, (colour >> 16) & 255};
            // A fully saturated, bright hue has one channel at 255 and another at 0, whatever the
            // hue.
            EXPECT_EQ(*std::max_element(channels, channels + 3), 255);
            EXPECT_EQ(*std::min_element(channels, channels + 3), 0);
            hues.push_back(colour);
        }
        // unique drops only neighbouring duplicates, hence the sort. Draws may repeat; two
        // different colours among the eight are enough.
        std::sort(hues.begin(), hues.end());
        EXPECT_GT(std::unique(hues.begin(), hues.end()) - hues.begin(), 1) << "a new hue at each call";
    });
}

}  // namespace
