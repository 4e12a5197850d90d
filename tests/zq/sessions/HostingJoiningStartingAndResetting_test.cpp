// A session's spine on one machine: hosting a local session, occupying the
// second slot and starting the flow; what blocks a start; the start
// requests of an online host; resets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Buffer/IBuffer.h"
#include "game/GameRun.h"
#include "support/ConsoleCapture.h"
#include "support/ScriptSwap.h"
#include "zq/core/EngineEventEntryPoints.h"
#include "zq/core/FlowEventsAndInputDelay.h"
#include "zq/core/FreezingTheGame.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/SlotFixtures.h"
#include "zq/sessions/SessionFixtures.h"
#include "zq/core/SlotOwnershipOperations.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/sessions/Lobby.h"
#include "zq/sessions/SessionQueriesAndSettings.h"
#include "Networking/Network_Table.h"
#include "platform/Socket.h"
#include "zq/transport/adapters/AdpSteamWrap.h"
#include "zq/transport/link/Link.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"

namespace {

using namespace ksl;
using zqtest::Put;
using zqtest::g_calls;
using zqtest::Out;
using zqtest::ScriptSwap;

// The game's handlers stand aside for recorders of the lobby's start and
// messages and the flow's start.
struct Recorders {
    ScriptSwap lobbyStart{RECORDER("lobby start")}, message{RECORDER("message")}, flowStart{RECORDER("flow start")};
    Recorders() {
        SetGlobal(kslVar_g_zq_lobby_on_start, lobbyStart.index);
        SetGlobal(kslVar_g_zq_lobby_on_message, message.index);
        SetGlobal(kslVar_g_zq_flow_on_start, flowStart.index);
        g_calls.clear();
    }
};

// A link to a peer (UID 2) that reports the given round trip to the others.
Value PeerLink(CInstance* self, double reported) {
    Value link = zq_net_netlink_create(self, self, Value(), "10.0.0.2", 6510);
    zq_link_core(link)->uid = 2;
    zq_link_core(link)->remoteRtt = reported;
    zq_link_add(self, self, link);
    return link;
}

TEST(ZqSession, ALocalSessionStartsAtOnce) {
    gametest::InGame("", [](CInstance* self) {
        Recorders recorders;
        EXPECT_TRUE(zq_host(self, self, -1));
        EXPECT_EQ(zq_player_count_total(self, self), 2) << "the lobby's two slots";
        EXPECT_TRUE(zq_player_is_empty(self, self, 1));
        EXPECT_TRUE(zq_lobby_get_is_active(self, self));
        EXPECT_TRUE(zq_get_is_server(self, self));
        EXPECT_FALSE(zq_get_is_online(self, self));
        const double uid = GlobalReal(kslVar_g_zq_local_uid);
        EXPECT_EQ(uid, 1);
        EXPECT_EQ(std::string(zq_field(zq_player_slot(0), kPlayerAlias).Text()), "Player");
        zq_player_occupy(self, self, 1);
        EXPECT_TRUE(zq_start(self, self));
        EXPECT_TRUE(zq_get_is_playing(self, self));
        EXPECT_EQ(zq_get_delay(self, self), 0);
        EXPECT_FALSE(IsGlobal(kslVar_g_zq_net_is_online));
        EXPECT_EQ(zq_player_count_local(self, self), 2);
        EXPECT_EQ(zq_player_count_uid(self, self, uid), 2);
        EXPECT_EQ(g_calls, (std::vector<std::string>{"lobby start", "flow start"}));
        const double seed = GlobalReal(kslVar_g_zq_flow_initial_seed);
        EXPECT_GE(seed, 0);
        EXPECT_LT(seed, 2147483647);

        // A delay set by hand in the lobby stays through the start.
        zq_host(self, self, -1);
        zq_set_delay(self, self, 2);
        EXPECT_TRUE(zq_start(self, self));
        EXPECT_EQ(zq_get_delay(self, self), 2);
        EXPECT_EQ(zq_get_delay_ms(self, self), 33);
        zq_reset(self, self);
    });
}

TEST(ZqSession, StartsAndHostsThatGoOtherwise) {
    gametest::InGame("", [](CInstance* self) {
        Recorders recorders;
        ConsoleCapture console;

        // An online host on a port that is taken: the library stays reset,
        // with no lobby.
        const Value adapter = Global(kslVar_g_zq_adapter);
        const Value holder = zq_net_adapters_AdpSteamWrap_host(self, self, adapter, 0, Value());
        const int taken = Socket_LocalPort(Network_SocketDescriptor(holder.Int()));
        EXPECT_FALSE(zq_host(self, self, taken, "secret"));
        zq_net_adapters_AdpSteamWrap_destroyServer(self, self, adapter, holder);
        EXPECT_FALSE(zq_lobby_get_is_active(self, self));
        EXPECT_EQ(GlobalReal(kslVar_g_zq_local_uid), 0);
        EXPECT_EQ(std::string(Global(kslVar_g_zq_net_password).Text()), "");
        // Joins to an address that names no host fail at once.
        EXPECT_FALSE(zq_join(self, self, "", 6510));
        const Value hub = Global(kslVar_g_zq_hub_url);
        SetGlobal(kslVar_g_zq_hub_url, "");
        EXPECT_FALSE(zq_join_hub(self, self));
        SetGlobal(kslVar_g_zq_hub_url, hub);
        EXPECT_FALSE(zq_get_is_connecting(self, self));

        // Empty slots forbidden: the first empty one is named, slot 0 checked
        // first.
        zq_host(self, self, -1);
        SetGlobal(kslVar_g_zq_lobby_allow_empty_slots, 0);
        EXPECT_FALSE(zq_start(self, self));
        EXPECT_TRUE(console.Contains("Can't start - slot #1 is empty.")) << console.text;
        EXPECT_FALSE(zq_get_is_playing(self, self));
        SetGlobal(kslVar_g_zq_lobby_allow_empty_slots, 1);

        // A remote player with no report yet counts as connected; one that
        // reports a missing measurement blocks the start, with no seed drawn.
        struct Case {
            double reported;
            bool starts;
            std::vector<int> sent;
        } const cases[] = {{0, true, {250}}, {-1, false, {}}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.reported);
            zq_host(self, self, -1);
            SetGlobal(kslVar_g_zq_net_is_online, 1);
            Put(self, 1, 2);
            PeerLink(self, c.reported);
            SetGlobal(kslVar_g_zq_flow_initial_seed, 5);
            Call(kslFunc_buffer_seek, self, self, Global(kslVar_g_zq_out), 0, 0);
            g_calls.clear();
            EXPECT_EQ(zq_start(self, self), c.starts);
            EXPECT_EQ(Out(self), c.sent);
            EXPECT_FALSE(zq_get_is_playing(self, self)) << "the handshake starts the flow later";
            if (c.starts) {
                EXPECT_GT(GlobalReal(kslVar_g_zq_net_server_start_offset), 0);
            } else {
                EXPECT_EQ(GlobalReal(kslVar_g_zq_flow_initial_seed), 5);
                EXPECT_EQ(g_calls, (std::vector<std::string>{
                                       "message Can't start with players not connected to each other. -1 -2"}));
            }
            // On a client (the host's flag off): nothing is sent.
            SetGlobal(kslVar_g_zq_net_is_server, 0);
            Call(kslFunc_buffer_seek, self, self, Global(kslVar_g_zq_out), 0, 0);
            EXPECT_FALSE(zq_start(self, self));
            EXPECT_TRUE(Out(self).empty());
            zq_link_clear(self, self, false);
        }

        // During a replay the replay's seed and online flag stay.
        zq_host(self, self, -1);
        SetGlobal(kslVar_g_zq_replay_is_playing, 1);
        SetGlobal(kslVar_g_zq_net_is_online, 1);
        SetGlobal(kslVar_g_zq_flow_initial_seed, 77);
        EXPECT_TRUE(zq_start(self, self));
        EXPECT_EQ(GlobalReal(kslVar_g_zq_flow_initial_seed), 77);
        EXPECT_TRUE(IsGlobal(kslVar_g_zq_net_is_online));
        SetGlobal(kslVar_g_zq_replay_is_playing, 0);
        zq_reset(self, self);

        // Synchronised starts: true at once, the flow from the next update.
        zq_host(self, self, -1);
        SetGlobal(kslVar_g_zq_flow_sync_start, 1);
        EXPECT_TRUE(zq_start(self, self));
        EXPECT_FALSE(zq_get_is_playing(self, self));
        zq_event_update(self, self);
        EXPECT_TRUE(zq_get_is_playing(self, self));
        EXPECT_FALSE(IsGlobal(kslVar_g_zq_flow_syncStartFlag));
        SetGlobal(kslVar_g_zq_flow_sync_start, 0);
        zq_reset(self, self);
    });
}

