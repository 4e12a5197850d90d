// The lockstep flow on one machine: its start, frames with their delay,
// the two updates, the hashes with desync and resync detection, raising
// the delay, freezing the game between frames, and the slot operations
// offline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Buffer/IBuffer.h"
#include "Platform/Timing.h"
#include "game/GameRun.h"
#include "support/DialogCapture.h"
#include "zq/core/SlotFixtures.h"
#include "support/ScriptSwap.h"
#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "zq/core/FlowEventsAndInputDelay.h"
#include "zq/core/FreezingTheGame.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/LockstepFlow.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/core/SlotOwnershipOperations.h"
#include "zq/inputs/NamedInputs.h"
#include "zq/sessions/SessionFixtures.h"
#include "zq/sessions/SessionQueriesAndSettings.h"

namespace {

using namespace ksl;
using zqtest::Put;
using zqtest::ScriptSwap;

// What the callbacks saw: the callback's name and its arguments.
using zqtest::g_calls;

// The counter position moves by 1 on every poll: which frame's poll a
// state holds.
constexpr int kCounter = 900;
// The frame handler notes the counter of slot 0's current state.
ScriptValue* NoteCounter(CInstance* self, CInstance*, ScriptValue* result, int, ScriptValue**) {
    g_calls.push_back("frame " + std::to_string(Int(zq_state_get_pos(self, self, zq_field(zq_player_slot(0), kPlayerCurrent), kCounter))));
    return Return(result, 0);
}
// The game's synchronised state: the frame number alone.
ScriptValue* HashFrame(CInstance* self, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
    Call(kslFunc_buffer_write, self, self, Value(Arg(argc, args, 0)), buffer_u32, Global(kslVar_g_zq_current_frame));
    return Return(result, 0);
}
double HashOf(double frame) {
    uint32_t f = uint32_t(frame);
    uint8_t bytes[] = {uint8_t(f), uint8_t(f >> 8), uint8_t(f >> 16), uint8_t(f >> 24)};
    return double(zq_crc32_bytes(bytes, 4));
}

double QueueSize(CInstance* self, double slot) { return zq_player_get_state_count(self, self, slot); }

// A local session of n slots, all this peer's, the game's pacing (one
// engine step per frame) and a start handler that only notes the start.
void Session(CInstance* self, int slots, const ScriptSwap& onStart) {
    SetGlobal(kslVar_g_zq_local_uid, 1);
    zq_player_set_count(self, self, 0);
    zq_player_set_count(self, self, slots);
    for (int i = 0; i < slots; ++i) Put(self, i, 1);
    SetGlobal(kslVar_g_zq_frequency, 1);
    SetGlobal(kslVar_g_zq_framerate, 60);
    SetGlobal(kslVar_g_zq_flow_on_start, onStart.index);
    g_calls.clear();
}

TEST(ZqFlow, StartFramesAndEnd) {
    gametest::InGame("", [](CInstance* self) {
        ScriptSwap onStart(RECORDER("start")), onEnd(RECORDER("end"));
        Session(self, 2, onStart);
        SetGlobal(kslVar_g_zq_flow_on_end, onEnd.index);
        SetGlobal(kslVar_g_zq_flow_delay, 3);
        zq_flow_start(self, self);
        EXPECT_EQ(g_calls, std::vector<std::string>{"start"});
        EXPECT_TRUE(IsGlobal(kslVar_g_zq_flow_is_active));
        for (double slot : {0, 1}) EXPECT_EQ(QueueSize(self, slot), 3);
        Value stacked = Global(kslVar_g_zq_flow_stackedSeeds);
        EXPECT_EQ(Call(kslFunc_ds_list_size, self, self, stacked).Real(), 4);
        EXPECT_EQ(GlobalReal(kslVar_g_zq_current_frame), 0);
        EXPECT_EQ(zq_player_count_viewed(self, self), 2);
        // 1000/60 per frame, rounded down after the product.
        double times[] = {16, 33, 50};
        for (double t : times) {
            zq_flow_update(self, self);
            EXPECT_EQ(GlobalReal(kslVar_g_zq_current_time), t);
        }
        EXPECT_EQ(GlobalReal(kslVar_g_zq_current_frame), 3);
        // Offline nothing is waited for; online a remote slot with an empty
        // queue is, a local one never.
        zq_player_destroyStates(self, self, zq_player_slot(1));
        EXPECT_TRUE(zq_flow_canAdvance(self, self));
        SetGlobal(kslVar_g_zq_net_is_online, 1);
        EXPECT_TRUE(zq_flow_canAdvance(self, self));
        zq_wset(zq_player_slot(1), kPlayerUid, 2);
        EXPECT_FALSE(zq_flow_canAdvance(self, self));
        SetGlobal(kslVar_g_zq_net_is_online, 0);
        // The server's end: the end handler while the flow still runs.
        EXPECT_TRUE(zq_get_is_server(self, self));
        EXPECT_TRUE(zq_flow_close(self, self));
        EXPECT_EQ(g_calls.back(), "end");
        EXPECT_FALSE(IsGlobal(kslVar_g_zq_flow_is_active));
        EXPECT_FALSE(zq_flow_close(self, self)) << "no flow to close";
    });
}

// With a delay set by hand, the frame handler sees the input polled at
// frame f at frame f + d, and empty input before.
TEST(ZqFlow, TheFrameHandlerSeesEachInputDelayFramesLater) {
    gametest::InGame("", [](CInstance* self) {
        zq_pos_define(self, self, kCounter, 0, 1000, "Counter", "1", 1);
        ScriptSwap onStart(RECORDER("start")), onFrame(NoteCounter);
        for (int d = 0; d <= 3; ++d) {
            SCOPED_TRACE(d);
            Session(self, 1, onStart);
            SetGlobal(kslVar_g_zq_flow_on_frame, onFrame.index);
            SetGlobal(kslVar_g_zq_flow_delay, d);
            zq_flow_start(self, self);
            for (int f = 0; f < 6; ++f) zq_flow_update(self, self);
            std::vector<std::string> want{"start"};
            for (int f = 0; f < 6; ++f) want.push_back("frame " + std::to_string(f >= d ? f - d + 1 : 0));
            EXPECT_EQ(g_calls, want);
            zq_flow_closeInner(self, self);
        }
    });
}

TEST(ZqFlow, DesyncsResyncsAndDrops) {
    gametest::InGame("", [](CInstance* self) {
        ScriptSwap onStart(RECORDER("start")), onDesync(RECORDER("desync")), onResync(RECORDER("resync")),
            onDeparture(RECORDER("departure")), hash(HashFrame);
        SetGlobal(kslVar_g_zq_flow_on_desync, onDesync.index);
        SetGlobal(kslVar_g_zq_flow_on_resync, onResync.index);
        SetGlobal(kslVar_g_zq_player_on_departure, onDeparture.index);
        SetGlobal(kslVar_g_zq_flow_on_state_hash, hash.index);
        SetGlobal(kslVar_g_zq_flow_detect_desyncs, 1);
        // What slot 1's state polled at frame f carries: its owner's hash
        // of that frame, a wrong one, or 0 (a state without a hash).
        enum Carried { kRight, kWrong, kNone };
        struct Case {
            const char* what;
            bool drop;
            std::vector<Carried> carried;
            std::vector<std::string> calls;
            bool slotKept;
        } const cases[] = {
            {"in sync", false, {kRight, kRight, kRight, kRight}, {}, true},
            {"out of sync, then back", false, {kRight, kWrong, kWrong, kRight, kRight}, {"desync 2", "resync 2"}, true},
            {"dropped", true, {kRight, kWrong, kRight}, {"desync 2", "departure 1"}, false},
            {"a carried 0 is never a desync", true, {kRight, kNone, kNone, kRight}, {}, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Session(self, 2, onStart);
            zq_wset(zq_player_slot(1), kPlayerUid, 2);  // a peer's slot; offline nothing waits for it
            SetGlobal(kslVar_g_zq_flow_drop_on_desync, c.drop ? 1 : 0);
            SetGlobal(kslVar_g_zq_flow_delay, 1);
            zq_flow_start(self, self);
            g_calls.clear();
            for (size_t f = 0; f < c.carried.size(); ++f) {
                // The peer polled frame f with its hash of frame f: here it
                // becomes slot 1's input one frame later.
                Value state = zq_state_create(self, self);
                zq_wset(state, kStateSeed, c.carried[f] == kWrong ? 12345 : c.carried[f] == kNone ? 0 : HashOf(double(f)));
                if (!zq_player_slot(1).IsUndefined()) Call(kslFunc_ds_list_add, self, self, zq_field(zq_player_slot(1), kPlayerStateQueue), state);
                zq_flow_update(self, self);
            }
            zq_flow_update(self, self);
            EXPECT_EQ(g_calls, c.calls);
            EXPECT_EQ(zq_player_is_active(self, self, 1), c.slotKept);
            zq_flow_closeInner(self, self);
        }
        // The delay raised by one and by two mid-flow, on this side and by
        // the peer alike at the same frame: the peer's states polled before
        // the change, the empty ones it adds and those polled after are all
        // in sync, and a wrong hash after the change is still found.
        for (int raise : {1, 2}) {
            for (bool wrongAfter : {false, true}) {
                SCOPED_TRACE(std::to_string(raise) + (wrongAfter ? ", a wrong hash after" : ""));
                Session(self, 2, onStart);
                zq_wset(zq_player_slot(1), kPlayerUid, 2);
                SetGlobal(kslVar_g_zq_flow_drop_on_desync, 0);
                SetGlobal(kslVar_g_zq_flow_delay, 1);
                zq_flow_start(self, self);
                g_calls.clear();
                for (int f = 0; f < 14; ++f) {
                    if (f == 5) {
                        EXPECT_TRUE(zq_flow_changeDelay(self, self, 1 + raise));
                    }
                    Value state = zq_state_create(self, self);
                    zq_wset(state, kStateSeed, wrongAfter && f == 8 ? 12345 : HashOf(double(f)));
                    Call(kslFunc_ds_list_add, self, self, zq_field(zq_player_slot(1), kPlayerStateQueue), state);
                    zq_flow_update(self, self);
                }
                const std::vector<std::string> found = {"desync 2", "resync 2"};
                EXPECT_EQ(g_calls, wrongAfter ? found : std::vector<std::string>());
                zq_flow_closeInner(self, self);
            }
        }
        // Raising the delay mid-flow raises no desync; lowering it is refused.
        Session(self, 1, onStart);
        SetGlobal(kslVar_g_zq_flow_delay, 1);
        zq_flow_start(self, self);
        g_calls.clear();
        for (int f = 0; f < 12; ++f) {
            if (f == 4) {
                EXPECT_TRUE(zq_flow_changeDelay(self, self, 3));
            }
            if (f == 6) {
                EXPECT_FALSE(zq_flow_changeDelay(self, self, 2));
            }
            zq_flow_update(self, self);
        }
        EXPECT_EQ(GlobalReal(kslVar_g_zq_flow_delay), 3);
        EXPECT_EQ(QueueSize(self, 0), 3);
        EXPECT_TRUE(g_calls.empty()) << g_calls.front();
        EXPECT_EQ(zq_field(zq_player_slot(0), kPlayerInSync).Real(), 1);
        zq_flow_closeInner(self, self);
    });
}

// The synchronous update waits for a slot that never sends for the flow's
// time-out (7000 ms unless told), no less and no more, then drops it and
// advances. The library clock moves 50 ms at each slice of the wait, so
// the time-out passes at once.
void ClockStep() { SetGlobal(kslVar_g_zq_timeOffset, GlobalReal(kslVar_g_zq_timeOffset) - 50); }

TEST(ZqFlow, ASilentSlotIsDroppedAfterTheTimeout) {
    gametest::InGame("", [](CInstance* self) {
        ScriptSwap onStart(RECORDER("start")), onDeparture(RECORDER("departure"));
        EXPECT_EQ(GlobalReal(kslVar_g_zq_flow_timeout), 7000);
        for (double timeout : {7000.0, 300.0}) {
            SCOPED_TRACE(timeout);
            Session(self, 2, onStart);
            SetGlobal(kslVar_g_zq_player_on_departure, onDeparture.index);
            zq_wset(zq_player_slot(1), kPlayerUid, 2);
            SetGlobal(kslVar_g_zq_flow_delay, 0);
            SetGlobal(kslVar_g_zq_net_is_online, 1);
            SetGlobal(kslVar_g_zq_flow_timeout, timeout);
            zq_flow_start(self, self);
            g_calls.clear();
            void (*pump)() = g_TimingMessagePump;
            g_TimingMessagePump = ClockStep;
            const double before = zq_getTimer(self, self);
            zq_flow_update(self, self);
            const double waited = zq_getTimer(self, self) - before;
            g_TimingMessagePump = pump;
            EXPECT_GE(waited, timeout);
            EXPECT_LE(waited, timeout + 50 + 100) << "a slice past the time-out, and the last pass's own time";
            EXPECT_EQ(g_calls, std::vector<std::string>{"departure 1"});
            EXPECT_TRUE(zq_player_is_empty(self, self, 1));
            EXPECT_EQ(GlobalReal(kslVar_g_zq_current_frame), 1) << "the frame advanced";
            zq_flow_closeInner(self, self);
            SetGlobal(kslVar_g_zq_net_is_online, 0);
        }
        SetGlobal(kslVar_g_zq_flow_timeout, 7000);
    });
}

// Five engine steps per frame: the asynchronous update's counting, and
// the game frozen between frames (modes 1 and 2).
TEST(ZqFlow, TheAsynchronousUpdateFreezesBetweenFrames) {
    gametest::InGame("", [](CInstance* self) {
        ScriptSwap onStart(RECORDER("start"));
        Session(self, 1, onStart);
        SetGlobal(kslVar_g_zq_frequency, 5);
        Set(self, kslVar_room_speed, 150);
        SetGlobal(kslVar_g_zq_flow_delay, 0);
        zq_flow_start(self, self);
        // The late steps count: 6 ms after a frame none, 14 ms two.
        struct Late {
            double ms, wait, deficit;
        } const late[] = {{6, 1, 6}, {14, 3, 0}};
        for (const Late& l : late) {
            SetGlobal(kslVar_g_zq_flow_f_wait, 0);
            SetGlobal(kslVar_g_zq_flow_f_wait_deficit, 0);
            SetGlobal(kslVar_g_zq_flow_f_wait_time, zq_getTimer(self, self) - l.ms);
            zq_flow_updateAsync(self, self);
            EXPECT_EQ(GlobalReal(kslVar_g_zq_flow_f_wait), l.wait) << l.ms;
            EXPECT_EQ(GlobalReal(kslVar_g_zq_flow_f_wait_deficit), l.deficit) << l.ms;
            zq_flow_activateGame(self, self);
        }
        // Another instance of the room, and one the game deactivated itself.
        std::vector<double> others;
        for (CInstance* inst = RunningRoom->instances.head; inst; inst = inst->next) {
            if (inst != self && !inst->destroyed && !inst->deactivated) others.push_back(inst->id);
        }
        ASSERT_GE(others.size(), 2u);
        auto active = [&](double id) { return Exists(self, self, id); };
        for (int mode : {1, 2}) {
            SCOPED_TRACE(mode);
            zq_set_deactivation_mode(self, self, mode);
            gametest::Builtin("instance_deactivate_object", others[1]);
            SetGlobal(kslVar_g_zq_flow_f_wait, 0);
            SetGlobal(kslVar_g_zq_flow_f_wait_time, zq_getTimer(self, self));
            zq_flow_update(self, self);  // the first step after a frame freezes
            EXPECT_FALSE(IsGlobal(kslVar_g_zq_flow_gameIsActivated));
            EXPECT_FALSE(active(others[0]));
            EXPECT_TRUE(active(Id(self))) << "the caller stays";
            for (int step = 0; step < 4; ++step) zq_flow_update(self, self);
            EXPECT_TRUE(IsGlobal(kslVar_g_zq_flow_gameIsActivated)) << "the next frame unfreezes";
            EXPECT_TRUE(active(others[0]));
            EXPECT_EQ(active(others[1]), mode == 1) << "mode 2 restores exactly its list";
            Call(kslFunc_instance_activate_object, self, self, others[1]);
        }
        // Physics paused in a room without a world: the non-fatal report,
        // and the freezing goes on.
        ShownDialogs().clear();
        zq_set_pause_physics(self, self, 1);
        zq_flow_deactivateGame(self, self);
        EXPECT_FALSE(IsGlobal(kslVar_g_zq_flow_gameIsActivated));
        zq_flow_activateGame(self, self);
        EXPECT_TRUE(IsGlobal(kslVar_g_zq_flow_gameIsActivated));
        EXPECT_FALSE(ShownDialogs().empty());
        zq_set_pause_physics(self, self, 0);
        zq_flow_closeInner(self, self);
    });
}

TEST(ZqSlots, OperationsOffline) {
    gametest::InGame("", [](CInstance* self) {
        ScriptSwap onSwap(RECORDER("swap"));
        SetGlobal(kslVar_g_zq_player_on_swap, onSwap.index);
        SetGlobal(kslVar_g_zq_local_uid, 1);
        zq_player_set_count(self, self, 0);
        zq_player_set_count(self, self, 3);
        Value first = Put(self, 0, 1);
        g_calls.clear();
        struct Swap {
            double a, b;
            bool result;
            const char* call;
        } const swaps[] = {{0, 1, true, "swap 0 1"}, {2, 2, true, nullptr}, {0, 3, false, nullptr}, {-1, 0, false, nullptr}};
        for (const Swap& s : swaps) {
            g_calls.clear();
            EXPECT_EQ(zq_player_swap(self, self, s.a, s.b), s.result) << s.a << " " << s.b;
            EXPECT_EQ(g_calls, s.call ? std::vector<std::string>{s.call} : std::vector<std::string>{});
        }
        EXPECT_TRUE(zq_player_is_empty(self, self, 0));
        EXPECT_EQ(zq_player_slot(1).v.arr, first.v.arr) << "records keep their owners; only places change";
        // Release and drop: an occupied slot empties; an empty one stays.
        EXPECT_FALSE(zq_player_drop(self, self, 0));
        EXPECT_TRUE(zq_player_drop(self, self, 1));
        EXPECT_TRUE(zq_player_is_empty(self, self, 1));
        EXPECT_EQ(zq_field(first, kPlayerDestroyed).Real(), 1);
        Put(self, 2, 7);
        zq_player_release(self, self, 2);
        EXPECT_TRUE(zq_player_is_empty(self, self, 2));
        zq_player_release(self, self, 2);
        // Occupy: an empty slot becomes this side's (alias ""); an occupied
        // one keeps its record and owner.
        Value kept = Put(self, 0, 7);
        zq_player_occupy(self, self, 0);
        EXPECT_EQ(zq_player_slot(0).v.arr, kept.v.arr);
        zq_player_occupy(self, self, 2);
        EXPECT_EQ(zq_field(zq_player_slot(2), kPlayerUid).Real(), 1);
        EXPECT_EQ(std::string(zq_field(zq_player_slot(2), kPlayerAlias).Text()), "");
    });
}

}  // namespace
