// The bracket drawing on the built-ins it calls: its connectors (three
// segments each, one line per pass that draws them) coloured by outcome,
// its icons over them, and the pair that flashes.
#include <gtest/gtest.h>

#include <sstream>

#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "modes/BracketDrawing.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "modes/TournamentBracket.h"

namespace {

using namespace gametest;
using namespace ksl;

// What one drawing of the bracket shows.
struct Drawing {
    int lines = 0;                        // line calls over all passes
    std::vector<double> passColour;       // colour set before each line
    std::vector<std::string> texts;       // the icons' texts in drawing order
    std::vector<double> textY, textScale;
};

std::vector<std::string> Words(const std::string& call) {
    std::istringstream in(call);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

Drawing Draw(CInstance* t) {
    BuiltinSpy spy({"draw_line_width", "draw_set_colour", "draw_text_ext_transformed"});
    spy.Install();
    drawBracketsListXYWH(t, t, Real(t, kslVar_bracketHistory), 0, 0, 320, 200);
    spy.Remove();
    Drawing d;
    double colour = -1;
    for (const std::string& call : spy.calls) {
        std::vector<std::string> w = Words(call);
        if (w[0] == "draw_set_colour") colour = std::stod(w[1]);
        if (w[0] == "draw_line_width") {
            ++d.lines;
            d.passColour.push_back(colour);
        }
        if (w[0] == "draw_text_ext_transformed") {
            // x y text separation width xscale yscale angle; "" for no text
            const bool empty = w.size() == 8;
            d.texts.push_back(empty ? "" : w[3]);
            d.textY.push_back(std::stod(w[2]));
            d.textScale.push_back(std::stod(w[empty ? 5 : 6]));
        }
    }
    return d;
}

// A tournament of `entrants` shuffled from `seed`, drawn at frame 0.
CInstance* Seeded(int entrants, double seed) {
    SetOf(obj::System, kslVar_frame, 0);
    Builtin("random_set_seed", seed);
    SetGlobal(kslVar_players, entrants);
    return Create(obj::Tournament, 0, 0);
}

int Grids() {
    int live = 0;
    for (int id = 0; id < 2000; ++id) live += Builtin("ds_exists", id, 5).True();
    return live;
}

TEST(BracketDrawing, ConnectorsIconsAndTheFlashingPair) {
    InGame("rPlayground", [](CInstance*) {
        CInstance* t = Seeded(8, 3);
        ASSERT_NE(t, nullptr);
        const int grids = Grids();

        // Before the first match: 42 segments, all undecided, drawn in all
        // three passes; 15 icons, the 7 above the first round undecided
        // ("?"), rows from 200 - 200 / 8 up to 200 / 8.
        Set(t, kslVar_busyTimer, 0);
        Drawing d = Draw(t);
        EXPECT_EQ(d.lines, 42 * 3);
        const double undecided = Builtin("make_color_hsv", 30, 50, 255).Real();
        for (int i = 42; i < 84; ++i) EXPECT_EQ(d.passColour[i], undecided) << i;
        ASSERT_EQ(d.texts.size(), 15u);
        for (int i = 8; i < 15; ++i) EXPECT_EQ(d.texts[i], "?") << i;
        EXPECT_DOUBLE_EQ(d.textY[0], 175);
        EXPECT_DOUBLE_EQ(d.textY[14], 25);
        // The first pair flashes, enlarged; nobody else.
        EXPECT_EQ(d.textScale[0], 1.25);
        EXPECT_EQ(d.textScale[1], 1.25);
        for (int i = 2; i < 15; ++i) EXPECT_EQ(d.textScale[i], 1) << i;
        EXPECT_EQ(Grids(), grids) << "both grids destroyed";

        // The first seat wins: its connector takes its colour, the loser's
        // is only the black line; the next pair flashes.
        const double winner = Get(t, kslVar_currentPlayer, At(1)).Real();
        tournament_match_winner(t, t, Value(winner));
        d = Draw(t);
        EXPECT_EQ(d.lines, 42 + 2 * 39);
        const double colour = getPlayerColor(t, t, winner + 1);
        for (int i = 42; i < 45; ++i) EXPECT_EQ(d.passColour[i], colour) << i;
        EXPECT_EQ(d.textScale[0], 1);
        EXPECT_EQ(d.textScale[2], 1.25);
        EXPECT_EQ(d.textScale[3], 1.25);
        EXPECT_EQ(d.texts[8], Words(Builtin("string", winner + 1).Text())[0]);

        // Played out: nothing flashes.
        for (int m = 0; m < 6; ++m) tournament_match_winner(t, t, Get(t, kslVar_currentPlayer, At(2)));
        d = Draw(t);
        for (double s : d.textScale) EXPECT_EQ(s, 1);
        EXPECT_EQ(d.lines, 42 + 2 * 21) << "every connector decided, half of them lost";
        Builtin("instance_destroy", Id(t));
    });
}

// Five entrants: once the first match is recorded the byes' pairs are
// settled and every bye's connector is only the black line.
TEST(BracketDrawing, AByesConnectorTurnsBlack) {
    InGame("rPlayground", [](CInstance*) {
        CInstance* t = Seeded(5, 9);
        ASSERT_NE(t, nullptr);
        Drawing before = Draw(t);
        EXPECT_EQ(before.lines, 42 * 3) << "no bye is out before its partner moves up";
        EXPECT_EQ(before.texts[3], "X");
        tournament_match_winner(t, t, Get(t, kslVar_currentPlayer, At(1)));
        Drawing after = Draw(t);
        EXPECT_EQ(after.lines, 42 + 2 * 30) << "four pairs of the first round decided";
        Builtin("instance_destroy", Id(t));
    });
}

}  // namespace
