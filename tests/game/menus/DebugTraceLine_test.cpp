// The debug trace line, and the netplay library's log written through it.
#include <gtest/gtest.h>

#include "game/GameRun.h"
#include "menus/DebugTraceLine.h"
#include "support/ConsoleCapture.h"
#include "zq/core/BuffersChecksumsAndDebugLog.h"

namespace {

using namespace ksl;

// Every argument, the last included, is followed by one blank.
TEST(Trace, OneLineOfEveryArgument) {
    gametest::InGame("", [](CInstance* self) {
        Value values[] = {1, "a", 2.5, Value()};
        ScriptValue* pointers[] = {values[0].Raw(), values[1].Raw(), values[2].Raw(), values[3].Raw()};
        ConsoleCapture console;
        trace(self, self, 4, pointers);
        EXPECT_EQ(console.text, "1 a 2.50 undefined \n");

        console.Clear();
        Value result("unset");
        ksl_Script_trace(self, self, result.Raw(), 0, nullptr);
        EXPECT_EQ(console.text, "\n") << "no argument: an empty line";
        EXPECT_EQ(result.Real(), 0);

        console.Clear();
        zq_debug_log(self, self, "State", "Flow start!");
        EXPECT_EQ(console.text, "[zq:State] Flow start! \n");
    });
}

}  // namespace
