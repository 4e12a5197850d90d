// The multiplayer menu's main page as the window shows it, read back from
// the display: a column 140 pixels wide from x 154, its first row lit by the
// highlight bar and its label in full white, the rows below without a bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fencer/Camera.h"
#include "game/GameRun.h"
#include "game/SurfacePixels.h"
#include "support/OwnDisplay.h"
#include "support/WindowChoice.h"

namespace multi_menu_window_test {

using namespace gametest;
using namespace ksl;

constexpr int kShot = 20;

int Brightness(uint32_t c) { return Pixels::Channel(c, 16) + Pixels::Channel(c, 8) + Pixels::Channel(c, 0); }
bool White(uint32_t c) { return Pixels::Channel(c, 16) > 220 && Pixels::Channel(c, 8) > 220 && Pixels::Channel(c, 0) > 220; }

TEST(MultiMenuWindow, TheColumnAndItsHighlightBar) {
    ChecksTheWindow();
    if (!OnOwnDisplay("MultiMenuWindow.TheColumnAndItsHighlightBar")) return;
    ScreenGrab screen;
    ASSERT_TRUE(screen.Open()) << "no display";
    Pixels shot;
    double left = 0, top = 0, textHeight = 0;
    gametest::Run run = RunGame(
        "{\"room\": \"rMultiMenu\", \"frames\": " + std::to_string(kShot + 1) + "}", {},
        [&](const sim::SimStep& s) {
            if (s.step != kShot) return;
            shot = ReadWindow(screen);
            CInstance* self = System();
            left = cameraLeft(self, self);
            top = cameraTop(self, self);
            Call(kslFunc_draw_set_font, self, self, fnt::fMenu);
            textHeight = Call(kslFunc_string_height, self, self, "Q").Real();
        },
        {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_GT(shot.width, 0) << "the window not read";
    const double scale = shot.width / 320.0;
    auto X = [&](double roomX) { return static_cast<int>((roomX - left) * scale); };
    auto Y = [&](double roomY) { return static_cast<int>((roomY - top) * scale); };
    // The mean brightness, and the white pixels, of a box in room units.
    auto mean = [&](double x0, double y0, double x1, double y1) {
        long sum = 0, n = 0;
        for (int y = std::max(Y(y0), 0); y < std::min(Y(y1), shot.height); ++y) {
            for (int x = std::max(X(x0), 0); x < std::min(X(x1), shot.width); ++x, ++n) sum += Brightness(shot.At(x, y));
        }
        return n ? static_cast<double>(sum) / n : 0.0;
    };
    auto whites = [&](double x0, double y0, double x1, double y1) {
        int n = 0;
        for (int y = std::max(Y(y0), 0); y < std::min(Y(y1), shot.height); ++y) {
            for (int x = std::max(X(x0), 0); x < std::min(X(x1), shot.width); ++x) n += White(shot.At(x, y));
        }
        return n;
    };

    // Four rows of pitch 10, the last one text high, centred in the room.
    const double firstRow = static_cast<int>(200 - (40 - (10 - textHeight))) >> 1;
    const double barTop = firstRow + 2, barBottom = firstRow + 10;
    // The bar's ends, beside its labels' text: inside lighter than outside.
    EXPECT_GT(mean(156, barTop + 1, 166, barBottom - 1), mean(140, barTop + 1, 150, barBottom - 1) + 15) << "left end";
    EXPECT_GT(mean(282, barTop + 1, 292, barBottom - 1), mean(298, barTop + 1, 308, barBottom - 1) + 15) << "right end";
    // The second row has no bar: the same strip is as dark as beside it.
    EXPECT_LT(mean(156, barTop + 11, 166, barBottom + 9), mean(140, barTop + 11, 150, barBottom + 9) + 8) << "second row";
    // The selected label is drawn in full white about x 224; the others are dimmed.
    EXPECT_GT(whites(194, firstRow, 254, firstRow + 10), 10 * scale);
    EXPECT_EQ(whites(194, firstRow + 10, 254, firstRow + 40), 0);
}

}  // namespace multi_menu_window_test
