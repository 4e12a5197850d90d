// The first kill of the computer players' castle opening in a window
// (tests/fixtures/sim/cvc-castle-opening.json): at the kill's step the
// frame shows the stabbed body collapsing and the killer's whole body, both
// having fought well away from where they warped in.
#include <gtest/gtest.h>

#include <cmath>

#include "fencer/FencerStatesAndStances.h"
#include "game/Level.h"
#include "game/fencer/BodyOnScreen.h"
#include "match/GeneralUtilities.h"
#include "support/OwnDisplay.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr int kKill = 227;    // orange's first kill (the scenario's expectations)
constexpr double kAway = 64;  // the least distance from an entry point

CInstance* BodyOf(CInstance* fencer) { return fencer ? Instance_FindById(Int(Real(fencer, kslVar_flesh))) : nullptr; }

TEST(CastleOpeningWindow, TheKillShowsTheCollapsingBodyAndTheKillerAwayFromTheirEntries) {
    if (!OnOwnDisplay("CastleOpeningWindow.TheKillShowsTheCollapsingBodyAndTheKillerAwayFromTheirEntries")) return;
    Overlap victim, victimStanding, killer;
    double victimState = -1, victimAway = 0, killerAway = 0;
    const sim::Scenario scenario = sim::Scenario_Parse("cvc-castle-opening", Fixture("cvc-castle-opening.json"));
    // The background's grain stays: taking it away would change the draws
    // the brains fight by.
    const gametest::Run run = RunGame(scenario, {}, [&](const sim::SimStep& s) {
        if (s.step != kKill) return;
        const Frame frame = ReadApplicationSurface();
        ASSERT_GT(frame.pixels.size(), 0u) << "no frame read back";
        CInstance* orange = First(obj::OrangePlayer);
        CInstance* yellow = First(obj::YellowPlayer);
        CInstance* yellowBody = BodyOf(yellow);
        ASSERT_NE(yellowBody, nullptr);
        victimState = Real(yellow, kslVar_state);
        victimAway = std::abs(yellow->x - First(obj::YellowPlayerMatchEntryPoint)->x);
        killerAway = std::abs(orange->x - First(obj::OrangePlayerMatchEntryPoint)->x);
        victim = DrawnBody(frame, yellow);
        const double sprite = Real(yellowBody, kslVar_sprite_index);
        Set(yellowBody, kslVar_sprite_index, spr::sManSwordStandMed);
        victimStanding = DrawnBody(frame, yellow);
        Set(yellowBody, kslVar_sprite_index, sprite);
        killer = DrawnBody(frame, orange);
    }, {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(victimState, st::stabbedStanding) << "yellow is stabbed at the kill's step";
    // The stabbed body is drawn as it collapses, not as the fencer stood.
    EXPECT_GT(victim.Covered(), 0.75);
    EXPECT_LT(victimStanding.Covered(), victim.Covered() - 0.15);
    EXPECT_GT(killer.Covered(), 0.75) << "the killer's body";
    EXPECT_GT(victimAway, kAway);
    EXPECT_GT(killerAway, kAway);
}

}  // namespace
