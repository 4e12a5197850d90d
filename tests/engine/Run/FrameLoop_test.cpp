// The frame loop over a small game: the order of events within steps, over
// room switches and with persistence.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

#include "Code/ErrorReport.h"
#include "IO/IO_Main.h"
#include "support/ConsoleCapture.h"
#include "engine/Run/TestGame.h"
#include "support/RuntimeErrorCapture.h"

using namespace testgame;

namespace {

// These are positions in the vector that Objects returns, used as object index in the room records
// and as parent. They are also the numbers after '@' in the log.
enum ObjIndex { PARENT = 0, CHILD = 1, OTHER = 2, KEEPER = 3, ANIMATED = 4 };

// Code ids and what they log.
enum Code {
    // Log uses these values to index its table of names, so both must keep the same order; an id
    // added in the middle of one needs its name at the same place in the other.
    P_CREATE = 1, P_STEP, P_DESTROY, P_USER1, C_BEGIN, C_END, C_ALARM0, C_CREATE, O_STEP,
    O_ROOMSTART, O_ROOMEND, K_CREATE, K_STEP, R1_CODE, I_CREATE, I_PRECREATE, GAME_START, O_ANIMEND, O_RESIZE,
};

// Run starts a game whose event codes all end in Log, which writes a line and then runs the action
// a test has put in extra for that code. Tests then step with Frame and compare the log.
class FrameLoopTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
    // Looked up at each event, so an action may be set before Run, to act on the first room's
    // Create events, or later, to act on the frames alone.
    std::map<int, std::function<void(CInstance*)>> extra;

    void SetUp() override { Reset(); }
    void TearDown() override {
        // The hooks are global function pointers; one left set would be called in the frames of
        // the next test.
        g_FrameHooks = FrameHooks{};
        Reset();
    }

    std::vector<ObjDef> Objects() {
        ObjDef parent{"parent"};
        parent.events = {{EVENT_CREATE, 0, P_CREATE}, {EVENT_STEP, STEP_NORMAL, P_STEP},
                         {EVENT_DESTROY, 0, P_DESTROY}, {EVENT_OTHER, OTHER_USER0 + 1, P_USER1}};
        ObjDef child{"child"};
        child.parent = PARENT;
        // The child has its own Create, which hides the parent's, but no normal Step, so the
        // parent's runs for it.
        child.events = {{EVENT_CREATE, 0, C_CREATE}, {EVENT_STEP, STEP_BEGIN, C_BEGIN},
                        {EVENT_STEP, STEP_END, C_END}, {EVENT_ALARM, 0, C_ALARM0}};
        ObjDef other{"other"};
        other.events = {{EVENT_STEP, STEP_NORMAL, O_STEP}, {EVENT_OTHER, OTHER_ROOM_START, O_ROOMSTART},
                        {EVENT_OTHER, OTHER_ROOM_END, O_ROOMEND}, {EVENT_OTHER, OTHER_GAME_START, GAME_START},
                        {EVENT_DRAW, DRAW_RESIZE, O_RESIZE}};
        ObjDef keeper{"keeper"};
        keeper.persistent = true;
        keeper.events = {{EVENT_CREATE, 0, K_CREATE}, {EVENT_STEP, STEP_NORMAL, K_STEP}};
        ObjDef animated{"animated"};
        animated.events = {{EVENT_OTHER, OTHER_ANIMATION_END, O_ANIMEND}};
        return {parent, child, other, keeper, animated};
    }

    void Log(int code, CInstance* self) {
        static const char* names[] = {"", "P_CREATE", "P_STEP", "P_DESTROY", "P_USER1", "C_BEGIN", "C_END",
                                      "C_ALARM0", "C_CREATE", "O_STEP", "O_ROOMSTART", "O_ROOMEND", "K_CREATE",
                                      "K_STEP", "R1_CODE", "I_CREATE", "I_PRECREATE", "GAME_START",
                                      "O_ANIMEND", "O_RESIZE"};
        // A line reads name:instance@object. The object is the one whose handler was found, so an
        // inherited Step of child 100001 logs as "P_STEP:100001@0". The room's own code runs with
        // instance id 0.
        log.push_back(std::string(names[code]) + ":" + std::to_string(self->id) + "@" +
                      std::to_string(CurrentEventObject));
        // The count check keeps operator[] from adding an empty function, which would throw when
        // called.
        if (extra.count(code)) extra[code](self);
    }

