// Audio in the running game: start-up through the game preparation, the
// audio step before every game step, and the end of the game.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Runner/RunnerTestGame.h"
#include "engine/Sound/AudioTestKit.h"
#include "kdat/Kdat.h"
#include "support/ConsoleCapture.h"
#include "support/OneUnitLink.h"
#include "support/TempSandbox.h"

using namespace audiotest;
using namespace runnertest;

namespace {

// The room's creation code of the test game (code id 0).
void RoomCreation(CInstance*, CInstance*) {
    if (Handler()) Handler()(0);
}

const CompiledGameLink* SoundGameLink() { return OneUnitLink<RoomCreation>("ksl_Room_rSounds_Create"); }

// A game that kdat builds: two sounds and one room whose creation code is
// the test's handler. Its file lies in the sandbox's program folder.
std::string BuildSoundGame(const TempSandbox& sandbox) {
    const std::string dir = sandbox.root + "/source";
    std::filesystem::create_directories(dir + "/sounds");
    std::filesystem::copy_file(SoundPath("mono16.wav"), dir + "/sounds/mono16.wav");
    std::filesystem::copy_file(SoundPath("short16.wav"), dir + "/sounds/short16.wav");
    std::ofstream(dir + "/game.json") << R"({
      "header": {"name": "Sounds", "windowWidth": 320, "windowHeight": 200},
      "options": {"flags": "0x4"},
      "sounds": [
        {"name": "sndSine", "kind": 101, "file": "sounds/mono16.wav"},
        {"name": "sndShort", "kind": 101, "volume": 0.5, "file": "sounds/short16.wav"}
      ],
      "audioGroups": ["audiogroup_default"],
      "rooms": [{"name": "rSounds", "width": 320, "height": 200, "speed": 60, "creationCode": true}],
      "roomOrder": ["rSounds"]
    })";
    std::ofstream(dir + "/manifest.json") << R"({"units": [{"id": 0, "name": "ksl_Room_rSounds_Create"}]})";
    kdat::BuildOptions options;
    options.sourceDir = dir;
    options.output = sandbox.program + "sounds.kdat";
    std::string error;
    EXPECT_TRUE(kdat::Build(options, &error)) << error;
    return options.output;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AudioRunner : public ::testing::Test {
protected:
    AudioRunner() {
        UseNullDeviceByDefault();
        CompiledGameLink_SetBuild(SoundGameLink());
        game = BuildSoundGame(sandbox);
    }
    ~AudioRunner() override { s_frames = s_ticks = 0; }

    TempSandbox sandbox;
    RunnerTestState state;
    std::string game;
    static inline int s_frames = 0, s_ticks = 0;
    static inline bool s_tickedBeforeEveryStep = true;
    static inline int s_activeAtQuit = -1;
};

TEST_F(AudioRunner, SoundsPlayFromTheRoomAndEndWithTheGame) {
    CompiledGameLink_SetBuild(SoundGameLink());
    Handler() = [](int) {
        EXPECT_GT(Audio_PlaySound(0, 1, true), AUDIO_VOICE_BASE);
        EXPECT_GT(Audio_PlaySoundAt(1, 10, 0, 0, 100, 1000, 1, true, 1), AUDIO_VOICE_BASE);
    };
    s_tickedBeforeEveryStep = true;
    g_FrameHooks.audio_tick = [] {
        ++s_ticks;
        Audio_Update();
    };
    // Inside every step: the audio step of its frame has run.
    g_FrameHooks.network_poll = [] {
        ++s_frames;
        s_tickedBeforeEveryStep = s_tickedBeforeEveryStep && s_ticks == s_frames;
        EXPECT_TRUE(Audio_IsPlaying(0));
        if (s_frames == 120) PendingRoomCode = ROOM_CODE_END_GAME;
    };
    g_RunnerHooks.legacySoundStopAll = [] {
        s_activeAtQuit = 0;
        for (int i = 0; i < g_AudioVoices.GetLength(); ++i) s_activeAtQuit += g_AudioVoices.GetAt(i)->active;
        LegacySound_Quit();
    };
    EXPECT_EQ(RunMain({"-game", game}), 0);
    EXPECT_EQ(s_frames, 120);
    EXPECT_TRUE(s_tickedBeforeEveryStep);
    EXPECT_EQ(s_activeAtQuit, 0);  // the game's end stopped every voice first
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_EQ(g_AudioVoices.GetLength(), 0);
    EXPECT_EQ(Audio_GetAssetCount(), 0);
}

