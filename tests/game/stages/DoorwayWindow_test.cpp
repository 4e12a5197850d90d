// The castle-door scenario as a player sees it, read back through a window
// whose view follows yellow as the match moves it: before the door he is
// left of its post and the door is shut; while it stands open its leaf
// shows right of the post, the side he pushed it to; once it has shut
// behind him he is right of the post and the leaf is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "game/GameRun.h"
#include "game/Level.h"
#include "game/SurfacePixels.h"
#include "game/stages/ViewShot.h"
#include "support/WindowChoice.h"

namespace {

using gametest::Pixels;
using gametest::ReadView;
using gametest::ViewShot;
using namespace ksl;

constexpr double kPostX = 408, kPostY = 160;  // Doorway[1] of rCastleLeftA: its post's foot

// The leaf's wood.
bool Wood(uint32_t c) { return Pixels::Near(c, 0x7a5232, 24); }

// The share of wood in the room's columns 411 to 418 (just right of the
// post, where the open leaf stands) over the door's height.
double LeafShare(const ViewShot& s) {
    int n = 0, wood = 0;
    for (int y = s.Y(kPostY - 30); y < s.Y(kPostY - 2); ++y) {
        for (int x = s.X(kPostX + 3); x < s.X(kPostX + 11); ++x) {
            ++n;
            wood += Wood(s.p.At(x, y));
        }
    }
    return n ? static_cast<double>(wood) / n : 0;
}

// Yellow's extent across the picture, in room columns, over the 20 rows
// above the floor: the fencer's body, below the flames the wall candles
// puff (as yellow as he is).
std::pair<double, double> YellowColumns(const ViewShot& s) {
    int left = -1, right = -1;
    for (int y = std::max(0, s.Y(kPostY - 20)); y < std::min(s.p.height, s.Y(kPostY)); ++y) {
        for (int x = 0; x < s.p.width; ++x) {
            if (!Pixels::Yellow(s.p.At(x, y))) continue;
            if (left < 0 || x < left) left = x;
            right = std::max(right, x);
        }
    }
    if (right < 0) return {0, 0};  // not seen
    return {left / s.scale + s.left, right / s.scale + s.left};
}

TEST(DoorwayWindow, TheFencerPassesTheDoorItSwingsOpenAndShutsBehindHim) {
    ChecksTheWindow();
    // Before the touch (step 36), fully open (51), shut again (75).
    std::map<int, ViewShot> seen;
    gametest::Run run = gametest::RunGame(
        gametest::Fixture("castle-door.json"), {},
        [&](const sim::SimStep& s) {
            if (s.step == 36 || s.step == 51 || s.step == 75) seen[s.step] = ReadView();
        },
        {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(seen.size(), 3u);
    ASSERT_GT(seen[36].p.width, 0) << "the picture could not be read";

    const auto [beforeLeft, beforeRight] = YellowColumns(seen[36]);
    ASSERT_GT(beforeRight, 0) << "yellow not seen before the door";
    EXPECT_LT(beforeRight, kPostX) << "yellow is left of the post before the door";
    EXPECT_LT(LeafShare(seen[36]), 0.1) << "the shut door shows no leaf";

    EXPECT_GT(LeafShare(seen[51]), 0.6) << "the open door's leaf right of the post";

    const auto [afterLeft, afterRight] = YellowColumns(seen[75]);
    ASSERT_GT(afterRight, 0) << "yellow not seen after the door";
    EXPECT_GT(afterLeft, kPostX) << "yellow is right of the post once through";
    EXPECT_LT(LeafShare(seen[75]), 0.1) << "the door has shut behind him";
}

}  // namespace
