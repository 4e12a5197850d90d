// A game of bytecode with the script-object runtime switched on by its
// header, built by kdat and played by the runner headless on the null
// device: a Probe's create event runs the object mode's cases and shows
// each result; the last one is a throw no handler takes, which ends the
// game with its error.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Javascript/JsFixtures.h"
#include "support/BytecodeGame.h"
#include "support/GameInChild.h"
#include "support/TempSandbox.h"

namespace js_object_mode_game_test {

using jsfix::kCallvOfANumber;
using jsfix::kForInJoinNames;

// Shows the text on the stack's top, led by a label pushed below it.
const char* const kShow = R"(
        add.v.v 256
        call.i show_debug_message 1
        popz.v
)";

// Opens a try block whose handler is the given label.
std::string TryTo(const std::string& handler) {
    return R"(
        push.i -1
        conv.i.v
        push.i @)" + handler + R"(
        conv.i.v
        call.i @@try_hook@@ 2
        popz.v
)";
}

// The handler at the label: it closes the try block and shows the text and
// the caught error's message.
std::string CatchShowingItsMessage(const std::string& label, const std::string& text) {
    return label + R"(:
        call.i @@try_unhook@@ 0
        popz.v
        call.i @@finish_catch@@ 0
        popz.v
        pop.v.v local.error
        push.s ")" + text + R"("
        conv.s.v
        push.v local.error
        push.v object.message
)" + kShow;
}

std::string ProbeCreate() {
    return std::string(R"(
        ; globals through the chain: base = 100
        push.d 100
        conv.d.v
        pop.v.v gchain.base
        ; a function object over this activation, which holds outer = 20
        push.i adder
        conv.i.v
        call.i @@script_ref@@ 1
        pop.v.v local.fn
        push.d 20
        conv.d.v
        pop.v.v local.outer
        push.s "closure "
        conv.s.v
        push.d 3
        conv.d.v
        call.i @@This@@ 0
        push.v local.fn
        call.v 1                ; adder(3): 3 + outer + base
)") + kShow + R"(
        ; o["k"] = 42 by popv; read back by pushv and as a member
        call.i @@NewObject@@ 0
        pop.v.v local.o
        push.d 42
        push.s "k"
        conv.s.v
        push.v local.o
        popv.v.d -10
        push.s "property "
        conv.s.v
        push.s "k"
        conv.s.v
        push.v local.o
        pushv.v -10
        push.v local.o
        push.v object.k
        add.v.v 256
)" + kShow + R"(
        ; for-in over {p: 1, q: 2, r: 3}: the names joined
        push.d 3
        conv.d.v
        push.s "r"
        conv.s.v
        push.d 2
        conv.d.v
        push.s "q"
        conv.s.v
        push.d 1
        conv.d.v
        push.s "p"
        conv.s.v
        call.i @@NewObject@@ 6
)" + kForInJoinNames + R"(
        push.s "for-in "
        conv.s.v
        push.v local.names
)" + kShow + R"(
        ; a global naming a built-in reads as its method object
        push.s "called through a method object"
        conv.s.v
        call.i @@This@@ 0
        push.v gchain.show_debug_message
        call.v 1
        popz.v
)" + TryTo("notAFunction") + kCallvOfANumber + R"(
        popz.v
        call.i @@try_unhook@@ 0
        popz.v
        b getter
)" + CatchShowingItsMessage("notAFunction", "callv of a number: ") + R"(
getter: )" + TryTo("thrown") + R"(
        ; {w: an accessor whose getter is a native function that throws}
        push.v gchain.@@new@@
        call.i @@Null@@ 0
        call.i @@NewProperty@@ 2
        push.s "w"
        conv.s.v
        call.i @@NewObject@@ 2
        push.v object.w         ; the getter throws
        popz.v
        call.i @@try_unhook@@ 0
        popz.v
        b after
)" + CatchShowingItsMessage("thrown", "getter: ") + R"(
after:  push.s "after the handler"
        conv.s.v
        call.i show_debug_message 1
        popz.v
        ; a throw that no handler takes
        call.i thrower 0
        popz.v
        push.s "not reached"
        conv.s.v
        call.i show_debug_message 1
        popz.v
)";
}

// The body of script lib: its top-level code, which the game runs once
// as it starts, then the functions lib defines (adder and thrower start
// inside the body and run only when called).
//
// Slot 0 of a called script's locals is its arguments object; outer is
// found in the activation the function object was made in, base at the
// chain's end.
const char* const kLib = R"(
        push.s "top-level code ran"
        conv.s.v
        call.i show_debug_message 1
        popz.v
        exit.d
