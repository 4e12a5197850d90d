// How the fencers are held to the right of way in rPlayground (400 wide)
// with the view at x 40 to 360: the barriers and death sides for every
// leader and player, the hold, the kill zone's strict margin, fencers
// entering or dying, and sudden death keeping the leader in the room. The
// room changes themselves are the right-of-way scenarios'.
#include <gtest/gtest.h>

#include "fencer/Camera.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/Level.h"
#include "match/BarriersKillZoneAndScreenAdvance.h"
#include "match/CameraManagement.h"
#include "match/GeneralUtilities.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double CL = 40, CR = 360, W = 400;

// The body runs with the view at CL..CR, the given fencers placed and
// standing still in `fencing`.
void WithView(const std::vector<std::string>& fencers, const std::function<void(CInstance* self)>& body) {
    gametest::Run run = RunGame(Playground(1, fencers), [&] {
        setCameraLeftX(System(), System(), CL);
        body(System());
    });
    EXPECT_EQ(run.code, 0) << run.error;
}

std::string BarrierFencer(const char* object, double x, double state = st::fencing) {
    return Put(object, x, 150, "\"state\": " + Number(state));
}

std::string Side(const Value& side) { return side.IsString() ? side.Text() : "number " + Number(side.Real()); }

TEST(Barriers, ForEveryLeaderAndPlayer) {
    struct Case {
        double leader, player;
        int fencers;
        double left, right;
        const char* death;
    } const cases[] = {
        {0, 1, 2, CL + 8, CR - 8, "neither"},
        {1, 1, 2, CL + 8, CR + 1000, "neither"},
        {1, 1, 1, CL - 1000, CR + 1000, "neither"},  // the lone leader's back opens
        {1, 2, 2, 8, CR - 8, "left"},                // held by the room's edge behind
        {1.7, 2, 2, 8, CR - 8, "left"},              // the leader is truncated
        {2, 2, 2, CL - 1000, CR - 8, "neither"},
        {2, 2, 1, CL - 1000, CR + 1000, "neither"},
        {2, 1, 2, CL + 8, W - 8, "right"},           // a room narrower than the view plus 1000
        {3, 1, 2, CL + 8, CR - 8, "number 0"},
        {-1, 2, 2, CL + 8, CR - 8, "number 0"},
    };
    WithView({BarrierFencer("YellowPlayer", 100), BarrierFencer("OrangePlayer", 300)}, [&](CInstance* self) {
        for (int fencers : {2, 1}) {
            if (fencers == 1) kill(self, self, obj::OrangePlayer);
            for (const Case& c : cases) {
                if (c.fencers != fencers) continue;
                SCOPED_TRACE("leader " + Number(c.leader) + " player " + Number(c.player) + " with " +
                             std::to_string(fencers));
                EXPECT_EQ(whereIsMyLeftBarrier(self, self, c.player, c.leader), c.left);
                EXPECT_EQ(whereIsMyRightBarrier(self, self, c.player, c.leader), c.right);
                EXPECT_EQ(Side(whichSideMeansDeath(self, self, c.player, c.leader)), c.death);
            }
        }
    });
}

// A fencer's x (and hspd) after the whole hold.
struct Hold {
    const char* object;
    double leader, x, state, after;
    bool survives;
};

void ExpectHeld(const std::vector<Hold>& cases, bool alone) {
    for (const Hold& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " leader " + Number(c.leader) + " at " + Number(c.x));
        const bool yellow = std::string(c.object) == "YellowPlayer";
        std::vector<std::string> fencers = {BarrierFencer(c.object, c.x, c.state)};
        if (!alone) fencers.push_back(BarrierFencer(yellow ? "OrangePlayer" : "YellowPlayer", 200));
        WithView(fencers, [&](CInstance* self) {
            CInstance* man = First(yellow ? obj::YellowPlayer : obj::OrangePlayer);
            Set(man, kslVar_hspd, 3);
            const double id = Id(man);
            holdToRightOfWay(man, man, Real(man, kslVar_playerIndex), c.leader);
            const bool alive = Call(kslFunc_instance_exists, self, self, id).True();
            EXPECT_EQ(alive, c.survives);
            if (!alive || !c.survives) return;
            EXPECT_EQ(Real(man, kslVar_x), c.after);
            EXPECT_EQ(Real(man, kslVar_hspd), c.after == c.x ? 3 : 0);
        });
    }
}