    void Run(const std::vector<RoomDef>& rooms) {
        // The handler must be in place before Start, since Start already enters the first room and
        // runs its creation events and codes.
        CurrentHandler() = [this](int code, CInstance* self, CInstance*) { Log(code, self); };
        std::string error;
        ASSERT_TRUE(Start(Build(Objects(), rooms), &error)) << error;
    }
};

TEST_F(FrameLoopTest, RoomStartRunsCreationEventsAndCodesInRecordOrder) {
    RoomDef r{"r0"};
    // For each record the pre-creation code runs first, then the Create event, then the creation
    // code, before the next record begins. The second record logs nothing at this stage, as its
    // object has no Create handler.
    r.instances = {{10, 10, CHILD, 100001, I_CREATE, I_PRECREATE}, {20, 20, OTHER, 100002}, {0, 0, PARENT, 100003}};
    r.code = R1_CODE;
    Run({r});
    // Create of the child runs its own handler; the parent's is not inherited
    // when the child has one. Game Start, the room's code, then Room Start.
    std::vector<std::string> want = {"I_PRECREATE:100001@0", "C_CREATE:100001@1", "I_CREATE:100001@0",
                                     "P_CREATE:100003@0", "GAME_START:100002@2", "R1_CODE:0@0",
                                     "O_ROOMSTART:100002@2"};
    // Codes outside events report the event object left by the last event.
    ASSERT_EQ(log.size(), want.size());
    // Just the part before '@' is compared, so the object numbers written in want for the codes
    // outside events have no effect. The two checks after the loop compare whole lines.
    for (size_t i = 0; i < want.size(); i++) EXPECT_EQ(log[i].substr(0, log[i].find('@')), want[i].substr(0, want[i].find('@'))) << i;
    EXPECT_EQ(log[1], "C_CREATE:100001@1");
    EXPECT_EQ(log[3], "P_CREATE:100003@0");
}

// The report of an error names the event and the object that were running.
TEST_F(FrameLoopTest, AnErrorReportNamesTheRunningEventAndObject) {
    RuntimeErrorCapture errors;
    // This callback supplies the lines on the running event and object that stand in front of the
    // message.
    g_ErrorServices.describeRunningCode = Run_DescribeRunningCode;
    RoomDef r{"r0"};
    r.instances = {{0, 0, OTHER, 100002}};
    extra[O_STEP] = [](CInstance*) { Error_ReportRuntime("boom", false); };
    extra[O_ROOMEND] = [](CInstance*) { Error_ReportRuntime("bang", false); };
    Run({r});
    Frame();
    EXPECT_NE(std::string(Error_LastText()).find("ERROR in\naction number 1\nof  Step Event0\nfor object other:\n\n\nboom"),
              std::string::npos)
        << Error_LastText();
    // Ending the game raises Room End in the running room, which makes the second report;
    // Error_LastText now holds that one instead of the Step report.
    Runner_EndGame();
    EXPECT_NE(std::string(Error_LastText()).find("of Other Event: Room End\nfor object other:"), std::string::npos)
        << Error_LastText();
}

