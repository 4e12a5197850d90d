// The game's executable end to end: started as a user starts it, on game
// files that are whole, cut short, bit-flipped or wrongly sized.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Runner/RunnerTestGame.h"
#include "game/BuiltProgram.h"
#include "game/SaveArea.h"
#include "game/SurfacePixels.h"
#include "support/BuildPaths.h"
#include "support/BytecodeGame.h"
#include "support/DebugSymbolFile.h"
#include "support/OwnDisplay.h"
#include "support/TempSandbox.h"
#include "support/WindowChoice.h"

namespace {

using gametest::Outcome;

// Runs build/bin/gorvath with these arguments; its output goes to files.
// With `terminateAfterMs` a run still going then is sent SIGTERM.
Outcome RunGorvath(const TempSandbox& box, const std::vector<std::string>& args, int terminateAfterMs = -1) {
    return gametest::RunBuilt("gorvath", box.root, args, {.terminateAfterMs = terminateAfterMs});
}

std::string GameBytes() {
    const std::vector<uint8_t> bytes = runnertest::BuildGame({-1, -1});
    return std::string(bytes.begin(), bytes.end());
}

// A game of bytecode whose room i runs code roomCodes[i] when it starts;
// the codes call built-ins by name and may read the local "half".
BytecodeGame BytecodeTestGame(std::vector<BytecodeGameCode> codes, std::vector<int> roomCodes) {
    BytecodeGame game;
    game.as.variables = {{"half", 100000}};
    for (const char* name : {"show_debug_message", "show_question", "room_goto_next", "game_end"})
        game.as.callables[name] = 0;
    game.codes = std::move(codes);
    game.roomCodes = std::move(roomCodes);
    return game;
}

std::string Bytes(BytecodeGame& game) {
    const std::vector<uint8_t> bytes = game.Build();
    return std::string(bytes.begin(), bytes.end());
}

// Shows a line on the output console.
std::string Say(const std::string& text) {
    return "push.s \"" + text + "\"\nconv.s.v\ncall.i show_debug_message 1\npopz.v\n";
}

// The first room goes on to the second, whose code is `second`: it runs
// inside a frame of the main loop.
BytecodeGame InTheMainLoop(const std::string& second) {
    return BytecodeTestGame({{"ksl_Room_room0_Create", "call.i room_goto_next 0\npopz.v"},
                             {"ksl_Room_room1_Create", second}},
                            {0, 1});
}

double MillisSince(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A damaged file is refused with a message or, when the damage happens to
// leave a valid game, runs; it never crashes.
void ExpectNoCrash(const Outcome& o, const std::string& what) {
    ASSERT_TRUE(o.exited) << what << ": ended by signal " << o.code << "\n" << o.err;
    EXPECT_TRUE(o.code == 0 || o.code == 1) << what << ": exit code " << o.code << "\n" << o.err;
    EXPECT_EQ(o.out.find("Exception detected"), std::string::npos) << what;
    EXPECT_EQ(o.err.find("Sanitizer"), std::string::npos) << what << "\n" << o.err;
    EXPECT_EQ(o.err.find("runtime error"), std::string::npos) << what << "\n" << o.err;
    if (o.code != 0) {
        EXPECT_FALSE(o.err.empty()) << what << ": refused without a message";
    }
}

TEST(Gorvath, AWholeGameFileRunsHeadlessAndEndsWithExitCodeZero) {
    TempSandbox box;
    TempSandbox::WriteFile(box.program + "game.kdat", GameBytes());
    const Outcome o = RunGorvath(box, {"-headless", "-game", box.program + "game.kdat"});
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "") << "headless: no console output";
}

TEST(Gorvath, TheEmbeddedGameRunsHeadlessAndEndsWithExitCodeZero) {
    TempSandbox box;
    const Outcome o = RunGorvath(box, {"-headless"});
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(o.code, 0) << o.err;
}

// A first start in an empty save area stops at the first room's start and
// leaves the preferences' defaults and the colour file with its hints.
TEST(Gorvath, AFirstStartWritesThePreferences) {
    TempSandbox box;
    gametest::SaveArea area;
    const Outcome o = RunGorvath(box, {"-headless"});
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(area.Read("prefs.txt"), "1 \r\n1 \r\n9000 \r\n1 \r\n0 \r\n1 ");
    const std::string misc = area.Read("misc.ini");
    EXPECT_NE(misc.find("p1color="), std::string::npos) << misc;
    EXPECT_NE(misc.find("p2color="), std::string::npos) << misc;
}

TEST(Gorvath, AMissingGameFileEndsWithExitCodeOneAndAMessage) {
    TempSandbox box;
    const Outcome o = RunGorvath(box, {"-headless", "-game", box.program + "none.kdat"});
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("Unable to find game!!: " + box.program + "none.kdat"), std::string::npos) << o.err;
}

