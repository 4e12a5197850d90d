// Unarmed blows: what yellow's fist, foot or heel does to orange, resolved
// by the sword-against-body check. Orange stands posed in the middle
// fencing image at x 200; yellow faces it from `apart` pixels to the left,
// its body mask's heel at orange's chest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Duel.h"
#include "match/SwordAgainstBody.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kVictimX = 200;
constexpr double kGroundPound = 35, kSpinning = 40, kLying = 47, kStomped = 68, kStomp = 69, kKick = 45;

struct Blow {
    const char* what;
    double state, frame;
    double victimState = st::fencing;
    double apart = 10;
    double victimNext = -1;  // orange's request before the blow
};

struct BlowOutcome {
    double orangeNext = -1, hitFlag = 0, orangeX = kVictimX, yellowNext = -1;
    double move = -1;  // the challenge move scored; -1: none
    bool cleanLost = false;
};

// The blow's outcome, with the statistics event it should count (0: none
// counted at all).
BlowOutcome Strike(Duel& d, const Blow& b, double event) {
    CInstance* match = First(obj::Match);
    Set(match, kslVar_yellowInstance, Id(d.yellow));
    Set(match, kslVar_orangeInstance, Id(d.orange));
    Set(match, kslVar_cleanHands, 1);
    Set(match, kslVar_cleanFeet, 1);
    Arm(d.yellow, 1);
    Arm(d.orange, 1);

    Set(d.orange, kslVar_x, kVictimX);
    Set(d.orange, kslVar_state, b.victimState);
    Set(d.orange, kslVar_nextState, b.victimNext);
    Set(d.orange, kslVar_facingXScale, -1);
    Set(d.orange, kslVar_hitFlag, 0);
    const double body = Real(d.orange, kslVar_flesh);
    SetOf(body, kslVar_x, kVictimX);
    SetOf(body, kslVar_y, 150);
    SetOf(body, kslVar_sprite_index, spr::sManSwordStandMed);
    SetOf(body, kslVar_image_single, 0);
    SetOf(body, kslVar_image_xscale, -1);

    Set(d.yellow, kslVar_x, kVictimX - b.apart);
    Set(d.yellow, kslVar_state, b.state);
    Set(d.yellow, kslVar_nextState, -1);
    Set(d.yellow, kslVar_frame, b.frame);
    Set(d.yellow, kslVar_facingXScale, 1);
    const double heel = Real(d.yellow, kslVar_flesh);
    SetOf(heel, kslVar_x, kVictimX - 3);
    SetOf(heel, kslVar_y, 130);
    SetOf(heel, kslVar_image_xscale, 1);

    double before[17];
    for (int e = 1; e <= 16; ++e) before[e] = Counted(e);
    d.log->clear();
    check_HeldWeapon_to_FleshCollisionMask(match, match, heel);

    for (int e = 1; e <= 16; ++e) {
        EXPECT_EQ(Counted(e), before[e] + (e == event ? 1 : 0)) << b.what << ": event " << e;
    }
    BlowOutcome out{Real(d.orange, kslVar_nextState), Real(d.orange, kslVar_hitFlag), Real(d.orange, kslVar_x),
                Real(d.yellow, kslVar_nextState)};
    for (const std::string& line : *d.log) {
        if (line.rfind("challengeMode_move_completed move ", 0) == 0) out.move = std::stod(line.substr(34));
    }
    out.cleanLost = Real(match, kslVar_cleanHands) == 0 || Real(match, kslVar_cleanFeet) == 0;
    return out;
}