// The frame's seams: a window resize raises the resize Draw event once,
// virtual buttons end with their room, a game restart puts the cursor back
// and prints the memory total.
TEST_F(FrameLoopTest, ResizeEventVirtualButtonsCursorAndMemoryTotal) {
    static bool resized = false;
    static int cursorResets = 0;
    // Statics let the captureless hooks reach these values, but they outlive the test, so they are
    // set again for a repeated run.
    resized = false;
    cursorResets = 0;
    // The exchange hands over the flag and clears it in one go. A hook that kept answering true
    // would raise the resize event in each later step.
    g_FrameHooks.take_window_resized = [] { return std::exchange(resized, false); };
    g_FrameHooks.reset_cursor = [] { ++cursorResets; };
    IO_Init();
    RoomDef r0{"r0"}, r1{"r1"};
    r0.instances = {{0, 0, OTHER, 100002}};
    r1.instances = {{0, 0, OTHER, 100003}};
    ConsoleCapture console;
    Run({r0, r1});
    // The start of the game counts as a restart here: one cursor reset and one printed total
    // before any Frame.
    EXPECT_EQ(cursorResets, 1);
    EXPECT_TRUE(console.Contains("Total memory used = "));
    log.clear();
    Frame();
    resized = true;
    Frame();
    Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "O_RESIZE:100002@2"), 1) << "once, in the step after the change";

    // Setting flags takes the first free key. After the switch to room 1 the search must give slot
    // 0 again.
    VirtualKey_FindFree()->flags = 1;
    PendingRoomCode = 1;
    Frame();
    EXPECT_EQ(VirtualKey_FindFree(), &IO_VirtualKeys[0]) << "freed at room end";
    IO_Shutdown();
}

TEST_F(FrameLoopTest, StepPhasesRunInOrderWithInheritedHandlers) {
    RoomDef r{"r0"};
    r.instances = {{0, 0, CHILD, 100001}, {0, 0, OTHER, 100002}, {0, 0, PARENT, 100003}};
    // The alarm goes from 2 to 1 in the first frame and from 1 to 0 in the second, so C_ALARM0
    // stands in the second half of the list alone, between Begin Step and Step.
    extra[C_CREATE] = [](CInstance* self) { self->alarm[0] = 2; };
    Run({r});
    log.clear();
    Frame();
    Frame();
    // Objects are dispatched in ascending index, each reaching its own
    // instances; the child inherits the parent's Step (found in the parent).
    std::vector<std::string> want = {
        "C_BEGIN:100001@1", "P_STEP:100003@0", "P_STEP:100001@0", "O_STEP:100002@2", "C_END:100001@1",
        "C_BEGIN:100001@1", "C_ALARM0:100001@1", "P_STEP:100003@0", "P_STEP:100001@0", "O_STEP:100002@2",
        "C_END:100001@1"};
    EXPECT_EQ(log, want);
}

TEST_F(FrameLoopTest, AlarmFiresOnTheThirdStepAndZeroNeverFires) {
    RoomDef r{"r0"};
    r.instances = {{0, 0, CHILD, 100001}, {0, 0, CHILD, 100002}};
    // Alarm 3 counts 2, 1, 0 and fires on reaching 0. An alarm that starts at 0 drops to -1
    // without firing and stays there.
    extra[C_CREATE] = [](CInstance* self) { self->alarm[0] = self->id == 100001 ? 3 : 0; };
    Run({r});
    int fired = 0;
    extra[C_ALARM0] = [&](CInstance* self) {
        EXPECT_EQ(self->id, 100001);
        // StepCounter rises after the events of a step, so it is still 2 during the third frame,
        // and adding 1 gives the step as counted from one.
        fired = StepCounter + 1;
    };
    for (int i = 0; i < 5; i++) Frame();
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(Instance_FindById(100002)->alarm[0], -1);
}

