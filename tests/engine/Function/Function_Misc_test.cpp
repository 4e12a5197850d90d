/*
 * Checks user events, inheritance, external libraries, debug output, call stacks, variables by
 * name, alarms and game speed by calling the built-ins through the function table, on a small
 * running room. R and S make the arguments, CallValues looks the name up, makes the call and frees
 * them, and Call reduces the answer to a double. Event code is not executed: CurrentHandler
 * receives its number, and the events list keeps the order. The table, the variable names and the
 * external-call switch are global, so set-up builds the tables anew and tear-down empties them.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Base/LoadSave.h"
#include "Code/BuiltinTable.h"
#include "Code/ScriptTraceFrame.h"
#include "Core/RunFlags.h"
#include "Core/TimingSource.h"
#include "Function/Function_External.h"
#include "Function/Function_Misc.h"
#include "Variable/BuiltinVar.h"
#include "Variable/VariableNames.h"
#include "engine/Run/TestGame.h"
#include "support/ConsoleCapture.h"
#include "support/RuntimeErrorCapture.h"

namespace {

using namespace testgame;

struct MiscBuiltins : ::testing::Test {
    CInstance* self = nullptr;
    std::vector<std::pair<int, int>> events;  // (code, self id)

    void SetUp() override {
        Reset();
        Builtin_FreeTable();
        Misc_RegisterFunctions();
        BuiltinVar_Clear();
        BuiltinVar_Init();
        Variable_InitNameTables(4, 4);
        ObjDef parent("oParent"), child("oChild");
        // Each triple is event type, subtype and the code number handed to the handler. User
        // events are type 7 from subtype 10 on, so 10 is user event 0 and 25 is user event 15.
        parent.events = {{7, 10, 1}, {7, 25, 2}, {3, 0, 3}};
        // Parents are given by index in the list passed to Build, where oParent comes first.
        child.parent = 0;
        child.events = {{3, 0, 4}};
        RoomDef room("r");
        // Position, object index and id: 100001 is an oChild and 100002 an oParent.
        room.instances = {{0, 0, 1, 100001}, {10, 10, 0, 100002}};
        ASSERT_TRUE(Start(Build({parent, child}, {room})));
        self = Instance_FindById(100001);
        CurrentHandler() = [this](int code, CInstance* s, CInstance*) { events.push_back({code, s->id}); };
    }
    void TearDown() override {
        Reset();
        Builtin_FreeTable();
        BuiltinVar_Clear();
        DLL_FreeAll();
        Variable_FreeNames();
    }
    // Frees the arguments after the call, so callers must not free what they pass; the result
    // belongs to the caller, who must free it if it holds a string or array.
    ScriptValue CallValues(const char* name, std::vector<ScriptValue> values) {
        int32_t id = Builtin_FindIndex(name);
        EXPECT_GE(id, 0) << name;
        std::vector<ScriptValue*> ptrs;
        // The pointers go into values, which must not grow from here until the call is over.
        for (ScriptValue& v : values) ptrs.push_back(&v);
        ScriptValue result;
        ScriptValue_InitUndefined(&result);
        Builtin_CallById(self, self, &result, (int)values.size(), id, ptrs.data(), name);
        for (ScriptValue& v : values) ScriptValue_Free(&v);
        return result;
    }
    static ScriptValue R(double d) {
        ScriptValue v;
        ScriptValue_InitReal(&v, d);
        return v;
    }
    static ScriptValue S(const char* text) {
        ScriptValue v;
        ScriptValue_InitUndefined(&v);
        ScriptValue_SetString(&v, text);
        return v;
    }
    double Call(const char* name, std::vector<ScriptValue> values) {
        ScriptValue r = CallValues(name, std::move(values));
        // An undefined answer becomes NaN, which equals nothing and so cannot pass for a number in
        // EXPECT_EQ. String and array answers need CallValues.
        double d = r.kind == ValueKind::Undefined ? NAN : r.real;
        ScriptValue_Free(&r);
        return d;
    }
};

TEST_F(MiscBuiltins, UserEventsAndInheritance) {
    Call("event_user", {R(0)});
    Call("event_user", {R(15)});
    // oChild has no type 7 events of its own, so the parent's codes run, with the child's instance
    // as self.
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{1, 100001}, {2, 100001}}));
    events.clear();
    // Inside the child's step event, event_inherited runs the parent's.
    CurrentHandler() = [this](int code, CInstance* s, CInstance*) {
        events.push_back({code, s->id});
        // Only code 4 asks for the inherited event, so the parent's code 3 ends the chain.
        if (code == 4) Call("event_inherited", {});
    };
    Call("event_perform", {R(3), R(0)});
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{4, 100001}, {3, 100001}}));
    events.clear();
    CurrentEventObject = 0;  // an object without a parent: nothing
    Call("event_inherited", {});
    EXPECT_TRUE(events.empty());
}

TEST_F(MiscBuiltins, ExternalDefineChecksItsArguments) {
    RuntimeErrorCapture errors;
    // The fifth value is the argument count, and one type per argument follows. 17 types make 22
    // values in all, so the count and the list agree and the ceiling of 16 is what refuses the
    // call.
    std::vector<ScriptValue> args{S("lib.so"), S("f"), R(0), R(0), R(17)};
    for (int i = 0; i < 22 - 5; i++) args.push_back(R(0));
    EXPECT_EQ(Call("external_define", args), -1);
    EXPECT_STREQ(Error_LastText(), "DLL functions can have at most 16 arguments");
    // Five arguments, the second of type 1, which marks a string.
    args = {S("lib.so"), S("f"), R(0), R(0), R(5), R(0), R(1), R(0), R(0), R(0)};
    EXPECT_EQ(Call("external_define", args), -1);
    EXPECT_STREQ(Error_LastText(), "DLL functions with more than 4 arguments cannot have string arguments");
    // Two arguments are announced but one type follows.
    args = {S("lib.so"), S("f"), R(0), R(0), R(2), R(0)};
    EXPECT_EQ(Call("external_define", args), -1);
    EXPECT_STREQ(Error_LastText(), "Wrong number of arguments to external_define()");
    EXPECT_EQ(Call("external_call", {R(-1)}), -1);
    EXPECT_EQ(Call("external_call", {R(3)}), 0);
}

// A library copied into the program folder is bound and called; the same
// library outside the folder is refused.
TEST_F(MiscBuiltins, ExternalCallsReachLibrariesOfTheProgramFolderOnly) {
    // dladdr names the file that atof was loaded from, so a library already on the system serves
    // as the helper.
    Dl_info info;
    ASSERT_NE(dladdr((void*)&atof, &info), 0);
    char dir[] = "/tmp/kestrune_ext_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string folder = std::string(dir) + "/";
    {
        // The streams close at the end of this block, so the copy is complete on disk before it is
        // loaded.
        std::ifstream in(info.dli_fname, std::ios::binary);
        std::ofstream out(folder + "libhelper.so", std::ios::binary);
        out << in.rdbuf();
    }
    LoadSave_SetProgramDirectory(folder.c_str());
    RuntimeErrorCapture errors;
    // In external_define1 the argument type comes before the result type: a string goes in and a
    // number comes out.
    double atofId = Call("external_define1", {S("libhelper.so"), S("atof"), R(1), R(0)});
    ASSERT_GE(atofId, 0);
    EXPECT_EQ(Call("external_call1", {R(atofId), S("2.5")}), 2.5);
    EXPECT_EQ(Call("external_call", {R(atofId), S("-4")}), -4);
    EXPECT_EQ(Call("external_call", {R(atofId)}), 0);  // wrong count: refused
    double getenvId = Call("external_define1", {S("libhelper.so"), S("getenv"), R(1), R(1)});
    setenv("KESTRUNE_TEST_VALUE", "found it", 1);
    ScriptValue text = CallValues("external_call1", {R(getenvId), S("KESTRUNE_TEST_VALUE")});
    EXPECT_STREQ(ScriptValue_GetText(&text), "found it");
    ScriptValue_Free(&text);
    // Outside the program folder, or through a parent path: refused.
    EXPECT_EQ(Call("external_define1", {S(info.dli_fname), S("atof"), R(1), R(0)}), -1);
    EXPECT_EQ(Call("external_define1", {S("../../lib/x86_64-linux-gnu/libc.so.6"), S("atof"), R(1), R(0)}), -1);
    EXPECT_STREQ(Error_LastText(), "Error defining an external function.");
    Call("external_free", {S("libhelper.so")});
    // Freeing the library also ends the functions bound from it: the old id now answers 0 instead
    // of 2.5.
    EXPECT_EQ(Call("external_call1", {R(atofId), S("2.5")}), 0);
    // The directory is global and would otherwise still name the folder deleted below.
    LoadSave_SetProgramDirectory("");
    std::string cleanup = std::string("rm -rf ") + dir;
    EXPECT_EQ(system(cleanup.c_str()), 0);
}

// Game data that switches external calls off has no external built-ins.
TEST_F(MiscBuiltins, ExternalCallsCanBeOff) {
    EXPECT_GE(Builtin_FindIndex("external_call8"), 0);
    // The switch is read during registration, so the table must be emptied and filled again for it
    // to show.
    Builtin_FreeTable();
    ExternalCallsDisabled = true;
    Misc_RegisterFunctions();
    EXPECT_EQ(Builtin_FindIndex("external_define"), -1);
    ExternalCallsDisabled = false;
}

TEST_F(MiscBuiltins, DebugMessages) {
    ConsoleCapture console;
    Call("show_debug_message", {S("plain text")});
    Call("show_debug_message", {R(42)});
    EXPECT_TRUE(console.Contains("plain text\n"));
    EXPECT_TRUE(console.Contains("42\n"));
    Call("show_debug_overlay", {R(1)});
    EXPECT_EQ(DebugFlagWord & 2, 2);
    Call("show_debug_overlay", {R(0)});
    EXPECT_EQ(DebugFlagWord & 2, 0);
}

TEST_F(MiscBuiltins, CallStackListsTheFramesInnermostFirst) {
    ScriptTraceScope event("ksl_Object_oChild_Step_0");
    event.SetLine(-1);
    ScriptTraceScope script("ksl_Script_attack");
    script.SetLine(12);
    ScriptValue stack = CallValues("debug_get_callstack", {});
    ASSERT_EQ(stack.kind, ValueKind::Array);
    // Two frames and a closing real 0.
    ASSERT_EQ(stack.arr->rows[0].length, 3);
    EXPECT_STREQ(ScriptValue_GetText(&stack.arr->rows[0].values[0]), "ksl_Script_attack:13");
    EXPECT_STREQ(ScriptValue_GetText(&stack.arr->rows[0].values[1]), "ksl_Object_oChild_Step_0");
    EXPECT_EQ(stack.arr->rows[0].values[2].kind, ValueKind::Real);
    EXPECT_EQ(stack.arr->rows[0].values[2].real, 0);
    ScriptValue_Free(&stack);
}

TEST_F(MiscBuiltins, VariablesByName) {
    EXPECT_TRUE(std::isnan(Call("variable_global_get", {S("nothing_uses_this")})));
    Call("variable_global_set", {S("brand_new"), R(8)});
    ScriptValue exists = CallValues("variable_global_exists", {S("brand_new")});
    EXPECT_EQ(exists.kind, ValueKind::Bool);
    EXPECT_EQ(exists.real, 1);
    EXPECT_EQ(Call("variable_global_get", {S("brand_new")}), 8);
    EXPECT_TRUE(std::isnan(Call("variable_instance_get", {R(-1), S("x")})));  // self is not an id
    Call("variable_instance_set", {R(100002), S("x"), R(33)});
    EXPECT_EQ(Instance_FindById(100002)->x, 33);
    EXPECT_EQ(Call("variable_instance_get", {R(100002), S("x")}), 33);
    Call("variable_instance_set", {R(100002), S("hp"), R(9)});
    EXPECT_EQ(Call("variable_instance_get", {R(100002), S("hp")}), 9);
    EXPECT_EQ(CallValues("variable_instance_exists", {R(100002), S("hp")}).real, 1);
    EXPECT_EQ(CallValues("variable_instance_exists", {R(100001), S("hp")}).real, 0);
    ScriptValue names = CallValues("variable_instance_get_names", {R(100002)});
    // x was also set on this instance, but it is a built-in variable and is not listed.
    ASSERT_EQ(names.kind, ValueKind::Array);
    ASSERT_EQ(names.arr->rows[0].length, 1);
    EXPECT_STREQ(ScriptValue_GetText(&names.arr->rows[0].values[0]), "hp");
    ScriptValue_Free(&names);
    ScriptValue none = CallValues("variable_instance_get_names", {R(555)});
    EXPECT_EQ(none.kind, ValueKind::Array);
    ScriptValue_Free(&none);
}

TEST_F(MiscBuiltins, AlarmsAndGameSpeed) {
    Call("alarm_set", {R(3), R(9)});
    EXPECT_EQ(Call("alarm_get", {R(3)}), 9);
    EXPECT_EQ(Call("alarm_get", {R(12)}), -1);
    Call("game_set_speed", {R(60), R(0)});
    // Type 0 is frames per second and type 1 microseconds per frame, so 60 reads back as about
    // 16666.67; below, 20000 microseconds read back as 50 frames.
    EXPECT_DOUBLE_EQ(Call("game_get_speed", {R(1)}), 1000000.0 / 60);
    // The game's frame-timing source itself, measurement restarted.
    EXPECT_EQ(g_GameClock.speed, 60);
    EXPECT_EQ(g_GameClock.elapsed, 0u);
    Call("game_set_speed", {R(20000), R(1)});
    EXPECT_DOUBLE_EQ(Call("game_get_speed", {R(0)}), 50);
    RuntimeErrorCapture errors;
    Call("game_set_speed", {R(-1), R(0)});
    EXPECT_STREQ(Error_LastText(), "game_set_speed() - game time can't run backwards");
    Call("game_set_speed", {R(0), R(1)});
    // Zero stays zero in both units instead of being divided into 1000000.
    EXPECT_EQ(Call("game_get_speed", {R(0)}), 0);
    EXPECT_EQ(Call("game_get_speed", {R(1)}), 0);
}

}  // namespace
