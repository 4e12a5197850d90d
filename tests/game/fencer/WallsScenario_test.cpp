// The scenario tests/fixtures/sim/fencer-walls.json in a window: while
// yellow hangs from the ledge its body shows beside the ledge in its own
// colour, facing the wall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Object/Instance_Main.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/BodyOnScreen.h"
#include "game/fencer/Frames.h"
#include "match/GeneralUtilities.h"
#include "support/OwnDisplay.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;
using namespace ksl;

TEST(WallsScenario, TheHangingBodyShowsBesideTheLedge) {
    ChecksTheWindow();
    if (!OnOwnDisplay("WallsScenario.TheHangingBodyShowsBesideTheLedge")) return;
    Facings seen;
    double x = 0, y = 0, scale = 0, state = 0;
    sim::Scenario scenario = sim::Scenario_Parse("fencer-walls", Fixture("fencer-walls.json"));
    scenario.frames = 61;
    scenario.expect.clear();  // the plain run's, checked elsewhere
    const gametest::Run run = RunInWindow(scenario, [&](const sim::SimStep& s) {
        if (s.step != 60) return;
        const Frame frame = ReadApplicationSurface();
        ASSERT_GT(frame.pixels.size(), 0u) << "no frame read back";
        CInstance* yellow = First(obj::YellowPlayer);
        CInstance* body = Instance_FindById(Int(Real(yellow, kslVar_flesh)));
        ASSERT_NE(body, nullptr);
        state = Real(yellow, kslVar_state);
        x = body->x;
        y = body->y;
        scale = Real(body, kslVar_image_xscale);
        seen = CompareFacings(frame, body);
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(state, st::hangingOnEdge);
    EXPECT_EQ(x, 52) << "2 pixels out from the ledge at x 50";
    EXPECT_EQ(y, 140) << "20 pixels under it";
    EXPECT_EQ(scale, -1) << "facing the wall on its left";
    EXPECT_GT(seen.shown.inked, 100) << "the body is drawn";
    EXPECT_GT(seen.shown.Inside(), 0.95);
    // Measured 0.73: the thin arms raised to the ledge lose more of their
    // edge to the outline than a standing body does.
    EXPECT_GT(seen.shown.Covered(), 0.65);
    EXPECT_LT(seen.turned.Inside(), seen.shown.Inside() - 0.1);
}

}  // namespace
