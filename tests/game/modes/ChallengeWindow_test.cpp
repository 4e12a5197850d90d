// The challenge's computer opponent as the window shows it: silver until
// its first death, then the mode's new hue after each death, never the
// orange of player 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Level.h"
#include "game/fencer/BodyOnScreen.h"
#include "match/GeneralUtilities.h"
#include "modes/Flows.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "support/OwnDisplay.h"
#include "support/WindowChoice.h"

namespace challenge_window_test {

using namespace gametest;
using namespace ksl;

constexpr double kSilver = 12632256;
constexpr int kLooks[] = {30, 110, 200};  // before any death, after the first, after the second
constexpr int kDeaths[] = {31, 111};     // the computer's fencer dies just after a look

// What the frame shows of the opponent's body: the pixels of its mask in a
// bright shade of the mode's colour for it, and of player 2's own orange.
struct Look {
    double want = -1;
    int mask = 0, inWant = 0, inOrange = 0;
};

Look LookAtOpponent() {
    Look look;
    CInstance* fencer = First(obj::OrangePlayer);
    CInstance* body = fencer ? Instance_FindById(Int(Real(fencer, kslVar_flesh))) : nullptr;
    if (!body) return look;
    look.want = RealOf(obj::ChallengeMode, kslVar_opponentColor);
    const double orange = getPlayerColor(System(), System(), 2);
    const Frame frame = ReadApplicationSurface();
    const RoomOnSurface on = ViewOnSurface();
    for (int y = static_cast<int>(body->y) - 40; y <= static_cast<int>(body->y); ++y) {
        for (int x = static_cast<int>(body->x) - 30; x <= static_cast<int>(body->x) + 30; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            if (Builtin("collision_point", px, py, Id(body), 1, 0).Real() == kNoone) continue;
            ++look.mask;
            look.inWant += frame.ShadeOf(look.want, on.X(px), on.Y(py)) == Frame::kBright;
            look.inOrange += frame.ShadeOf(orange, on.X(px), on.Y(py)) == Frame::kBright;
        }
    }
    return look;
}

TEST(ChallengeWindow, TheOpponentShowsTheModesColourAfterEachDeath) {
    ChecksTheWindow();
    if (!OnOwnDisplay("ChallengeWindow.TheOpponentShowsTheModesColourAfterEachDeath")) return;
    std::vector<Look> looks;
    const std::string scenario = "{\"room\": \"rChallengeMode\", \"frames\": " + std::to_string(kLooks[2] + 1) +
                                 ", \"system\": {\"flow\": " + std::to_string(kOneComputerFlow) + "}}";
    gametest::Run run = RunInWindow(sim::Scenario_Parse("challenge", scenario), [&](const sim::SimStep& s) {
        for (int at : kLooks) {
            if (s.step == at) looks.push_back(LookAtOpponent());
        }
        for (int at : kDeaths) {
            if (s.step == at) kill(System(), System(), obj::OrangePlayer);
        }
    });
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(looks.size(), 3u);
    EXPECT_EQ(looks[0].want, kSilver);
    EXPECT_NE(looks[1].want, kSilver);
    EXPECT_NE(looks[2].want, looks[1].want) << "a new hue after the second death";
    const char* const when[] = {"before any death", "after the first death", "after the second death"};
    for (int i = 0; i < 3; ++i) {
        const Look& l = looks[i];
        ASSERT_GT(l.mask, 50) << when[i] << ": the opponent is in the room";
        EXPECT_GT(l.inWant, l.mask / 5) << when[i] << ": the body in the mode's colour " << l.want;
        EXPECT_EQ(l.inOrange, 0) << when[i] << ": the body in player 2's orange";
    }
}

}  // namespace challenge_window_test
