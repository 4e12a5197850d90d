// The mines-centre scenario as a player sees it, read back through a
// window: the match opens at the top of the shaft and the view glides down
// to the fighting floor, where both fencers then show; and each crusher,
// just landed, resting on its belt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "game/GameRun.h"
#include "game/Level.h"
#include "game/SurfacePixels.h"
#include "game/stages/ViewShot.h"
#include "Run/Run_Main.h"
#include "support/WindowChoice.h"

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
    ChecksTheWindow();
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

// The crushers hang at the room's sides, outside the view the match's
// camera keeps. For one drawn frame the view is put over a crusher, after
// the step's game code and before its draw, and put back before the next
// step: the game never sees it.
struct CrusherShots {
    static inline void (*draw)() = nullptr;
    static inline int step = 0;
    static inline std::map<int, int32_t> wanted;  // step: the crusher to show
    static inline std::map<int32_t, gametest::ViewShot> shots;
    static inline std::map<int32_t, std::pair<double, double>> at;  // where the crusher stood

    static void Draw() {
        auto want = wanted.find(step);
        CInstance* c = want == wanted.end() ? nullptr : Instance_FindById(want->second);
        if (!c) return draw();
        CInstance* system = gametest::System();
        const double left = Get(system, kslVar_view_xview, 0).Real(), top = Get(system, kslVar_view_yview, 0).Real();
        const double x = Real(c, kslVar_x), y = Real(c, kslVar_y);
        const double width = Real(system, kslVar_room_width), height = Real(system, kslVar_room_height);
        gametest::ViewShot shot;
        shot.left = std::clamp(std::round(x) - 160, 0.0, width - 320);
        shot.top = std::clamp(std::round(y) - 100, 0.0, height - 200);
        Set(system, kslVar_view_xview, shot.left, 0);
        Set(system, kslVar_view_yview, shot.top, 0);
        draw();
        Set(system, kslVar_view_xview, left, 0);
        Set(system, kslVar_view_yview, top, 0);
        shot.p = gametest::ReadSurface(g_ApplicationSurface);
        shot.scale = shot.p.width / 320.0;
        shots[want->second] = shot;
        at[want->second] = {x, y};
    }
};

// The room pixel's colour, read at its middle.
uint32_t ColourAt(const gametest::ViewShot& s, double x, double y) { return s.p.At(s.X(x + 0.5), s.Y(y + 0.5)); }

// Each crusher in the step it lands (the right one, started lower, first),
// drawn where it stands: its head's rust band is the ten rows above its
// bottom edge bar the dark outline of the last, and that edge lies on the
// belt's top: the belt's tread row, then its rust body, from the next row
// down.
TEST(MinesWindow, TheCrushersLandOnTheBelts) {
    ChecksTheWindow();
    constexpr int kRightLands = 25, kLeftLands = 31;
    constexpr double kBeltTop = 448;
    const auto rust = [](uint32_t c) { return Pixels::Near(c, 0x8A4A28, 24); };
    const auto ink = [](uint32_t c) { return Pixels::Near(c, 0x16141C, 6); };
    std::vector<int32_t> crushers;
    CrusherShots::step = 0;
    CrusherShots::wanted.clear();
    CrusherShots::shots.clear();
    gametest::Run run = gametest::RunGame(
        gametest::Fixture("mines-centre.json"),
        [&] {
            for (CInstance* c : gametest::All(obj::Smoosher)) crushers.push_back(c->id);
            ASSERT_EQ(crushers.size(), 2u);
            CrusherShots::wanted = {{kLeftLands, crushers[0]}, {kRightLands, crushers[1]}};
            CrusherShots::draw = g_FrameHooks.draw_frame;
            ASSERT_TRUE(CrusherShots::draw);
            g_FrameHooks.draw_frame = CrusherShots::Draw;
        },
        [&](const sim::SimStep& s) { CrusherShots::step = s.step + 1; }, {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    for (int32_t id : crushers) {
        ASSERT_TRUE(CrusherShots::shots.contains(id)) << "no shot of crusher " << id;
        const gametest::ViewShot& s = CrusherShots::shots[id];
        const auto [cx, cy] = CrusherShots::at[id];
        SCOPED_TRACE(cx);
        ASSERT_GT(s.p.width, 0) << "the picture could not be read";
        EXPECT_EQ(cy, kBeltTop) << "landed on the belt";
        ASSERT_TRUE(s.Shows(cx, cy, 20));
        const double x = std::floor(cx);
        for (double y = cy - 10; y < cy - 1; ++y)
            EXPECT_TRUE(rust(ColourAt(s, x, y))) << y;
        EXPECT_FALSE(rust(ColourAt(s, x, cy - 11)));
        EXPECT_TRUE(ink(ColourAt(s, x, cy - 1))) << "its bottom edge";
        EXPECT_FALSE(ink(ColourAt(s, x, cy)) || rust(ColourAt(s, x, cy))) << "the belt's treads";
        EXPECT_TRUE(rust(ColourAt(s, x, cy + 8))) << "the belt's body";
    }
}

}  // namespace mines_window_test