// A refused constant name is a message box: headless, it goes to stderr and
// the run ends with exit code 1 even though a display is there.
TEST(Gorvath, AnInvalidConstantRunHeadlessWithADisplayExitsOneWithTheMessage) {
    TempSandbox box;
    const std::vector<uint8_t> bytes = runnertest::BuildGame({-1}, HeaderFields{}, {{"1bad", "0"}});
    TempSandbox::WriteFile(box.program + "game.kdat", std::string(bytes.begin(), bytes.end()));
    const Outcome o = RunGorvath(box, {"-headless", "-game", box.program + "game.kdat"});
    ASSERT_TRUE(o.exited) << o.err;
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("Constant name 1bad  is not valid."), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("Failed to define the constants."), std::string::npos) << o.err;
}

// No display named: the window is SDL's off-screen driver's. That driver's
// GL library is unloaded before the exit, so the sanitizer build's leak
// check cannot tell its own leaks from ours by name: that check is left to
// the runs with a display. (The sanitizer runs preload a library, so the
// runtime need not come first.)
std::vector<std::string> OffScreen() {
    return {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"};
}

// With no display named and no -headless, a window of another video driver
// (here SDL's off-screen one) is no one's to see: a question in the first
// room is answered "no" at once, said on standard error, and the game runs on.
TEST(Gorvath, AQuestionWithNoDisplayIsAnsweredNoAtOnce) {
    TempSandbox box;
    BytecodeGame game = BytecodeTestGame(
        {{"ksl_Room_room0_Create", "push.s \"Go on?\"\nconv.s.v\ncall.i show_question 1\n"
                                   "call.i show_debug_message 1\npopz.v\ncall.i game_end 0\npopz.v"}},
        {0});
    TempSandbox::WriteFile(box.program + "game.kdat", Bytes(game));
    const Outcome o =
        gametest::RunBuilt("gorvath", box.root, {"-game", box.program + "game.kdat"}, {.environment = OffScreen()});
    ASSERT_TRUE(o.exited) << o.err;
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("0\n"), std::string::npos) << o.out;
    EXPECT_NE(o.err.find("Go on?"), std::string::npos) << o.err;
}

// Without a display to show its window on, the game says what is missing
// and how to run without a window, and ends with code 1 at once, where it
// would run unseen on SDL's off-screen driver; with -headless it runs as
// ever.
TEST(Gorvath, WithoutADisplayItSaysSoAndEnds) {
    struct Case {
        const char* what;
        std::vector<std::string> environment;
        std::vector<std::string> args;
        int code;
        const char* said;  // on standard error
    } const cases[] = {
        {"none named", {}, {}, 1, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"an X display that does not open", {"DISPLAY=:65535"}, {}, 1, "(DISPLAY=:65535: "},
        {"a Wayland display that does not open", {"WAYLAND_DISPLAY=/nonexistent/wayland-0"}, {}, 1,
         "(WAYLAND_DISPLAY=/nonexistent/wayland-0: "},
        {"none named, headless", {}, {"-headless"}, 0, nullptr},
    };
    for (const Case& c : cases) {
        TempSandbox box;
        std::vector<std::string> environment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        const Outcome o = gametest::RunBuilt("gorvath", box.root, c.args, {.killAfterMs = 20000, .environment = environment});
        ASSERT_TRUE(o.exited) << c.what << ": " << o.err;
        EXPECT_EQ(o.code, c.code) << c.what << ": " << o.err;
        const std::string advice = "or with -headless to run it without a window.";
        if (c.said != nullptr) {
            EXPECT_NE(o.err.find("No display to show the game's window on: "), std::string::npos) << c.what << ": " << o.err;
            EXPECT_NE(o.err.find(c.said), std::string::npos) << c.what << ": " << o.err;
            EXPECT_NE(o.err.find(advice), std::string::npos) << c.what << ": " << o.err;
        } else {
            EXPECT_EQ(o.err.find(advice), std::string::npos) << c.what << ": " << o.err;
        }
    }
}