// Runs `body` in a forked copy of this process with its standard error
// collected; gives the exit status and what it wrote there.
struct ChildRun {
    int status = -1;
    std::string errors;
};
template <typename Body>
ChildRun RunInChild(Body body) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDERR_FILENO);
        body();
        _exit(99);
    }
    close(pipeFds[1]);
    ChildRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) run.errors.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// "-headless" ends the process at the first room: audio closes its device
// first, so no device is left open at the exit.
TEST_F(AudioRunner, HeadlessExitsCleanlyWithAndWithoutAudio) {
    for (const bool audio : {true, false}) {
        const std::string log = sandbox.root + (audio ? "/with.txt" : "/without.txt");
        std::vector<std::string> args = {"-game", game, "-headless", "-debugoutput", log};
        if (!audio) args.push_back("-noaudio");
        const ChildRun run = RunInChild([&] {
            Handler() = [](int) { Audio_PlaySound(0, 1, true); };
            std::atexit([] {
                if (alcGetCurrentContext() != nullptr) std::fputs("a sound device is still open\n", stderr);
            });
            RunMain(args);
            std::exit(3);  // not reached: the first room ends the process
        });
        const char* which = audio ? "with audio" : "with -noaudio";
        EXPECT_EQ(run.status, 0) << which;
        EXPECT_EQ(run.errors, "") << which;
        const std::string text = ReadText(log);
        size_t at = 0;
        for (const char* line : {"Audio_Load()\n", "AudioGroup_Load()\n", "Audio_WAVs()\n", "Sound_Prepare() \n",
                                 "Finished PrepareGame() \n", "Run_Start\n"}) {
            const size_t found = text.find(line, at);
            EXPECT_NE(found, std::string::npos) << line << which;
            if (found != std::string::npos) at = found;
        }
    }
}

// No sound server or card: one line, and the game runs on silent. OpenAL
// reads its driver once per process: the case runs in a new one.
TEST(AudioRunnerDeathTest, WithoutADeviceTheGameRunsSilent) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            bool silent = false;
            {
                TempSandbox sandbox;
                RunnerTestState state;
                CompiledGameLink_SetBuild(SoundGameLink());
                const std::string game = BuildSoundGame(sandbox);
                ConsoleCapture console;
                static int frames = 0;
                Handler() = [](int) { Audio_PlaySound(0, 1, true); };
                g_FrameHooks.network_poll = [] {
                    if (++frames == 30) PendingRoomCode = ROOM_CODE_END_GAME;
                };
                const int code = RunMain({"-game", game});
                int audioLines = 0;
                std::istringstream lines(console.text);
                for (std::string line; std::getline(lines, line);) {
                    // The sandbox's random name, in the working folder's line, may hold "AL" itself.
                    if (const size_t at = line.find(sandbox.root); at != std::string::npos)
                        line.erase(at, sandbox.root.size());
                    if (line.find("AL") != std::string::npos || line.find("rror") != std::string::npos) ++audioLines;
                }
                std::fprintf(stderr, "%s", console.text.c_str());
                // What a failed run had, beside its console: which of the three missed.
                std::fprintf(stderr, "exit code %d, %d frames, %d audio lines\n", code, frames, audioLines);
                silent = code == 0 && frames == 30 && audioLines == 1;
            }
            std::exit(silent ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "ALUT Error : ");
}

}  // namespace
