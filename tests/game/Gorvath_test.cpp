// The game's executable end to end: started as a user starts it, on game
// files that are whole, cut short, bit-flipped or wrongly sized.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Runner/RunnerTestGame.h"
#include "game/BuiltProgram.h"
#include "game/SaveArea.h"
#include "support/BuildPaths.h"
#include "support/OwnDisplay.h"
#include "support/TempSandbox.h"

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

// With a window the same refusal opens a real box (when the desktop can
// draw one); a request to end the program ends it even then. The box goes
// up on a display of the test's own, never on the desktop of whoever runs
// the tests.
TEST(Gorvath, ATerminatingSignalEndsARunWaitingInAMessageBox) {
    if (!OnOwnDisplay("Gorvath.ATerminatingSignalEndsARunWaitingInAMessageBox")) return;
    TempSandbox box;
    const std::vector<uint8_t> bytes = runnertest::BuildGame({-1}, HeaderFields{}, {{"1bad", "0"}});
    TempSandbox::WriteFile(box.program + "game.kdat", std::string(bytes.begin(), bytes.end()));
    const Outcome o = RunGorvath(box, {"-game", box.program + "game.kdat"}, 2000);
    // Ended by the signal while the box was up, or by itself when no box
    // could be shown; never still waiting.
    if (o.exited) {
        EXPECT_EQ(o.code, 1) << o.err;
    } else {
        EXPECT_EQ(o.code, SIGTERM);
    }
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

// One bit flipped: refused or run, but handled.
TEST_F(DamagedGame, AFlippedBitIsRefusedOrRunButNeverCrashes) {
    for (size_t at = 0; at < good.size(); at += (at < 64 ? 3 : 11)) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << (at % 8)));
        Run(bytes, "bit flipped at " + std::to_string(at));
    }
}

}  // namespace
