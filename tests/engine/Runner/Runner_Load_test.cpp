/*
 * Loads games from real files in a temporary folder and checks what ends up in the global
 * g_LoadedGame. Each test writes a game file, and perhaps an options or debug symbol file beside
 * it, then calls Load, which fills a request and keeps the error text. Tests load repeatedly: a
 * later load replaces the earlier one's results, while run options stay until they are reset.
 * Because all of this is process-wide, the fixture puts the defaults back after each test and
 * removes the folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Base/IniFile.h"
#include "Code/DebugInfo.h"
#include "Core/RunFlags.h"
#include "Option/Option_Main.h"
#include "Platform/Timing.h"
#include "Runner/DebugSymbols.h"
#include "Runner/Runner_Load.h"
#include "Runner/Startup_Options.h"
#include "Variable/BuiltinVar_Global.h"
#include "support/DebugSymbolFile.h"

namespace {

class RunnerLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_HeadlessMode = true;  // no message boxes
        g_RunOptions = RunOptions{};
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/runner-load-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        programDir = root + "/program";
        mkdir(programDir.c_str(), 0755);
        exe = programDir + "/gorvath";
        Write(exe, "#!");
    }
    void TearDown() override {
        Runner_ReleaseGame();
        RunState_Free();  // the texts a run keeps, as the run's end frees them
        // The compiled-in link is a local variable of the test that sets it; without this the
        // loader would keep a pointer to a dead object.
        CompiledGameLink_SetBuild(nullptr);
        g_HeadlessMode = false;
        g_RunOptions = RunOptions{};
        Option_SetSleepMargin(10);
        ASSERT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it. Writing to the same path again replaces the old contents, and binary mode
    // keeps NUL bytes and line ends as given.
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // fromGameChange tells a change asked for by a running game from a path the user gave; the
    // folder restriction applies only to the former.
    bool Load(const std::string& game, bool fromGameChange = false) {
        error.clear();
        LoadRequest r;
        r.executablePath = exe;
        r.gamePath = game;
        r.fromGameChange = fromGameChange;
        return RunnerLoadGame(r, &error);
    }
    std::string root, programDir, exe, error;
};

TEST_F(RunnerLoadTest, CompiledInDataComesFirstAndIsCopiedForThePass) {
    static const uint8_t data[] = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
    CompiledGameLink link{};
    link.gameData = data;
    link.gameDataSize = sizeof data;
    CompiledGameLink_SetBuild(&link);
    // A competing file of 4 bytes: the size of 8 checked below shows that the compiled-in data was
    // taken instead.
    Write(programDir + "/game.kdat", "FORM");
    ASSERT_TRUE(Load(Runner_FindGameFile(exe))) << error;
    EXPECT_EQ(g_LoadedGame.gamePath, exe);
    EXPECT_EQ(g_LoadedGame.programDirectory, programDir + "/");
    ASSERT_EQ(g_LoadedGame.size, sizeof data);
    EXPECT_NE(g_LoadedGame.block, data);  // readers may rewrite the copy
    g_LoadedGame.block[4] = 9;
    EXPECT_EQ(data[4], 0);
    // The current link is now the loaded game's own, not the local one handed in above.
    EXPECT_EQ(CompiledGameLink_Current(), &g_LoadedGame.link);
}

TEST_F(RunnerLoadTest, GameFileBesideTheProgramOrNamedOnTheCommandLine) {
    EXPECT_EQ(Runner_FindGameFile(exe), "");
    Write(programDir + "/game.kdat", "FORM1234");
    EXPECT_EQ(Runner_FindGameFile(exe), programDir + "/game.kdat");
    ASSERT_TRUE(Load(Runner_FindGameFile(exe))) << error;
    EXPECT_EQ(g_LoadedGame.size, 8u);

    // A relative "-game" path becomes absolute.
    std::string other = root + "/elsewhere";
    mkdir(other.c_str(), 0755);
    Write(other + "/mine.kdat", "FORMabcdef");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(root.c_str()), 0);
    // The result is kept and the old directory restored before it is checked. A failing ASSERT
    // returns at once, and would otherwise leave the process in a folder that TearDown deletes.
    bool ok = Load("elsewhere/mine.kdat");
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(g_LoadedGame.gamePath, other + "/mine.kdat");
    EXPECT_EQ(g_LoadedGame.programDirectory, other + "/");
    EXPECT_EQ(std::memcmp(g_LoadedGame.block, "FORMabcdef", 10), 0);
}

TEST_F(RunnerLoadTest, MissingGameDataIsReported) {
    EXPECT_FALSE(Load(""));
    EXPECT_NE(error.find("Unable to find game!!"), std::string::npos) << error;
    EXPECT_FALSE(Load(root + "/none.kdat"));
    EXPECT_NE(error.find("none.kdat"), std::string::npos) << error;
}

// A game change may only run game data from the program's folder, never
// from the writable save area or anywhere else.
TEST_F(RunnerLoadTest, GameChangesLoadOnlyFromTheProgramFolder) {
    std::string save = root + "/save";
    mkdir(save.c_str(), 0755);
    Write(save + "/other.kdat", "FORM");
    EXPECT_FALSE(Load(save + "/other.kdat", true));
    EXPECT_NE(error.find("program's folder"), std::string::npos) << error;
    // Nor through a link from the program folder to it.
    ASSERT_EQ(symlink((save + "/other.kdat").c_str(), (programDir + "/link.kdat").c_str()), 0);
    // The link's own path does lie in the program folder, so comparing path texts would accept it;
    // the refusal depends on following the link to its target.
    EXPECT_FALSE(Load(programDir + "/link.kdat", true));

    // The counterpart to the refusals: the same flag with a file really in the folder must load.
    Write(programDir + "/second.kdat", "FORM");
    EXPECT_TRUE(Load(programDir + "/second.kdat", true)) << error;
    // The user may name any game on the command line.
    EXPECT_TRUE(Load(save + "/other.kdat", false)) << error;
}

TEST_F(RunnerLoadTest, OptionsFileBesideTheGame) {
    Write(programDir + "/game.kdat", "FORM");
    Write(programDir + "/options.ini",
          "[Windows]\nSleepMargin=-5\n[DEFAULT]\nOrientPortrait=true\nOrientLandscape=True\n"
          "OrientPortraitFlipped=2\nDebug=1\n");
    ASSERT_TRUE(Load(programDir + "/game.kdat")) << error;
    ASSERT_NE(g_LoadedGame.options, nullptr);
    // The file's -5 is raised to 0, the lowest margin.
    EXPECT_EQ(Option_GetSleepMargin(), 0);
    EXPECT_EQ(SleepMargin, 0) << "the value the frame wait reads";
    // The two true entries come from the values "True" and "2". Entry 1 is false because the file
    // has no key for it.
    EXPECT_TRUE(g_LoadedGame.orientation[0]);
    EXPECT_FALSE(g_LoadedGame.orientation[1]);
    EXPECT_FALSE(g_LoadedGame.orientation[2]);  // "true" is neither "True" nor a number
    EXPECT_TRUE(g_LoadedGame.orientation[3]);
    EXPECT_TRUE(g_RunOptions.debug);
    EXPECT_EQ(g_RunOptions.debugFlags, 2);

    // "-sleepmargin" wins over the file.
    g_RunOptions.sleepMarginGiven = true;
    Option_SetSleepMargin(3);
    ASSERT_TRUE(Load(programDir + "/game.kdat")) << error;
    EXPECT_EQ(Option_GetSleepMargin(), 3);
}

TEST_F(RunnerLoadTest, DebugSymbolFileBesideTheGame) {
    Write(programDir + "/game.kdat", "FORM");
    // The lengths are passed explicitly because a string built from a literal alone would stop at
    // its first NUL. DBGI starts at 8 with data at 16, and INST starts at 24 with data at 32. The
    // expected offsets lie one word into each chunk's data: 16 + 4 = 20 and 32 + 4 = 36, the word
    // before the latter being the instance count of 2.
    std::string bytes = std::string("FORM") + std::string(4, '\0') + "DBGI" + std::string("\x08\0\0\0", 4) +
                        std::string(8, '\0') + "INST" + std::string("\x08\0\0\0", 4) + std::string("\x02\0\0\0", 4) +
                        std::string(4, '\0');
    // The outer size leaves out the tag and the size word itself: 40 bytes in all give 32.
    uint32_t outer = static_cast<uint32_t>(bytes.size() - 8);
    std::memcpy(&bytes[4], &outer, 4);
    Write(programDir + "/game.vxdebug", bytes);
    ASSERT_TRUE(Load(programDir + "/game.kdat")) << error;
    ASSERT_NE(g_LoadedGame.debugSymbols, nullptr);
    EXPECT_EQ(g_LoadedGame.debugInfoOffset, 20u);
    EXPECT_EQ(g_LoadedGame.debugInstanceCount, 2u);
    EXPECT_EQ(g_LoadedGame.debugInstancesOffset, 36u);

    // A debug file whose sizes do not add up is not used.
    bytes[4] = 1;
    Write(programDir + "/game.vxdebug", bytes);
    // Debug symbols are optional, so a bad file still lets the game load and only leaves the
    // pointer null.
    ASSERT_TRUE(Load(programDir + "/game.kdat")) << error;
    EXPECT_EQ(g_LoadedGame.debugSymbols, nullptr);
}

// Each code index finds its own line table and source text; a code with
// none finds nothing, and an entry that leaves its chunk is refused.
TEST_F(RunnerLoadTest, DebugDataOfEachCodeIndex) {
    Write(programDir + "/game.kdat", "FORM");
    DebugSymbolFile symbols;
    symbols.codes.resize(3);
    // Each pair is a code offset and a source offset. "a = 1" and its line break take 6
    // characters, so source offset 6 is the start of "b = 2".
    symbols.codes[0].lines = {{0, 0}, {12, 6}};
    symbols.codes[0].source = "a = 1\nb = 2";
    symbols.codes[1].hasLines = symbols.codes[1].hasSource = false;
    symbols.codes[2].lines = {{4, 0}};
    symbols.codes[2].source = "show(1)";
    std::string bytes = symbols.Bytes();
    Write(programDir + "/game.vxdebug", bytes);
    ASSERT_TRUE(Load(programDir + "/game.kdat")) << error;

    CodeDebugData data;
    std::string why;
    ASSERT_TRUE(DebugSymbols_ForCode(0, &data, &why)) << why;
    ASSERT_EQ(data.lineWords, 4);
    const VMLineEntry* entry = DebugInfo_FindLineEntry(data.lines, data.lineWords, 16);
    EXPECT_EQ(DebugInfo_GetLineNumber(entry, data.source, nullptr), 2);
    EXPECT_STREQ(DebugInfo_GetSourceLine(entry, data.source), "b = 2");
    ASSERT_TRUE(DebugSymbols_ForCode(1, &data, &why));
    EXPECT_EQ(data.lines, nullptr);
    EXPECT_EQ(data.source, nullptr);
    ASSERT_TRUE(DebugSymbols_ForCode(2, &data, &why));
    EXPECT_STREQ(data.source, "show(1)");
    ASSERT_TRUE(DebugSymbols_ForCode(3, &data, &why));   // past the list: none
    EXPECT_EQ(data.lines, nullptr);

    // Code 2's table claims more entries than its chunk holds.
    size_t table = bytes.find("DBGI") + 8 + 16 + 20;   // after the list and code 0's table
    DebugSymbolFile::Patch(&bytes, table, 40);
    Write(programDir + "/game.vxdebug", bytes);
    ASSERT_TRUE(Load(programDir + "/game.kdat")) << error;
    EXPECT_FALSE(DebugSymbols_ForCode(2, &data, &why));
    EXPECT_EQ(why, "DBGI entry of code 2: line table outside the chunk");
    EXPECT_EQ(data.lines, nullptr);
    // Entries are checked one at a time when asked for, so a bad table for code 2 does not cost
    // code 0 its data.
    EXPECT_TRUE(DebugSymbols_ForCode(0, &data, &why));

    // A five-byte chunk ahead of DBGI leaves its tables off their word boundary.
    bytes = symbols.Bytes();
    // The new chunk takes 8 + 5 = 13 bytes, which moves everything after it one byte off a
    // multiple of four. The outer size is corrected next, so that the file is still accepted and
    // only the alignment is wrong.
    bytes.insert(8, std::string("XTRA\x05\0\0\0", 8) + std::string(5, '\0'));
    DebugSymbolFile::Patch(&bytes, 4, uint32_t(bytes.size() - 8));
    Write(programDir + "/game.vxdebug", bytes);
    ASSERT_TRUE(Load(programDir + "/game.kdat")) << error;
    EXPECT_FALSE(DebugSymbols_ForCode(0, &data, &why));
    EXPECT_EQ(why, "DBGI entry of code 0: line table not on a word boundary");
}

}  // namespace
