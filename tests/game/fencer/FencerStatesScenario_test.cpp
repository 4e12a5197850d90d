// The scenario tests/fixtures/sim/fencer-states.json: two armed fencers
// made with a request pending enter their states at their first step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Object/Instance_Main.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/BodyOnScreen.h"
#include "game/fencer/Duel.h"
#include "match/GeneralUtilities.h"
#include "support/BuildPaths.h"
#include "support/OwnDisplay.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;
using namespace ksl;

struct Seen {
    double state = -1, facing = 0, hspd = -1, vspd = -1, body = -1;
};

// Yellow, asked for 47, lies on its back turned about and stopped; orange,
// asked for 65, is stabbed: its sword falls, yellow scores, a stab and a
// scream are heard.
TEST(FencerStatesScenario, RequestsAreEnteredAtTheFirstStep) {
    Seen first;
    int steps = 0, dropped = 0;
    double kills = -1;
    gametest::Run run = RunGame(Fixture("fencer-states.json"), {}, [&](const sim::SimStep&) {
        CInstance* yellow = First(obj::YellowPlayer);
        if (steps++ == 0) {
            first = {Real(yellow, kslVar_state), Real(yellow, kslVar_facingXScale), Real(yellow, kslVar_hspd),
                     Real(yellow, kslVar_vspd), RealOf(Real(yellow, kslVar_flesh), kslVar_sprite_index)};
            dropped = Builtin("instance_number", obj::DroppedWeapon).Int();
            kills = Of(obj::MatchStats, kslVar_kills, At(1)).Real();
        }
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(first.state, 47);
    EXPECT_EQ(first.facing, -1);
    EXPECT_EQ(first.hspd, 0);
    EXPECT_EQ(first.vspd, 0);
    EXPECT_EQ(first.body, spr::sManLieOnBack);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(kills, 1);
    Duel heard{nullptr, nullptr, &run.log};
    EXPECT_EQ(heard.Heard(snd::sfxStab1) + heard.Heard(snd::sfxStab2), 1);
    EXPECT_EQ(heard.Screams(), 1);
}

// In a window, the frame after yellow's first step shows its body lying on
// its back turned about: the shape of its body sprite mirrored, scaled as
// the view scales the room; the unmirrored shape fits far worse. On a
// display of its own.
TEST(FencerStatesScenario, TheWindowShowsTheBodyMirrored) {
    ChecksTheWindow();
    if (!OnOwnDisplay("FencerStatesScenario.TheWindowShowsTheBodyMirrored")) return;
    Facings seen;
    double scale = 0;
    int read = 0;
    sim::Scenario scenario = sim::Scenario_Parse("fencer-states", Fixture("fencer-states.json"));
    scenario.frames = 2;  // the list's later expectations are the plain run's
    scenario.expect.clear();
    const gametest::Run run = RunInWindow(scenario, [&](const sim::SimStep& s) {
        if (s.step != 1) return;
        CInstance* body = Instance_FindById(Int(Real(First(obj::YellowPlayer), kslVar_flesh)));
        ASSERT_NE(body, nullptr);
        Frame frame = ReadApplicationSurface();
        read = static_cast<int>(frame.pixels.size());
        scale = Real(body, kslVar_image_xscale);
        seen = CompareFacings(frame, body);
    });
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_GT(read, 0) << "no frame read back";
    EXPECT_EQ(scale, -1);
    EXPECT_GT(seen.shown.inked, 100) << "the body is drawn";
    EXPECT_GT(seen.shown.Inside(), 0.97);
    EXPECT_GT(seen.shown.Covered(), 0.8);
    EXPECT_LT(seen.turned.Inside(), seen.shown.Inside() - 0.15) << "unmirrored";
}

}  // namespace
