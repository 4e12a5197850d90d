// The scenarios of swords leaving the hand: tests/fixtures/sim/sword-disarm.json,
// and sword-throw.json as it stands and in variants (orange unguarded, both
// throwing, the boomerang variant).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Object/Instance_Main.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "game/fencer/BodyOnScreen.h"
#include "game/fencer/Duel.h"
#include "match/GeneralUtilities.h"
#include "support/OwnDisplay.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;
using namespace ksl;

// The scenario text without its expectations, one piece replaced.
std::string Varied(const std::string& from, const std::string& to, std::string text = "") {
    if (text.empty()) {
        text = Fixture("sword-throw.json");
        text = text.substr(0, text.find(",\n \"expect\"")) + "}";
    }
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

const std::string kOrange = R"("x": 200, "y": 150, "weaponType": 2, "variables": {"state": 52, "nextState": 29, "stance": 1})";

// Orange's high guard parries the throw: a clash, event 13 and challenge
// move 8 for orange at the parry's step; the lying sword's thud on landing.
TEST(SwordThrowScenario, TheHighGuardParriesTheThrow) {
    double stopped = -1;
    int clashAt = -1, thudAt = -1;

    gametest::Run run = RunGame(Fixture("sword-throw.json"), [&] { stopped = Counted(13); }, [&](const sim::SimStep& s) {
        Duel heard{nullptr, nullptr, g_StandInLog};
        if (clashAt < 0 && heard.Clashes() > 0) clashAt = s.step;
        int thuds = 0;
        for (double sound = snd::sfxSwordHitGround1; sound <= snd::sfxSwordHitGround4; ++sound) thuds += heard.Heard(sound);
        if (thudAt < 0 && thuds > 0) thudAt = s.step;
        if (s.step == 29) stopped = Counted(13) - stopped;
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(clashAt, 29);
    EXPECT_EQ(thudAt, 53);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(Count(run.log, "challengeMode_move_completed 2"), 1);
}

// Unguarded (and unarmed), orange takes the sword in the body: the sword
// is gone with a stab and event 2, and orange is struck down, into 39 on
// the ground or, jumping (pressed at step 30), into 37 in the air.
TEST(SwordThrowScenario, AnUnguardedBodyTakesTheSword) {
    struct Case {
        const char* input;  // orange's presses added to the scenario's
        double struck;
        int at;
    } const cases[] = {
        {"", 39, 32},
        {R"(, {"step": 30, "player2": [0, 0, 0, 0, 1, 0]})", 37, 35},
    };
    for (const Case& c : cases) {
        std::string text = Varied(kOrange, R"("x": 200, "y": 150, "weaponType": 1, "variables": {"state": 52, "nextState": 29})");
        text = Varied(R"({"step": 8}])", std::string(R"({"step": 8})") + c.input + "]", text);
        double kills = -1, asked = -1;
        int hitAt = -1, dropped = -1;
        int collapses = 0;  // steps in which orange was struck down by the sword (state 37 or 39 asked)
        gametest::Run run = RunGame(text, [&] { kills = Counted(2); }, [&](const sim::SimStep& s) {
            CInstance* orange = First(obj::OrangePlayer);
            const double next = orange ? Real(orange, kslVar_nextState) : -1;
            const bool struck = next == 37 || next == 39;
            collapses += struck;
            if (hitAt < 0 && struck) {
                hitAt = s.step;
                asked = next;
                kills = Counted(2) - kills;
                dropped = Builtin("instance_number", obj::DroppedWeapon).Int();
            }
        });
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_EQ(hitAt, c.at) << c.struck;
        EXPECT_EQ(asked, c.struck);
        EXPECT_EQ(kills, 1) << c.struck;
        EXPECT_EQ(dropped, 0) << c.struck;
        Duel heard{nullptr, nullptr, &run.log};
        EXPECT_EQ(heard.Heard(snd::sfxStab1), 1) << c.struck;
        EXPECT_EQ(collapses, 1) << c.struck;
    }
}

// Both throw at each other, orange pressing as yellow does: the two swords
// meet and both fly back at a quarter of their speed.
TEST(SwordThrowScenario, TwoThrownSwordsKnockEachOtherDown) {
    std::string text = Varied(kOrange, R"("x": 200, "y": 150, "weaponType": 2, "variables": {"state": 52, "nextState": 29, "stance": 3})");
    for (const char* press : {"[0, 0, 1, 0, 0, 0]", "[0, 0, 0, 0, 0, 1]"}) {
        const std::string both = std::string("\"player1\": ") + press;
        text = Varied(both, both + ", \"player2\": " + press, text);
    }
    std::vector<double> speeds;
    gametest::Run run = RunGame(text, {}, [&](const sim::SimStep&) {
        if (!speeds.empty()) return;
        for (CInstance* inst = RunningRoom->instances.head; inst; inst = inst->next) {
            if (!inst->destroyed && inst->object_index == obj::DroppedWeapon) speeds.push_back(Real(inst, kslVar_hspd));
        }
    });
    ASSERT_EQ(run.code, 0) << run.error;
    std::sort(speeds.begin(), speeds.end());
    EXPECT_EQ(speeds, (std::vector<double>{-1, 1}));
}

// With boomerang swords the throw turns at its 30th step and comes back.
TEST(SwordThrowScenario, ABoomerangTurnsAtItsThirtiethStep) {
    std::string text = Varied(kOrange, R"("x": 390, "y": 150, "weaponType": 1, "variables": {"state": 52, "nextState": 29})");
    text = Varied(R"("room": "rPlayground",)", R"("room": "rPlayground", "system": {"flow": 3, "boomerangSwords": 1},)", text);
    std::vector<double> speeds, owners;
    gametest::Run run = RunGame(text, {}, [&](const sim::SimStep&) {
        CInstance* sword = First(obj::FlyingWeapon);
        if (!sword) return;
        speeds.push_back(Real(sword, kslVar_hspd));
        owners.push_back(Real(sword, kslVar_playerIndex));
    });
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_GE(speeds.size(), 32u);
    // Made in the throw's step, it flies from the next: its 30th flight step
    // is the 31st entry.
    EXPECT_EQ(owners[29], 1);
    EXPECT_EQ(owners[30], 0);
    EXPECT_EQ(speeds[29], 4);
    EXPECT_NEAR(speeds[30], 3.8, 1e-9);
}

// Yellow's sword rises into orange's: a clash pushes them apart, and since
// yellow's sword alone moved orange is disarmed: its sword is knocked away
// behind yellow, rising, and lands as a lying sword; orange crawls over it
// with down and left held, once its disarmed animation has played, and
// takes it up in the low stance.
TEST(SwordDisarmScenario, RaisingTheSwordKnocksTheOtherOut) {
    struct Seen {
        double yellowHspd = 0, orangeHspd = 0, orangeNext = 0, orangeType = 0, hspd = 0, vspd = 0;
        int disarms = -1;
    } at11;
    int landedAt = -1, takenAt = -1, pickSounds = 0, lyingAfter = -1;
    double stanceAfter = 0, stateAfter = 0;
    double disarms0 = 0;
    gametest::Run run = RunGame(Fixture("sword-disarm.json"), [&] { disarms0 = Counted(12); }, [&](const sim::SimStep& s) {
        CInstance* yellow = First(obj::YellowPlayer);
        CInstance* orange = First(obj::OrangePlayer);
        if (s.step == 11) {
            CInstance* dropped = First(obj::DroppedWeapon);
            ASSERT_NE(dropped, nullptr);
            at11 = {Real(yellow, kslVar_hspd), Real(orange, kslVar_hspd), Real(orange, kslVar_nextState),
                    RealOf(Real(orange, kslVar_weapon), kslVar_type), Real(dropped, kslVar_hspd),
                    Real(dropped, kslVar_vspd), static_cast<int>(Counted(12) - disarms0)};
            Duel heard{nullptr, nullptr, g_StandInLog};
            EXPECT_EQ(heard.Heard(snd::sfxDisarm), 1);
        }
        if (landedAt < 0 && First(obj::PickupContainer)) landedAt = s.step;
        if (takenAt < 0 && landedAt >= 0 && RealOf(Real(orange, kslVar_weapon), kslVar_type) == 2) {
            takenAt = s.step;
            stanceAfter = Real(orange, kslVar_stance);
            stateAfter = Real(orange, kslVar_state);
            pickSounds = Duel{nullptr, nullptr, g_StandInLog}.Heard(snd::sfxPickUpSword);
            lyingAfter = Builtin("instance_number", obj::PickupContainer).Int();
        }
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(at11.yellowHspd, -1);
    EXPECT_EQ(at11.orangeHspd, 1);
    EXPECT_EQ(at11.orangeNext, st::disarmed);
    EXPECT_EQ(at11.orangeType, 1);
    EXPECT_EQ(at11.hspd, -2);
    EXPECT_EQ(at11.vspd, -4);
    EXPECT_EQ(at11.disarms, 1);
    EXPECT_EQ(landedAt, 39);
    EXPECT_GT(takenAt, 40);
    EXPECT_EQ(stateAfter, st::crawl);
    EXPECT_EQ(stanceAfter, st::loStance);
    EXPECT_EQ(pickSounds, 1);
    EXPECT_EQ(lyingAfter, 0);
}

// The lit room pixels (not the black of the room) of a box, counted on
// the application surface as the last frame left it, through view 0.
int LitIn(double x1, double y1, double x2, double y2) {
    const Frame frame = ReadApplicationSurface();
    const RoomOnSurface on = ViewOnSurface();
    int lit = 0;
    for (double y = y1; y <= y2; ++y) {
        for (double x = x1; x <= x2; ++x) lit += frame.Lit(on.X(x + 0.5), on.Y(y + 0.5));
    }
    return lit;
}

// In a window: a few frames after the release the spinning blade shows
// between the fencers at the thrower's hand height (x 120, y 125 in step 17;
// nothing there before the throw), and after the parry the lying sword
// shows on the floor (its far end, clear of orange's feet in every image
// of its standing animation, lit only once it lies there). On a display of
// its own.
TEST(SwordThrowScenario, TheWindowShowsTheBladeInFlightAndLyingAfterTheParry) {
    ChecksTheWindow();
    if (!OnOwnDisplay("SwordThrowScenario.TheWindowShowsTheBladeInFlightAndLyingAfterTheParry")) return;
    int flightBefore = -1, flight = -1, floorBefore = -1, floor = -1;
    sim::Scenario scenario = sim::Scenario_Parse("sword-throw", Fixture("sword-throw.json"));
    scenario.expect.clear();  // the plain run's
    const gametest::Run run = RunInWindow(scenario, [&](const sim::SimStep& s) {
        if (s.step == 12) flightBefore = LitIn(118, 123, 122, 127);
        if (s.step == 17) flight = LitIn(118, 123, 122, 127);
        if (s.step == 28) floorBefore = LitIn(209, 148, 213, 149);
        if (s.step == 58) floor = LitIn(209, 148, 213, 149);
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(flightBefore, 0);
    EXPECT_GE(flight, 4) << "the blade passes through the middle of the box";
    EXPECT_EQ(floorBefore, 0);
    EXPECT_GE(floor, 7) << "the blade lies along the floor";
}

}  // namespace
