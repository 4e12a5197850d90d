// The worm-hunt scenario in the castle's left end as a player sees it,
// read back through a window with the view over the zone and the stands
// (room pixels (320, 200) to (640, 400)): the stands' tiles over the
// crowd's area, the crowd rising as yellow nears, the worm's face at the
// head, and after the bite no yellow.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "Graphics/Graphics_Surface.h"
#include "fencer/Camera.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/SurfacePixels.h"
#include "match/GeneralUtilities.h"

namespace {

using gametest::Pixels;
using gametest::RunGame;
using namespace ksl;

constexpr double kViewX = 320, kViewY = 200, kViewW = 320;
constexpr double kStandsDepth = 105;  // the crowd's; its tiles lie 1 behind and before, 2 behind

enum class Room { AsPlaced, NoCrowd, NoStands };

// The picture of each step asked for, the view moved over the stands; the
// room as placed, without its crowd, or without its crowd and stands.
std::map<int, Pixels> Pictures(std::string scenario, std::initializer_list<int> steps, Room room) {
    if (room != Room::AsPlaced) {
        // Two steps, without the expectations of the room as placed.
        const std::string frames = "\"frames\": 260";
        scenario = scenario.substr(0, scenario.find(",\n \"expect\"")) + "}";
        scenario.replace(scenario.find(frames), frames.size(), "\"frames\": 2");
    }
    std::map<int, Pixels> out;
    std::vector<int> wanted(steps);
    gametest::Run run = RunGame(
        scenario,
        [room] {
            CInstance* self = gametest::System();
            setCameraLeftX(self, self, kViewX);
            setCameraCenterY(self, self, kViewY + 100);
            if (room != Room::AsPlaced) killEvery(self, self, obj::o_crowd);
            if (room == Room::NoStands) {
                for (double depth : {kStandsDepth - 1, kStandsDepth + 1, kStandsDepth + 2}) {
                    gametest::Builtin("tile_layer_delete", depth);
                }
            }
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
// Unlike, past the faint grain the background lays over the view, which
// differs in every run and step.
bool Differ(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {16, 8, 0}) d += std::abs(Channel(a, shift) - Channel(b, shift));
    return d > 40;
}
bool Yellow(uint32_t c) { return Channel(c, 16) > 150 && Channel(c, 8) > 150 && Channel(c, 0) < 60; }

TEST(WormWindow, WhatThePlayerSees) {
    const std::string scenario = gametest::Fixture("worm-hunt.json");
    std::map<int, Pixels> seen = Pictures(scenario, {1, 150, 200, 259}, Room::AsPlaced);
    std::map<int, Pixels> noCrowd = Pictures(scenario, {1}, Room::NoCrowd);
    std::map<int, Pixels> noStands = Pictures(scenario, {1}, Room::NoStands);
    ASSERT_EQ(seen.size(), 4u);
    ASSERT_EQ(noCrowd.size(), 1u);
    ASSERT_EQ(noStands.size(), 1u);
    ASSERT_GT(seen[1].width, 0) << "the picture could not be read";
    const Screen screen{seen[1].width / kViewW};

    // The stands' tiles cover the crowd's area (432 to 640 in view, 240 to
    // 336).
    int covered = 0, area = 0;
    for (int y = screen.Y(240); y < screen.Y(336); ++y) {
        for (int x = screen.X(432); x < screen.X(640); ++x) {
            ++area;
            covered += Differ(noCrowd[1].At(x, y), noStands[1].At(x, y));
        }
    }
    EXPECT_GT(covered, area * 9 / 10) << "no stands over the crowd's area";

    // The crowd: what differs from the empty stands over their left part
    // (432 to 600, 200 to 336); standing, its top is higher than seated.
    auto crowdTop = [&](const Pixels& p) {
        for (int y = screen.Y(200); y < screen.Y(336); ++y) {
            for (int x = screen.X(432); x < screen.X(600); ++x) {
                if (Differ(p.At(x, y), noCrowd[1].At(x, y))) return y / screen.scale + kViewY;
            }
        }
        return -1.0;
    };
    const double seated = crowdTop(seen[1]), standing = crowdTop(seen[150]);
    ASSERT_GT(seated, 0) << "no crowd in the stands";
    ASSERT_GT(standing, 0) << "no crowd in the stands";
    EXPECT_LT(standing, seated - 5) << "the crowd has not stood up";

    // The face at the head (at (353, 263) after step 200, left of the
    // stands): the picture around it differs from the room's there.
    const double headX = 352.87, headY = 263.19;
    int drawn = 0, disc = 0;
    for (int dy = -12; dy <= 12; ++dy) {
        for (int dx = -12; dx <= 12; ++dx) {
            if (dx * dx + dy * dy > 144) continue;
            const int x = screen.X(headX + dx), y = screen.Y(headY + dy);
            ++disc;
            drawn += Differ(seen[200].At(x, y), seen[1].At(x, y));
        }
    }
    EXPECT_GT(drawn, disc * 3 / 4) << "no face at the head";

    // Yellow before the bite, and none anywhere after it.
    EXPECT_GE(seen[150].Box(Yellow)[0], 0) << "yellow not seen before the bite";
    EXPECT_EQ(seen[259].Box(Yellow)[0], -1) << "yellow still seen after the bite";
}

}  // namespace
