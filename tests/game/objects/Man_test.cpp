// The fencer object: a colour child's variables and companions at its
// creation, its destruction, and the end step's unstick.
#include <gtest/gtest.h>

#include <cmath>

#include "fencer/FencerStatesAndStances.h"
#include "game/Level.h"

namespace {

using namespace gametest;
using namespace ksl;

struct Expected {
    const CompiledNameCell* var;
    double yellow, orange;
};

// Every variable of a new fencer, with its initial value; the position's
// own are x 120, y 150.
TEST(Man, AColourChildCarriesTheFencersVariables) {
    const Expected expected[] = {
        {&kslVar_hspd, 0, 0},
        {&kslVar_vspd, 0, 0},
        {&kslVar_h_counter, 0, 0},
        {&kslVar_v_counter, 0, 0},
        {&kslVar_ground_moving, 0, 0},
        {&kslVar_add_hspd, 0, 0},
        {&kslVar_add_vspd, 0, 0},
        {&kslVar_pHSPD, 0, 0},
        {&kslVar_XACCEL, 0, 0},
        {&kslVar_z, 0, 0},
        {&kslVar_S_SLOPE_SLOW, 0.5, 0.5},
        {&kslVar_previousX, 120, 120},
        {&kslVar_previousY, 150, 150},
        {&kslVar_playerIndex, 1, 2},
        {&kslVar_onGround, 1, 1},
        {&kslVar_runButtonHeldCounter, 0, 0},
        {&kslVar_lastStepFrame, -1, -1},
        {&kslVar_timeEnteringScreen, 180, 180},
        {&kslVar_swordCollision, 0, 0},
        {&kslVar_swordX, 0, 0},
        {&kslVar_swordY, 0, 0},
        {&kslVar_swordXScale, 1, 1},
        {&kslVar_frame, 0, 0},
        {&kslVar_state, st::enteringScreen, st::enteringScreen},
        {&kslVar_nextState, -1, -1},
        {&kslVar_stance, st::medStance, st::medStance},
        {&kslVar_facingXScale, 1, -1},
        {&kslVar_buttonHeldCounter, 0, 0},
        {&kslVar_knockDowns, 0, 0},
        {&kslVar_hitFlag, 0, 0},
        {&kslVar_stabCounter, 0, 0},
        {&kslVar_turnAroundFlag, 0, 0},
        {&kslVar_turnAroundTimer, 0, 0},
        {&kslVar_stairYModifier, 0, 0},
        {&kslVar_forceOutTimer, 120, 120},
        {&kslVar_lastCrouched, 0, 0},
        {&kslVar_stateCounter, 0, 0},
        {&kslVar_onLog, 0, 0},
        {&kslVar_inLog, 0, 0},
    };
    RunGame(Playground(1, {Put("YellowPlayer", 120, 150), Put("OrangePlayer", 120, 150)}), [&] {
        CInstance* match = First(obj::Match);
        for (int32_t object : {obj::YellowPlayer, obj::OrangePlayer}) {
            const bool yellow = object == obj::YellowPlayer;
            CInstance* man = First(object);
            for (const Expected& e : expected) {
                EXPECT_EQ(Real(man, *e.var), yellow ? e.yellow : e.orange) << e.var->name << " of " << object;
            }
            EXPECT_EQ(Real(match, yellow ? kslVar_yellowInstance : kslVar_orangeInstance), Id(man));

            CInstance* flesh = Instance_FindById(Int(Real(man, kslVar_flesh)));
            ASSERT_NE(flesh, nullptr);
            EXPECT_EQ(flesh->object_index, obj::FleshCollisionMask);
            EXPECT_EQ(Real(flesh, kslVar_mother), Id(man));
            EXPECT_EQ(Real(flesh, kslVar_image_blend), yellow ? 65535 : 4235519);

            CInstance* weapon = Instance_FindById(Int(Real(man, kslVar_weapon)));
            ASSERT_NE(weapon, nullptr);
            EXPECT_EQ(weapon->object_index, yellow ? obj::YellowHeldWeapon : obj::OrangeHeldWeapon);
            EXPECT_EQ(Real(weapon, kslVar_mother), Id(man));
            EXPECT_EQ(Real(weapon, kslVar_visible), 0);
            EXPECT_EQ(Real(weapon, kslVar_type), 1);
        }
    });
}

// The collapse sprite follows the System's frame at creation.
TEST(Man, CollapseAnimationByFrame) {
    struct Case {
        double frame;
        int32_t sprite;
    } const cases[] = {{4, spr::sManCollapse2}, {5, spr::sManCollapse3}, {6, spr::sManCollapse}, {7.4, spr::sManCollapse2}};
    for (const Case& c : cases) {
        double sprite = -1;
        RunGame(Playground(1, {}), [&] {
            SetOf(obj::System, kslVar_frame, c.frame);
            double man = Builtin("instance_create", 100, 100, obj::YellowPlayer).Real();
            sprite = RealOf(man, kslVar_collapseAnimation);
        });
        EXPECT_EQ(sprite, c.sprite) << "frame " << c.frame;
    }
}

// Destroying a fencer destroys its companions and forgets it in the Match;
// the personality of its player's brain is picked again unless in the
// tutorial, and a challenge ends its streak.
TEST(Man, DestroyTakesItsCompanions) {
    struct Case {
        const char* extra;
        int picks, resets;
    } const cases[] = {{nullptr, 1, 0}, {"Tutorial", 0, 0}, {"ChallengeMode", 1, 1}};
    for (const Case& c : cases) {
        std::vector<std::string> level = {Put("YellowPlayer", 100, 150), Put("OrangePlayer", 200, 150),
                                          Put("Brain", 0, 0, "\"playerIndex\": 1"),
                                          Put("Brain", 0, 0, "\"playerIndex\": 2")};
        // The mode comes first: the tutorial's own match takes any fencer placed before it.
        if (c.extra) level.insert(level.begin(), Put(c.extra, 0, 0));
        gametest::Run run = RunGame(Playground(1, level), [&] {
            CInstance* self = System();
            CInstance* yellow = First(obj::YellowPlayer);
            double flesh = Real(yellow, kslVar_flesh), weapon = Real(yellow, kslVar_weapon);
            // A personality outside the pool shows which brain picked anew.
            for (CInstance* brain : All(obj::Brain)) Set(brain, kslVar_personality, 999);
            StandIn_Note("destroy");
            Builtin("instance_destroy", Id(yellow));
            for (CInstance* brain : All(obj::Brain)) {
                const bool yellows = Real(brain, kslVar_playerIndex) == 1;
                EXPECT_EQ(Real(brain, kslVar_personality) != 999, yellows && c.picks == 1)
                    << (c.extra ? c.extra : "plain") << " brain " << Real(brain, kslVar_playerIndex);
            }
            EXPECT_FALSE(Builtin("instance_exists", flesh).True());
            EXPECT_FALSE(Builtin("instance_exists", weapon).True());
            EXPECT_TRUE(Builtin("instance_exists", Real(First(obj::OrangePlayer), kslVar_weapon)).True());
            EXPECT_EQ(Real(First(obj::Match), kslVar_yellowInstance), kNoone);
            EXPECT_EQ(Real(First(obj::Match), kslVar_orangeInstance), Id(First(obj::OrangePlayer)));
            (void)self;
        });
        auto destroy = std::find(run.log.begin(), run.log.end(), "destroy");
        std::vector<std::string> after(destroy, run.log.end());
        // The challenge's run ends: the reset sound of a run without a new best.
        EXPECT_EQ(Count(after, "playSoundAtLoopEffect " + Number(snd::sfx8bitReset)), c.resets)
            << (c.extra ? c.extra : "plain");
    }
}

// With the trails variant a fencer leaves an afterimage of its hit box at
// the end of every engine step; outside the variants' flows, none.
TEST(Man, TrailsFollowTheVariant) {
    struct Case {
        double flow, trails;
        int left;
    } const cases[] = {{4, 1, 3}, {4, 0, 0}, {2, 1, 0}};
    for (const Case& c : cases) {
        double trails = -1, sprite = -1, body = -2;
        RunGame(Playground(3, {Floor(160), Put("YellowPlayer", 100, 160)},
                           "{\"flow\": " + Number(c.flow) + ", \"trails\": " + Number(c.trails) + "}"),
                {}, [&](const sim::SimStep&) {
                    trails = Builtin("instance_number", obj::Trail).Real();
                    // The newest afterimage, left at the end of this step.
                    double newest = -1;
                    for (CInstance* i = RunningRoom->instances.head; i; i = i->next) {
                        if (i->destroyed || i->object_index != obj::Trail || i->id < newest) continue;
                        newest = i->id;
                        sprite = Real(i, kslVar_sprite_index);
                    }
                    body = RealOf(RealOf(obj::YellowPlayer, kslVar_flesh), kslVar_sprite_index);
                });
        EXPECT_EQ(trails, c.left) << "flow " << c.flow << " trails " << c.trails;
        if (c.left) {
            EXPECT_EQ(sprite, body) << "the hit box's sprite";
        }
    }
}

// A fencer buried 5.5 pixels deep in the floor is lifted out a pixel at a
// time at the end of the step whose metaFrame is a multiple of 10, never
// in the tutorial's flow.
TEST(Man, TheUnstickLiftsABuriedFencerEveryTenthStep) {
    for (double flow : {4.0, 9836834.0}) {
        ConsoleLines console;
        std::vector<double> ys, metaFrames;
        RunGame(Playground(12, {Floor(160), Put("YellowPlayer", 100, 165.5)}, "{\"flow\": " + Number(flow) + "}"), {},
                [&](const sim::SimStep&) {
                    ys.push_back(RealOf(obj::YellowPlayer, kslVar_y));
                    metaFrames.push_back(RealOf(obj::System, kslVar_metaFrame));
                });
        const bool tutorial = flow != 4;
        for (size_t i = 0; i < ys.size(); ++i) {
            bool lifted = !tutorial && std::any_of(metaFrames.begin(), metaFrames.begin() + i + 1,
                                                   [](double m) { return std::fmod(m, 10) == 0; });
            EXPECT_EQ(ys[i], lifted ? 160 : 165.5) << "flow " << flow << " step " << i << " metaFrame " << metaFrames[i];
        }
        EXPECT_EQ(console.Count("stupid shift up"), tutorial ? 0 : 5) << "one line per pixel";
    }
}

}  // namespace
