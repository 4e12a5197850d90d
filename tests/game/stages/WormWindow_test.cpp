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

using gametest::First;
using gametest::Pixels;
using gametest::RunGame;
using namespace ksl;

constexpr double kViewX = 320, kViewY = 200, kViewW = 320;
constexpr double kStandsDepth = 105;  // the crowd's; its tiles lie 1 behind and before, 2 behind

enum class Room { AsPlaced, NoCrowd, NoStands };

// The first `frames` steps of the scenario, without its expectations,
// which lie further on.
std::string Unchecked(const std::string& scenario, int frames) {
    const std::string all = "\"frames\": 260";
    std::string out = scenario.substr(0, scenario.find(",\n \"expect\"")) + "}";
    out.replace(out.find(all), all.size(), "\"frames\": " + std::to_string(frames));
    return out;
}

// Runs the room as placed, without its crowd, or without its crowd and
// stands, the view moved over the stands; `step` sees each step.
void RunInView(const std::string& scenario, Room room, std::function<void(const sim::SimStep&)> step) {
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
        std::move(step), {.window = true});
    EXPECT_EQ(run.code, 0) << run.error;
}

Pixels Picture() { return gametest::ReadSurface(g_ApplicationSurface); }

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
    // As placed, the hunt meeting the scenario's expectations: the crowd
    // seated (step 1) and standing (120), the face at the head once it is in
    // view left of the stands, and the view 50 steps after the bite (the
    // head 400 pixels on), without the statistics screen.
    std::map<std::string, Pixels> seen;
    double headX = 0, headY = 0;
    int bite = -1;
    RunInView(scenario, Room::AsPlaced, [&](const sim::SimStep& s) {
        if (s.step == 1) seen["seated"] = Picture();
        if (s.step == 120) seen["standing"] = Picture();
        const double x = RealOf(obj::GorvathHead, kslVar_x), y = RealOf(obj::GorvathHead, kslVar_y);
        if (!seen.count("face") && x > 340 && x < 400 && y > 240 && y < 320) {
            seen["face"] = Picture();
            headX = x;
            headY = y;
        }
        if (bite >= 0 && s.step == bite + 50) seen["after"] = Picture();
        if (bite < 0 && Is(First(obj::GorvathHead), kslVar_eaten)) bite = s.step;
        // The statistics screen the win brings up writes the winner's record
        // in his colour; hidden, the room shows whether yellow is still in it.
        if (First(obj::ShowMatchStats)) SetOf(obj::ShowMatchStats, kslVar_visible, 0);
    });
    Pixels noCrowd, noStands;
    RunInView(Unchecked(scenario, 2), Room::NoCrowd, [&](const sim::SimStep& s) {
        if (s.step == 1) noCrowd = Picture();
    });
    RunInView(Unchecked(scenario, 2), Room::NoStands, [&](const sim::SimStep& s) {
        if (s.step == 1) noStands = Picture();
    });
    ASSERT_EQ(seen.size(), 4u) << "the face never came into view, or nobody was eaten";
    ASSERT_EQ(noCrowd.width, seen["seated"].width);
    ASSERT_EQ(noStands.width, seen["seated"].width);
    ASSERT_GT(seen["seated"].width, 0) << "the picture could not be read";
    const Screen screen{seen["seated"].width / kViewW};

    // The stands' tiles cover the crowd's area (432 to 640 in view, 240 to
    // 336).
    int covered = 0, area = 0;
    for (int y = screen.Y(240); y < screen.Y(336); ++y) {
        for (int x = screen.X(432); x < screen.X(640); ++x) {
            ++area;
            covered += Differ(noCrowd.At(x, y), noStands.At(x, y));
        }
    }
    EXPECT_GT(covered, area * 9 / 10) << "no stands over the crowd's area";

    // The crowd: what differs from the empty stands over their left part
    // (432 to 600, 200 to 336); standing, its top is higher than seated.
    auto crowdTop = [&](const Pixels& p) {
        for (int y = screen.Y(200); y < screen.Y(336); ++y) {
            for (int x = screen.X(432); x < screen.X(600); ++x) {
                if (Differ(p.At(x, y), noCrowd.At(x, y))) return y / screen.scale + kViewY;
            }
        }
        return -1.0;
    };
    const double seated = crowdTop(seen["seated"]), standing = crowdTop(seen["standing"]);
    ASSERT_GT(seated, 0) << "no crowd in the stands";
    ASSERT_GT(standing, 0) << "no crowd in the stands";
    EXPECT_LT(standing, seated - 5) << "the crowd has not stood up";

    // The face at the head: the picture around it differs from the room's
    // there.
    int drawn = 0, disc = 0;
    for (int dy = -12; dy <= 12; ++dy) {
        for (int dx = -12; dx <= 12; ++dx) {
            if (dx * dx + dy * dy > 144) continue;
            const int x = screen.X(headX + dx), y = screen.Y(headY + dy);
            ++disc;
            drawn += Differ(seen["face"].At(x, y), seen["seated"].At(x, y));
        }
    }
    EXPECT_GT(drawn, disc * 3 / 4) << "no face at the head";

    // Yellow before the bite, and none anywhere after it.
    EXPECT_GE(seen["standing"].Box(Yellow)[0], 0) << "yellow not seen before the bite";
    EXPECT_EQ(seen["after"].Box(Yellow)[0], -1) << "yellow still seen after the bite";
}

}  // namespace
