// The lobby on one machine: the host's automatic input delay from the
// players' round trips, the delay and slot count setters with their
// limits, messages and buffers with their packets, open and close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Buffer/IBuffer.h"
#include "game/GameRun.h"
#include "support/ScriptSwap.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/SlotFixtures.h"
#include "zq/sessions/SessionFixtures.h"
#include "zq/sessions/Lobby.h"
#include "zq/sessions/SessionQueriesAndSettings.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"

namespace {

using namespace ksl;
using zqtest::Put;
using zqtest::g_calls;
using zqtest::Out;
using zqtest::ScriptSwap;

// The lobby buffer handler also notes where the buffer stood.
ScriptValue* NotePosition(CInstance* self, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
    g_calls.push_back("at " + std::to_string(Int(Call(kslFunc_buffer_tell, self, self, Value(Arg(argc, args, 0))).Real())));
    return Return(result, 0);
}

// A host's lobby at the game's 60 frames a second: this side in slot 0 and,
// with a round trip, a peer (UID 2) in slot 1 whose link averages it.
void Lobby(CInstance* self, double roundTrip) {
    SetGlobal(kslVar_g_zq_local_uid, 1);
    SetGlobal(kslVar_g_zq_framerate, 60);
    SetGlobal(kslVar_g_zq_flow_delay, 1);
    SetGlobal(kslVar_g_zq_lobby_isActive, 1);
    SetGlobal(kslVar_g_zq_lobby_autoInputDelayDisabled, 0);
    SetGlobal(kslVar_g_zq_lobby_slot_count_min, 1);
    SetGlobal(kslVar_g_zq_lobby_slot_count_max, 2);
    zq_player_set_count(self, self, 0);
    zq_player_set_count(self, self, 2);
    Put(self, 0, 1);
    zq_link_clear(self, self, false);
    if (roundTrip > 0) {
        Put(self, 1, 2);
        Value link = zq_net_netlink_create(self, self, Value(), "10.0.0.2", 6510);
        zq_link_core(link)->uid = 2;
        zq_link_core(link)->att = roundTrip;
        zq_link_add(self, self, link);
    }
    Call(kslFunc_buffer_seek, self, self, Global(kslVar_g_zq_out), 0, 0);
    g_calls.clear();
}

void NoLinks(CInstance* self) { zq_link_clear(self, self, false); }

TEST(ZqLobby, TheHostsAutomaticDelay) {
    gametest::InGame("", [](CInstance* self) {
        struct Case {
            double roundTrip;
            double frame;
            double delay;
            std::vector<int> packet;  // empty: nothing written
        } const cases[] = {
            {0, 60, 1, {}},         // alone: every round trip is 0
            {10, 60, 1, {}},        // 0.3 + 0.85: the delay in force
            {50, 60, 2, {252, 2}},  // 1.5 + 0.85
            {100, 120, 3, {252, 3}},
            {140, 60, 5, {252, 5}},  // 4.2 + 0.85
            {50, 61, 1, {}},         // between the once-a-second checks
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.roundTrip);
            Lobby(self, c.roundTrip);
            SetGlobal(kslVar_g_zq_current_frame, c.frame);
            zq_lobby_update(self, self);
            EXPECT_EQ(GlobalReal(kslVar_g_zq_flow_delay), c.delay);
            EXPECT_EQ(Out(self), c.packet);
            EXPECT_FALSE(IsGlobal(kslVar_g_zq_lobby_autoInputDelayDisabled)) << "the automatic path clears its own mark";
        }
        // The next check finds the delay in force and sends nothing.
        Lobby(self, 50);
        SetGlobal(kslVar_g_zq_current_frame, 60);
        zq_lobby_update(self, self);
        Call(kslFunc_buffer_seek, self, self, Global(kslVar_g_zq_out), 0, 0);
        SetGlobal(kslVar_g_zq_current_frame, 120);
        zq_lobby_update(self, self);
        EXPECT_TRUE(Out(self).empty());
        // A delay set by hand stops the automatic one until the lobby is reset.
        Lobby(self, 140);
        zq_set_delay(self, self, 2);
        EXPECT_EQ(GlobalReal(kslVar_g_zq_flow_delay), 2);
        SetGlobal(kslVar_g_zq_current_frame, 60);
        zq_lobby_update(self, self);
        EXPECT_EQ(GlobalReal(kslVar_g_zq_flow_delay), 2);
        zq_lobby_reset(self, self);
        EXPECT_FALSE(IsGlobal(kslVar_g_zq_lobby_autoInputDelayDisabled));
        EXPECT_FALSE(IsGlobal(kslVar_g_zq_lobby_isActive));
        EXPECT_EQ(GlobalReal(kslVar_g_zq_local_uid), 0) << "closing forgets this side's UID";
        NoLinks(self);
    });
}

