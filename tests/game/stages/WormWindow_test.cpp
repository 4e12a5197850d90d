// The worm-hunt scenario in the castle's left end as a player sees it,
// read back through a window whose view follows the fencers as the match
// moves it: the stands' tiles over the crowd's area, the crowd rising as
// yellow nears, the worm's face at the head, and after the bite no yellow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "Graphics/Graphics_Surface.h"
#include "fencer/Camera.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/SurfacePixels.h"
#include "game/stages/ViewShot.h"
#include "match/GeneralUtilities.h"
#include "support/WindowChoice.h"

namespace {

using gametest::First;
using gametest::Pixels;
using gametest::ReadView;
using gametest::RunGame;
using gametest::ViewShot;
using namespace ksl;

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
// stands; `step` sees each step. The view starts low enough to show the
// stands; the match's camera moves it sideways with the fencers, alike in
// the three rooms.
void RunInView(const std::string& scenario, Room room, std::function<void(const sim::SimStep&)> step) {
    gametest::Run run = RunGame(
        scenario,
        [room] {
            CInstance* self = gametest::System();
            setCameraCenterY(self, self, 300);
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

// Unlike, past the faint grain the background lays over the view, which
// differs in every run and step.
bool Differ(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {16, 8, 0}) d += std::abs(Pixels::Channel(a, shift) - Pixels::Channel(b, shift));
    return d > 40;
}

TEST(WormWindow, WhatThePlayerSees) {
    ChecksTheWindow();
    const std::string scenario = gametest::Fixture("worm-hunt.json");
    // As placed, the hunt meeting the scenario's expectations: the crowd
    // seated (step 1) and standing (120), the face at the head once it is
    // well inside the view, and the view 50 steps after the bite (the head
    // 400 pixels on), without the statistics screen.
    constexpr int kStanding = 120;
    std::map<std::string, ViewShot> seen;
    double headX = 0, headY = 0;
    int bite = -1;
    RunInView(scenario, Room::AsPlaced, [&](const sim::SimStep& s) {
        if (s.step == 1) seen["seated"] = ReadView();
        if (s.step == kStanding) seen["standing"] = ReadView();
        const double x = RealOf(obj::GorvathHead, kslVar_x), y = RealOf(obj::GorvathHead, kslVar_y);
        if (s.step > kStanding && !seen.count("face") && ReadView().Shows(x, y, 24)) {
            seen["face"] = ReadView();
            headX = x;
            headY = y;
        }
        if (bite >= 0 && s.step == bite + 50) seen["after"] = ReadView();
        if (bite < 0 && Is(First(obj::GorvathHead), kslVar_eaten)) bite = s.step;
        // The statistics screen the win brings up writes the winner's record
        // in his colour; hidden, the room shows whether yellow is still in it.
        if (First(obj::ShowMatchStats)) SetOf(obj::ShowMatchStats, kslVar_visible, 0);
    });
    // The same views without the crowd, and without crowd and stands.
    std::map<int, ViewShot> noCrowd, noStands;
    RunInView(Unchecked(scenario, kStanding + 1), Room::NoCrowd, [&](const sim::SimStep& s) {
        if (s.step == 1 || s.step == kStanding) noCrowd[s.step] = ReadView();
    });
    RunInView(Unchecked(scenario, 2), Room::NoStands, [&](const sim::SimStep& s) {
        if (s.step == 1) noStands[s.step] = ReadView();
    });
    ASSERT_EQ(seen.size(), 4u) << "the face never came into view, or nobody was eaten";
    ASSERT_EQ(noCrowd.size(), 2u);
    ASSERT_EQ(noStands.size(), 1u);
    ASSERT_GT(seen["seated"].p.width, 0) << "the picture could not be read";
    for (const auto& [name, other] : {std::pair{"seated", &noCrowd[1]}, {"standing", &noCrowd[kStanding]},
                                      {"seated", &noStands[1]}}) {
        ASSERT_EQ(other->p.width, seen[name].p.width);
        ASSERT_EQ(other->left, seen[name].left) << "the match moved the view otherwise without the crowd";
        ASSERT_EQ(other->top, seen[name].top);
    }

    // The stands' tiles cover the crowd's area (432 to 640, 240 to 336) as
    // far as the view shows it.
    const ViewShot& bare = noStands[1];
    ASSERT_LT(bare.From(432) + 32, bare.To(640)) << "the view shows too little of the stands";
    int covered = 0, area = 0;
    for (int y = bare.Y(240); y < bare.Y(336); ++y) {
        for (int x = bare.X(bare.From(432)); x < bare.X(bare.To(640)); ++x) {
            ++area;
            covered += Differ(noCrowd[1].p.At(x, y), bare.p.At(x, y));
        }
    }
    EXPECT_GT(covered, area * 9 / 10) << "no stands over the crowd's area";

    // The crowd: what differs from the empty stands in the same view over
    // their left part (432 to 600, 200 to 336); standing, its top is higher
    // than seated.
    auto crowdTop = [&](const ViewShot& with, const ViewShot& without) {
        for (int y = with.Y(200); y < with.Y(336); ++y) {
            for (int x = with.X(with.From(432)); x < with.X(with.To(600)); ++x) {
                if (Differ(with.p.At(x, y), without.p.At(x, y))) return y / with.scale + with.top;
            }
        }
        return -1.0;
    };
    const double seated = crowdTop(seen["seated"], noCrowd[1]);
    const double standing = crowdTop(seen["standing"], noCrowd[kStanding]);
    ASSERT_GT(seated, 0) << "no crowd in the stands";
    ASSERT_GT(standing, 0) << "no crowd in the stands";
    EXPECT_LT(standing, seated - 5) << "the crowd has not stood up";

    // The face at the head: the picture around it differs from the same
    // view before the worm came there.
    const ViewShot& face = seen["face"];
    const ViewShot& before = seen["standing"];
    ASSERT_EQ(face.left, before.left) << "the view moved between the pictures";
    int drawn = 0, disc = 0;
    for (int dy = -12; dy <= 12; ++dy) {
        for (int dx = -12; dx <= 12; ++dx) {
            if (dx * dx + dy * dy > 144) continue;
            const int x = face.X(headX + dx), y = face.Y(headY + dy);
            ++disc;
            drawn += Differ(face.p.At(x, y), before.p.At(x, y));
        }
    }
    EXPECT_GT(drawn, disc * 3 / 4) << "no face at the head";

    // Yellow before the bite, and none anywhere after it.
    EXPECT_GE(seen["standing"].p.Box(Pixels::Yellow)[0], 0) << "yellow not seen before the bite";
    EXPECT_EQ(seen["after"].p.Box(Pixels::Yellow)[0], -1) << "yellow still seen after the bite";
}

}  // namespace
