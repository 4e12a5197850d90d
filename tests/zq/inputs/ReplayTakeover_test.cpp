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
