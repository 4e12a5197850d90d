// The tournament as the window shows it, read back from the display: on
// the ladder the bracket of the warm-up scenario's three entrants, their
// icons along the bottom row in their colours and the undecided connectors
// above them; at the end the champion's banner and icon in his colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameRun.h"
#include "game/Level.h"
#include "game/SurfacePixels.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "support/OwnDisplay.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr int kShot = 120;  // 41 frames into the ladder, the screen's transition gone

// Within 11 of a game colour (0xBBGGRR) in every channel.
bool Near(uint32_t c, double bgr) {
    const uint32_t colour = static_cast<uint32_t>(Int(bgr));
    const uint32_t rgb = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    return Pixels::Near(c, rgb, 11);
}
bool Lit(uint32_t c) { return Pixels::Channel(c, 16) + Pixels::Channel(c, 8) + Pixels::Channel(c, 0) > 120; }

// Pixels of a box of view pixels (left, top, right, bottom) that pass.
template <class Test>
int CountIn(const Pixels& p, double scale, double left, double top, double right, double bottom, Test test) {
    int n = 0;
    for (int y = static_cast<int>(top * scale); y < static_cast<int>(bottom * scale) && y < p.height; ++y) {
        for (int x = static_cast<int>(left * scale); x < static_cast<int>(right * scale) && x < p.width; ++x) {
            n += test(p.At(x, y));
        }
    }
    return n;
}

TEST(TournamentWindow, TheBracketOnTheLadder) {
    ChecksTheWindow();
    if (!OnOwnDisplay("TournamentWindow.TheBracketOnTheLadder")) return;
    ScreenGrab screen;
    ASSERT_TRUE(screen.Open()) << "no display";
    std::string text = Unexpected(Fixture("tournament-warm-up.json"));
    text = Replaced(text, "\"frames\": 690", "\"frames\": " + std::to_string(kShot + 1));
    Pixels shot;
    std::vector<double> first, colours;
    gametest::Run run = RunGame(
        text, {},
        [&](const sim::SimStep& s) {
            if (s.step != kShot) return;
            shot = ReadWindow(screen);
            const Value round = Builtin("ds_list_find_value", Of(obj::Tournament, kslVar_bracketHistory), 0);
            for (int i = 0; i < 4; ++i) {
                first.push_back(Builtin("ds_list_find_value", round, i).Real());
                colours.push_back(getPlayerColor(System(), System(), first.back() + 1));
            }
        },
        {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_GT(shot.width, 0) << "the window could not be read";
    const double scale = shot.width / 320.0;

    // Four first-round slots of 80 pixels along the bottom band (three
    // rounds of a third of the height each); each real entrant's icon in
    // its colour at the slot's centre, the bye's in black.
    ASSERT_EQ(first.size(), 4u);
    const double bottomRow = 200 - 200 / 6.0;
    for (int i = 0; i < 3; ++i) {
        const double x = 40 + 80 * i;
        EXPECT_GT(CountIn(shot, scale, x - 8, bottomRow - 8, x + 8, bottomRow + 8,
                          [&](uint32_t c) { return Near(c, colours[i]); }),
                  20 * scale * scale)
            << "entrant " << first[i] << "'s icon in slot " << i;
    }
    // The connectors: the horizontal piece of each first-round pair's
    // elbow, two thirds of the way up to the next row, lit from one slot's
    // column to the other's; nothing lit in the gap between the pairs.
    const double elbow = bottomRow - (200 / 3.0) * 0.66;
    for (double left : {40.0, 200.0}) {
        EXPECT_GT(CountIn(shot, scale, left + 10, elbow - 2, left + 70, elbow + 2, Lit), 40 * scale * 2)
            << "the pair from x " << left;
    }
    EXPECT_EQ(CountIn(shot, scale, 125, elbow - 2, 195, elbow + 2, Lit), 0) << "between the pairs";
}

TEST(TournamentWindow, TheChampionInHisColour) {
    ChecksTheWindow();
    if (!OnOwnDisplay("TournamentWindow.TheChampionInHisColour")) return;
    ScreenGrab screen;
    ASSERT_TRUE(screen.Open()) << "no display";
    std::string text = Unexpected(Fixture("tournament-champion.json"));
    text = Replaced(text, "\"frames\": 175", "\"frames\": 170");
    Pixels shot;
    double champion = -1, colour = 0;
    gametest::Run run = RunGame(
        text, {},
        [&](const sim::SimStep& s) {
            if (s.step != 169) return;
            shot = ReadWindow(screen);
            const Value last = Builtin("ds_list_find_value", Of(obj::Tournament, kslVar_bracketHistory), 2);
            champion = Builtin("ds_list_find_value", last, 0).Real();
            colour = getPlayerColor(System(), System(), champion + 1);
        },
        {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_GT(shot.width, 0) << "the window could not be read";
    const double scale = shot.width / 320.0;

    // The banner across the middle and the champion's icon at the foot of
    // the screen, both in the champion's colour.
    auto champions = [&](double left, double top, double right, double bottom) {
        return CountIn(shot, scale, left, top, right, bottom, [&](uint32_t c) { return Near(c, colour); });
    };
    EXPECT_GT(champions(110, 112, 210, 136), 100 * 24 * scale * scale / 2) << "the banner of entrant " << champion;
    EXPECT_GT(champions(152, 172, 168, 188), 20 * scale * scale) << "the icon of entrant " << champion;
}

}  // namespace
