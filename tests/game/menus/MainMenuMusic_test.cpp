// The title music: made by the menu 180 steps after it came, the chosen
// stage's tune at the music volume, stopped when the room ends.
#include <gtest/gtest.h>

#include "game/BuiltinSpy.h"
#include "game/GameRun.h"

namespace {

using namespace gametest;
using namespace ksl;

struct Heard {
    int startedAt = -1;
    std::string started;
    std::vector<std::string> gains;  // of the step after the volume changed
    bool stoppedWithTheRoom = false;
};

// The menu room with the System's level; at step 190 the volume changes,
// at step 195 the game leaves for the credits.
Heard Listen(double level) {
    BuiltinSpy spy({"audio_play_sound", "audio_sound_gain", "audio_stop_sound"});
    Heard heard;
    RunGame("{\"room\": \"rMainMenu\", \"frames\": 200}", [&] { spy.Install(); }, [&](const sim::SimStep& s) {
        if (s.step == 0) SetOf(obj::System, kslVar_level, level);  // after the menu's own reset to 20
        for (const std::string& call : spy.calls) {
            if (call.rfind("audio_play_sound ", 0) == 0 && heard.startedAt < 0) {
                heard.startedAt = s.step;
                heard.started = call;
            }
            if (s.step == 191 && call.rfind("audio_sound_gain", 0) == 0) heard.gains.push_back(call);
            if (s.step == 196 && call.rfind("audio_stop_sound", 0) == 0) heard.stoppedWithTheRoom = true;
        }
        spy.calls.clear();
        if (s.step == 190) SetOf(obj::System, kslVar_musicVol, 0.25);
        if (s.step == 195) Builtin("room_goto", rm::rCredits);
    });
    return heard;
}

TEST(MainMenuMusic, TheStagesTitleTuneFromStep180AtTheMusicVolume) {
    struct Case {
        double level;
        int32_t tune;
    } const cases[] = {{20, snd::music_CastleTitle}, {21, snd::music_CloudsTitle}, {22, snd::music_CloudsTitle},
                       {23, snd::music_WildsTitle}};
    for (const Case& c : cases) {
        Heard heard = Listen(c.level);
        EXPECT_EQ(heard.startedAt, 179) << "the 180th step of the menu";
        EXPECT_EQ(heard.started, "audio_play_sound " + std::to_string(c.tune) + " 1 1") << c.level;
        ASSERT_EQ(heard.gains.size(), 1u);
        EXPECT_EQ(heard.gains[0].substr(heard.gains[0].find(' ', 17)), " 0.25 0") << "the next step's gain";
        EXPECT_TRUE(heard.stoppedWithTheRoom);
    }
}

TEST(MainMenuMusic, AnotherLevelPlaysNothing) {
    Heard heard = Listen(5);
    EXPECT_EQ(heard.startedAt, -1);
    EXPECT_TRUE(heard.gains.empty());
}

}  // namespace