TEST_F(FrameLoopTest, InstanceCreatedInBeginStepGetsStepButNotBeginStep) {
    RoomDef r{"r0"};
    r.instances = {{0, 0, OTHER, 100001}};
    Run({r});
    bool made = false;
    extra[O_STEP] = [&](CInstance*) {
        if (!made) {
            made = true;
            CInstance* c = RunningRoom->CreateInstance(0, 0, CHILD);
            // CreateInstance raises no Create event by itself, so the test performs it, as the
            // single C_CREATE line confirms.
            Event_Perform(c, c, EVENT_CREATE, 0);
        }
    };
    extra[C_BEGIN] = [&](CInstance*) { ADD_FAILURE() << "made in this step's Step: no Begin Step yet"; };
    log.clear();
    Frame();
    // The new child runs Create at once, is skipped by the rest of this
    // Step phase, but gets End Step.
    EXPECT_EQ(log, (std::vector<std::string>{"O_STEP:100001@2", "C_CREATE:200001@1", "C_END:200001@1"}));
}

TEST_F(FrameLoopTest, DestroyedInstanceIsSkippedAndRemovedBeforeDrawing) {
    RoomDef r{"r0"};
    r.instances = {{0, 0, PARENT, 100001}, {0, 0, OTHER, 100002}};
    Run({r});
    extra[P_STEP] = [](CInstance* self) {
        self->hspeed = 5;
        // With true the Destroy event runs inside this call, so P_DESTROY is logged before the
        // user event that follows. The instance leaves the room later in the frame, and until then
        // events can still be performed on it.
        Instance_Destroy(self, true);
        // The code goes on with the destroyed instance: its memory is valid.
        self->x += 1;
        Event_PerformUser(self, self, 1);
    };
    int drawnCount = -1;
    g_FrameHooks.draw_frame = [] {};
    log.clear();
    Frame();
    drawnCount = RunningRoom->instances.count;
    g_FrameHooks.draw_frame = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"P_STEP:100001@0", "P_DESTROY:100001@0", "P_USER1:100001@0",
                                             "O_STEP:100002@2"}));
    EXPECT_EQ(drawnCount, 1);
    EXPECT_EQ(Instance_FindById(100001), nullptr);
}

// Kept outside the test because the hook is a plain function pointer. The -1 would remain if the
// instance were already gone when the collision pass ran.
float g_xAtCollisions = -1;

TEST_F(FrameLoopTest, WithoutASpriteAnimationEndComesEveryStepAndADestroyedInstanceStillMoves) {
    RoomDef r{"r0"};
    r.instances = {{0, 0, ANIMATED, 100001}, {0, 0, PARENT, 100002}};
    Run({r});
    // Destroyed in its Step, the instance still gets the motion that follows: x goes from 0 to 3
    // before the collision pass reads it.
    Instance_FindById(100002)->hspeed = 3;
    extra[P_STEP] = [](CInstance* self) { Instance_Destroy(self, false); };
    // The collision pass comes after motion; the destroyed instance is still
    // in memory then.
    g_FrameHooks.collision_pass = [] {
        if (CInstance* inst = Instance_FindById(100002)) g_xAtCollisions = inst->x;
    };
    log.clear();
    Frame();
    EXPECT_EQ(log.front(), "O_ANIMEND:100001@4");
    EXPECT_EQ(g_xAtCollisions, 3);
    EXPECT_EQ(Instance_FindById(100002), nullptr);  // gone before drawing
    log.clear();
    Frame();
    EXPECT_EQ(log.front(), "O_ANIMEND:100001@4");
}

TEST_F(FrameLoopTest, RoomGotoEndsTheStepAndSwitchesAtFrameEnd) {
    RoomDef r0{"r0"}, r1{"r1"};
    r0.instances = {{0, 0, OTHER, 100001}, {0, 0, CHILD, 100002}};
    r1.instances = {{0, 0, OTHER, 100010}};
    Run({r0, r1});
    // The rest of the Step phase is finished but End Step is not reached: the child, which has a
    // handler for it, logs no C_END. Room End of the old room and Room Start of the new one follow
    // in the same frame.
    extra[O_STEP] = [](CInstance*) { PendingRoomCode = 1; };
    static bool presented;
    // Starting from true, the value can become false in no other way than by a call of the hook,
    // which is told not to present the frame.
    presented = true;
    g_FrameHooks.end_frame = [](bool present) { presented = present; };
    log.clear();
    Frame();
    g_FrameHooks.end_frame = nullptr;
    EXPECT_FALSE(presented);
    EXPECT_EQ(CurrentRoomIndex, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"C_BEGIN:100002@1", "P_STEP:100002@0", "O_STEP:100001@2",
                                             "O_ROOMEND:100001@2", "O_ROOMSTART:100010@2"}));
}