// One request to end the program ends it promptly (it gives itself half a
// second), whatever it is doing: starting (the signal comes before the box that a bad constant
// opens), waiting in a question drawn in its window, or running frames.
// Each run is caught in its phase: stopped while it shows start-up's
// progress, or once its room said where it is; never after a fixed time.
TEST(Gorvath, ATerminatingSignalEndsTheProgramPromptlyInEveryPhase) {
    if (!OnOwnDisplay("Gorvath.ATerminatingSignalEndsTheProgramPromptlyInEveryPhase")) return;
    TempSandbox box;
    const std::vector<uint8_t> badConstant = runnertest::BuildGame({-1}, HeaderFields{}, {{"1bad", "0"}});
    TempSandbox::WriteFile(box.program + "startup.kdat", std::string(badConstant.begin(), badConstant.end()));
    BytecodeGame modal = InTheMainLoop(Say("asking") + "push.s \"Go on?\"\nconv.s.v\ncall.i show_question 1\npopz.v\n" +
                                       Say("answered"));
    TempSandbox::WriteFile(box.program + "modal.kdat", Bytes(modal));
    BytecodeGame running = InTheMainLoop(Say("running"));
    TempSandbox::WriteFile(box.program + "running.kdat", Bytes(running));
    const std::string progress = box.root + "/progress.txt";

    struct Phase {
        const char* name;
        const char* game;
        const char* shown;  // on standard output once the phase is reached (null: start-up's progress)
    };
    const Phase phases[] = {
        {"start-up", "startup.kdat", nullptr},
        {"a modal loop", "modal.kdat", "asking\n"},
        {"the main loop", "running.kdat", "running\n"},
    };
    for (const Phase& phase : phases) {
        // Start-up is caught by stopping the program while its progress
        // shows it loading; a run that reached the box first goes again.
        for (int attempt = 0; attempt < 5; ++attempt) {
            std::remove(progress.c_str());
            std::chrono::steady_clock::time_point signalled{};
            bool tooLate = false;
            auto watch = [&](pid_t pid) {
                if (signalled != std::chrono::steady_clock::time_point{} || tooLate) return;
                if (phase.shown != nullptr) {
                    if (TempSandbox::ReadFile(box.root + "/stdout.txt").find(phase.shown) == std::string::npos) return;
                    kill(pid, SIGTERM);
                    signalled = std::chrono::steady_clock::now();
                    return;
                }
                if (TempSandbox::ReadFile(progress).find("Kestrune Runner") == std::string::npos) return;
                kill(pid, SIGSTOP);
                for (std::string state; state.find(") T") == std::string::npos;)
                    state = TempSandbox::ReadFile("/proc/" + std::to_string(pid) + "/stat");
                tooLate = TempSandbox::ReadFile(progress).find("Code_Constant_Prepare") != std::string::npos;
                kill(pid, tooLate ? SIGKILL : SIGTERM);
                kill(pid, SIGCONT);
                signalled = std::chrono::steady_clock::now();
            };
            const Outcome o = gametest::RunBuilt(
                "gorvath", box.root, {"-game", box.program + phase.game, "-debugoutput", progress},
                {.whileRunning = watch});
            if (tooLate) continue;
            ASSERT_NE(signalled, std::chrono::steady_clock::time_point{}) << phase.name << ": never reached\n" << o.err;
            EXPECT_TRUE(o.exited ? o.code == 0 || o.code == 1 : o.code == SIGTERM)
                << phase.name << ": ended with " << (o.exited ? "exit code " : "signal ") << o.code << "\n" << o.err;
            // The program's own deadline is half a second after the signal;
            // the rest is room for a loaded machine to reap it.
            EXPECT_LT(MillisSince(signalled, o.ended), 2000.0) << phase.name;
            break;
        }
    }
}