adder:  push.d 0
        conv.d.v
        push.v local.arguments
        pushv.v -10
        push.v lchain.outer
        add.v.v 256
        push.v gchain.base
        add.v.v 256
        ret.v
thrower:
        push.d 42
        conv.d.v
        call.i @@throw@@ 1
        ret.v
)";

// The game's run, played once for the whole suite.
const GameRun& PlayedGame() {
    static const GameRun run = [] {
        TempSandbox sandbox;
        BytecodeAssembler as;
        int32_t id = 100000;
        for (const char* name : {"base", "fn", "outer", "o", "k", "names", "it", "name", "error", "message",
                                 "arguments", "w", "show_debug_message", "@@new@@"})
            as.variables[name] = id++;
        for (const char* name : {"show_debug_message", "adder", "thrower", "@@script_ref@@", "@@This@@",
                                 "@@NewObject@@", "@@ForInIterator@@", "@@ForInIteratorGetNext@@",
                                 "@@ForInIteratorDelete@@", "@@typeof@@", "@@try_hook@@", "@@try_unhook@@",
                                 "@@finish_catch@@", "@@Null@@", "@@NewProperty@@", "@@throw@@"})
            as.callables[name] = 0;
        const auto labels = as.Assemble(kLib).labels;
        const std::string codes = KdatBytecodeEntry(as, "ksl_Object_Probe_Create_0", ProbeCreate()) + "," +
                                  KdatBytecodeEntry(as, "ksl_Script_lib", kLib) + "," +
                                  KdatCodeInside("ksl_Script_adder", "ksl_Script_lib", labels.at("adder")) + "," +
                                  KdatCodeInside("ksl_Script_thrower", "ksl_Script_lib", labels.at("thrower"));
        KdatGame game;
        game.name = "ObjectMode";
        game.headerExtra = R"(, "infoFlags": 32768)";  // the script-object runtime
        game.scripts = {"lib", "adder", "thrower"};
        game.objects = {{"Probe", R"([{"event": "Create", "number": 0}])"}};
        game.instances = R"([{"x": 10, "y": 20, "object": "Probe"}])";
        game.codes = codes;
        game.file = "objects.kdat";
        return RunGameInChild(BuildKdatGame(sandbox, game), 5);
    }();
    return run;
}

const std::string& GameOutput() { return PlayedGame().output; }
bool Shows(const std::string& line) { return GameOutput().find(line + "\n") != std::string::npos; }

}  // namespace js_object_mode_game_test
using namespace js_object_mode_game_test;

TEST(JS_ObjectModeGame, OnlyTopLevelCodeRunsAtStartUpAndOnlyOnce) {
    // The functions lib defines did not run: thrower would have ended the game.
    const std::string& out = GameOutput();
    const size_t first = out.find("top-level code ran\n");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find("top-level code ran\n", first + 1), std::string::npos) << out;
    EXPECT_LT(first, out.find("closure ")) << out;
}

TEST(JS_ObjectModeGame, ScopeChainContainersAndMembers) {
    // 3 from the arguments object, 20 from the enclosing activation, 100
    // from the globals; 42 read back by pushv and as a member.
    EXPECT_TRUE(Shows("closure 123")) << GameOutput();
    EXPECT_TRUE(Shows("property 84")) << GameOutput();
}

TEST(JS_ObjectModeGame, ForInVisitsEachPropertyOnce) {
    const std::string& out = GameOutput();
    const size_t at = out.find("for-in ");
    ASSERT_NE(at, std::string::npos) << out;
    std::string names = out.substr(at + 7, out.find('\n', at) - at - 7);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, "pqr") << out;
}

TEST(JS_ObjectModeGame, CallvOfAMethodObjectAndOfANumber) {
    EXPECT_TRUE(Shows("called through a method object")) << GameOutput();
    EXPECT_TRUE(Shows("callv of a number: Invalid callv target #1")) << GameOutput();
}

TEST(JS_ObjectModeGame, AThrowInANativeGetterIsCaughtAndExecutionGoesOn) {
    EXPECT_TRUE(Shows("getter: Trying to find a constructor which does not exist")) << GameOutput();
    EXPECT_TRUE(Shows("after the handler")) << GameOutput();
}

TEST(JS_ObjectModeGame, AnUncaughtThrowEndsTheGameWithItsError) {
    const GameRun& run = PlayedGame();
    EXPECT_NE(run.output.find("Unable to find a handler for exception 42"), std::string::npos) << run.output;
    EXPECT_FALSE(Shows("not reached")) << run.output;
    EXPECT_TRUE(run.exited) << run.output;
    EXPECT_NE(run.exitCode, 0) << run.output;  // the error ended the run as a failure
}
