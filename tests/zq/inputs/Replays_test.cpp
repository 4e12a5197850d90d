// Replays in-process: a synthetic session of the test's own inputs is
// recorded through the lockstep flow, saved, loaded and played back, and
// every frame's states compare alike; the header's refusals, files cut at
// every byte, and a mask that names an empty slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Networking/Network_Table.h"
#include "platform/Socket.h"
#include "support/ConsoleCapture.h"
#include "support/DialogCapture.h"
#include "support/TempSandbox.h"
#include "zq/core/LockstepFlow.h"
#include "zq/inputs/ReplayFixtures.h"
#include "zq/inputs/Replays.h"
#include "zq/transport/adapters/AdpSteamWrap.h"

ScriptValue* ksl_Script_zq_replay_record(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args);
ScriptValue* ksl_Script_zq_replay_play(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args);

namespace {

using namespace ksl;
using namespace zqreplay;
using zqtest::g_calls;
using zqtest::ScriptSwap;

// Recorded and played back: the same states in every frame, the recorded
// seed, the empty slot kept empty, the asynchronous inputs not carried,
// the leaving player gone at the same frame, and the end's callback once.
TEST(ZqReplays, RecordingAndPlaybackRoundTrip) {
    TempSandbox sandbox;
    gametest::InGame("", [&](CInstance* self) {
        DefineInputs(self);
        for (double delay : {0, 2}) {
            SCOPED_TRACE(delay);
            const Recording recorded = RecordSession(self, "game.replay", 14, delay);
            ASSERT_EQ(recorded.frames.size(), 14u);
            EXPECT_NE(recorded.frames[5].find("P2 u2 Bo"), std::string::npos);
            EXPECT_EQ(recorded.frames.back().find("P2"), std::string::npos) << "slot 1 left";
            EXPECT_GT(g_asyncSeen, 0);
            const std::string bytes = TempSandbox::ReadFile(sandbox.save + "game.replay");
            EXPECT_EQ(Header(bytes).frames, 14u);
            EXPECT_EQ(size_t(recorded.ends.back()), bytes.size());
            int complete = 0;
            const std::vector<std::string> played = Play(self, bytes, &complete);
            EXPECT_EQ(GlobalReal(kslVar_g_zq_flow_initial_seed), kSeed);
            ASSERT_GE(played.size(), recorded.frames.size());
            for (size_t f = 0; f < recorded.frames.size(); ++f) EXPECT_EQ(played[f], recorded.frames[f]) << "frame " << f;
            for (size_t f = recorded.frames.size(); f < played.size(); ++f) EXPECT_EQ(played[f], "") << "after the end";
            EXPECT_EQ(complete, 1);
            EXPECT_EQ(g_asyncSeen, 0) << "asynchronous inputs are not in the file";
        }
    });
}

// A recording closed at once holds the header alone; it plays and ends at
// once. A second recording of a run counts its own frames.
TEST(ZqReplays, EmptyAndSecondRecordings) {
    TempSandbox sandbox;
    gametest::InGame("", [&](CInstance* self) {
        DefineInputs(self);
        RecordSession(self, "empty.replay", 0, 2);
        const std::string empty = TempSandbox::ReadFile(sandbox.save + "empty.replay");
        const ReplayHeader h = Header(empty);
        EXPECT_EQ(h.frames, 0u);
        EXPECT_EQ(h.size, empty.size()) << "nothing after the header";
        EXPECT_EQ(h.seed, kSeed);
        EXPECT_EQ(h.delay, 2u);
        EXPECT_EQ(h.uids, (std::vector<int32_t>{1, 2, 0, 1}));
        int complete = 0;
        for (const std::string& f : Play(self, empty, &complete, 3)) EXPECT_EQ(f, "");
        EXPECT_EQ(complete, 1);
        RecordSession(self, "second.replay", 5, 1);
        const Recording second = RecordSession(self, "second.replay", 9, 1);
        const std::string bytes = TempSandbox::ReadFile(sandbox.save + "second.replay");
        EXPECT_EQ(Header(bytes).frames, 9u);
        EXPECT_EQ(second.ends.size(), 9u);
        EXPECT_EQ(size_t(second.ends.back()), bytes.size());
    });
}

// Refusals of the header, with nothing changed and the buffer still the
// caller's at its position; a port that cannot be opened.
TEST(ZqReplays, HeaderRefusals) {
    gametest::InGame("", [&](CInstance* self) {
        DefineInputs(self);
        SetGlobal(kslVar_g_zq_game_name, "Gorvath");
        SetGlobal(kslVar_g_zq_game_version, 7);
        SetGlobal(kslVar_g_zq_lobby_slot_count_max, 4);
        const char* invalid = "Not a valid replay file.";
        struct Case {
            const char* what;
            std::string bytes;
            const char* refusal;
        } const cases[] = {
            {"empty", "", invalid},
            {"other magic", Zs(".replai") + Zs("Gorvath") + U32(7), invalid},
            {"magic without its end", ".replay", invalid},
            {"other game", Zs(".replay") + Zs("Other") + U32(7), "Game mismatch."},
            {"game name without its end", Zs(".replay") + "Gorvath", invalid},
            {"other version", Zs(".replay") + Zs("Gorvath") + U32(8), "Version mismatch."},
            {"version cut", Zs(".replay") + Zs("Gorvath") + "\x07", invalid},
            {"no slots", Head(2, 0), invalid},
            {"more slots than the lobby's", Head(2, 5) + Slots(5), invalid},
            {"a delay above the lobby's", Head(11, 2) + Slots(2), invalid},
            {"slots cut", Head(2, 2) + U32(1) + "P", invalid},
            {"header cut", Head(2, 2).substr(0, 30), invalid},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const double localBefore = GlobalReal(kslVar_g_zq_local_uid);
            const double buffer = Loaded(self, c.bytes);
            EXPECT_STREQ(zq_replay_play(self, self, buffer, -1).Text(), c.refusal);
            EXPECT_NE(Buffer_Get(Int(buffer)), nullptr);
            EXPECT_EQ(Call(kslFunc_buffer_tell, self, self, buffer).Real(), 0);
            EXPECT_FALSE(IsGlobal(kslVar_g_zq_replay_is_playing));
            EXPECT_EQ(GlobalReal(kslVar_g_zq_local_uid), localBefore);
            Call(kslFunc_buffer_delete, self, self, buffer);
        }
        const Value adapter = Global(kslVar_g_zq_adapter);
        const Value holder = zq_net_adapters_AdpSteamWrap_host(self, self, adapter, 0, Value());
        const int taken = Socket_LocalPort(Network_SocketDescriptor(holder.Int()));
        EXPECT_STREQ(zq_replay_play(self, self, Loaded(self, Head(2, 2) + Slots(2)), taken).Text(), "Can't host the replay.");
        zq_net_adapters_AdpSteamWrap_destroyServer(self, self, adapter, holder);
        EXPECT_FALSE(IsGlobal(kslVar_g_zq_replay_is_playing));
        // The same header whole plays, and ends at once.
        int complete = 0;
        Play(self, Head(2, 2) + Slots(2), &complete, 2);
        EXPECT_EQ(complete, 1);
    });
}

// A replay carries inputs, not control: a frame holding what no recording
// writes (an owner change with its UID, which would hand a slot to
// someone, an unknown event or flag, a slot past the file's count) is
// refused before anything changes, naming the first such frame; a frame
// past the header's count is not read at all.
TEST(ZqReplays, AFrameOfWhatNoRecordingWritesIsRefused) {
    gametest::InGame("", [&](CInstance* self) {
        DefineInputs(self);
        SetGlobal(kslVar_g_zq_lobby_slot_count_max, 4);
        ScriptSwap onTakeover(RECORDER("takeover"));
        SetGlobal(kslVar_g_zq_replay_on_takeover, onTakeover.index);
        const Value detect = Global(kslVar_g_zq_flow_detect_desyncs);
        SetGlobal(kslVar_g_zq_flow_detect_desyncs, 0);  // no seed after the flags
        std::string body = StateBytes(self, 0, 0);
        ASSERT_EQ(body.back(), '\0') << "the flags byte, with nothing after it";
        body.pop_back();
        const std::string plain = body + std::string(1, '\0');
        const std::string leaving = body + "\x04" + U32(1) + "\x01", replayed = body + "\x04" + U32(1) + "\x03";
        struct Case {
            const char* what;
            std::string frame;  // the second of three
            const char* refusal;
        } const cases[] = {
            {"what a recording writes", U32(0x3) + leaving + replayed, ""},
            {"an owner change", U32(0x3) + plain + body + "\x04" + U32(1) + "\x02" + U32(7),
             "Not a valid replay file: frame 2 holds an owner change."},
            {"an unknown event", U32(0x3) + body + "\x04" + U32(2) + "\x01\x09" + plain,
             "Not a valid replay file: frame 2 holds an unknown event."},
            {"an unknown flag", U32(0x3) + plain + body + "\x08",
             "Not a valid replay file: frame 2 holds unknown flags."},
            {"a slot past the count", U32(0x7) + plain + plain + plain,
             "Not a valid replay file: frame 2 holds slots the file does not have."},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string file = Head(0, 2, 3) + Slots(2) + U32(0x3) + plain + plain + c.frame + U32(0x3) + plain + plain;
            const double localBefore = GlobalReal(kslVar_g_zq_local_uid);
            const double buffer = Loaded(self, file);
            g_calls.clear();
            EXPECT_STREQ(zq_replay_play(self, self, buffer, -1).Text(), c.refusal);
            if (c.refusal[0] == 0) {
                EXPECT_TRUE(IsGlobal(kslVar_g_zq_flow_is_active));
                for (int u = 0; u < 6; ++u) zq_flow_update(self, self);
                zq_flow_closeInner(self, self);
                continue;
            }
            EXPECT_EQ(Call(kslFunc_buffer_tell, self, self, buffer).Real(), 0);
            EXPECT_FALSE(IsGlobal(kslVar_g_zq_replay_is_playing));
            EXPECT_FALSE(IsGlobal(kslVar_g_zq_flow_is_active));
            EXPECT_EQ(GlobalReal(kslVar_g_zq_local_uid), localBefore);
            EXPECT_TRUE(g_calls.empty());
            Call(kslFunc_buffer_delete, self, self, buffer);
            // Past the header's count of frames nothing is read.
            std::string counted = Head(0, 2, 1) + Slots(2) + U32(0x3) + plain + plain + c.frame;
            EXPECT_STREQ(zq_replay_play(self, self, Loaded(self, counted), -1).Text(), "");
            zq_flow_closeInner(self, self);
        }
        SetGlobal(kslVar_g_zq_replay_on_takeover, Value());
        SetGlobal(kslVar_g_zq_flow_detect_desyncs, detect);
    });
}

// A file cut at every byte offset after its header plays its whole frames
// as recorded and ends there, once; a frame cut short is not applied.
TEST(ZqReplays, AFileCutAnywhereEndsAtItsLastWholeFrame) {
    TempSandbox sandbox;
    gametest::InGame("", [&](CInstance* self) {
        DefineInputs(self);
        const Recording recorded = RecordSession(self, "game.replay", 10, 1);
        const std::string bytes = TempSandbox::ReadFile(sandbox.save + "game.replay");
        for (size_t cut = Header(bytes).size; cut < bytes.size(); ++cut) {
            SCOPED_TRACE(cut);
            size_t whole = 0;
            while (whole < recorded.ends.size() && size_t(recorded.ends[whole]) <= cut) ++whole;
            int complete = 0;
            const std::vector<std::string> played = Play(self, bytes.substr(0, cut), &complete, 14);
            EXPECT_EQ(complete, 1);
            ASSERT_GE(played.size(), whole);
            for (size_t f = 0; f < whole; ++f) EXPECT_EQ(played[f], recorded.frames[f]) << f;
            for (size_t f = whole; f < played.size(); ++f) EXPECT_EQ(played[f], "") << f;
        }
    });
}

// A mask bit for a slot that is empty in the header: the warning, the
// state read and dropped, and the slot after it still reads its own.
TEST(ZqReplays, AMaskBitForAnEmptySlotKeepsTheFrameInPlace) {
    gametest::InGame("", [&](CInstance* self) {
        DefineInputs(self);
        SetGlobal(kslVar_g_zq_lobby_slot_count_max, 4);
        SetGlobal(kslVar_g_zq_lobby_allow_empty_slots, 1);
        std::string file = Head(0, 3, 2) + U32(1) + Zs("A") + U32(0) + U32(2) + Zs("B");
        file += U32(0x7) + StateBytes(self, 0, 0) + StateBytes(self, 9, 9) + StateBytes(self, 0, 2);
        file += U32(0x5) + StateBytes(self, 1, 0) + StateBytes(self, 1, 2);
        ConsoleCapture console;
        int complete = 0;
        const std::vector<std::string> played = Play(self, file, &complete, 4);
        EXPECT_NE(console.text.find("[zq:Warning] Can't read state for empty P2."), std::string::npos) << console.text;
        ASSERT_GE(played.size(), 2u);
        Value a = zq_player_create(self, self), b = zq_player_create(self, self);
        zq_wset(a, kPlayerUid, 1);
        zq_wset(a, kPlayerAlias, "A");
        zq_wset(b, kPlayerUid, 2);
        zq_wset(b, kPlayerAlias, "B");
        for (int f : {0, 1}) {
            EXPECT_EQ(played[f], SlotText(self, 0, a, Synth(self, f, 0)) + SlotText(self, 2, b, Synth(self, f, 2))) << f;
        }
        EXPECT_EQ(complete, 1);
    });
}

// The script forms' defaults: a recording without a path lives in memory
// only; a replay played without a port starts at once, hosting nothing.
TEST(ZqReplays, ScriptFormsDefaultToNoFileAndNoPort) {
    gametest::InGame("", [&](CInstance* self) {
        DefineInputs(self);
        ScriptSwap onStart(RECORDER("start")), onFrame(NoteFrame);
        Session(self, onStart, onFrame, 1);
        zq_flow_start(self, self);
        EXPECT_EQ(Script(ksl_Script_zq_replay_record, self, self).Real(), 1);
        EXPECT_STREQ(Global(kslVar_g_zq_replay_path).Text(), "");
        Feed(self, 0, false);
        zq_flow_update(self, self);
        zq_flow_closeInner(self, self);
        EXPECT_FALSE(IsGlobal(kslVar_g_zq_replay_is_recording));
        EXPECT_TRUE(Global(kslVar_g_zq_replay_buffer).IsUndefined()) << "dropped unsaved";
        SetGlobal(kslVar_g_zq_flow_on_start, onStart.index);
        EXPECT_STREQ(Script(ksl_Script_zq_replay_play, self, self, Loaded(self, Head(1, 2) + Slots(2))).Text(), "");
        EXPECT_TRUE(IsGlobal(kslVar_g_zq_flow_is_active)) << "started at once";
        EXPECT_TRUE(Global(kslVar_g_zq_net_server_socket).IsUndefined()) << "no port opened";
        zq_flow_closeInner(self, self);
    });
}

// More than 32 slots are not recorded: the mask could not name them.
TEST(ZqReplays, MoreThan32SlotsAreNotRecorded) {
    gametest::InGame("", [&](CInstance* self) {
        ShownDialogs().clear();
        zq_player_set_count(self, self, 33);
        EXPECT_FALSE(zq_replay_record(self, self, "big.replay"));
        EXPECT_FALSE(IsGlobal(kslVar_g_zq_replay_is_recording));
        ASSERT_FALSE(ShownDialogs().empty());
        EXPECT_NE(ShownDialogs().back().text.find("Can't record a session of more than 32 slots."), std::string::npos);
        zq_player_set_count(self, self, 2);
    });
}

}  // namespace