// The X server goes away under a running game: the game closes its audio
// device before it ends, with a failure status, not an abort.
TEST(Gorvath, LosingTheDisplayEndsTheGameWithAFailureStatus) {
    TempSandbox box;
    BytecodeGame game = InTheMainLoop(Say("running"));
    TempSandbox::WriteFile(box.program + "game.kdat", Bytes(game));
    // A display of the test's own, ended by the test.
    const std::string displayFile = box.root + "/display.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, displayFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const char* xvfb[] = {"Xvfb", "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp", nullptr};
    pid_t server = 0;
    ASSERT_EQ(posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char**>(xvfb), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The server's start takes seconds on a loaded machine: it is waited
    // for while it runs.
    std::string display;
    const auto startBy = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool serverEnded = false;
    while (display.find('\n') == std::string::npos && std::chrono::steady_clock::now() < startBy &&
           !(serverEnded = waitpid(server, nullptr, WNOHANG) == server)) {
        usleep(10000);
        display = TempSandbox::ReadFile(displayFile);
    }
    if (display.find('\n') == std::string::npos && !serverEnded) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    ASSERT_NE(display.find('\n'), std::string::npos) << "Xvfb did not start";
    display = ":" + display.substr(0, display.find('\n'));

    bool ended = false;
    const Outcome o = gametest::RunBuilt(
        "gorvath", box.root, {"-game", box.program + "game.kdat"},
        {.whileRunning = [&](pid_t) {
             if (ended || TempSandbox::ReadFile(box.root + "/stdout.txt").find("running\n") == std::string::npos) return;
             kill(server, SIGTERM);
             ended = true;
         },
         .environment = {"DISPLAY=" + display, "WAYLAND_DISPLAY"}});
    if (!ended) kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    ASSERT_TRUE(ended) << "the game never ran\n" << o.err;
    ASSERT_TRUE(o.exited) << "ended by signal " << o.code << "\n" << o.err;
    EXPECT_EQ(o.code, 1) << o.err;
    EXPECT_NE(o.err.find("The connection to the display was lost"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("not closed"), std::string::npos) << o.err;
}

// A write into a connection whose other end is gone (the display's, a
// peer's, a closed pipe) raises SIGPIPE where it is made: the program
// ignores it, so that the write fails and the program ends its own way.
TEST(Gorvath, ABrokenPipeSignalDoesNotEndTheProgram) {
    TempSandbox box;
    BytecodeGame game = InTheMainLoop(Say("running"));
    TempSandbox::WriteFile(box.program + "game.kdat", Bytes(game));
    bool signalled = false;
    const Outcome o = gametest::RunBuilt(
        "gorvath", box.root, {"-game", box.program + "game.kdat"},
        {.whileRunning = [&](pid_t pid) {
             if (signalled || TempSandbox::ReadFile(box.root + "/stdout.txt").find("running\n") == std::string::npos) return;
             // Pending together, the lower-numbered SIGPIPE is taken first;
             // the request to quit then ends the run.
             kill(pid, SIGPIPE);
             kill(pid, SIGTERM);
             signalled = true;
         },
         .environment = OffScreen()});
    ASSERT_TRUE(signalled) << "the game never ran\n" << o.err;
    EXPECT_TRUE(o.exited ? o.code == 0 : o.code == SIGTERM)
        << "ended with " << (o.exited ? "exit code " : "signal ") << o.code << "\n" << o.err;
}

// The colours of the frame's timing bars as the window shows them (the
// frame, the wait, input, update, draw, scroll); not the collector's grey,
// which the text's smoothed edges share.
bool BarColour(uint32_t c) {
    static const uint32_t kBars[] = {0x800000, 0x804040, 0x00FF00, 0xFF0000, 0xFFFF00, 0x008080};
    for (uint32_t bar : kBars)
        if (gametest::Pixels::Near(c, bar, 8)) return true;
    return false;
}
bool WhiteText(uint32_t c) { return gametest::Pixels::Near(c, 0xFFFFFF, 40); }

// The first `rows` rows of a picture.
gametest::Pixels TopRows(const gametest::Pixels& p, int rows) {
    gametest::Pixels top{p.width, std::min(rows, p.height), {}};
    top.p.assign(p.p.begin(), p.p.begin() + static_cast<ptrdiff_t>(top.width) * top.height);
    return top;
}

// "-debug" draws the overlay over the game in its window: the timing bars
// in rows 10 to 19 from the left edge, nothing of their colours above or
// below them in the top band, and the FPS line's white text at the top
// left, above the bars' quarter marks (white, from row 8). Without it the
// first picture the game shows has neither. Each run is read from the
// display until the picture shows, and then ended.
TEST(Gorvath, DebugDrawsTheTimingBarsAndTheFpsLineOverTheWindow) {
    ChecksTheWindow();
    if (!OnOwnDisplay("Gorvath.DebugDrawsTheTimingBarsAndTheFpsLineOverTheWindow")) return;
    ScreenGrab screen;
    ASSERT_TRUE(screen.Open()) << "no display";
    constexpr int kBand = 40;  // the rows judged: the overlay's and some below
    struct Case {
        std::vector<std::string> args;
        bool overlay;
    };
    for (const Case& c : {Case{{"-debug"}, true}, Case{{}, false}}) {
        SCOPED_TRACE(c.overlay ? "-debug" : "without -debug");
        TempSandbox box;
        gametest::SaveArea area;
        gametest::Pixels shot;
        int polls = 0;
        // With the overlay, the first picture whose bar rows start with a
        // bar colour; without, the first that shows anything.
        auto watch = [&](pid_t pid) {
            int x = 0, y = 0, w = 0, h = 0;
            if (!shot.p.empty() || ++polls % 10 != 0 || !screen.WindowOf(pid, &x, &y, &w, &h)) return;
            gametest::Pixels p{w, c.overlay ? std::min(kBand, h) : h, {}};
            p.p = screen.Grab(x, y, p.width, p.height);
            if (p.p.size() != static_cast<size_t>(p.width) * p.height) return;
            const bool shown = c.overlay ? BarColour(p.At(1, 15)) && BarColour(p.At(1, 19))
                                         : p.Box([](uint32_t v) { return (v & 0xFFFFFF) != 0; })[0] >= 0;
            if (!shown) return;
            shot = TopRows(p, kBand);
            kill(pid, SIGTERM);
        };
        const Outcome o = gametest::RunBuilt("gorvath", box.root, c.args, {.killAfterMs = 60000, .whileRunning = watch});
        ASSERT_EQ(shot.height, kBand) << "the window never showed the game\n" << o.err;

        const std::vector<int> bars = shot.Box(BarColour);
        const std::vector<int> text = TopRows(shot, 8).Box(WhiteText);
        if (!c.overlay) {
            EXPECT_EQ(bars[0], -1) << "a bar colour at " << bars[0] << ", " << bars[1];
            EXPECT_EQ(text[0], -1) << "white at " << text[0] << ", " << text[1];
            continue;
        }
        // The bars: their colours only in rows 10 to 19, and in each row
        // below the text's reach a run of them from the left edge.
        EXPECT_EQ(bars[1], 10);
        EXPECT_EQ(bars[3], 19);
        for (int row = 14; row < 20; ++row) {
            int from = 0;
            while (from < 3 && !BarColour(shot.At(from, row))) ++from;
            int run = from;
            while (run < shot.width && BarColour(shot.At(run, row))) ++run;
            EXPECT_GE(run - from, 4) << "row " << row;
        }
        // The FPS line: white glyphs from the top left corner (within a
        // glyph's margin), over the window's left half only.
        ASSERT_GE(text[0], 0) << "no text";
        EXPECT_LE(text[0], 6);
        EXPECT_LE(text[1], 4);
        EXPECT_LT(text[2], shot.width / 2);
    }
}

// A fatal error in a headless run has no box to show it: it is printed on
// standard error with the script and the line.
TEST(Gorvath, AFatalErrorInAHeadlessRunIsPrintedWithItsScriptAndLine) {
    TempSandbox box;
    BytecodeGame game = BytecodeTestGame({{"ksl_Room_room0_Create", "push.v local.half\nret.v"}}, {0});
    TempSandbox::WriteFile(box.program + "game.kdat", Bytes(game));
    DebugSymbolFile symbols;
    symbols.codes.resize(1);
    symbols.codes[0].lines = {{0, 11}};
    symbols.codes[0].source = "var x = 1;\nreturn half;\n";
    TempSandbox::WriteFile(box.program + "game.vxdebug", symbols.Bytes());
    const Outcome o = RunGorvath(box, {"-headless", "-game", box.program + "game.kdat"});
    ASSERT_TRUE(o.exited) << o.err;
    EXPECT_NE(o.code, 0);
    EXPECT_NE(o.err.find("not set before reading it"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("at ksl_Room_room0_Create (line 2) - return half;"), std::string::npos) << o.err;
}

// Runs the game on damaged bytes; the fuzz target covers the loader densely,
// these runs show the whole program ends cleanly on a sample of damage.
class DamagedGame : public ::testing::Test {
protected:
    TempSandbox box;
    const std::string good = GameBytes();
    Outcome Run(const std::string& bytes, const std::string& what) {
        const std::string path = box.program + "damaged.kdat";
        TempSandbox::WriteFile(path, bytes);
        const Outcome o = RunGorvath(box, {"-headless", "-game", path});
        ExpectNoCrash(o, what);
        return o;
    }
};

TEST_F(DamagedGame, CutShortAnywhereIsNeverAWholeGame) {
    for (size_t length = 0; length < good.size(); length += (length < 16 ? 1 : 29)) {
        const Outcome o = Run(good.substr(0, length), "cut to " + std::to_string(length));
        EXPECT_EQ(o.code, 1) << "cut to " << length;
    }
    // Trailing bytes after the container.
    EXPECT_EQ(Run(good + std::string(7, '\0'), "trailing bytes").code, 1);
}

TEST_F(DamagedGame, WronglySizedContainerOrChunkIsRefused) {
    for (uint32_t field : {4u, 12u}) {  // FORM's size, the first chunk's size
        for (int delta : {-4, -1, 1, 4, 0x10000000}) {
            std::string bytes = good;
            uint32_t value = 0;
            std::memcpy(&value, &bytes[field], 4);
            value += static_cast<uint32_t>(delta);
            std::memcpy(&bytes[field], &value, 4);
            const Outcome o = Run(bytes, "size field at " + std::to_string(field) + " off by " + std::to_string(delta));
            EXPECT_EQ(o.code, 1);
        }
    }
}

// Code without its function or variable table is refused before any of it
// runs (unchecked, a backward jump out of the code would crash), naming
// the code that needs the table.
TEST_F(DamagedGame, BytecodeWithoutItsTablesIsRefusedNamingTheCode) {
    struct Shape {
        const char* table;
        bool leftOut;
        const char* error;
    };
    const Shape shapes[] = {
        {"FUNC", true, "FUNC: code entry ksl_Room_room0_Create: the game has code but its function table (FUNC) is missing"},
        {"FUNC", false, "FUNC: code entry ksl_Room_room0_Create: the game has code but its function table (FUNC) is empty"},
        {"VARI", true, "VARI: code entry ksl_Room_room0_Create: the game has code but its variable table (VARI) is missing"},
    };
    for (const Shape& shape : shapes) {
        BytecodeGame game = BytecodeTestGame(
            {{"ksl_Room_room0_Create", Say("hello") + "push.v local.half\npopz.v\nb -200"}}, {0});
        (shape.leftOut ? game.omitted : game.emptied).insert(shape.table);
        const Outcome o = Run(Bytes(game), shape.error);
        EXPECT_EQ(o.code, 1) << shape.error;
        EXPECT_NE(o.err.find(shape.error), std::string::npos) << o.err;
    }
}

// One bit flipped: refused or run, but handled.
TEST_F(DamagedGame, AFlippedBitIsRefusedOrRunButNeverCrashes) {
    for (size_t at = 0; at < good.size(); at += (at < 64 ? 3 : 11)) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << (at % 8)));
        Run(bytes, "bit flipped at " + std::to_string(at));
    }
}

}  // namespace
