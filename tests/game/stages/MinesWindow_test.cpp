// The mines-centre scenario as a player sees it, read back through a
// window: the match opens at the top of the shaft and the view glides down
// to the fighting floor, where both fencers then show. (The crushers hang
// at the room's sides, outside the view the match's camera keeps.)
#include <gtest/gtest.h>

#include <optional>

#include "game/GameRun.h"
#include "game/Level.h"
#include "game/SurfacePixels.h"
#include "game/stages/ViewShot.h"

namespace mines_window_test {

using gametest::Pixels;
using namespace ksl;

constexpr int kGliding = 20, kDown = 84;

struct Fencer {
    double x = 0, y = 0;
};

// The pixels of a fencer's colour in his 17 x 27 box (feet at y).
template <class Test>
int PixelsAbout(const gametest::ViewShot& s, const Fencer& f, Test test) {
    int n = 0;
    for (double y = f.y - 26; y <= f.y; ++y) {
        for (double x = f.x - 8; x <= f.x + 8; ++x) n += test(s.p.At(s.X(x), s.Y(y)));
    }
    return n;
}

TEST(MinesWindow, TheViewGlidesDownToTheFencers) {
    std::optional<gametest::ViewShot> gliding, down;
    Fencer yellow, orange;
    gametest::Run run = gametest::RunGame(
        gametest::Fixture("mines-centre.json"), {},
        [&](const sim::SimStep& s) {
            if (s.step == kGliding) gliding = gametest::ReadView();
            if (s.step != kDown) return;
            down = gametest::ReadView();
            yellow = {RealOf(obj::YellowPlayer, kslVar_x), RealOf(obj::YellowPlayer, kslVar_y)};
            orange = {RealOf(obj::OrangePlayer, kslVar_x), RealOf(obj::OrangePlayer, kslVar_y)};
        },
        {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_TRUE(gliding && down);
    ASSERT_GT(down->p.width, 0) << "the picture could not be read";
    EXPECT_EQ(gliding->top, 105) << "5 px a step from the top";
    EXPECT_EQ(down->top, 400) << "down on the floor";

    ASSERT_TRUE(down->Shows(yellow.x, yellow.y - 13, 14)) << yellow.x << ", " << yellow.y;
    ASSERT_TRUE(down->Shows(orange.x, orange.y - 13, 14)) << orange.x << ", " << orange.y;
    EXPECT_GE(PixelsAbout(*down, yellow, Pixels::Yellow), 10);
    EXPECT_GE(PixelsAbout(*down, orange, [](uint32_t c) { return Pixels::Near(c, 0xFFA040, 60); }), 10);
}

}  // namespace mines_window_test
