// The layered match music through the runner's core: the first choice of
// each stage, the drums following the fencers' speed, the end rooms' fade,
// the mines' machine layer, an unknown stage, the structures it frees, and
// with sound on the gains the voices are given.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Function/Function_Data_Structures.h"
#include "Object/Instance_Main.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "match/GeneralUtilities.h"
#include "match/RightOfWay.h"

namespace {

using namespace gametest;
using namespace ksl;

CInstance* Music() { return First(obj::LayeredMusic); }

double Mixer(double layer) { return Builtin("ds_map_find_value", Get(Music(), kslVar_mixer), layer).Real(); }
double Volume(double layer) { return Builtin("ds_map_find_value", Get(Music(), kslVar_volumes), layer).Real(); }

// The playground with the stage's music made before the first step.
gametest::Run WithMusic(double level, int frames, const std::vector<std::string>& instances,
                        std::function<void()> start, std::function<void(const sim::SimStep&)> step,
                        Devices devices = {}) {
    std::string scenario = Playground(frames, instances, "{\"flow\": 4, \"level\": " + Number(level) + "}");
    if (devices.audio) scenario.replace(0, 1, "{\"game\": \"gorvath-test.kdat\", ");  // the stems lie beside it
    return RunGame(
        scenario,
        [start] {
            make(System(), System(), obj::LayeredMusic);
            if (start) start();
        },
        std::move(step), devices);
}

TEST(LayeredMusic, TheFirstChoiceIsTheFirstArrangement) {
    struct Case {
        double level;
        std::vector<std::pair<int32_t, double>> mixer;
    } const cases[] = {
        {20, {{snd::music_Castle_Synth1, 1}, {snd::music_Castle_Synth2, 0}}},
        {21,
         {{snd::music_Mines_Synth1, 1}, {snd::music_Mines_Synth2, 1}, {snd::music_Mines_Synth4Part2, 0},
          {snd::music_Mines_Synth4Part3, 0}}},
        {22,
         {{snd::music_Clouds_SynthsPart1, 1}, {snd::music_Clouds_SynthsPart2, 0}, {snd::music_Clouds_SynthsPart3, 0},
          {snd::music_Clouds_SynthsPart4, 0}}},
        {23, {{snd::music_Forest_Synth1, 1}, {snd::music_Forest_Synth2, 0}, {snd::music_Forest_Synth3, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<double> seen;
        WithMusic(c.level, 1, {}, {}, [&](const sim::SimStep&) {
            for (const auto& [layer, level] : c.mixer) seen.push_back(Mixer(layer));
        });
        std::vector<double> want;
        for (const auto& [layer, level] : c.mixer) want.push_back(level);
        EXPECT_EQ(seen, want) << c.level;
    }
}

// Still, the drums fall from 1 to 0 in 180 steps, the second drum layer
// never above the first; a fencer whose speeds sum to 1 brings them back
// to 1 in one step.
TEST(LayeredMusic, TheDrumsFollowTheFencersSpeed) {
    std::vector<double> drums;
    bool secondAboveFirst = false;
    int fastFrom = -1;
    double drumsThen = -1;
    WithMusic(20, 260, {}, [] { Set(Music(), kslVar_DRUMS, 1); }, [&](const sim::SimStep& s) {
        drums.push_back(Real(Music(), kslVar_DRUMS));
        secondAboveFirst |= Mixer(snd::music_Castle_Drms2) > Mixer(snd::music_Castle_Drms1);
        if (s.step == 200) {
            CInstance* fencer = Instance_FindById(Int(make(System(), System(), obj::YellowPlayer)));
            Set(fencer, kslVar_hspd, 0.5);
            Set(fencer, kslVar_vspd, -0.5);
        }
        if (fastFrom < 0 && s.step > 200 && getManVelocity(System(), System()) >= 1) {
            fastFrom = s.step;
            drumsThen = drums.back();
        }
    });
    EXPECT_GT(drums[178], 0);
    EXPECT_NEAR(drums[179], 0, 1e-9) << "within 180 still steps";
    EXPECT_FALSE(secondAboveFirst);
    ASSERT_EQ(fastFrom, 201) << "the fencer moves";
    EXPECT_EQ(drums[fastFrom - 1], 0);
    EXPECT_EQ(drumsThen, 1);
}

// In the end rooms (codes 4 and 7) the levels fade toward the outer end:
// 0 there, a quarter at the inner edge; no fencer, no music.
TEST(LayeredMusic, TheEndRoomsFadeTowardTheOuterEnd) {
    struct Case {
        double roomCode, x;  // x < 0: no fencer
    } const cases[] = {{4, 40}, {4, 360}, {7, 40}, {7, 360}, {4, -1}, {1, 40}};
    for (const Case& c : cases) {
        double volume = -1, x = -1, width = -1;
        std::vector<std::string> things = {Floor(150)};
        if (c.x >= 0) things.push_back(Put("YellowPlayer", c.x, 150));
        WithMusic(20, 400, things, [&] { SetGlobal(kslVar_roomCode, c.roomCode); }, [&](const sim::SimStep& s) {
            if (s.step != 399) return;
            volume = Volume(snd::music_Castle_Synth1);
            if (First(obj::Man)) x = Real(First(obj::Man), kslVar_x);
            width = Real(System(), kslVar_room_width);
        });
        double h = 1;
        if (c.roomCode == 4 || c.roomCode == 7) {
            const double q = x / width, r = c.roomCode == 4 ? q : 1 - q;
            h = c.x < 0 ? 0 : std::fmin(0.25 * r * r, 1);
        }
        EXPECT_NEAR(volume, h, 0.01) << "room code " << c.roomCode << " x " << c.x;
        if (c.x >= 0 && (c.roomCode == 4) == (c.x < 200)) {
            EXPECT_LT(volume, 0.01) << "the outer end";
        }
    }
}

TEST(LayeredMusic, TheMinesMachineIsLoudestInTheCentre) {
    const std::pair<double, double> cases[] = {{1, 1},    {2, 0.75},  {5, 0.75}, {3, 0.5}, {6, 0.5},
                                               {9, 0.25}, {11, 0.25}, {4, 0},    {8, 0},   {0, 0}};
    for (auto [code, level] : cases) {
        double seen = -1;
        WithMusic(21, 1, {}, [code = code] { SetGlobal(kslVar_roomCode, code); },
                  [&](const sim::SimStep&) { seen = Mixer(snd::music_Mines_MechanicalLayer); });
        EXPECT_EQ(seen, level) << "room code " << code;
    }
}

TEST(LayeredMusic, AnUnknownStagePlaysNothing) {
    int layers = -1, voices = -1;
    ConsoleLines console;
    gametest::Run run = WithMusic(24, 30, {}, {}, [&](const sim::SimStep&) {
        layers = Builtin("ds_list_size", Get(Music(), kslVar_layers)).Int();
        voices = Builtin("ds_map_size", Get(Music(), kslVar_ids)).Int();
    });
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(layers, 0);
    EXPECT_EQ(voices, 0);
}

int LiveStructures() {
    int n = 0;
    for (int32_t id = 0; id < g_DsMaps.count; ++id) n += g_DsMaps.Get(id) != nullptr;
    for (int32_t id = 0; id < g_DsLists.count; ++id) n += g_DsLists.Get(id) != nullptr;
    return n;
}

// A hundred matches' music made and ended leave no map or list behind.
TEST(LayeredMusic, EndingFreesEveryStructure) {
    int before = -1, after = -1;
    WithMusic(21, 2, {}, {}, [&](const sim::SimStep& s) {
        if (s.step != 1) return;
        kill(System(), System(), obj::LayeredMusic);
        before = LiveStructures();
        for (int match = 0; match < 100; ++match) {
            make(System(), System(), obj::LayeredMusic);
            kill(System(), System(), obj::LayeredMusic);
        }
        after = LiveStructures();
    });
    EXPECT_EQ(after, before);
}

// With sound on, each voice's gain is its layer's level times the music
// setting; while paused the setting is 0 and so is every gain.
TEST(LayeredMusic, TheVoicesGainsFollowTheLevels) {
    struct Seen {
        std::vector<double> gains, levels;
    } playing, paused;
    auto read = [](Seen& into) {
        const Value ids = Get(Music(), kslVar_ids);
        for (int32_t layer : {snd::music_Castle_Drms1, snd::music_Castle_Drms2, snd::music_Castle_Synth1,
                              snd::music_Castle_Synth2}) {
            into.gains.push_back(Builtin("audio_sound_get_gain", Builtin("ds_map_find_value", ids, layer)).Real());
            into.levels.push_back(Volume(layer) * SystemVar(kslVar_musicVol));
        }
    };
    gametest::Run run = WithMusic(
        20, 130, {}, [] { SetOf(obj::System, kslVar_musicVol, 0.5); },
        [&](const sim::SimStep& s) {
            if (s.step == 100) {
                read(playing);
                make(System(), System(), obj::PauseController);
            }
            if (s.step == 120) read(paused);
        },
        {.audio = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(playing.gains.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(playing.gains[i], playing.levels[i], 1e-6) << i;
        EXPECT_EQ(paused.gains[i], 0) << i;
    }
    EXPECT_GT(playing.gains[2], 0.1) << "the first synth has faded in";
    EXPECT_EQ(playing.gains[3], 0) << "the second synth is silent";
}

}  // namespace
