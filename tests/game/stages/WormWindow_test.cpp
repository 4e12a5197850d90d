// The worm-hunt scenario as a player sees it, read back through a window:
// the crowd in its stands rises as yellow nears, the worm's face comes at
// the head, and after the bite yellow is gone. The room's view shows room
// pixels (320, 200) to (640, 400); the picture scales it evenly.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "Graphics/Graphics_Surface.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/SurfacePixels.h"
#include "match/GeneralUtilities.h"

namespace {

using gametest::Pixels;
using gametest::RunGame;
using namespace ksl;

constexpr double kViewX = 320, kViewY = 200, kViewW = 320;

// The picture of each step asked for; `crowd` false empties the stands
// first.
std::map<int, Pixels> Pictures(const std::string& scenario, std::initializer_list<int> steps, bool crowd = true) {
    std::map<int, Pixels> out;
    std::vector<int> wanted(steps);
    gametest::Run run = RunGame(
        scenario,
        [crowd] {
            CInstance* self = gametest::System();
            if (!crowd) killEvery(self, self, obj::o_crowd);
        },
        [&](const sim::SimStep& s) {
            if (std::find(wanted.begin(), wanted.end(), s.step) != wanted.end()) {
                out[s.step] = gametest::ReadSurface(g_ApplicationSurface);
            }
        },
        {.window = true});
    EXPECT_EQ(run.code, 0) << run.error;
    return out;
}

struct Screen {
    double scale;
    int X(double roomX) const { return static_cast<int>((roomX - kViewX) * scale); }
    int Y(double roomY) const { return static_cast<int>((roomY - kViewY) * scale); }
};

int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
// The background's grain lights the black room faintly, differently in
// every run.
bool Dark(uint32_t c) { return Channel(c, 16) < 48 && Channel(c, 8) < 48 && Channel(c, 0) < 48; }
bool Differ(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {16, 8, 0}) d += std::abs(Channel(a, shift) - Channel(b, shift));
    return d > 96;
}
bool Yellow(uint32_t c) { return Channel(c, 16) > 150 && Channel(c, 8) > 150 && Channel(c, 0) < 60; }

TEST(WormWindow, WhatThePlayerSees) {
    const std::string scenario = gametest::Fixture("worm-hunt.json");
    std::map<int, Pixels> seen = Pictures(scenario, {1, 150, 200, 259});
    // The same room with nobody in its stands: what the crowd covers.
    // (Two steps of it, without the scenario's expectations, which a room
    // without its crowd does not meet.)
    const std::string frames = "\"frames\": 260";
    std::string shortRun = scenario.substr(0, scenario.find(",\n \"expect\"")) + "}";
    shortRun.replace(shortRun.find(frames), frames.size(), "\"frames\": 2");
    std::map<int, Pixels> empty = Pictures(shortRun, {1}, false);
    ASSERT_EQ(seen.size(), 4u);
    ASSERT_EQ(empty.size(), 1u);
    const Pixels& first = seen[1];
    ASSERT_GT(first.width, 0) << "the picture could not be read";
    const Screen screen{first.width / kViewW};

    // The crowd: the pixels that differ from the empty stands, over the
    // stands' left part (432 to 600, 200 to 336); standing, its top is
    // higher than seated.
    auto crowdTop = [&](const Pixels& p) {
        for (int y = screen.Y(200); y < screen.Y(336); ++y) {
            for (int x = screen.X(432); x < screen.X(600); ++x) {
                if (Differ(p.At(x, y), empty[1].At(x, y))) return y / screen.scale + kViewY;
            }
        }
        return -1.0;
    };
    const double seated = crowdTop(seen[1]), standing = crowdTop(seen[150]);
    ASSERT_GT(seated, 0) << "no crowd in the stands";
    ASSERT_GT(standing, 0) << "no crowd in the stands";
    EXPECT_LT(standing, seated - 5) << "the crowd has not stood up";

    // The face at the head (at (353, 263) after step 200, left of the
    // stands): the picture around it is drawn where the room was black.
    const double headX = 352.87, headY = 263.19;
    int drawn = 0, disc = 0;
    for (int dy = -12; dy <= 12; ++dy) {
        for (int dx = -12; dx <= 12; ++dx) {
            if (dx * dx + dy * dy > 144) continue;
            const int x = screen.X(headX + dx), y = screen.Y(headY + dy);
            ++disc;
            ASSERT_TRUE(Dark(seen[1].At(x, y))) << "the room is not dark there";
            drawn += !Dark(seen[200].At(x, y));
        }
    }
    EXPECT_GT(drawn, disc * 3 / 4) << "no face at the head";

    // Yellow before the bite, and none anywhere after it.
    EXPECT_GE(seen[150].Box(Yellow)[0], 0) << "yellow not seen before the bite";
    EXPECT_EQ(seen[259].Box(Yellow)[0], -1) << "yellow still seen after the bite";
}

}  // namespace
