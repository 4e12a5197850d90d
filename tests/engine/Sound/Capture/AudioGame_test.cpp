// A game whose scripts play plain, looping, positioned, decoded-while-playing
// and streamed sounds, run by the runner on the wave writer: something is
// heard, every streaming thread is joined at the end, and the same run
// under "-noaudio" leaves the random generator and the instances as they
// were.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "Object/Instance_Class.h"
#include "Platform/Random.h"
#include "Sound/Audio_Ogg.h"
#include "engine/Runner/RunnerTestGame.h"
#include "engine/Sound/AudioTestKit.h"
#include "kdat/Kdat.h"
#include "support/BuildPaths.h"
#include "support/ScriptCall.h"
#include "support/TempSandbox.h"
#include "support/WaveCapture.h"

using namespace audiotest;
using namespace runnertest;

namespace {

// At the room's 60 steps a second this is 0.75 s, long enough for the 0.5 s sine to play out.
constexpr int kSteps = 45;

// What a run leaves behind.
struct RunEnd {
    uint32_t random[16] = {};
    uint32_t randomIndex = 0;
    float x = 0, y = 0;
    int steps = 0;
};
// The compiled functions receive nothing but instances, so they report through this variable.
// RunGame resets it before a run and returns a copy.
RunEnd s_end;

// The first argument is the sound's place in the "sounds" list of game.json, so reordering that
// list changes what is played here.
void PlayingRoomCreation(CInstance*, CInstance*) {
    Call("audio_play_sound", {0, 1, 0});                                // plain
    Call("audio_play_sound", {1, 1, 1});                                // looping
    Call("audio_play_sound_at", {0, 200, 0, 100, 100, 1000, 1, 0, 1});  // positioned
    Call("audio_play_sound", {2, 1, 1});                                // streamed from its file
    Call("audio_play_sound", {3, 1, 0});                                // decoded while it plays
}

// A slanted direction moves the instance on both axes, about 1.73 in x and 1 in y per step, so
// that comparing x and y both mean something.
void MoverCreate(CInstance* self, CInstance*) {
    self->SetSpeed(2.0f);
    self->SetDirection(30.0f);
}

void MoverStep(CInstance* self, CInstance*) {
    // Drawing a number in each step ties the generator's final state to the steps run; any extra
    // draw made by the audio side would shift it.
    Call("random", {10});
    s_end.x = self->x;
    s_end.y = self->y;
    // The count is raised before the comparison, so the end is requested in the 45th step, after
    // that step's position was stored.
    if (++s_end.steps == kSteps) PendingRoomCode = ROOM_CODE_END_GAME;
}

const CompiledGameLink* GameLink() {
    // Table and link are static because the runner is handed pointers to them. The rows follow the
    // ids in manifest.json, and the count below must match the number of rows.
    static const CompiledScriptEntry table[] = {
        {"ksl_Room_rSounds_Create", reinterpret_cast<CompiledFunction>(&PlayingRoomCreation)},
        {"ksl_Object_Mover_Create_0", reinterpret_cast<CompiledFunction>(&MoverCreate)},
        {"ksl_Object_Mover_Step_0", reinterpret_cast<CompiledFunction>(&MoverStep)},
    };
    static CompiledGameLink link{};
    link.scripts = table;
    link.compiledFunctionCount = 3;
    return &link;
}

std::string BuildGame(const TempSandbox& sandbox) {
    const std::string dir = sandbox.root + "/source";
    std::filesystem::create_directories(dir + "/objects");
    // Each ofstream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before the build reads them.
    std::ofstream(dir + "/game.json") << R"({
      "header": {"name": "Sounds", "windowWidth": 320, "windowHeight": 200},
      "options": {"flags": "0x4"},
      "sounds": [
        {"name": "sndSine", "kind": 101, "file": "mono16.wav"},
        {"name": "sndLoop", "kind": 101, "volume": 0.5, "file": "short16.wav"},
        {"name": "musStream", "kind": 100, "file": "loop03.ogg"},
        {"name": "sndPacked", "kind": 102, "file": "mono.ogg"}
      ],
      "objects": ["Mover"],
      "rooms": [{"name": "rSounds", "width": 320, "height": 200, "speed": 60, "creationCode": true,
                 "instances": [{"x": 10, "y": 20, "object": "Mover"}]}],
      "roomOrder": ["rSounds"]
    })";
    std::ofstream(dir + "/objects/Mover.json")
        << R"({"events": [{"event": "Create", "number": 0}, {"event": "Step", "number": 0}]})";
    std::ofstream(dir + "/manifest.json") << R"({"units": [
        {"id": 0, "name": "ksl_Room_rSounds_Create"},
        {"id": 1, "name": "ksl_Object_Mover_Create_0"},
        {"id": 2, "name": "ksl_Object_Mover_Step_0"}]})";
    kdat::BuildOptions options;
    options.sourceDir = dir;
    options.searchDirs = {TestSoundsDir()};
    options.output = sandbox.program + "sounds.kdat";
    // Streamed sounds are written beside the game file, in the sandbox's program directory.
    options.streamDir = sandbox.program;
    std::string error;
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(kdat::Build(options, &error)) << error;
    return options.output;
}

RunEnd RunGame(const std::string& game, bool audio) {
    // Without this reset the second run would count on from 45, never equal kSteps again and so
    // never ask to end.
    s_end = RunEnd{};
    RunnerTestState state;
    CompiledGameLink_SetBuild(GameLink());
    std::vector<std::string> args = {"-game", game};
    if (!audio) args.push_back("-noaudio");
    Random_SetSeed(0);  // every run starts from the generator of a new process
    EXPECT_EQ(RunMain(args), 0);
    // Read straight after the run, before anything else can draw a number.
    Random_GetState(s_end.random, &s_end.randomIndex);
    return s_end;
}

TEST(AudioGame, ScriptsPlayEveryKindOfSoundAndSilenceChangesNothingElse) {
    WaveCapture_Install();
    TempSandbox sandbox;
    const std::string game = BuildGame(sandbox);

    const RunEnd heard = RunGame(game, true);
    EXPECT_EQ(heard.steps, kSteps);
    EXPECT_EQ(g_OggAudio.threads, nullptr);  // every streaming thread joined
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    // The first run's sound is read before the silent run starts, and after the check that no
    // OpenAL context is left current.
    const WaveSamples capture = WaveCapture_Read();
    // Each channel needs a loud span of more than a tenth of a second.
    EXPECT_GT(LoudSpan(capture.left).Length(), static_cast<size_t>(capture.rate / 10));
    EXPECT_GT(LoudSpan(capture.right).Length(), static_cast<size_t>(capture.rate / 10));

    const RunEnd silent = RunGame(game, false);
    EXPECT_EQ(silent.steps, kSteps);
    // The state words and the index are compared together, since the same words at another index
    // would give other numbers next.
    EXPECT_EQ(std::memcmp(heard.random, silent.random, sizeof heard.random), 0);
    EXPECT_EQ(heard.randomIndex, silent.randomIndex);
    // Exact comparison suits these floats, as both runs go through the same arithmetic in the same
    // order.
    EXPECT_EQ(heard.x, silent.x);
    EXPECT_EQ(heard.y, silent.y);
    // Instances that stood still at the starting x of 10 in both runs would pass the comparisons
    // above without proving anything.
    EXPECT_NE(heard.x, 10.0f);  // the instance did move
}

}  // namespace
