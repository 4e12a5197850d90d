// The script-object mode's joins with the rest of the engine, in a kdat
// game of bytecode with the mode's header bit, played headless on the null
// device: the room's creation code runs in the global object, and
// instance_create and instance_find give the instance itself, whose
// built-in variables read as members through accessors.
#include <gtest/gtest.h>

#include <string>

#include "support/BytecodeGame.h"
#include "support/GameInChild.h"
#include "support/TempSandbox.h"

namespace js_object_mode_joins_test {

// Shows the text on the stack's top, led by a label pushed below it.
const char* const kShowJoin = R"(
        add.v.v 256
        call.i show_debug_message 1
        popz.v
)";

// Makes a Dummy (object 1) at (5, 6), then finds it again; shows members
// of both results.
const std::string kProbeCreate = std::string(R"(
        push.i 1
        conv.i.v
        push.d 6
        conv.d.v
        push.d 5
        conv.d.v
        call.i instance_create 3
        pop.v.v local.made
        push.s "created x "
        conv.s.v
        push.v local.made
        push.v object.x
)") + kShowJoin + R"(
        push.d 0
        conv.d.v
        push.i 1
        conv.i.v
        call.i instance_find 2
        pop.v.v local.found
        push.s "found y "
        conv.s.v
        push.v local.found
        push.v object.y
)" + kShowJoin;

// Writes a variable of self; the global chain reads it back.
const std::string kRoomCreate = std::string(R"(
        push.d 7
        conv.d.v
        pop.v.v self.fromRoom
        push.s "room self "
        conv.s.v
        push.v gchain.fromRoom
)") + kShowJoin;

const GameRun& PlayedJoinsGame() {
    static const GameRun run = [] {
        TempSandbox sandbox;
        BytecodeAssembler as;
        int32_t id = 100000;
        for (const char* name : {"made", "found", "x", "y", "fromRoom"}) as.variables[name] = id++;
        for (const char* name : {"show_debug_message", "instance_create", "instance_find"}) as.callables[name] = 0;
        KdatGame game;
        game.name = "ObjectModeJoins";
        game.headerExtra = R"(, "infoFlags": 32768)";  // the script-object runtime
        game.roomCreationCode = true;
        game.objects = {{"Probe", R"([{"event": "Create", "number": 0}])"}, {"Dummy", "[]"}};
        game.instances = R"([{"x": 10, "y": 20, "object": "Probe"}])";
        game.codes = KdatBytecodeEntry(as, "ksl_Object_Probe_Create_0", kProbeCreate) + "," +
                     KdatBytecodeEntry(as, "ksl_Room_r_Create", kRoomCreate);
        game.file = "joins.kdat";
        return RunGameInChild(BuildKdatGame(sandbox, game), 5);
    }();
    return run;
}

bool ShowsJoin(const std::string& line) { return PlayedJoinsGame().output.find(line + "\n") != std::string::npos; }

}  // namespace js_object_mode_joins_test
using namespace js_object_mode_joins_test;

TEST(JS_ObjectModeJoins, TheRoomsCreationCodeRunsInTheGlobalObject) {
    EXPECT_TRUE(ShowsJoin("room self 7")) << PlayedJoinsGame().output;
}

TEST(JS_ObjectModeJoins, CreatedAndFoundInstancesAreObjectsWithAccessors) {
    EXPECT_TRUE(ShowsJoin("created x 5")) << PlayedJoinsGame().output;
    EXPECT_TRUE(ShowsJoin("found y 6")) << PlayedJoinsGame().output;
}