TEST(UnarmedBlows, WhatEachBlowDoes) {
    const struct Case {
        Blow b;
        double event;
        BlowOutcome out;
    } cases[] = {
        // The fist only pushes a fifth of the way before its striking frame
        // (a shift moves by whole pixels).
        {{"a punch touching", st::punching, 1}, 0, {-1, 0, 201}},
        {{"a punch striking", st::punching, 3}, 7, {st::hitInFace, 0, 204, -1, 3, true}},
        {{"a punch rounding to 3", st::punching, 3.4}, 7, {st::hitInFace, 0, 204, -1, 3, true}},
        {{"a punch out of reach", st::punching, 3, st::fencing, 40}, 0, {}},
        {{"a second punch in the face", st::punching, 3, st::hitInFace}, 7, {st::trippingBackward, 1, 204, -1, 3, true}},
        {{"a second punch on 3", st::secondPunching, 3}, 0, {-1, 0, 201}},
        {{"a second punch striking", st::secondPunching, 5}, 7, {st::hitInFace, 0, 204, -1, 3, true}},
        {{"a kick touching", kKick, 2}, 0, {-1, 0, 201}},
        {{"a kick striking", kKick, 3}, 0, {kSpinning, 1, 207}},
        // The crane kick lands on any frame, and again on a victim in the air.
        {{"a crane kick", st::craneStanceKicking, 0}, 0, {st::hitUpwards, 1, 204}},
        {{"a crane kick again", st::craneStanceKicking, 0, st::hitUpwards}, 0, {st::hitUpwards, 1, 200}},
        {{"a sweep touching", st::sweepKick, 4}, 0, {-1, 0, 201}},
        {{"a sweep striking", st::sweepKick, 5}, 9, {st::trippingBackward, 1, 204, -1, 4}},
        {{"a sweep at one getting up", st::sweepKick, 5, st::gettingUp}, 0, {}},
        {{"a sweep at one lying", st::sweepKick, 5, kLying}, 0, {}},
        {{"a dive kick", st::diveKick, 0}, 16, {st::hitUpwards, 1, 204, st::diveKickOver, 2, true}},
        {{"a dive kick at one lying", st::diveKick, 0, kLying}, 0, {}},
        {{"a ground pound", kGroundPound, 0}, 0, {st::hitUpwards, 1, 196, st::diveKickOver}},
        {{"a ground pound at one lying", kGroundPound, 0, kLying}, 0, {kStomped, 1, 196, st::diveKickOver}},
        {{"a stomp", kStomp, 0, kLying}, 0, {kStomped}},
        {{"a stomp too far", kStomp, 0, kLying, 20}, 0, {}},
        {{"a stomp at one standing", kStomp, 0}, 0, {}},
        // Only the stomp lands on a body already going down.
        {{"a stomp on one collapsing", kStomp, 0, kLying, 10, st::standingCollapse}, 0, {kStomped}},
        {{"a ground pound on one collapsing", kGroundPound, 0, kLying, 10, st::standingCollapse}, 0,
         {st::standingCollapse}},
        {{"a punch on one stabbed", st::punching, 3, st::stabbedStanding}, 0, {}},
        {{"a kick on one collapsing", kKick, 3, st::standingCollapse}, 0, {}},
        {{"a crane kick on one stabbed", st::craneStanceKicking, 0, st::stabbedStanding}, 0, {}},
        {{"a sweep on one collapsing", st::sweepKick, 5, st::standingCollapse}, 0, {}},
        {{"a dive kick on one stabbed", st::diveKick, 0, st::stabbedDucking}, 0, {}},
        {{"running", st::run, 3}, 0, {}},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            const BlowOutcome out = Strike(d, c.b, c.event);
            EXPECT_EQ(out.orangeNext, c.out.orangeNext) << c.b.what;
            EXPECT_EQ(out.hitFlag, c.out.hitFlag) << c.b.what;
            EXPECT_NEAR(out.orangeX, c.out.orangeX, 1e-9) << c.b.what;
            EXPECT_EQ(out.yellowNext, c.out.yellowNext) << c.b.what;
            EXPECT_EQ(out.move, c.out.move) << c.b.what;
            EXPECT_EQ(out.cleanLost, c.out.cleanLost) << c.b.what;
        });
    }
}

// The clean flags are the first player's alone.
TEST(UnarmedBlows, TheSecondPlayerLeavesTheCleanFlags) {
    for (double state : {st::punching, st::diveKick}) {
        InDuel([&](Duel& d) {
            Set(d.yellow, kslVar_playerIndex, 2);
            const BlowOutcome out = Strike(d, {"", state, 3}, state == st::punching ? 7 : 16);
            EXPECT_NE(out.orangeNext, -1) << state;
            EXPECT_FALSE(out.cleanLost) << state;
        });
    }
}

// With RELEASE_MODE 5 the kick strikes like a fist; any other value, also
// one that is no number, sends the victim spinning.
TEST(UnarmedBlows, TheKickByReleaseMode) {
    const struct {
        Value mode;
        double victimState, next, hitFlag;
    } cases[] = {{Value(5.0), st::fencing, st::hitInFace, 0},
                 {Value(5.0), st::hitInFace, st::trippingBackward, 1},
                 {Value("5"), st::fencing, kSpinning, 1},
                 {Value(4.0), st::hitInFace, kSpinning, 1}};
    for (const auto& c : cases) {
        InDuel([&](Duel& d) {
            SetGlobal(kslVar_RELEASE_MODE, c.mode);
            const BlowOutcome out = Strike(d, {"", kKick, 3, c.victimState}, 0);
            EXPECT_EQ(out.orangeNext, c.next);
            EXPECT_EQ(out.hitFlag, c.hitFlag);
        });
    }
}


// A punch meets a standing unarmed fencer in every image of its stance
// (16 images at 0.4 a step): tests/fixtures/sim/unarmed-punches.json with
// yellow's attack pressed at each step of one whole cycle, and orange asks
// to be hit in the face each time.
TEST(UnarmedBlows, APunchLandsAtEveryStepOfTheStanceCycle) {
    constexpr double kHitInFace = 38;
    const sim::Scenario base = sim::Scenario_Parse("unarmed-punches", Fixture("unarmed-punches.json"));
    std::vector<int> missed;
    for (int attack = 2; attack <= 41; ++attack) {
        sim::Scenario s = base;
        s.frames = attack + 8;
        s.expect.clear();
        s.input.assign(2, sim::SimInput{});
        s.input[0].step = attack;
        s.input[0].buttons[0][5] = 1;
        s.input[1].step = attack + 1;
        bool hit = false;
        const gametest::Run run = RunGame(s, {}, [&](const sim::SimStep& step) {
            CInstance* orange = First(obj::OrangePlayer);
            hit = hit || (step.step > attack && Real(orange, kslVar_nextState) == kHitInFace);
        });
        ASSERT_EQ(run.code, 0) << run.error;
        if (!hit) missed.push_back(attack);
    }
    EXPECT_EQ(missed, std::vector<int>{}) << "attack steps whose punch passed over the standing fencer";
}

}  // namespace