TEST_F(FrameLoopTest, PersistentInstanceSurvivesRoomSwitchWithoutCreate) {
    RoomDef r0{"r0"}, r1{"r1"};
    r0.instances = {{5, 6, KEEPER, 100001}, {0, 0, OTHER, 100002}};
    r1.instances = {{0, 0, OTHER, 100010}};
    Run({r0, r1});
    CInstance* k = Instance_FindById(100001);
    ScriptValue v{};
    v.kind = ValueKind::Real;
    v.real = 42;
    // A value in a variable slot shows that the instance itself was carried over, and not made
    // anew from its record with the same id and position.
    ScriptValue_Assign(k->GetSlot(3), &v);
    PendingRoomCode = 1;
    log.clear();
    Frame();
    CInstance* moved = Instance_FindById(100001);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->x, 5);
    EXPECT_EQ(moved->GetSlot(3)->real, 42);
    for (auto& line : log) EXPECT_EQ(line.find("K_CREATE"), std::string::npos) << line;
    log.clear();
    Frame();
    // The carried instance is stepped in its new room too, so it is back among those its object
    // reaches.
    EXPECT_NE(std::find(log.begin(), log.end(), "K_STEP:100001@3"), log.end());
}

TEST_F(FrameLoopTest, CarriedInstanceTakesOverTheRoomsInstanceOfItsId) {
    RoomDef r0{"r0"}, r1{"r1"};
    r0.instances = {{5, 6, KEEPER, 100001}};
    r1.instances = {{50, 60, KEEPER, 100001}};
    Run({r0, r1});
    // The value 7 differs from both records, 5 and 50, so it tells the carried instance from
    // either room's fresh one.
    Instance_FindById(100001)->x = 7;
    log.clear();
    PendingRoomCode = 1;
    Frame();
    EXPECT_EQ(RunningRoom->instances.count, 1);
    EXPECT_EQ(Instance_FindById(100001)->x, 7);
    // Empty means neither Create nor Step ran: the pending switch ends the step before its Step
    // phase. The message reads log[0] when the check has failed, and then there is at least one
    // line.
    EXPECT_TRUE(log.empty()) << log[0];
}

TEST_F(FrameLoopTest, PersistentRoomKeepsItsInstancesWhenReentered) {
    RoomDef r0{"r0"}, r1{"r1"};
    r0.persistent = true;
    r0.instances = {{0, 0, OTHER, 100001}};
    r1.instances = {{0, 0, PARENT, 100010}};
    Run({r0, r1});
    CInstance* made = RunningRoom->CreateInstance(9, 9, PARENT);
    // The id is copied because the instance is looked up again after two room switches, first to
    // be absent and then to be back.
    int madeId = made->id;
    Instance_FindById(100001)->x = 33;
    PendingRoomCode = 1;
    Frame();
    // While another room runs, the kept instances cannot be found by id, though they still exist
    // with their values.
    EXPECT_EQ(Instance_FindById(100001), nullptr);
    EXPECT_EQ(Instance_FindById(madeId), nullptr);
    log.clear();
    PendingRoomCode = 0;
    Frame();
    ASSERT_NE(Instance_FindById(100001), nullptr);
    EXPECT_EQ(Instance_FindById(100001)->x, 33);
    ASSERT_NE(Instance_FindById(madeId), nullptr);
    // No creation events on re-entry, but Room Start runs again.
    EXPECT_EQ(log, (std::vector<std::string>{"O_ROOMSTART:100001@2"}));
    // The kept instances are back on their objects' lists.
    EXPECT_EQ(Object_Get(PARENT)->own_instances.count, 1);
}

