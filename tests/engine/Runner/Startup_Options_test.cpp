/*
 * Runs command lines through the start-up option parser and checks the run options, the stored
 * parameter list and the globals that other modules read. Every test parses into the shared
 * g_RunOptions; where the effect on other modules matters, Startup_ApplyOptions then carries the
 * parsed values out to them. Because this state is global and a second parse keeps some of it, the
 * fixture begins each test with default options and applies the defaults again at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/RunFlags.h"
#include "Function/Function_External.h"
#include "Function/Function_File.h"
#include "Platform/Timing.h"
#include "Runner/Startup_Options.h"
#include "support/ScriptCall.h"

namespace {

class StartupOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { g_RunOptions = RunOptions{}; }
    void TearDown() override {
        // The applied options reach other modules (the window switch of the
        // game data reader among them): apply the defaults again.
        g_RunOptions = RunOptions{};
        // Must follow the reset, since it hands out whatever g_RunOptions holds at that moment.
        // The globals below are set by hand after it, so their final values do not depend on how
        // it treats an option that was not given.
        Startup_ApplyOptions();
        g_HeadlessMode = false;
        g_OutputFileName = g_DebugOutputFileName = nullptr;
        SleepMargin = 10;
    }
    // A refused command line is recorded as a failure with the parser's message, but the test goes
    // on. Nothing is reset here, so a second call in one test runs over what the first one left.
    // `known` is the path of a game found without "-game"; it becomes gamePath.
    bool Parse(std::vector<std::string> args, const std::string& known = "") {
        std::string error;
        bool ok = Startup_ParseOptions(args, known, &error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
};

TEST_F(StartupOptionsTest, ReadsEveryOptionAndKeepsEveryToken) {
    Parse({"/opt/gorvath", "-game", "/data/a b.kdat", "-exit", "menu.kdat", "-noaudio", "-inawindow", "-headless",
           "-output", "out.log", "-debugoutput", "dbg.log", "-sleepmargin", "3", "-profiledump", "p.txt", "120",
           "-record", "in.rec", "-steam", "-nodirectinput", "-multivb", "-manualvsync", "-oldexec", "-trace",
           "-audiodebug", "-NOAUDIO", "stray"});
    const RunOptions& o = g_RunOptions;
    EXPECT_EQ(o.gamePath, "/data/a b.kdat");
    EXPECT_EQ(o.exitGame, "menu.kdat");
    EXPECT_FALSE(o.audio);
    EXPECT_TRUE(o.inAWindow);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.outputFile, "out.log");
    EXPECT_EQ(o.debugOutputFile, "dbg.log");
    EXPECT_TRUE(o.sleepMarginGiven);
    EXPECT_EQ(o.sleepMargin, 3);
    EXPECT_EQ(o.profileDumpFile, "p.txt");
    EXPECT_EQ(o.profileDumpFrames, 120);
    EXPECT_TRUE(o.record);
    EXPECT_EQ(o.inputFile, "in.rec");
    EXPECT_TRUE(o.steam);
    EXPECT_TRUE(o.noDirectInput);
    EXPECT_TRUE(o.multiVB);
    EXPECT_TRUE(o.manualVSync);
    EXPECT_FALSE(o.codeExecution);
    EXPECT_TRUE(o.trace);
    EXPECT_EQ(o.debugFlags, 0x10);
    // Options and their values are stored as well as stray words: 28 tokens, so indexes 0 to 27
    // are valid and 28 gives null.
    ASSERT_EQ(Startup_ParameterCount(), 28);
    EXPECT_STREQ(Startup_Parameter(0), "/opt/gorvath");
    EXPECT_STREQ(Startup_Parameter(26), "-NOAUDIO");  // options are case-sensitive: a parameter
    EXPECT_EQ(Startup_Parameter(28), nullptr);

    Startup_ApplyOptions();
    EXPECT_TRUE(g_HeadlessMode);
    EXPECT_STREQ(g_OutputFileName, "out.log");
    EXPECT_EQ(SleepMargin, 3) << "the value the frame wait reads";
}

TEST_F(StartupOptionsTest, SwitchesReachTheModulesThatReadThem) {
    // "-ext" skips the calls; "-steam" removes the external built-ins.
    Parse({"/opt/gorvath", "-ext", "stray"});
    Startup_ApplyOptions();
    EXPECT_TRUE(ExternalCallsSkipped);
    EXPECT_FALSE(ExternalCallsDisabled);
    File_RegisterParameterFunctions();
    // The count includes the program path and the "-ext" option, and indexes start at 0, so
    // "stray" is parameter 2.
    EXPECT_EQ(Call("parameter_count").Real(), 3);
    EXPECT_EQ(Call("parameter_string", {2}).Text(), "stray");
    Parse({"/opt/gorvath", "-steam"});
    Startup_ApplyOptions();
    EXPECT_FALSE(ExternalCallsSkipped);
    EXPECT_TRUE(ExternalCallsDisabled);
    // A parse alone may keep a switch from the pass before, as it does with "-headless", so the
    // options go back to their defaults before the plain command line.
    g_RunOptions = RunOptions{};
    Parse({"/opt/gorvath"});
    Startup_ApplyOptions();
    EXPECT_FALSE(ExternalCallsDisabled);
    // The built-ins were registered two parses ago, yet they report the newest list: only the
    // program path.
    EXPECT_EQ(Call("parameter_count").Real(), 1);
    Builtin_FreeTable();
}

TEST_F(StartupOptionsTest, DebugOnlyWithoutAKnownGame) {
    Parse({"g", "-debug"});
    EXPECT_TRUE(g_RunOptions.debug);
    EXPECT_EQ(g_RunOptions.debugFlags, 2);
    // The pass before left debug on, so this also shows that a named game turns it off again.
    Parse({"g", "-game", "x.kdat", "-debug"});
    EXPECT_FALSE(g_RunOptions.debug);
    Parse({"g", "-debug"}, "/opt/game.kdat");  // game.kdat beside the program
    EXPECT_FALSE(g_RunOptions.debug);
    EXPECT_EQ(g_RunOptions.gamePath, "/opt/game.kdat");
}

TEST_F(StartupOptionsTest, ArgumentsAtTheEndAreEmptyAndNumbersReadLikeAtoi) {
    // Reading stops at the first character that is not part of the number, so "-7ms" gives -7. A
    // value too large for an int is held at the maximum, 2147483647.
    Parse({"g", "-sleepmargin", "-7ms"});
    EXPECT_EQ(g_RunOptions.sleepMargin, -7);
    Parse({"g", "-sleepmargin", "99999999999"});
    EXPECT_EQ(g_RunOptions.sleepMargin, 2147483647);
    // An option in last place has no value to take: text becomes empty and a number becomes 0, and
    // the parse still succeeds.
    Parse({"g", "-game"});
    EXPECT_EQ(g_RunOptions.gamePath, "");
    Parse({"g", "-profiledump", "f"});
    EXPECT_EQ(g_RunOptions.profileDumpFrames, 0);
}

TEST_F(StartupOptionsTest, EachPassResetsItsOwnSwitches) {
    Parse({"g", "-noaudio", "-oldexec", "-inawindow", "-ext", "-headless"});
    Parse({"g"});
    EXPECT_TRUE(g_RunOptions.audio);
    EXPECT_TRUE(g_RunOptions.codeExecution);
    EXPECT_FALSE(g_RunOptions.inAWindow);
    EXPECT_FALSE(g_RunOptions.externalCallsOff);
    EXPECT_TRUE(g_RunOptions.headless);  // kept from pass to pass
}

TEST_F(StartupOptionsTest, LaunchArgumentsLoseTheirPrefix) {
    struct Case {
        const char* token;
        const char* expect;
    };
    for (const Case& c : {Case{"ksplayer://level/3/", "level/3"}, Case{"ksplayer:level/3", "level/3"},
                          Case{"ksplayer://", ""}, Case{"ksplayer:a//", "a/"}}) {
        Parse({"g", c.token});
        EXPECT_TRUE(g_RunOptions.hasLaunchArgs) << c.token;
        EXPECT_EQ(g_RunOptions.launchArgs, c.expect) << c.token;
    }
}

// The limits of the parameter list refuse a longer command line with a
// message instead of running past a table.
TEST_F(StartupOptionsTest, TooManyOrTooLongArgumentsAreRefused) {
    std::string error;
    // The program name counts towards the limit: 100 entries in all pass and 101 do not. The
    // parser is called directly because Parse would report the expected refusal as a failure.
    std::vector<std::string> many(101, "x");
    EXPECT_FALSE(Startup_ParseOptions(many, "", &error));
    EXPECT_NE(error.find("101 arguments"), std::string::npos) << error;
    many.resize(100);
    EXPECT_TRUE(Startup_ParseOptions(many, "", &error));

    std::vector<std::string> longOne = {"g", "-game", std::string(4096, 'a')};
    EXPECT_FALSE(Startup_ParseOptions(longOne, "", &error));
    // The message numbers arguments from 0 with the program first, so the long path after "-game"
    // is argument 2.
    EXPECT_NE(error.find("argument 2"), std::string::npos) << error;
    longOne[2].resize(4095);
    EXPECT_TRUE(Startup_ParseOptions(longOne, "", &error));
    EXPECT_EQ(g_RunOptions.gamePath.size(), 4095u);
}

// A game change hands the next pass an argument vector: a path with spaces
// and quotes arrives as it was, with no second round of splitting.
TEST_F(StartupOptionsTest, RestartKeepsTheArgumentVector) {
    std::string game = "/games/My \"best\" game.kdat";
    // Five entries: the program, then two options with one value each. The exit value itself
    // contains "-exit" and spaces, and must still come back as a single value.
    std::vector<std::string> args = Runner_RestartArguments("/opt/gorvath", game, "/opt/menu -exit x.kdat");
    ASSERT_EQ(args.size(), 5u);
    Parse(args);
    EXPECT_EQ(g_RunOptions.gamePath, game);
    EXPECT_EQ(g_RunOptions.exitGame, "/opt/menu -exit x.kdat");
    // With no exit game its option and value are both left out, which leaves three entries.
    EXPECT_EQ(Runner_RestartArguments("p", "g", "").size(), 3u);
}

}  // namespace