TEST(Barriers, HoldAndKillZone) {
    const double fencing = st::fencing, entering = st::enteringScreen, collapsing = st::standingCollapse;
    ExpectHeld({{"YellowPlayer", 0, CL + 3, fencing, CL + 8, true},
                {"OrangePlayer", 0, CR - 2, fencing, CR - 8, true},
                {"YellowPlayer", 1, CL + 2, fencing, CL + 8, true},
                {"OrangePlayer", 1, CL - 16, fencing, CL - 16, true},  // the margin is strict
                {"OrangePlayer", 1, CL - 17, fencing, 0, false},
                {"YellowPlayer", 2, CR + 17, fencing, 0, false},
                {"YellowPlayer", 2, CR + 16, fencing, CR + 16, true},  // short of W - 8
                {"OrangePlayer", 1, CL - 17, entering, CL - 17, true},   // entering: never killed
                {"YellowPlayer", 0, CL + 3, entering, CL + 8, true},     // ... but held
                {"OrangePlayer", 1, CL - 17, collapsing, 0, false},      // dying: still killed
                {"YellowPlayer", 1, CR + 1200, collapsing, CR + 1000, true},
                {"YellowPlayer", 3, CR + 30, fencing, CR - 8, true}},
               false);
    ExpectHeld({{"YellowPlayer", 1, CL + 2, fencing, CL + 2, true}}, true);
}

// The kill zone's death: statistics event 14, the death sound, the next
// spawn check 40 frames later.
TEST(Barriers, AKillZoneDeath) {
    double before = -1, after = -1, timer = -1;
    gametest::Run run = RunGame(Playground(1, {BarrierFencer("OrangePlayer", CL - 20)}), [&] {
        CInstance* self = System();
        setCameraLeftX(self, self, CL);
        Value events = Of(obj::System, kslVar_database);
        before = Call(kslFunc_ds_map_find_value, self, self, events, 14).Real();
        CInstance* orange = First(obj::OrangePlayer);
        activateKillzone(orange, orange, Value("left"));
        after = Call(kslFunc_ds_map_find_value, self, self, events, 14).Real();
        timer = MatchVar(kslVar_spawnTimer);
        EXPECT_EQ(First(obj::OrangePlayer), nullptr);
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(after, before + 1);
    EXPECT_EQ(timer, 40);
    EXPECT_EQ(Count(run.log, "playSoundAtLoopEffect " + Number(snd::sndDie)), 1);
}

// In sudden death the leader stays in the room: clamped to its edges, no
// transition, no new spawn delay.
TEST(Barriers, SuddenDeathKeepsTheLeaderInTheRoom) {
    struct Case {
        const char* object;
        double leader, x, after;
    } const cases[] = {{"YellowPlayer", 1, W + 10, W}, {"OrangePlayer", 2, -5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        WithView({BarrierFencer(c.object, c.x)}, [&](CInstance*) {
            CInstance* match = First(obj::Match);
            Set(match, kslVar_sudden_death, 1);
            Set(match, kslVar_spawnTimer, 77);
            CInstance* man = First(obj::Man);
            EXPECT_EQ(activateScreenAdvance(man, man, Real(man, kslVar_playerIndex), c.leader), 0);
            EXPECT_EQ(Real(man, kslVar_x), c.after);
            EXPECT_EQ(First(obj::StripTransition), nullptr);
            EXPECT_EQ(MatchVar(kslVar_spawnTimer), 77);
        });
    }
}

// stayInView skips a fencer entering the screen; the right of way's own
// hold does not (above).
TEST(Barriers, StayInViewSkipsAnEnteringFencer) {
    const std::vector<std::string> fencers = {BarrierFencer("YellowPlayer", CL + 3, st::enteringScreen),
                                              BarrierFencer("OrangePlayer", CR - 2)};
    WithView(fencers, [](CInstance*) {
        CInstance* yellow = First(obj::YellowPlayer);
        CInstance* orange = First(obj::OrangePlayer);
        stayInView(yellow, yellow);
        stayInView(orange, orange);
        EXPECT_EQ(Real(yellow, kslVar_x), CL + 3);
        EXPECT_EQ(Real(orange, kslVar_x), CR - 8);
    });
}

}  // namespace