TEST_F(FrameLoopTest, RestartReloadsTheFirstRoom) {
    RoomDef r0{"r0"}, r1{"r1"};
    r0.instances = {{0, 0, OTHER, 100001}};
    Run({r0, r1});
    PendingRoomCode = 1;
    Frame();
    PendingRoomCode = ROOM_CODE_RESTART;
    log.clear();
    Frame();
    EXPECT_EQ(CurrentRoomIndex, 0);
    // No Room End is logged, since room 1 has no instances to receive it. Game Start runs a second
    // time, ahead of Room Start.
    EXPECT_EQ(log, (std::vector<std::string>{"GAME_START:100001@2", "O_ROOMSTART:100001@2"}));
    PendingRoomCode = ROOM_CODE_END_GAME;
    Frame();
    EXPECT_FALSE(GameRunning);
}

// What the hooks below saw; plain function pointers cannot capture.
std::vector<std::string>* g_hookLog = nullptr;
bool g_frozen = false;

TEST_F(FrameLoopTest, AFrozenGameReadsInputButRunsNoEvents) {
    RoomDef r{"r0"};
    r.instances = {{0, 0, CHILD, 100001}, {0, 0, OTHER, 100002}};
    extra[C_CREATE] = [](CInstance* self) { self->alarm[0] = 1; };
    Run({r});
    // Hooks and events write to the same log, so their order can be compared. The pointer is good
    // for the length of this test; TearDown clears the hooks that use it.
    g_hookLog = &log;
    g_FrameHooks.io_update = [] { g_hookLog->push_back("IO"); };
    g_FrameHooks.frozen = [] { return g_frozen; };
    g_frozen = true;
    log.clear();
    Frame();
    Frame();
    // Nothing moves and no alarm counts down while frozen.
    EXPECT_EQ(log, (std::vector<std::string>{"IO", "IO"}));
    EXPECT_EQ(StepCounter, 0);
    // An alarm of 1 would fire in the very next step, so two frozen frames that leave it at 1 show
    // that the countdown stood still. After the thaw it fires in the first frame.
    EXPECT_EQ(Instance_FindById(100001)->alarm[0], 1);
    g_frozen = false;
    log.clear();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"IO", "C_BEGIN:100001@1", "C_ALARM0:100001@1", "P_STEP:100001@0",
                                             "O_STEP:100002@2", "C_END:100001@1"}));
    EXPECT_EQ(StepCounter, 1);
}

TEST_F(FrameLoopTest, RestartRaisesTheGamepadEventsBetweenGameEndAndGameStart) {
    RoomDef r{"r0"};
    r.instances = {{0, 0, OTHER, 100001}};
    Run({r});
    g_hookLog = &log;
    g_FrameHooks.gamepads_rediscovered = [] { g_hookLog->push_back("PADS"); };
    PendingRoomCode = ROOM_CODE_RESTART;  // the step ends at its first check
    log.clear();
    Frame();
    // The absence of O_STEP shows that the step was cut short before its Step phase. The hook
    // comes after the old room has ended and before any event of the restarted game.
    EXPECT_EQ(log, (std::vector<std::string>{"O_ROOMEND:100001@2", "PADS", "GAME_START:100001@2",
                                             "O_ROOMSTART:100001@2"}));
}

TEST(FrameWait, PeriodFollowsTheRoomSpeed) {
    // Times are in microseconds: 1000000 / 30 = 33333, less the time already spent. With 40000
    // spent the result stops at 0. Speed 0 gives one second instead of a division by zero, and one
    // second is also the upper limit: 16666 + 5000000 is cut to 1000000.
    EXPECT_EQ(Frame_WaitFor(30, 0), 33333);
    EXPECT_EQ(Frame_WaitFor(30, 40000), 0);
    EXPECT_EQ(Frame_WaitFor(0, 0), 1000000);
    EXPECT_EQ(Frame_WaitFor(60, -5000000), 1000000);
}

}  // namespace