TEST(ZqLobby, TheDelayAndSlotCountLimits) {
    gametest::InGame("", [](CInstance* self) {
        struct Case {
            const char* what;
            double roundTrip;  // above 0: a remote player
            double replayDelay;  // above 0: a replay recorded with it plays
            bool flow;
            double asked, delay;
        } const cases[] = {
            {"above the maximum", 0, 0, false, 15, 10},
            {"0 alone", 0, 0, false, 0, 0},
            {"below 0 alone", 0, 0, false, -2, 0},
            {"0 with a remote player", 50, 0, false, 0, 1},
            {"below a played replay's", 0, 4, false, 2, 4},
            {"while the flow runs", 0, 0, true, 5, 1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Lobby(self, c.roundTrip);
            SetGlobal(kslVar_g_zq_replay_is_playing, c.replayDelay > 0 ? 1 : 0);
            SetGlobal(kslVar_g_zq_replay_fileDelay, c.replayDelay);
            SetGlobal(kslVar_g_zq_flow_is_active, c.flow ? 1 : 0);
            zq_lobby_set_input_delay(self, self, c.asked);
            EXPECT_EQ(GlobalReal(kslVar_g_zq_flow_delay), c.delay);
            EXPECT_EQ(IsGlobal(kslVar_g_zq_lobby_autoInputDelayDisabled), c.delay != 1);
        }
        SetGlobal(kslVar_g_zq_replay_is_playing, 0);
        SetGlobal(kslVar_g_zq_flow_is_active, 0);

        struct Count {
            double asked, count;
            std::vector<int> packet;
        } const counts[] = {{5, 2, {}}, {1, 1, {203, 1}}, {0, 1, {203, 1}}, {2, 2, {}}};
        for (const Count& c : counts) {
            SCOPED_TRACE(c.asked);
            Lobby(self, 0);
            EXPECT_EQ(zq_lobby_set_slot_count(self, self, c.asked), c.count);
            EXPECT_EQ(zq_lobby_get_slot_count(self, self), c.count);
            EXPECT_EQ(Out(self), c.packet);
        }
        NoLinks(self);
    });
}

TEST(ZqLobby, MessagesBuffersOpenAndClose) {
    gametest::InGame("", [](CInstance* self) {
        ScriptSwap onStart(RECORDER("start")), onMessage(RECORDER("message")), onBuffer(NotePosition);
        SetGlobal(kslVar_g_zq_lobby_on_start, onStart.index);
        SetGlobal(kslVar_g_zq_lobby_on_message, onMessage.index);
        SetGlobal(kslVar_g_zq_lobby_on_buffer, onBuffer.index);
        Lobby(self, 0);
        zq_lobby_open(self, self);
        EXPECT_TRUE(zq_lobby_get_is_active(self, self));

        // From the local slot, and from a spectator: the packet carries 255,
        // the handler -1.
        zq_lobby_send_message(self, self, "hi");
        EXPECT_EQ(Out(self), (std::vector<int>{253, 0, 'h', 'i', 0}));
        SetGlobal(kslVar_g_zq_local_uid, 7);
        zq_lobby_send_message(self, self, "hi");
        EXPECT_EQ(Out(self), (std::vector<int>{253, 255, 'h', 'i', 0}));
        EXPECT_EQ(g_calls, (std::vector<std::string>{"start", "message hi 0 1", "message hi -1 7"}));
        SetGlobal(kslVar_g_zq_local_uid, 1);

        // A buffer of three bytes written so far: the packet copies them, the
        // handler reads from the start, the caller keeps its position.
        Value buffer = Call(kslFunc_buffer_create, self, self, 16, buffer_fixed, 1);
        for (int b : {7, 8, 9}) Call(kslFunc_buffer_write, self, self, buffer, buffer_u8, b);
        g_calls.clear();
        zq_lobby_send_buffer(self, self, buffer.Real());
        EXPECT_EQ(Out(self), (std::vector<int>{254, 0, 3, 0, 0, 0, 7, 8, 9}));
        EXPECT_EQ(Call(kslFunc_buffer_tell, self, self, buffer).Real(), 3);
        // To this side: the handler sees the buffer where it stands; to a UID
        // without a link: false, no handler.
        EXPECT_TRUE(zq_lobby_send_buffer_to(self, self, 1, buffer.Real(), 2));
        EXPECT_FALSE(zq_lobby_send_buffer_to(self, self, 9, buffer.Real()));
        EXPECT_EQ(g_calls, (std::vector<std::string>{"at 0", "at 3"}));
        Call(kslFunc_buffer_delete, self, self, buffer);

        // A side that was never online: closing clears the flags and the UID
        // and keeps the slots.
        SetGlobal(kslVar_g_zq_lobby_isLocked, 1);
        zq_lobby_close(self, self);
        EXPECT_FALSE(zq_lobby_get_is_active(self, self));
        EXPECT_FALSE(zq_lobby_get_is_locked(self, self));
        EXPECT_EQ(GlobalReal(kslVar_g_zq_local_uid), 0);
        EXPECT_EQ(zq_lobby_get_slot_count(self, self), 2);
        EXPECT_FALSE(zq_lobby_show_invite_overlay(self, self));
        NoLinks(self);
    });
}

}  // namespace
