// The first kill of the computer players' castle opening in a window
// (tests/fixtures/sim/cvc-castle-opening.json): at the kill's step, yellow
// stomping orange as it lies knocked down, the frame shows the stomped body
// lying and the killer's whole body, both having fought well away from
// where they warped in.
#include <gtest/gtest.h>

#include <cmath>

#include "game/Level.h"
#include "game/fencer/BodyOnScreen.h"
#include "match/GeneralUtilities.h"
#include "support/OwnDisplay.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr int kKill = 409;    // yellow's first kill (the scenario's expectations)
constexpr double kStomped = 68, kStomping = 69;
constexpr double kAway = 64;  // the least distance from an entry point

CInstance* BodyOf(CInstance* fencer) { return fencer ? Instance_FindById(Int(Real(fencer, kslVar_flesh))) : nullptr; }

TEST(CastleOpeningWindow, TheKillShowsTheFallenBodyAndTheKillerAwayFromTheirEntries) {
    ChecksTheWindow();
    if (!OnOwnDisplay("CastleOpeningWindow.TheKillShowsTheFallenBodyAndTheKillerAwayFromTheirEntries")) return;
    Overlap victim, victimStanding, killer;
    double victimState = -1, killerState = -1, victimAway = 0, killerAway = 0;
    const sim::Scenario scenario = sim::Scenario_Parse("cvc-castle-opening", Fixture("cvc-castle-opening.json"));
    // The background's grain stays: taking it away would change the draws
    // the brains fight by.
    const gametest::Run run = RunGame(scenario, {}, [&](const sim::SimStep& s) {
        if (s.step != kKill) return;
        const Frame frame = ReadApplicationSurface();
        ASSERT_GT(frame.pixels.size(), 0u) << "no frame read back";
        CInstance* orange = First(obj::OrangePlayer);
        CInstance* yellow = First(obj::YellowPlayer);
        CInstance* orangeBody = BodyOf(orange);
        ASSERT_NE(orangeBody, nullptr);
        victimState = Real(orange, kslVar_state);
        killerState = Real(yellow, kslVar_state);
        victimAway = std::abs(orange->x - First(obj::OrangePlayerMatchEntryPoint)->x);
        killerAway = std::abs(yellow->x - First(obj::YellowPlayerMatchEntryPoint)->x);
        victim = DrawnBody(frame, orange);
        const double sprite = Real(orangeBody, kslVar_sprite_index);
        Set(orangeBody, kslVar_sprite_index, spr::sManSwordStandMed);
        victimStanding = DrawnBody(frame, orange);
        Set(orangeBody, kslVar_sprite_index, sprite);
        killer = DrawnBody(frame, yellow);
    }, {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(victimState, kStomped) << "orange is stomped at the kill's step";
    EXPECT_EQ(killerState, kStomping);
    // The stomped body is drawn as it lies, not as the fencer stood.
    EXPECT_GT(victim.Covered(), 0.75);
    EXPECT_LT(victimStanding.Covered(), victim.Covered() - 0.15);
    EXPECT_GT(killer.Covered(), 0.75) << "the killer's body";
    EXPECT_GT(victimAway, kAway);
    EXPECT_GT(killerAway, kAway);
}

}  // namespace