TEST(ZqSession, ResetsUndoTheSession) {
    gametest::InGame("", [](CInstance* self) {
        Recorders recorders;
        struct Case {
            double mode;
            int activeAfter;  // instances active after the reset, of the two made
        } const cases[] = {{0, 2}, {1, 2}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.mode);
            zq_host(self, self, -1);
            zq_start(self, self);
            zq_set_deactivation_mode(self, self, c.mode);
            CInstance* a = Instance_FindById(Int(Call(kslFunc_instance_create, self, self, 0, 0, obj::Empty).Real()));
            zq_flow_deactivateGame(self, self);
            EXPECT_FALSE(IsGlobal(kslVar_g_zq_flow_gameIsActivated));
            EXPECT_EQ(Call(kslFunc_instance_exists, self, self, Id(a)).True(), c.mode == 0);
            zq_reset(self, self);
            EXPECT_TRUE(IsGlobal(kslVar_g_zq_flow_gameIsActivated));
            EXPECT_FALSE(zq_get_is_playing(self, self));
            EXPECT_TRUE(Call(kslFunc_instance_exists, self, self, Id(a)).True());
            Call(kslFunc_instance_destroy, self, self, Id(a));
            EXPECT_EQ(GlobalReal(kslVar_g_zq_local_uid), 0);
            EXPECT_EQ(GlobalReal(kslVar_g_zq_uid_next), 1);
            EXPECT_EQ(zq_get_delay(self, self), 0);
            EXPECT_FALSE(zq_lobby_get_is_active(self, self));
            EXPECT_EQ(zq_player_count_total(self, self), 0);
        }
        // A second reset finds nothing to undo.
        zq_reset(self, self);
        EXPECT_FALSE(zq_get_is_playing(self, self));
        EXPECT_EQ(zq_player_count_total(self, self), 0);
        zq_set_deactivation_mode(self, self, 0);
    });
}

// Online, the host takes a slot from its owner and tells every peer; a
// client only asks.
TEST(ZqSession, OccupyOnline) {
    gametest::InGame("", [](CInstance* self) {
        zq_host(self, self, -1);
        SetGlobal(kslVar_g_zq_net_is_online, 1);
        PeerLink(self, 0);
        Put(self, 1, 2);
        zq_player_occupy(self, self, 1);
        EXPECT_EQ(zq_field(zq_player_slot(1), kPlayerUid).Real(), 1);
        EXPECT_EQ(Out(self), (std::vector<int>{202, 1, 1, 0, 0, 0, 0})) << "the slot update, alias \"\"";
        SetGlobal(kslVar_g_zq_net_is_server, 0);
        zq_player_release(self, self, 1);
        zq_player_occupy(self, self, 0);
        EXPECT_EQ(Out(self), (std::vector<int>{200, 0}));
        EXPECT_EQ(zq_field(zq_player_slot(0), kPlayerUid).Real(), 1) << "nothing changes on the client";
        zq_reset(self, self);
    });
}

}  // namespace
