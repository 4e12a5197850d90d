// The first exchange in each family's centre room as a new player sees it,
// through a window: a local match started as the menus start one; once the
// face-off is over both fencers stand in the view above the match time
// (drawn on the GUI layer at the view's foot), and each player holding the
// button toward the other sees his fencer go there.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game/GameRun.h"
#include "game/SurfacePixels.h"
#include "game/stages/ViewShot.h"
#include "support/WindowChoice.h"

namespace centre_face_off_window_test {

using gametest::Pixels;
using namespace ksl;

constexpr int kLooked = 124;   // the face-off is over, the time shows, nobody has moved
constexpr int kHeld = 125;     // both hold toward the other from here
constexpr int kChecked = 165;  // 40 steps later
constexpr double kLeast = 16;  // pixels each fencer must have come

struct Fencer {
    double x = 0, y = 0;
};

Fencer At(int32_t object) { return {RealOf(object, kslVar_x), RealOf(object, kslVar_y)}; }

bool Orange(uint32_t c) { return Pixels::Near(c, 0xFFA040, 60); }

// A fencer's pixels in the picture, by his colour, around his place (his
// 17 x 27 box, feet at y, with room for a sword held low): how many, and
// the lowest row they reach.
struct Seen {
    int pixels = 0, lowest = -1;
};

template <class Test>
Seen Look(const gametest::ViewShot& s, const Fencer& f, Test test) {
    Seen seen;
    for (double y = f.y - 32; y <= f.y + 8; ++y) {
        for (double x = f.x - 16; x <= f.x + 16; ++x) {
            const int px = s.X(x), py = s.Y(y);
            if (px < 0 || py < 0 || px >= s.p.width || py >= s.p.height || !test(s.p.At(px, py))) continue;
            ++seen.pixels;
            seen.lowest = std::max(seen.lowest, py);
        }
    }
    return seen;
}

struct Centre {
    const char* name;
    int room, level;
};

// One family's centre room a test, so that each window run has its own time.
class CentreFaceOffWindow : public testing::TestWithParam<Centre> {};

TEST_P(CentreFaceOffWindow, BothFencersShowAboveTheTimeAndWalkTowardEachOther) {
    ChecksTheWindow();
    const Centre& c = GetParam();
    std::optional<gametest::ViewShot> view;
    Pixels gui;
    Fencer yellow, orange, yellowLater, orangeLater;
    int room = -1;
    const std::string scenario =
        "{\"startMatch\": true, \"frames\": " + std::to_string(kChecked + 1) +
        ", \"system\": {\"flow\": 4, \"level\": " + std::to_string(c.level) +
        ", \"time_limit\": 1200}, \"input\": [{\"step\": " + std::to_string(kHeld) +
        ", \"player1\": [0, 1, 0, 0, 0, 0], \"player2\": [1, 0, 0, 0, 0, 0]}]}";
    gametest::Run run = gametest::RunGame(
        scenario, {},
        [&](const sim::SimStep& s) {
            if (s.step == kLooked) {
                room = Get(gametest::System(), kslVar_room).Int();
                view = gametest::ReadView();
                gui = gametest::ReadSurface(Int(RealOf(obj::System, kslVar_gui)));
                yellow = At(obj::YellowPlayer);
                orange = At(obj::OrangePlayer);
            }
            if (s.step == kChecked) {
                yellowLater = At(obj::YellowPlayer);
                orangeLater = At(obj::OrangePlayer);
            }
        },
        {.window = true});
    ASSERT_EQ(run.code, 0) << c.name << ": " << run.error;
    ASSERT_EQ(room, c.room) << c.name;
    ASSERT_TRUE(view && view->p.width > 0) << c.name << ": the picture could not be read";

    // The time text's rows: the GUI layer's drawn pixels (the time alone
    // shows there now).
    const std::vector<int> text = gui.Box([](uint32_t p) { return Pixels::Alpha(p) > 0; });
    ASSERT_GE(text[1], 0) << c.name << ": no time shows";
    const int textTop = static_cast<int>(text[1] * view->p.height / gui.height);

    for (const auto& [name, f, test] :
         {std::tuple{"yellow", yellow, +[](uint32_t p) { return Pixels::Yellow(p); }},
          std::tuple{"orange", orange, +[](uint32_t p) { return Orange(p); }}}) {
        const Seen seen = Look(*view, f, test);
        EXPECT_GE(seen.pixels, 10) << c.name << ": " << name << " in view at " << f.x << ", " << f.y;
        EXPECT_LT(seen.lowest, textTop) << c.name << ": " << name << " above the time at " << f.x << ", " << f.y;
    }
    EXPECT_GE(yellowLater.x - yellow.x, kLeast) << c.name << ": yellow from " << yellow.x << ", " << yellow.y;
    EXPECT_GE(orange.x - orangeLater.x, kLeast) << c.name << ": orange from " << orange.x << ", " << orange.y;
}

INSTANTIATE_TEST_SUITE_P(Families, CentreFaceOffWindow,
                         testing::Values(Centre{"rCastleCenter", rm::rCastleCenter, 20},
                                         Centre{"rMinesCenter", rm::rMinesCenter, 21},
                                         Centre{"rSkyCenter", rm::rSkyCenter, 22},
                                         Centre{"rWildsCenter", rm::rWildsCenter, 23}),
                         [](const testing::TestParamInfo<Centre>& info) { return std::string(info.param.name); });

}  // namespace centre_face_off_window_test
