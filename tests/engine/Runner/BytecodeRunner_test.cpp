// A game file of bytecode run by the runner on the null device: kdat lays
// the assembled codes out as CODE, VARI and FUNC; objects' events, the
// room's creation code and a chain of scripts run in the interpreter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Code/BuiltinTable.h"
#include "Runner/BytecodeChunks.h"
#include "Variable/BuiltinVar.h"
#include "engine/Runner/RunnerTestGame.h"
#include "kdat/Kdat.h"
#include "support/BytecodeGame.h"
#include "support/ConsoleCapture.h"
#include "support/DebugSymbolFile.h"
#include "support/GameInChild.h"
#include "support/TempSandbox.h"

using namespace runnertest;

namespace {

int Count(const std::string& text, const std::string& line) {
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) n++;
    return n;
}

// The game: a room whose creation code greets every instance in a with,
// two instances whose create event shows a line and whose step event calls
// a chain of two scripts; `stepScript` is the step's first script.
std::string BuildChainGame(const TempSandbox& sandbox, const std::string& chainB) {
    BytecodeAssembler as;
    as.variables = {{"id", 0}, {"argument0", 1}, {"half", 100000}, {"twice", 100001}};
    as.callables = {{"show_debug_message", 0}, {"chain_a", 0}, {"chain_b", 0}};
    const std::string codes =
        KdatBytecodeEntry(as, "ksl_Room_r_Create", R"(
            push.s "room start"
            conv.s.v
            call.i show_debug_message 1
            popz.v
            push.i -3
            pushenv end
      body: push.v builtin.id
            call.i show_debug_message 1
            popz.v
       end: popenv body
        )") + "," +
        KdatBytecodeEntry(as, "ksl_Object_Greeter_Create_0", R"(
            push.s "create"
            conv.s.v
            call.i show_debug_message 1
            popz.v
        )") + "," + KdatChainEntries(as, chainB);
    return BuildKdatChainGame(sandbox, {"Bytecode", "", true,
                                        R"([{"event": "Create", "number": 0}, {"event": "Step", "number": 0}])",
                                        codes, "bytecode.kdat"});
}

}  // namespace

TEST(BytecodeRunner, EventsScriptsAndWithsRunInTheInterpreter) {
    TempSandbox sandbox;
    const std::string game = BuildChainGame(sandbox, kChainShowsItsArgument);
    RunnerTestState state;
    static int frames = 0;
    frames = 0;
    g_FrameHooks.network_poll = [] {
        if (++frames == 3) PendingRoomCode = ROOM_CODE_END_GAME;
    };
    ConsoleCapture console;
    EXPECT_EQ(RunMain({"-game", game}), 0);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(Count(console.text, "create\n"), 2) << console.text;
    EXPECT_EQ(Count(console.text, "room start\n"), 1) << console.text;
    // Each instance's step: chain_a doubles 20 and chain_b shows it (the
    // frame that asks for the end runs no step events).
    EXPECT_EQ(Count(console.text, "chain 40\n"), 2 * (frames - 1)) << console.text;
    // The with over all instances showed both ids after the room's line.
    const size_t room = console.text.find("room start\n");
    ASSERT_NE(room, std::string::npos);
    std::istringstream after(console.text.substr(room + 11));
    std::string first, second;
    std::getline(after, first);
    std::getline(after, second);
    EXPECT_GE(std::atoi(first.c_str()), 100000) << console.text;
    EXPECT_EQ(std::atoi(second.c_str()), std::atoi(first.c_str()) + 1) << console.text;
    EXPECT_EQ(Bytecode_Count(), 0);  // the game's end released its bodies with the block
}

TEST(BytecodeRunner, ARuntimeErrorInAScriptNamesItsLine) {
    TempSandbox sandbox;
    // chain_b reads a local that was never set, on its second line.
    const std::string game = BuildChainGame(sandbox, "push.v local.half\nret.v");
    DebugSymbolFile symbols;
    symbols.codes.resize(2);
    symbols.codes[1].lines = {{0, 11}};
    symbols.codes[1].source = "var x = 1;\nreturn half;\n";
    std::ofstream(game.substr(0, game.rfind('.')) + ".vxdebug", std::ios::binary) << symbols.Bytes();
    const GameRun run = RunGameInChild(game, 60);
    const std::string& output = run.output;
    EXPECT_TRUE(run.exited) << output;
    EXPECT_EQ(run.exitCode, 255);  // the error ended the game
    // The local is named (kdat files each code's local names under its code
    // entry) and is the first of its code, though chain_a has a local too.
    EXPECT_NE(output.find("Variable local.half(100000, -2147483648) not set before reading it."), std::string::npos)
        << output;
    EXPECT_NE(output.find("at ksl_Script_chain_b (line 2) - return half;"), std::string::npos) << output;
}
