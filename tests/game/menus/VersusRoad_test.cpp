// The local versus road of tests/fixtures/sim/versus-road.json, with sound
// on OpenAL Soft's null back end: the stage map, the match on the castle
// with its four stems playing, both players moving by their buttons,
// sudden death decided by orange's collapse on yellow's sword, yellow's win,
// the statistics screen 180 steps later and start leading back to the stage
// map.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "input/ButtonChecks.h"
#include "match/GeneralUtilities.h"
#include "modes/PlayerColoursAndTimeText.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr int kCollapseAt = 722;  // orange asks for its collapse in the sudden-death room
constexpr int kStartAt = 921;     // on the statistics screen
constexpr int kFrames = 941;

// The fixture run longer, with start pressed on the statistics screen; from
// the runner's folder, where the streamed music stems lie beside the game.
std::string RoadScenario() {
    std::string text = Fixture("versus-road.json");
    text.replace(text.find('{'), 1, "{\"game\": \"gorvath-test.kdat\", ");
    const std::string frames = "\"frames\": 730";
    text.replace(text.find(frames), frames.size(), "\"frames\": " + std::to_string(kFrames));
    const std::string last = "{\"step\": 710, \"player1\": [0, 0, 0, 0, 0, 0, 0, 0]}";
    text.replace(text.find(last), last.size(),
                 last + ", {\"step\": " + std::to_string(kStartAt) + ", \"player1\": [0, 0, 0, 0, 0, 0, 0, 1]}, " +
                     "{\"step\": " + std::to_string(kStartAt + 2) + "}");
    return text;
}

bool Playing(int32_t sound) { return Builtin("audio_is_playing", sound).True(); }

TEST(VersusRoad, FromTheStageMapToTheStatisticsScreenAndBack) {
    ConsoleLines console;
    BuiltinSpy spy({"draw_sprite_ext", "draw_text_ext"});
    bool castleStems = false, otherStems = false;
    int yellowLeft = 0, orangeRight = 0, finishedAt = -1, statsAt = -1, levelSelectAgainAt = -1;
    double winner = -1, yellowColour = -1, yellowX[2] = {}, orangeX[2] = {}, collapse = -1;
    std::vector<std::string> statsDraws;
    gametest::Run run = RunGame(
        RoadScenario(), [&] { spy.Install(); },
        [&](const sim::SimStep& s) {
            if (s.step == 20) {
                castleStems = true;
                for (int32_t stem : {snd::music_Castle_Drms1, snd::music_Castle_Drms2, snd::music_Castle_Synth1,
                                     snd::music_Castle_Synth2}) {
                    castleStems = castleStems && Playing(stem);
                }
                for (int32_t stem : {snd::music_Mines_Synth1, snd::music_Clouds_Drums, snd::music_Forest_Drums}) {
                    otherStems = otherStems || Playing(stem);
                }
            }
            if (s.step > 150 && s.step <= 160 && First(obj::Match)) {
                yellowLeft += checkPlayerIndexButtonDown(System(), System(), 1, 0);
                orangeRight += checkPlayerIndexButtonDown(System(), System(), 2, 1);
            }
            if (s.step == 150 || s.step == 160) {
                yellowX[s.step == 160] = RealOf(obj::YellowPlayer, kslVar_x);
                orangeX[s.step == 160] = RealOf(obj::OrangePlayer, kslVar_x);
            }
            if (s.step == kCollapseAt) collapse = RealOf(obj::OrangePlayer, kslVar_nextState);
            if (finishedAt < 0 && First(obj::Match) && MatchVar(kslVar_finished) == 1) finishedAt = s.step;
            if (statsAt < 0 && CurrentRoomIndex == rm::rMatchStats) {
                statsAt = s.step;
                winner = RealOf(obj::MatchStats, kslVar_winningPlayerIndex);
                yellowColour = getPlayerColor(System(), System(), 1);
            }
            if (s.step == kStartAt - 1) {
                statsDraws.clear();
                for (const std::string& call : spy.calls) statsDraws.push_back(call);
            }
            if (s.step == kStartAt - 2) spy.calls.clear();
            if (levelSelectAgainAt < 0 && statsAt >= 0 && CurrentRoomIndex == rm::rLevelSelect) {
                levelSelectAgainAt = s.step;
            }
        },
        {.audio = true});
    ASSERT_EQ(run.code, 0) << run.error;

    EXPECT_TRUE(castleStems) << "the castle's four stems play";
    EXPECT_FALSE(otherStems) << "no other stage's stem plays";
    EXPECT_EQ(yellowLeft, 10) << "player 1's left reaches the match";
    EXPECT_EQ(orangeRight, 10) << "player 2's right reaches the match";
    EXPECT_EQ(yellowX[1] - yellowX[0], -5) << "yellow steps back once, to the left";
    EXPECT_EQ(orangeX[1] - orangeX[0], 5) << "orange steps back once, to the right";

    EXPECT_EQ(collapse, st::standingCollapse);
    EXPECT_EQ(finishedAt, kCollapseAt) << "the first collapse decides sudden death";
    EXPECT_EQ(console.Count("yellowPlayer wins match!"), 1);
    EXPECT_EQ(statsAt, finishedAt + 180);
    EXPECT_EQ(winner, 1);

    // One frame of the statistics screen: yellow's banner, the time, each
    // player's kills and suicides, and the way on.
    const std::string yellow = std::to_string(Int(yellowColour));
    int banners = 0, times = 0, kills = 0, suicides = 0;
    for (const std::string& call : statsDraws) {
        if (call.rfind("draw_sprite_ext " + std::to_string(spr::sWinner) + " ", 0) == 0) {
            ++banners;
            EXPECT_NE(call.find(" " + yellow + " 1"), std::string::npos) << call;
        }
        times += call.find(" time#") != std::string::npos;
        kills += call.find(" kills#") != std::string::npos;
        suicides += call.find(" suicides#") != std::string::npos;
    }
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(times, 1);
    EXPECT_EQ(kills, 2);
    EXPECT_EQ(suicides, 2);

    EXPECT_GT(levelSelectAgainAt, kStartAt) << "start leads back to the stage map";
    EXPECT_LE(levelSelectAgainAt, kStartAt + 2);
}

}  // namespace
