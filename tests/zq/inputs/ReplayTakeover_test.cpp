// Replay takeover and the viewed slots in one process: the request and its
// refusals, the slots passed to the side that views them, the flow going
// on live from the issued frame, and the continued recording.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempSandbox.h"
#include "zq/core/PlayerQueries.h"
#include "zq/inputs/ReplayFixtures.h"
#include "zq/inputs/ReplayTakeoverAndViewers.h"
#include "zq/inputs/Replays.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"

namespace {

using namespace ksl;
using namespace zqreplay;
using zqtest::g_calls;
using zqtest::ScriptSwap;

// The frame records that follow the header, walked as the reader walks them.
size_t Records(CInstance* self, const std::string& bytes) {
    const ReplayHeader h = Header(bytes);
    size_t at = h.size, n = 0;
    uint32_t mask;
    for (int64_t used; at < bytes.size(); at += size_t(used), ++n) {
        used = zq_replay_frame_read(self, self, reinterpret_cast<const uint8_t*>(bytes.data()) + at, bytes.size() - at,
                                    int(h.uids.size()), &mask);
        if (used < 0) return size_t(-1);
    }
    return n;
}

double Uid(CInstance* self, double slot) { return zq_player_slot(slot).IsUndefined() ? 0 : zq_player_get_uid(self, self, slot); }

// A takeover while slots 0 and 3 (UID 1) are viewed here: they pass to
// this side, slot 1 leaves; the frame the game saw at the takeover is the
// recorded one; the continued recording holds the replayed frames up to
// the issued one, then the live ones, and counts them all.
TEST(ZqReplayTakeover, TheViewedSlotsGoOnLiveAndTheRecordingContinues) {
    TempSandbox sandbox;
    gametest::InGame("", [&](CInstance* self) {
        DefineInputs(self);
        const Recording recorded = RecordSession(self, "game.replay", 30, 2, -1);
        const std::string original = TempSandbox::ReadFile(sandbox.save + "game.replay");
        for (bool keep : {true, false}) {
            SCOPED_TRACE(keep ? "with a path" : "without");
            ScriptSwap onStart(RECORDER("start")), onFrame(NoteFrame), onTakeover(RECORDER("takeover"));
            SetGlobal(kslVar_g_zq_flow_on_start, onStart.index);
            SetGlobal(kslVar_g_zq_flow_on_frame, onFrame.index);
            SetGlobal(kslVar_g_zq_replay_on_takeover, onTakeover.index);
            Clear();
            EXPECT_FALSE(zq_replay_takeover(self, self)) << "no replay";
            EXPECT_FALSE(zq_replay_set_view(self, self, 0)) << "no replay";
            ASSERT_STREQ(zq_replay_play(self, self, Loaded(self, original), -1).Text(), "");
            for (int u = 0; u < 5; ++u) zq_flow_update(self, self);
            EXPECT_EQ(zq_player_count_viewed(self, self), 0) << "the recording side owned no slot";
            EXPECT_FALSE(zq_replay_set_view(self, self, 2)) << "an empty slot";
            EXPECT_TRUE(zq_replay_set_view(self, self, 3));
            EXPECT_EQ(zq_player_count_viewed(self, self), 2) << "every slot of UID 1";
            EXPECT_FALSE(True(zq_field(zq_player_slot(1), kPlayerViewed).Real()));
            EXPECT_FALSE(zq_replay_record(self, self, keep ? "continued.replay" : ""));
            EXPECT_TRUE(zq_replay_takeover(self, self));
            EXPECT_FALSE(zq_replay_takeover(self, self)) << "a second request";
            // The issued frame: the one the flow executed when it completed
            // the takeover (its handler ran last).
            int issued = -1;
            for (int u = 0; u < 8 && issued < 0; ++u) {
                zq_flow_update(self, self);
                if (gametest::Count(g_calls, "takeover") == 1) issued = int(g_frames.size()) - 1;
            }
            ASSERT_GE(issued, 5) << "the takeover completed";
            const double local = GlobalReal(kslVar_g_zq_local_uid);
            EXPECT_EQ(Uid(self, 0), local);
            EXPECT_EQ(Uid(self, 3), local);
            EXPECT_TRUE(zq_player_slot(1).IsUndefined()) << "a slot no one views leaves";
            EXPECT_FALSE(IsGlobal(kslVar_g_zq_replay_is_playing));
            EXPECT_FALSE(zq_replay_takeover(self, self)) << "after the takeover";
            // The issued frame's states are the recorded ones, read by the
            // slots' new owner.
            Value mine = zq_player_create(self, self);
            zq_wset(mine, kPlayerUid, local);
            zq_wset(mine, kPlayerAlias, "Ann");
            EXPECT_EQ(g_frames[size_t(issued)],
                      SlotText(self, 0, mine, Synth(self, issued - 2, 0)) + SlotText(self, 3, mine, Synth(self, issued - 2, 3)));
            EXPECT_EQ(Global(kslVar_g_zq_replay_buffer).IsUndefined(), !keep);
            for (int u = 0; u < 6; ++u) zq_flow_update(self, self);
            EXPECT_EQ(gametest::Count(g_calls, "takeover"), 1);
            const double frames = GlobalReal(kslVar_g_zq_current_frame);
            zq_flow_closeInner(self, self);
            if (!keep) continue;
            const std::string continued = TempSandbox::ReadFile(sandbox.save + "continued.replay");
            EXPECT_EQ(Header(continued).frames, frames);
            EXPECT_EQ(Records(self, continued), size_t(frames)) << "the count is the records'";
            const size_t replayed = size_t(recorded.ends[size_t(issued) - 1]);
            std::string a = original.substr(0, replayed), b = continued.substr(0, replayed);
            const size_t framesAt = std::string(".replay").size() + 1 + std::string(Global(kslVar_g_zq_game_name).Text()).size() + 1 + 4;
            a.replace(framesAt, 4, 4, '\0');
            b.replace(framesAt, 4, 4, '\0');
            EXPECT_EQ(a, b) << "the replayed frames up to the issued one";
        }
        SetGlobal(kslVar_g_zq_replay_on_takeover, Value());
    });
}

// Who gets a slot at the takeover: this side when it views the slot, else
// the first link (in the link list's order) whose mask names it; a slot no
// one views leaves. Each side's choice arrives as its viewed-slots mask.
TEST(ZqReplayTakeover, ThisSideFirstThenTheFirstLinkInOrder) {
    TempSandbox sandbox;
    gametest::InGame("", [&](CInstance* self) {
        DefineInputs(self);
        RecordSession(self, "game.replay", 30, 2, -1);
        const std::string bytes = TempSandbox::ReadFile(sandbox.save + "game.replay");
        ScriptSwap onStart(RECORDER("start")), onFrame(NoteFrame);
        SetGlobal(kslVar_g_zq_flow_on_start, onStart.index);
        SetGlobal(kslVar_g_zq_flow_on_frame, onFrame.index);
        Clear();
        ASSERT_STREQ(zq_replay_play(self, self, Loaded(self, bytes), -1).Text(), "");
        // Two viewers' links without a socket: slot 0 for the first; 0, 1
        // and 3 for the second.
        const struct {
            double uid, mask;
        } viewers[] = {{21, 0x1}, {22, 0xB}};
        for (const auto& v : viewers) {
            Value link = zq_net_netlink_create(self, self, Value(), Value("10.0.0.9"), Value(7000.0));
            zq_link_core(link)->uid = v.uid;
            zq_link_core(link)->replayView = v.mask;
            zq_link_add(self, self, link);
        }
        for (int u = 0; u < 3; ++u) zq_flow_update(self, self);
        EXPECT_TRUE(zq_replay_set_view(self, self, 1)) << "slot 1 here";
        ASSERT_TRUE(zq_replay_takeover(self, self));
        zq_flow_update(self, self);
        // The frame just read carries the events, on every slot's newest state.
        const char* expected[] = {"21", "here", "", "22"};
        for (double slot : {0.0, 1.0, 3.0}) {
            SCOPED_TRACE(slot);
            Value queue = zq_field(zq_player_slot(slot), kPlayerStateQueue);
            const double n = Call(kslFunc_ds_list_size, self, self, queue).Real();
            Value events = zq_field(Call(kslFunc_ds_list_find_value, self, self, queue, n - 1), kStateEvents);
            ASSERT_EQ(Call(kslFunc_ds_list_size, self, self, events).Real(), 1);
            Value event = Call(kslFunc_ds_list_find_value, self, self, events, 0);
            const std::string want = expected[int(slot)];
            if (want == "here") {
                EXPECT_EQ(zq_field(event, 1).Real(), GlobalReal(kslVar_g_zq_local_uid)) << "viewed here and by 22";
            } else {
                EXPECT_EQ(zq_field(event, 1).Real(), std::stod(want));
            }
        }
        EXPECT_EQ(GlobalReal(kslVar_g_zq_replay_takeoverState), -1);
        zq_flow_closeInner(self, self);
        zq_reset(self, self);  // the links go
    });
}

// A request while no frame can be read any more is never issued: the
// replay ends as it would have.
TEST(ZqReplayTakeover, ARequestAtTheEndIsNotIssued) {
    TempSandbox sandbox;
    gametest::InGame("", [&](CInstance* self) {
        DefineInputs(self);
        RecordSession(self, "game.replay", 4, 2, -1);
        const std::string bytes = TempSandbox::ReadFile(sandbox.save + "game.replay");
        ScriptSwap onStart(RECORDER("start")), onFrame(NoteFrame), onTakeover(RECORDER("takeover")),
            onComplete(RECORDER("complete"));
        SetGlobal(kslVar_g_zq_flow_on_start, onStart.index);
        SetGlobal(kslVar_g_zq_flow_on_frame, onFrame.index);
        SetGlobal(kslVar_g_zq_replay_on_takeover, onTakeover.index);
        SetGlobal(kslVar_g_zq_replay_on_complete, onComplete.index);
        Clear();
        ASSERT_STREQ(zq_replay_play(self, self, Loaded(self, bytes), -1).Text(), "");
        zq_replay_set_view(self, self, 0);
        for (int u = 0; u < 3; ++u) zq_flow_update(self, self);
        EXPECT_TRUE(zq_replay_takeover(self, self));
        for (int u = 0; u < 6; ++u) zq_flow_update(self, self);
        EXPECT_EQ(gametest::Count(g_calls, "takeover"), 0);
        EXPECT_EQ(gametest::Count(g_calls, "complete"), 1);
        EXPECT_FALSE(zq_replay_takeover(self, self)) << "the replay has ended";
        zq_flow_closeInner(self, self);
        SetGlobal(kslVar_g_zq_replay_on_takeover, Value());
        SetGlobal(kslVar_g_zq_replay_on_complete, Value());
    });
}

}  // namespace
