// The versus road's screens as a player sees them, in a window: the castle's
// title on the stage map, the pause panel with its three rows, and the
// winner's banner on the statistics screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "Object/Instance_Main.h"
#include "game/GameRun.h"
#include "game/SurfacePixels.h"
#include "match/GeneralUtilities.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;
using namespace ksl;

int RoadChannel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
bool RoadWhite(uint32_t c) {
    return Pixels::Alpha(c) > 200 && RoadChannel(c, 16) > 200 && RoadChannel(c, 8) > 200 && RoadChannel(c, 0) > 200;
}

// The picture with every row outside top..bottom cleared.
Pixels RowBand(Pixels p, double top, double bottom) {
    for (int y = 0; y < p.height; ++y) {
        if (y >= top && y <= bottom) continue;
        for (int x = 0; x < p.width; ++x) p.p[static_cast<size_t>(y) * p.width + x] = 0;
    }
    return p;
}

// One picture of the stage map, its view already on the castle's spot.
Pixels MapPicture(bool withTheScreen, std::vector<double>* titleBox) {
    Pixels picture;
    gametest::Run run = RunGame(
        "{\"room\": \"rLevelSelect\", \"frames\": 3, \"system\": {\"flow\": 4}}",
        [&] {
            Set(System(), kslVar_view_xview, 0, 0);
            Set(System(), kslVar_view_yview, 108, 0);
            if (!withTheScreen) SetOf(obj::VsLevelSelect, kslVar_visible, 0);
            if (titleBox) *titleBox = SpriteBox(spr::sCastle, 112, 272 - 108);
        },
        [&](const sim::SimStep& s) {
            if (s.step == 2) picture = ReadSurface(g_ApplicationSurface);
        },
        {.window = true});
    EXPECT_EQ(run.code, 0) << run.error;
    return picture;
}

// What the screen adds to the bare map is the castle's title, at its point
// on the map.
TEST(VersusRoadWindow, TheStageMapShowsTheCastlesTitle) {
    ChecksTheWindow();
    std::vector<double> title;
    Pixels with = MapPicture(true, &title), bare = MapPicture(false, nullptr);
    ASSERT_GT(with.width, 0) << "the picture could not be read";
    ASSERT_EQ(with.width, bare.width);
    const double scale = with.width / 320.0;
    std::vector<int> changed = {-1, -1, -1, -1};
    for (int y = 0; y < with.height; ++y) {
        for (int x = 0; x < with.width; ++x) {
            if (with.At(x, y) == bare.At(x, y)) continue;
            if (changed[0] < 0 || x < changed[0]) changed[0] = x;
            if (changed[1] < 0) changed[1] = y;
            if (x > changed[2]) changed[2] = x;
            changed[3] = y;
        }
    }
    ASSERT_GE(changed[0], 0) << "the title is drawn";
    EXPECT_GE(changed[0], title[0] * scale - 1);
    EXPECT_GE(changed[1], title[1] * scale - 1);
    EXPECT_LE(changed[2], (title[2] + 1) * scale);
    EXPECT_LE(changed[3], (title[3] + 1) * scale);
    EXPECT_GT(changed[2] - changed[0], (title[2] - title[0]) * scale / 2) << "most of the title's width";
}

// The dark panel over the whole GUI layer, "PAUSED" centred at (160, 70),
// and the white text of three rows below it, none of a fourth (opened
// once the room's fade-in cover has gone, which a pause would hold).
TEST(VersusRoadWindow, ThePausePanelWithItsThreeRows) {
    ChecksTheWindow();
    Pixels gui;
    std::vector<double> paused;
    gametest::Run run = RunGame(
        "{\"room\": \"rLevelSelect\", \"frames\": 104, \"system\": {\"flow\": 4}}",
        [&] { paused = SpriteBox(spr::sPaused, 160, 70); },
        [&](const sim::SimStep& s) {
            if (s.step == 100) make(System(), System(), obj::PauseController);
            if (s.step == 103) gui = ReadSurface(Int(RealOf(obj::System, kslVar_gui)));
        },
        {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_GT(gui.width, 0) << "the GUI layer could not be read";
    for (auto [x, y] : {std::pair{2, 2}, {317, 197}, {20, 150}}) {
        const uint32_t c = gui.At(x, y);
        EXPECT_GT(Pixels::Alpha(c), 200) << x << "," << y;
        EXPECT_NEAR(RoadChannel(c, 16), 30, 6) << x << "," << y << ": the panel's dark grey";
    }
    std::vector<int> word = RowBand(gui, paused[1], paused[3]).Box(RoadWhite);
    ASSERT_GE(word[0], 0) << "PAUSED";
    EXPECT_GE(word[0], paused[0]);
    EXPECT_LE(word[2], paused[2]);

    auto whiteIn = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = 90; x <= 230; ++x) n += RoadWhite(gui.At(x, y));
        }
        return n;
    };
    for (int row = 0; row < 3; ++row) EXPECT_GT(whiteIn(97 + 10 * row, 106 + 10 * row), 5) << "row " << row;
    EXPECT_EQ(whiteIn(131, 160), 0) << "no fourth row (below the third's descenders)";
}

// The banner in yellow's colour on the statistics screen of yellow's win.
TEST(VersusRoadWindow, TheWinnersBannerOnTheStatisticsScreen) {
    ChecksTheWindow();
    Pixels picture;
    double yellow = -1;
    std::vector<double> banner;
    gametest::Run run = RunGame(
        "{\"room\": \"rMatchStats\", \"frames\": 3, \"system\": {\"flow\": 4}}",
        [&] {
            CInstance* stats = Instance_FindById(Int(make(System(), System(), obj::MatchStats)));
            Set(stats, kslVar_winningPlayerIndex, 1);
            yellow = getPlayerColor(System(), System(), 1);
            banner = SpriteBox(spr::sWinner, 160, 72);
        },
        [&](const sim::SimStep& s) {
            if (s.step == 2) picture = ReadSurface(g_ApplicationSurface);
        },
        {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_GT(picture.width, 0) << "the picture could not be read";
    const double scale = picture.width / 320.0;
    const int colour = Int(yellow);
    auto isYellow = [&](uint32_t c) {
        return std::abs(RoadChannel(c, 16) - (colour & 0xFF)) < 8 && std::abs(RoadChannel(c, 8) - ((colour >> 8) & 0xFF)) < 8 &&
               std::abs(RoadChannel(c, 0) - ((colour >> 16) & 0xFF)) < 8;
    };
    // The banner's rows (yellow's columns of figures stand lower).
    std::vector<int> box = RowBand(picture, banner[1] * scale, (banner[3] + 1) * scale).Box(isYellow);
    ASSERT_GE(box[0], 0) << "the banner in yellow";
    EXPECT_GE(box[0], banner[0] * scale - 1);
    EXPECT_GE(box[1], banner[1] * scale - 1);
    EXPECT_LE(box[2], (banner[2] + 1) * scale);
    EXPECT_GT(box[2] - box[0], (banner[2] - banner[0]) * scale / 2);
}

}  // namespace
