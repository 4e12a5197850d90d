// The brains' debug display as the window shows it, read back from the
// display: in the demonstration's match, a band on each player's half of
// the view with the AI state in the player's colour and the action in
// white, over the two fencers the brains steer, both drawn in view. (Any
// key ends the demonstration, so the brains are made visible as their 0
// key would make them.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ai/BrainCore.h"
#include "game/Level.h"
#include "game/SurfacePixels.h"
#include "game/fencer/BodyOnScreen.h"
#include "support/OwnDisplay.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;

// Both brains close the gap then, on their first run at each other with both
// fencers in (cvc-strategy.json); the band is made visible before the
// scenario's own entries.
constexpr int kShown = 24, kShot = 25;
// What each brain does then: both run at the other.
const char* const kActions[2] = {"acRunTowardOpponent", "acRunTowardOpponent"};

int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
// Within 48 of the colour (0xRRGGBB) in every channel.
bool Near(uint32_t c, uint32_t rgb) {
    for (int shift : {16, 8, 0}) {
        if (std::abs(Channel(c, shift) - Channel(rgb, shift)) > 48) return false;
    }
    return true;
}

// The box of the pixels near the colour in view rows top..top + height and
// view columns from..to (view pixels, scaled to the window).
std::vector<int> TextBox(const Pixels& p, double scale, double top, double height, double from, double to,
                         uint32_t rgb) {
    Pixels part = p;
    for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) {
            const bool in = y >= top * scale && y < (top + height) * scale && x >= from * scale && x < to * scale;
            if (!in) part.p[static_cast<size_t>(y) * part.width + x] = 0;
        }
    }
    return part.Box([&](uint32_t c) { return Near(c, rgb); });
}

TEST(BrainDisplayWindow, EachBandNamesItsStateAndAction) {
    ChecksTheWindow();
    if (!OnOwnDisplay("BrainDisplayWindow.EachBandNamesItsStateAndAction")) return;
    ScreenGrab screen;
    ASSERT_TRUE(screen.Open()) << "no display";
    std::string scenario = Replaced(Unexpected(Fixture("cvc-strategy.json")), "\"frames\": 240",
                                    "\"frames\": " + std::to_string(kShot + 1));
    scenario = Replaced(scenario, "\"input\": [",
                        "\"input\": [{\"step\": " + std::to_string(kShown) +
                            ", \"set\": {\"Brain[0].visible\": 1, \"Brain[1].visible\": 1}}, ");
    Pixels shot;
    double state = 0, action[2] = {0, 0}, height = 0;
    std::string shown[2][2];
    Overlap fencers[2];
    gametest::Run run = RunGame(
        scenario,
        [&] {
            Builtin("draw_set_font", fnt::fMenu);
            state = Builtin("string_width", "stCloseTheGap").Real();
            for (int i = 0; i < 2; ++i) action[i] = Builtin("string_width", kActions[i]).Real();
            height = Builtin("string_height", "stCloseTheGap").Real();
        },
        [&](const sim::SimStep& s) {
            if (s.step != kShot) return;
            shot = ReadWindow(screen);
            const Frame frame = ReadApplicationSurface();
            const int32_t colours[2] = {obj::YellowPlayer, obj::OrangePlayer};
            for (int i = 0; i < 2; ++i) {
                if (CInstance* fencer = First(colours[i])) fencers[i] = DrawnBody(frame, fencer);
            }
            const std::vector<CInstance*> brains = All(obj::Brain);
            ASSERT_EQ(brains.size(), 2u);
            for (int i = 0; i < 2; ++i) {
                CInstance* brain = brains[i];
                shown[i][0] = ksl::getAIStateString(brain, brain).Text();
                shown[i][1] = ksl::getAIActionString(brain, brain).Text();
            }
        },
        {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_GT(shot.width, 0) << "the window not read";
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(shown[i][0], "stCloseTheGap");
        EXPECT_EQ(shown[i][1], kActions[i]);
        EXPECT_GT(fencers[i].Covered(), 0.75) << "player " << i + 1 << "'s fencer in view";
    }
    const double scale = shot.width / 320.0;
    const uint32_t kYellowRgb = 0xFFFF00, kOrangeRgb = 0xFFA040, kWhiteRgb = 0xFFFFFF;
    // The state 40 view pixels below the top, the action 20 below it: on
    // the left from the view's left edge for player 1, on the right up to
    // its right edge for player 2 (looked for beside the edges only: the
    // title shows over the middle).
    const struct {
        double top, width, rightWidth;
        uint32_t yellow, orange;
    } lines[] = {{40, state, state, kYellowRgb, kOrangeRgb}, {60, action[0], action[1], kWhiteRgb, kWhiteRgb}};
    for (const auto& line : lines) {
        const std::vector<int> left = TextBox(shot, scale, line.top, height, 0, line.width + 8, line.yellow);
        const std::vector<int> right =
            TextBox(shot, scale, line.top, height, 312 - line.rightWidth, 320, line.orange);
        ASSERT_GE(left[0], 0) << "player 1's line at " << line.top;
        ASSERT_GE(right[0], 0) << "player 2's line at " << line.top;
        EXPECT_LE(left[0], 2 * scale);
        EXPECT_NEAR(left[2] - left[0] + 1, line.width * scale, 3 * scale) << line.top;
        EXPECT_GE(right[2], shot.width - 1 - 2 * scale);
        EXPECT_NEAR(right[2] - right[0] + 1, line.rightWidth * scale, 3 * scale) << line.top;
    }
}

}  // namespace
