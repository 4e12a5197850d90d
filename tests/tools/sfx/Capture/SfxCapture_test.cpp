// The game's own sounds in the running game, heard through OpenAL Soft's
// wave writer: an effect played at a position as the sound-effect script
// plays it, and a stage family's layers started together as the layered
// music starts them. Real time: each run lasts as long as it listens.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Sound/Audio_Main.h"
#include "engine/Runner/RunnerTestGame.h"
#include "kdat/Kdat.h"
#include "support/BuildPaths.h"
#include "support/TempSandbox.h"
#include "support/WaveCapture.h"

using namespace runnertest;

namespace {

const std::string kBuild = BinaryDir();

// What the room starts (the voices it started that end by themselves), and
// for how many steps at least the game then runs.
std::vector<int32_t> (*s_start)() = nullptr;
std::vector<int32_t> s_voices;
int s_steps = 0, s_step = 0, s_quiet = 0;
std::chrono::steady_clock::time_point s_began;

void RoomCreation(CInstance*, CInstance*) {
    s_step = s_quiet = 0;
    s_began = std::chrono::steady_clock::now();
    s_voices = s_start();
}

// Steps at 60 a second on a steady clock; the game ends once its steps are
// done and its voices have played out (a loaded machine's mixer runs
// late), a fifth of a second later, and after ten seconds at most.
void ClockStep(CInstance*, CInstance*) {
    std::this_thread::sleep_until(s_began + std::chrono::microseconds(16667 * ++s_step));
    bool playing = false;
    for (int32_t voice : s_voices) playing = playing || Audio_IsPlaying(voice);
    if (s_step >= s_steps && !playing) ++s_quiet;
    if (s_quiet == 12 || s_step == 600) PendingRoomCode = ROOM_CODE_END_GAME;
}

const CompiledGameLink* GameLink() {
    static const CompiledScriptEntry table[] = {
        {"ksl_Room_rListen_Create", reinterpret_cast<CompiledFunction>(&RoomCreation)},
        {"ksl_Object_Clock_Step_0", reinterpret_cast<CompiledFunction>(&ClockStep)},
    };
    static CompiledGameLink link{};
    link.scripts = table;
    link.compiledFunctionCount = 2;
    return &link;
}

// A game of the named sounds from the build's sound folder, their Ogg files
// beside it, and a room with a clock.
std::string BuildGame(const TempSandbox& sandbox, const std::vector<std::string>& sounds) {
    const std::string dir = sandbox.root + "/source";
    std::filesystem::create_directories(dir + "/objects");
    std::string list;
    for (const std::string& name : sounds) {
        const bool streamed = std::filesystem::exists(kBuild + "/sound/" + name + ".ogg");
        list += std::string(list.empty() ? "" : ",") + "{\"name\": \"" + name + "\", \"kind\": " +
                (streamed ? "100" : "101") + ", \"file\": \"" + name + (streamed ? ".ogg" : ".wav") + "\"}";
    }
    std::ofstream(dir + "/game.json") << R"({
      "header": {"name": "Listen", "windowWidth": 320, "windowHeight": 200},
      "options": {"flags": "0x4"},
      "sounds": [)" << list << R"(],
      "objects": ["Clock"],
      "rooms": [{"name": "rListen", "width": 320, "height": 200, "speed": 60, "creationCode": true,
                 "instances": [{"x": 0, "y": 0, "object": "Clock"}]}],
      "roomOrder": ["rListen"]
    })";
    std::ofstream(dir + "/objects/Clock.json") << R"({"events": [{"event": "Step", "number": 0}]})";
    std::ofstream(dir + "/manifest.json") << R"({"units": [
        {"id": 0, "name": "ksl_Room_rListen_Create"},
        {"id": 1, "name": "ksl_Object_Clock_Step_0"}]})";
    kdat::BuildOptions options;
    options.sourceDir = dir;
    options.searchDirs = {kBuild + "/sound"};
    options.output = sandbox.program + "listen.kdat";
    options.streamDir = sandbox.program;
    std::string error;
    EXPECT_TRUE(kdat::Build(options, &error)) << error;
    return options.output;
}

WaveSamples Listen(const std::vector<std::string>& sounds, std::vector<int32_t> (*start)(), int steps) {
    WaveCapture_Install();
    TempSandbox sandbox;
    const std::string game = BuildGame(sandbox, sounds);
    RunnerTestState state;
    CompiledGameLink_SetBuild(GameLink());
    s_start = start;
    s_steps = steps;
    EXPECT_EQ(RunMain({"-game", game}), 0);
    EXPECT_GE(s_step, steps);
    return WaveCapture_Read();
}

TEST(SfxCapture, AnEffectPlayedAtAPositionIsHeard) {
    // As playSoundAtLoopEffect's plain way plays it, a little right of the
    // listener: fall-off from 75 to 100, priority 20.
    const WaveSamples heard = Listen({"sfxSwordOnSword1"}, [] {
        return std::vector<int32_t>{Audio_PlaySoundAt(0, 40, 0, 0, 75, 100, 1, false, 20)};
    }, 30);
    ASSERT_EQ(heard.rate, 44100);
    // Off to one side: the nearer channel carries it.
    const bool left = Rms(heard.left, 0, heard.left.size()) > Rms(heard.right, 0, heard.right.size());
    const Span span = LoudSpan(left ? heard.left : heard.right);
    EXPECT_GT(span.Length(), static_cast<size_t>(heard.rate / 5));
}

TEST(SfxCapture, AFamilysLayersStartedTogetherAreHeard) {
    // As the layered music starts the mines' seven layers: all at once,
    // looped, from their files beside the program.
    const std::vector<std::string> layers = {
        "music_Mines_Synth1",     "music_Mines_Synth2",      "music_Mines_Synth4Part2",   "music_Mines_Synth4Part3",
        "music_Mines_BasicDrums", "music_Mines_Drums4Part2", "music_Mines_MechanicalLayer"};
    const WaveSamples heard = Listen(layers, [] {
        for (int32_t layer = 0; layer < 7; ++layer) EXPECT_GT(Audio_PlaySound(layer, 1, true), 0);
        return std::vector<int32_t>{};
    }, 120);
    ASSERT_EQ(heard.rate, 44100);
    // Two seconds of steps: a loaded machine may start the streams late,
    // but both channels carry the song for more than one.
    for (const std::vector<int16_t>* channel : {&heard.left, &heard.right}) {
        EXPECT_GT(LoudSpan(*channel).Length(), static_cast<size_t>(heard.rate));
    }
}

}  // namespace
