// The interpreter's with-loops over the instances of a running room.
#include <gtest/gtest.h>

#include "Code/BuiltinTable.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "engine/Run/TestGame.h"
#include "support/BytecodeRun.h"

using namespace testgame;

namespace {

std::vector<int> g_Seen;

void RecordSelf(ScriptValue* result, CInstance* self, CInstance* other, int, ScriptValue*) {
    g_Seen.push_back(self ? self->id : -1);
    g_Seen.push_back(other ? other->id : -1);
    ScriptValue_SetReal(result, 0);
}

enum { PAIR = 0, LONE = 1, NONE = 2 };

class VMWithTest : public ::testing::Test {
protected:
    CInstance* runner = nullptr;
    BytecodeRun run;
    void SetUp() override {
        Reset();
        ObjDef pair("pair"), lone("lone"), none("none");
        RoomDef r("r");
        r.instances = {{0, 0, PAIR, 100001}, {0, 0, LONE, 100002}, {0, 0, PAIR, 100003}, {0, 0, LONE, 100004}};
        std::string error;
        ASSERT_TRUE(Start(Build({pair, lone, none}, {r}), &error)) << error;
        runner = Instance_FindById(100004);
        if (Builtin_FindIndex("vmtest_record") < 0) Builtin_Register("vmtest_record", RecordSelf, 0, 0);
        run.as.callables["record"] = Builtin_FindIndex("vmtest_record");
        g_Seen.clear();
    }
    void TearDown() override { Reset(); }

    // The ids a with over the target visits (self, other for each), then
    // self and other after the loop.
    std::vector<int> Visit(int target, bool breakOut = false) {
        const std::string text = "push.i " + std::to_string(target) + R"(
            pushenv end
      body: call.i record 0
            popz.v
)" + (breakOut ? "            popenv break\n            b after\n" : "") + R"(
       end: popenv body
     after: call.i record 0
            popz.v
)";
        run.Run(text, runner);
        return g_Seen;
    }
};

}  // namespace

TEST_F(VMWithTest, OrderOfTargets) {
    // Four instances: the last first, then backwards; other is the runner.
    EXPECT_EQ(Visit(-3), (std::vector<int>{100004, 100004, 100003, 100004, 100002, 100004, 100001, 100004,
                                           100004, 100004}));
    g_Seen.clear();
    // Two: the first first.
    EXPECT_EQ(Visit(PAIR), (std::vector<int>{100001, 100004, 100003, 100004, 100004, 100004}));
    g_Seen.clear();
    // None: straight to popenv, which restores self and other.
    EXPECT_EQ(Visit(NONE), (std::vector<int>{100004, 100004}));
    g_Seen.clear();
    EXPECT_EQ(Visit(-4), (std::vector<int>{100004, 100004}));
    g_Seen.clear();
    EXPECT_EQ(Visit(100002), (std::vector<int>{100002, 100004, 100004, 100004}));
}

TEST_F(VMWithTest, BreakingOutRestoresSelfAndOther) {
    EXPECT_EQ(Visit(-3, true), (std::vector<int>{100004, 100004, 100004, 100004}));
    g_Seen.clear();
    EXPECT_EQ(Visit(PAIR, true), (std::vector<int>{100001, 100004, 100004, 100004}));
}
