/*
 * Checks the built-in variables that belong to the game rather than to an instance: how assigned
 * values are converted, which indexes are accepted, and which events, errors and room requests an
 * assignment causes. The fixture starts a game with one room and two instances and records the
 * code that runs for each of them. Most access goes through the by-name helpers with a null
 * instance, and the results are compared with the engine's own globals and the running room. Those
 * globals outlive a test, so the fixture resets the game and the run state around each one, and
 * tests that request a room change or set script arguments clear them again.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "Object/Instance_Class.h"
#include "Run/Run_Main.h"
#include "Script/Script_Main.h"
#include "Variable/BuiltinVar.h"
#include "Variable/BuiltinVar_Global.h"
#include "engine/Run/TestGame.h"
#include "engine/Variable/BuiltinVarTestHelpers.h"
#include "support/ConsoleCapture.h"
#include "support/RuntimeErrorCapture.h"

namespace {

using namespace bvtest;
using namespace testgame;

struct GlobalVariables : ::testing::Test {
    // Being a member, the table is filled before SetUp runs and cleared only after TearDown.
    VariableTable table;
    std::vector<std::pair<int, int>> events;  // (code, self id)

    void SetUp() override {
        Reset();
        RunState_Reset();
        ObjDef o("oThing");
        // Event 6 of type 7 runs code 1 and event 9 runs code 2, so the recorded code tells the
        // lives event from the health event.
        o.events = {{7, 6, 1}, {7, 9, 2}};
        RoomDef r("rOne");
        r.instances = {{1, 2, 0, 100001}, {3, 4, 0, 100002}};
        ASSERT_TRUE(Start(Build({o}, {r})));
        // Installed after the game has started, so the list holds only what the test itself sets
        // off.
        CurrentHandler() = [this](int code, CInstance* self, CInstance*) { events.push_back({code, self->id}); };
    }
    void TearDown() override {
        Reset();
        RunState_Free();
    }
};

TEST_F(GlobalVariables, ScoreRoundsHalvesToEvenAndParsesText) {
    // The two halves together settle the rule: 2.5 to 2 and 3.5 to 4. Rounding up would give 3 and
    // 4, cutting off would give 2 and 3.
    Set(nullptr, "score", 2.5);
    EXPECT_EQ(Score, 2);
    Set(nullptr, "score", 3.5);
    EXPECT_EQ(Score, 4);
    SetText(nullptr, "score", "7");
    EXPECT_EQ(Get(nullptr, "score"), 7);
}

TEST_F(GlobalVariables, LivesAndHealthRaiseTheirEventsOnce) {
    Set(nullptr, "lives", 3);
    // The step from 3 to 0 raises the event once for each of the two instances, hence two entries.
    Set(nullptr, "lives", 0);
    EXPECT_EQ(events.size(), 2u);
    // Lives were already at zero, so going lower is not a new loss and raises nothing.
    Set(nullptr, "lives", -1);
    EXPECT_EQ(events.size(), 2u);
    events.clear();
    // Health keeps its fraction: 0.5 is still above zero, and only the assignment of 0 raises the
    // event.
    Set(nullptr, "health", 0.5);
    EXPECT_TRUE(events.empty());
    Set(nullptr, "health", 0);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, 2);
}

TEST_F(GlobalVariables, RoomSpeedRefusesLessThanOne) {
    RuntimeErrorCapture errors;
    int before = RunningRoom->speed;
    EXPECT_FALSE(Set(nullptr, "room_speed", 0.4));
    EXPECT_EQ(errors.Take(), "Trying to set the room speed to a value <= 0.");
    EXPECT_EQ(RunningRoom->speed, before);
    // The speed is cut to a whole number, not rounded as the score is: 29.9 gives 29.
    Set(nullptr, "room_speed", 29.9);
    EXPECT_EQ(RunningRoom->speed, 29);
}

TEST_F(GlobalVariables, TransitionKindAlwaysReadsZero) {
    ConsoleCapture console;
    Set(nullptr, "transition_kind", 3);
    EXPECT_EQ(Get(nullptr, "transition_kind"), 0);
    EXPECT_TRUE(console.Contains("BUG: Room transitions don't function well"));
}

TEST_F(GlobalVariables, ArraysOverSlotsClampTheirIndex) {
    // There are eight slots, 0 to 7, and an index outside them falls back to slot 0, not to the
    // nearest one.
    Set(nullptr, "background_visible", 1, 9);
    EXPECT_TRUE(RunningRoom->backgrounds[0].visible);
    // Slots 0 and 7 get different values so that each read shows which slot it reached.
    RunningRoom->views[7].xview = 70;
    RunningRoom->views[0].xview = 5;
    EXPECT_EQ(Get(nullptr, "view_xview"), 5);
    EXPECT_EQ(Get(nullptr, "view_xview", -1), 5);
    EXPECT_EQ(Get(nullptr, "view_xview", 8), 5);
    EXPECT_EQ(Get(nullptr, "view_xview", 7), 70);
    struct {
        double in;
        bool out;
    } visible[] = {{0.5, false}, {0.6, true}, {-1, false}};
    for (auto c : visible) {
        Set(nullptr, "view_visible", c.in, 2);
        EXPECT_EQ(RunningRoom->views[2].visible, c.out) << c.in;
    }
}

TEST_F(GlobalVariables, InstanceIds) {
    EXPECT_EQ(Get(nullptr, "instance_id"), -4);
    EXPECT_EQ(Get(nullptr, "instance_id", 0), RunningRoom->instances.head->id);
    // Two instances have the indexes 0 and 1. Unlike the view arrays, an index past the end gives
    // -4 and does not fall back to the first entry.
    EXPECT_EQ(Get(nullptr, "instance_id", 2), -4);
    EXPECT_EQ(Get(nullptr, "instance_count"), 2);
}

TEST_F(GlobalVariables, RoomAssignmentRequestsTheChange) {
    Set(nullptr, "room", 0);
    // The assignment only leaves a request; no frame runs here, so the room is not changed.
    EXPECT_EQ(PendingRoomCode, 0);
    PendingRoomCode = ROOM_CODE_NONE;
    RuntimeErrorCapture errors;
    Set(nullptr, "room", 5);
    EXPECT_EQ(errors.Take(), "Unexisting room number: 5");
    // A room that does not exist reports the error and replaces the request with the abort code.
    EXPECT_EQ(PendingRoomCode, ROOM_CODE_ABORT);
    PendingRoomCode = ROOM_CODE_NONE;
}

// An integer value is read by its number, never as the bits of a double.
TEST_F(GlobalVariables, IntegerKindsAssignTheirNumber) {
    ScriptValue one;
    // The bits of the integer 1, read as a double, are a tiny fraction next to zero, and the flag
    // would stay false. In the same way 7 would turn into room 0, which exists, and no error would
    // be reported.
    ScriptValue_InitInt64(&one, 1);
    ASSERT_TRUE(Variable_SetValue(nullptr, Id("error_occurred"), ARRAY_INDEX_NONE, &one));
    EXPECT_EQ(Get(nullptr, "error_occurred"), 1);
    RuntimeErrorCapture errors;
    ScriptValue missing;
    ScriptValue_InitInt64(&missing, 7);
    Variable_SetValue(nullptr, Id("room"), ARRAY_INDEX_NONE, &missing);
    EXPECT_EQ(errors.Take(), "Unexisting room number: 7");
    PendingRoomCode = ROOM_CODE_NONE;
}

// argument1 of a script called with one argument is undefined; `argument`
// beyond the count reports the error and reads nothing outside the values.
TEST_F(GlobalVariables, ArgumentsAreBoundsChecked) {
    ScriptValue args[1];
    ScriptValue_InitReal(&args[0], 12);
    // The engine is pointed at an array on this function's stack, so the pointer and the count
    // must be cleared before the test ends.
    ScriptArgumentValues = args;
    ScriptArgumentCount = 1;
    EXPECT_EQ(Get(nullptr, "argument0"), 12);
    EXPECT_EQ(Get(nullptr, "argument_count"), 1);
    ScriptValue out;
    // Starts as a real 5, so that finding it undefined proves the read wrote a result and did not
    // merely leave the value alone.
    ScriptValue_InitReal(&out, 5);
    Variable_GetValue(nullptr, Id("argument1"), ARRAY_INDEX_NONE, &out);
    EXPECT_EQ(out.kind, ValueKind::Undefined);
    EXPECT_EQ(Get(nullptr, "argument", 0), 12);
    {
        RuntimeErrorCapture errors;
        Variable_GetValue(nullptr, Id("argument"), 1, &out);
        EXPECT_EQ(errors.Take(), "illegal access of argument, argument is not provided to script");
        EXPECT_EQ(out.kind, ValueKind::Undefined);
        Variable_GetValue(nullptr, Id("argument"), 1000000, &out);
        EXPECT_EQ(out.kind, ValueKind::Undefined);
    }
    // Assignments reach only the arguments that exist.
    EXPECT_FALSE(Set(nullptr, "argument3", 1));
    EXPECT_FALSE(Set(nullptr, "argument", 1, 5));
    // The assignment writes straight into the script's argument array, as the next check shows.
    EXPECT_TRUE(Set(nullptr, "argument", 99, 0));
    EXPECT_EQ(args[0].real, 99);
    ScriptArgumentValues = nullptr;
    ScriptArgumentCount = 0;
}

TEST_F(GlobalVariables, CaptionsShareTheAssignedText) {
    ScriptValue s;
    ScriptValue_InitUndefined(&s);
    ScriptValue_SetString(&s, "Points: ");
    Variable_SetValue(nullptr, Id("caption_score"), ARRAY_INDEX_NONE, &s);
    // The caption refers to the same string as the value, without a copy. It has to hold its own
    // share, because the text must still be readable after the value is freed below.
    EXPECT_EQ(CaptionScore, s.str);
    EXPECT_EQ(GetText(nullptr, "caption_score"), "Points: ");
    ScriptValue_Free(&s);
    EXPECT_EQ(GetText(nullptr, "caption_score"), "Points: ");
    Set(nullptr, "show_score", 1);
    EXPECT_TRUE(CaptionSet);
}

TEST_F(GlobalVariables, FontTexturePageSizeIsAnInt64) {
    ScriptValue out;
    ScriptValue_InitUndefined(&out);
    Variable_GetValue(nullptr, Id("font_texture_page_size"), ARRAY_INDEX_NONE, &out);
    // The kind is checked on the raw value, since the Get helper answers NAN for an Int64.
    EXPECT_EQ(out.kind, ValueKind::Int64);
    EXPECT_EQ(out.i64, 1024);
}

// fps_real rates the frame's own work: a frame that waits 30 ms and works
// a little reads far above the 33 frames the wait alone would give.
TEST_F(GlobalVariables, FpsRealLeavesTheFrameWaitOut) {
    // The hook sleeps 30000 microseconds in place of the engine's wait. It is removed straight
    // after the frame, as it is global and would slow later tests.
    g_FrameHooks.wait = [](int64_t) { usleep(30000); };
    Frame();
    g_FrameHooks.wait = nullptr;
    // More than 100 means under 10 ms of work. DeltaTime counts microseconds and must include the
    // sleep; the limit of 25000 leaves some room for timing.
    EXPECT_GT(Get(nullptr, "fps_real"), 100);
    EXPECT_GT(DeltaTime, 25000) << "the step-to-step time does hold the wait";
}

TEST_F(GlobalVariables, ReadOnlyAssignmentsAreIgnored) {
    EXPECT_FALSE(Set(nullptr, "fps", 3));
    EXPECT_FALSE(Set(nullptr, "instance_count", 3));
}

TEST_F(GlobalVariables, AGameRestartPutsTheRunStateBack) {
    Score = 5;
    Lives = 3;
    CursorSprite = 2;
    Health = 40;
    // The restart is only requested here; the frame that follows carries it out.
    PendingRoomCode = ROOM_CODE_RESTART;
    Frame();
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(Lives, -1);
    EXPECT_EQ(CursorSprite, -1);
    EXPECT_EQ(Health, 40);  // health is not part of it
}

TEST(WorkingDirectory, UpToTheLastSeparator) {
    RunState_Free();  // a run ends: the text is made again by the next
    Variable_InitWorkingDirectory("/games/gorvath/game.kdat");
    EXPECT_STREQ(Variable_WorkingDirectory(), "/games/gorvath/");
    // The text from the first call stays until RunState_Free drops it, so this path is ignored.
    Variable_InitWorkingDirectory("/other/");  // once per run
    EXPECT_STREQ(Variable_WorkingDirectory(), "/games/gorvath/");
    // A path whose only separator is its first character is treated like one with no separator at
    // all.
    for (const char* noFolder : {"game.kdat", "/game.kdat"}) {
        RunState_Free();
        Variable_InitWorkingDirectory(noFolder);
        EXPECT_STREQ(Variable_WorkingDirectory(), "") << noFolder;
    }
    RunState_Free();
}

}  // namespace
