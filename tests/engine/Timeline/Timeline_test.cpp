/*
 * Checks when time line moments fire, how moments and time lines are edited, and how they are
 * loaded from a chunk. The fixture starts a small game and installs a code handler that records
 * each moment as a pair of frame and step. The timing tests set the instance's time line fields
 * through Run, which then steps whole frames, and compare the recorded list. The other tests call
 * the time line functions directly. The time line table, the current event and the pending room
 * change are global, so a test that alters them has to put them back or rely on TearDown.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Timeline/Timeline_Class.h"
#include "Timeline/Timeline_Main.h"
#include "engine/Run/TestGame.h"

namespace {

using namespace testgame;

// One instance in one room; moments are CEvents whose code records the
// frame and the moment's step.
struct TimeLines : ::testing::Test {
    CInstance* inst = nullptr;
    int frame = 0;
    std::vector<std::pair<int, int>> fired;  // (frame, step)
    // Optional hook that the handler calls after recording a moment. It lets a test act as the
    // moment's script and change the instance in the middle of a frame.
    std::function<void(CInstance*)> onMoment;

    void SetUp() override {
        Reset();
        TimeLine_InitTables();
        std::vector<ObjDef> objs{ObjDef("oTimed")};
        RoomDef room("rOne");
        room.instances.push_back({10, 10, 0, 100001});
        ASSERT_TRUE(Start(Build(objs, {room})));
        inst = RunningRoom->instances.head;
        ASSERT_NE(inst, nullptr);
        CurrentHandler() = [this](int code, CInstance* self, CInstance*) {
            // 7 is the code id that MakeTimeLine and the chunk test give to their moments; calls
            // for other code are not recorded.
            if (code != 7) return;
            fired.push_back({frame, CurrentEventNumber});
            EXPECT_EQ(CurrentEventType, EVENT_TYPE_TIMELINE);
            if (onMoment) onMoment(self);
        };
    }
    void TearDown() override {
        TimeLine_FreeAll();
        Reset();
    }

    // Adds a time line with one event per step and returns its index. The events are handed over
    // to the time line and not deleted here. Callers list the steps in ascending order.
    int MakeTimeLine(std::initializer_list<int> steps) {
        int index = TimeLine_Add();
        CTimeLine* tl = TimeLine_Get(index);
        for (int s : steps) {
            CEvent* ev = new CEvent();
            ev->LoadCode(7);
            tl->AppendEvent(s, ev);
        }
        return index;
    }
    void Run(int index, float position, float speed, bool loop, int frames) {
        inst->timeline_index = index;
        inst->timeline_position = position;
        // Both positions start equal, so the first frame sees no jump. A difference between them
        // counts as skipped time, and the moments in between would fire, as the speed zero test
        // shows.
        inst->timeline_prevposition = position;
        inst->timeline_speed = speed;
        inst->timeline_running = true;
        inst->timeline_loop = loop;
        for (int i = 1; i <= frames; i++) {
            // The frame number is set before the frame runs because the handler stamps it on each
            // moment; counting starts at 1.
            frame = i;
            Frame();
        }
    }
    using Fired = std::vector<std::pair<int, int>>;
};

TEST_F(TimeLines, MomentsFireAsThePositionPassesThem) {
    Run(MakeTimeLine({0, 5, 10}), 0, 1, false, 12);
    // A frame covers the steps from its position up to, but not including, the next position. Step
    // 5 therefore fires in frame 6, which runs from 5 to 6.
    EXPECT_EQ(fired, (Fired{{1, 0}, {6, 5}, {11, 10}}));
}

TEST_F(TimeLines, FractionalSpeedCoversHalfOpenRanges) {
    Run(MakeTimeLine({0, 5, 10}), 0, 2.5f, false, 5);
    // The frames cover 0 to 2.5, 2.5 to 5, 5 to 7.5, 7.5 to 10 and 10 to 12.5. Frame 2 ends
    // exactly on 5 and leaves it to frame 3, so no step fires twice or gets lost.
    EXPECT_EQ(fired, (Fired{{1, 0}, {3, 5}, {5, 10}}));
}

TEST_F(TimeLines, SpeedZeroFiresWhatAScriptSkippedOnce) {
    int tl = MakeTimeLine({0, 5, 10});
    Run(tl, 0, 0, false, 1);
    // With no speed and no jump the covered range is empty, so not even the moment at the current
    // position fires.
    EXPECT_TRUE(fired.empty());
    // The jump from 0 to 6 is seen by the next frame, which fires steps 0 and 5 together.
    inst->timeline_position = 6;
    frame = 2;
    Frame();
    EXPECT_EQ(fired, (Fired{{2, 0}, {2, 5}}));
    // Jumping back to 0 fires nothing, neither in the frame that sees the jump nor in the one
    // after it.
    inst->timeline_position = 0;
    frame = 3;
    Frame();
    frame = 4;
    Frame();
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(TimeLines, NegativeSpeedRanges) {
    // Counting down is not the mirror image of counting up. From 10 neither moment fires, while
    // steps 4 and 5 started from 5 give step 5 in frame 1 and nothing more.
    Run(MakeTimeLine({5, 10}), 10, -1, false, 12);
    EXPECT_TRUE(fired.empty());
    TimeLine_FreeAll();
    fired.clear();
    Run(MakeTimeLine({4, 5}), 5, -1, false, 6);
    EXPECT_EQ(fired, (Fired{{1, 5}}));
}

TEST_F(TimeLines, LoopingRestarts) {
    Run(MakeTimeLine({0, 2}), 0, 1, true, 7);
    // 0 at frame 1, 2 at frame 3; position 3 > 2 wraps to 0 for frame 4.
    EXPECT_EQ(fired, (Fired{{1, 0}, {3, 2}, {4, 0}, {6, 2}, {7, 0}}));
    fired.clear();
    inst->timeline_running = false;
    Run(MakeTimeLine({3}), 1, -1, true, 3);
    EXPECT_FLOAT_EQ(inst->timeline_position, 2);  // 1 -> 0 -> -1 wraps to 3 -> 2
}

TEST_F(TimeLines, AnActionThatMovesThePositionKeepsIt) {
    onMoment = [](CInstance* self) { self->timeline_position = 100; };
    Run(MakeTimeLine({0, 5}), 0, 1, false, 1);
    // The frame must not add its speed to, or overwrite, a position set by the moment itself. The
    // previous position stays at 0, where the frame began.
    EXPECT_EQ(inst->timeline_position, 100);
    EXPECT_EQ(inst->timeline_prevposition, 0);
}

TEST_F(TimeLines, NothingRunsWhileARoomChangeIsPending) {
    int tl = MakeTimeLine({0});
    // Room 0 is a real target, so zero counts as a pending change; only ROOM_CODE_NONE means that
    // there is none. The moment is performed directly because a frame would carry the change out.
    PendingRoomCode = 0;
    Event_PerformTimelineMoment(inst, inst, tl, 0);
    PendingRoomCode = ROOM_CODE_NONE;
    EXPECT_TRUE(fired.empty());
    Event_PerformTimelineMoment(inst, inst, tl, 0);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(CurrentEventType, -1);  // restored
}

TEST_F(TimeLines, MomentEditing) {
    int index = TimeLine_Add();
    CTimeLine* tl = TimeLine_Get(index);
    TimeLine_MomentAddScript(index, 10, 3);
    TimeLine_MomentAddScript(index, 2, 4);
    TimeLine_MomentAddScript(index, 6, 5);
    TimeLine_MomentAddScript(index, 6, 9);  // replaces
    ASSERT_EQ(tl->GetCount(), 3);
    // Moments were added as 10, 2, 6 and are kept sorted by step, with one entry per step.
    EXPECT_EQ(tl->GetMomentStep(0), 2);
    EXPECT_EQ(tl->GetMomentStep(1), 6);
    // A script is stored as twice its index plus one, so script 9 becomes 19. Even script 0 gives
    // 1, which keeps 0 free to mean no action, as for the index out of range below.
    EXPECT_EQ(tl->GetMomentAction(1), 9u * 2 + 1);
    tl->DeleteMoment(7);
    EXPECT_EQ(tl->GetCount(), 3);
    tl->DeleteMoment(6);
    EXPECT_EQ(tl->GetCount(), 2);
    EXPECT_EQ(tl->GetMomentStep(1), 10);
    EXPECT_EQ(tl->GetMomentAction(5), 0u);
    // With steps 2 and 10 left, a search that finds nothing ends just outside the list: the count,
    // 2, when looking upwards and -1 when looking downwards.
    EXPECT_EQ(tl->FirstMomentAtOrAfter(11), 2);
    EXPECT_EQ(tl->LastMomentAtOrBefore(1), -1);
    tl->Clear();
    EXPECT_EQ(tl->GetCount(), 0);
    TimeLine_MomentAddScript(99, 1, 1);  // no such time line: nothing
}

TEST_F(TimeLines, AddAndDeleteRenumber) {
    for (int i = 0; i < 4; i++) EXPECT_EQ(TimeLine_Add(), i);
    EXPECT_STREQ(TimeLine_GetName(2), "__newtimeline2");
    CTimeLine* third = TimeLine_Get(2);
    EXPECT_TRUE(TimeLine_Delete(1));
    // Deleting moves the later time lines down one place. The objects and their names stay as they
    // were, so a kept pointer remains good while a kept index now means another time line.
    EXPECT_EQ(TimeLine_Get(1), third);
    EXPECT_STREQ(TimeLine_GetName(1), "__newtimeline2");
    EXPECT_STREQ(TimeLine_GetName(2), "__newtimeline3");
    EXPECT_FALSE(TimeLine_Exists(3));
    EXPECT_STREQ(TimeLine_GetName(3), "<undefined>");
    EXPECT_FALSE(TimeLine_Delete(3));
    EXPECT_EQ(TimeLine_FindByName("__newtimeline3"), 2);
    EXPECT_EQ(TimeLine_FindByName("nope"), -1);
}

// A TMLN chunk: a list of records {name, count, (step, event offset)...}.
TEST_F(TimeLines, ChunkRecordsAreReadAndChecked) {
    Bytes w;
    w.b = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
    uint32_t name = Text(w, "tlMain");
    size_t lengthAt = BeginChunk(w, "TMLN");
    w.U32(2);
    size_t slots = w.Reserve(2);
    // Only the second slot receives an offset. The first stays zero and loads as a gap: it counts
    // towards the total but does not exist. Offsets are measured from the start of the whole
    // buffer, not of the chunk.
    w.Patch(slots + 4, (uint32_t)w.Pos());
    w.U32(name);
    w.U32(2);
    size_t moments = w.Reserve(4);
    for (int i = 0; i < 2; i++) {
        // Each moment takes eight bytes, the step and then the offset of its event. The steps are
        // 3 and 7.
        w.Patch(moments + 8 * i, (uint32_t)(3 + 4 * i));
        w.Patch(moments + 8 * i + 4, (uint32_t)w.Pos());
        w.U32(0);                       // subtype
        w.U32(1);                       // one action
        // The offset word itself takes four bytes, so the action starts right behind it.
        w.U32((uint32_t)w.Pos() + 4);   // its offset
        for (int k = 0; k < 8; k++) w.U32(0);
        w.U32(7);                       // code id
    }
    Chunk c = EndChunk(w, lengthAt);
    std::string error;
    ASSERT_TRUE(TimeLine_Load(w.b.data(), w.b.size(), c.start, c.length, &error)) << error;
    EXPECT_EQ(TimeLine_Count(), 2);
    EXPECT_FALSE(TimeLine_Exists(0));
    ASSERT_TRUE(TimeLine_Exists(1));
    EXPECT_STREQ(TimeLine_GetName(1), "tlMain");
    EXPECT_EQ(TimeLine_Get(1)->GetMomentStep(1), 7);
    EXPECT_TRUE(TimeLine_Prepare());
    EXPECT_EQ(CurrentEventType, -1) << "no time line runs once it is prepared";

    // A moment count that runs past the chunk is refused.
    std::vector<uint8_t> bad = w.b;
    // Reads the record's offset back from the second slot, low byte first. The top byte is widened
    // to unsigned before the shift, since a shift by 24 could otherwise run into the sign bit of
    // an int.
    uint32_t record = bad[slots + 4] | bad[slots + 5] << 8 | bad[slots + 6] << 16 | (uint32_t)bad[slots + 7] << 24;
    // The moment count follows the four-byte name; filling its low two bytes turns 2 into 65535.
    bad[record + 4] = 0xff;
    bad[record + 5] = 0xff;
    EXPECT_FALSE(TimeLine_Load(bad.data(), bad.size(), c.start, c.length, &error));
    EXPECT_NE(error.find("TMLN"), std::string::npos);
    // A refused chunk also leaves none of the time lines from the earlier, successful load.
    EXPECT_EQ(TimeLine_Count(), 0);
}

}  // namespace
