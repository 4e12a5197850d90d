// The title screen's scenery as the window shows it, read back from the
// display: from start-up (the logos skipped) to the title screen, the grass
// along the bottom of the view and a squirrel in its pale brown.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fencer/Camera.h"
#include "game/GameRun.h"
#include "game/SurfacePixels.h"
#include "support/OwnDisplay.h"
#include "support/WindowChoice.h"

namespace wilds_title_window_test {

using namespace gametest;
using namespace ksl;

constexpr int kShot = 90;

int Channel(uint32_t c, int shift) { return Pixels::Channel(c, shift); }  // 16 red, 8 green, 0 blue
// The blades' greens; the menu's background is a dark red to orange.
bool Leafy(uint32_t c) { return Channel(c, 8) > 100 && Channel(c, 8) > Channel(c, 16) + 30; }
// The squirrel's fur (0xb0642c) under its pale brown tint; the menu's
// background pulses from dark red to orange, so only colours close to it.
uint32_t g_fur = 0;
bool Fur(uint32_t c) { return Pixels::Near(c, g_fur, 16); }
uint32_t Tinted(uint32_t rgb, double blend) {
    const uint32_t b = static_cast<uint32_t>(blend);  // red in the low byte
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) out |= (((rgb >> shift) & 0xFF) * ((b >> (16 - shift)) & 0xFF) / 255) << shift;
    return out;
}

TEST(WildsTitleWindow, GrassAlongTheBottomAndASquirrel) {
    ChecksTheWindow();
    if (!OnOwnDisplay("WildsTitleWindow.GrassAlongTheBottomAndASquirrel")) return;
    ScreenGrab screen;
    ASSERT_TRUE(screen.Open()) << "no display";
    const std::string scenario = "{\"frames\": " + std::to_string(kShot + 1) +
                                 ", \"input\": [{\"step\": 2, \"player1\": [0, 0, 0, 0, 1, 0, 0, 0]}, {\"step\": 3}]}";
    Pixels shot;
    double left = 0, top = 0;
    std::vector<std::pair<double, double>> squirrels;
    gametest::Run run = RunGame(
        scenario, {},
        [&](const sim::SimStep& s) {
            if (s.step != kShot) return;
            shot = ReadWindow(screen);
            CInstance* self = System();
            left = cameraLeft(self, self);
            top = cameraTop(self, self);
            for (CInstance* sq : All(obj::Squirrel)) squirrels.push_back({Real(sq, kslVar_x), Real(sq, kslVar_y)});
            if (!squirrels.empty()) g_fur = Tinted(0xb0642c, Real(All(obj::Squirrel)[0], kslVar_image_blend));
        },
        {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_GT(shot.width, 0) << "the window not read";
    const double scale = shot.width / 320.0;
    auto X = [&](double roomX) { return static_cast<int>((roomX - left) * scale); };
    auto Y = [&](double roomY) { return static_cast<int>((roomY - top) * scale); };
    auto count = [&](int x0, int y0, int x1, int y1, bool (*test)(uint32_t)) {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, shot.height); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, shot.width); ++x) n += test(shot.At(x, y));
        }
        return n;
    };

    // Grass in every eighth of the view's width, in its bottom 20 rows, and
    // none high above.
    for (int band = 0; band < 8; ++band) {
        const int x0 = shot.width * band / 8, x1 = shot.width * (band + 1) / 8;
        EXPECT_GT(count(x0, Y(top + 180), x1, Y(top + 200), Leafy), 4 * scale * scale) << "band " << band;
    }
    EXPECT_EQ(count(0, Y(top + 20), shot.width, Y(top + 100), Leafy), 0) << "no green in the sky";

    // A squirrel in view shows its fur in its box, and the same box above
    // it, on the background, shows none.
    int inView = 0;
    for (const auto& [x, y] : squirrels) {
        if (x < left + 16 || x > left + 304) continue;
        ++inView;
        EXPECT_GE(y, 180) << "on the ground";
        EXPECT_GT(count(X(x - 8), Y(y - 12), X(x + 8), Y(y), Fur), 6 * scale * scale) << x;
        EXPECT_EQ(count(X(x - 8), Y(y - 40), X(x + 8), Y(y - 28), Fur), 0) << x << ": above it";
    }
    EXPECT_GE(inView, 1) << "a squirrel in view";
    EXPECT_EQ(count(0, Y(top + 20), shot.width, Y(top + 100), Fur), 0) << "no fur in the sky";
}

}  // namespace wilds_title_window_test
