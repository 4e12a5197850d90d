// The hub client over the library's real UDP sockets on 127.0.0.1, with a
// hub and hosts of the test's own speaking the wire format: the connection
// and the hub's replies, the list with its probes, the private games, the
// connect notice, the hole punching, the upkeep that recovers a lost list
// start, and the close.
#include <gtest/gtest.h>

#include "game/GameRun.h"
#include "support/ConsoleCapture.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/transport/PeerFixture.h"
#include "zq/transport/hub/HubConnection.h"
#include "zq/transport/hub/HubEntries.h"
#include "zq/transport/hub/HubMessages.h"
#include "zq/transport/hub/PublicGames.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"
#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Networking/Network_Table.h"
#include "zq/core/BuffersChecksumsAndDebugLog.h"

namespace {

using namespace ksl;
using zqtest::FakePeer;
using zqtest::Msg;
using zqtest::PumpUntil;

int32_t S32(const zqtest::Bytes& m, size_t at) {
    return int32_t(uint32_t(m[at]) | uint32_t(m[at + 1]) << 8 | uint32_t(m[at + 2]) << 16 | uint32_t(m[at + 3]) << 24);
}

int Count(const std::vector<zqtest::Bytes>& list, const zqtest::Bytes& wanted) {
    int n = 0;
    for (const auto& b : list) n += b == wanted;
    return n;
}

// Raw holepunches a peer received.
int Punches(const FakePeer& peer) { return Count(peer.datagrams, {181}); }

// Link data packets a peer received: each probe comes on a link of its own.
int DataPackets(const FakePeer& peer) {
    int n = 0;
    for (const auto& d : peer.datagrams) n += !d.empty() && d[0] == 171;
    return n;
}

// The library joins the test's hub and takes its welcome: the hub link
// is made, and the first list request goes out.
void Connect(CInstance* self, FakePeer& hub, int32_t uid = 4242, const char* url = "127.0.0.1") {
    SetGlobal(kslVar_g_zq_hub_url, url);
    SetGlobal(kslVar_g_zq_hub_port, hub.port);
    ASSERT_TRUE(zq_join_hub(self, self));
    ASSERT_TRUE(PumpUntil(self, {&hub}, [&] { return hub.Got(240); }));
    EXPECT_TRUE(zq_hub_is_loading_entries(self, self)) << "the list is loading before the welcome asks for it";
    hub.Send(Msg(180).s32(uid));
    ASSERT_TRUE(PumpUntil(self, {&hub}, [&] { return hub.Got(185); }));
}

// Sends a message from the hub and waits until the library acknowledged it.
void FromHub(CInstance* self, FakePeer& hub, const zqtest::Bytes& message) {
    hub.Send(message);
    const uint32_t sent = hub.link->sendSeq;
    ASSERT_TRUE(PumpUntil(self, {&hub}, [&] { return hub.link->sentPackets.empty() && hub.link->firstSentSeq >= sent; }));
}

TEST(ZqHub, TheWelcomeMakesTheHubLinkAndItsRepliesFillTheState) {
    gametest::InGame("", [](CInstance* self) {
        ConsoleCapture console;
        FakePeer hub, host;
        Connect(self, hub, 4242);
        EXPECT_TRUE(IsGlobal(kslVar_g_zq_hub_is_active));
        EXPECT_EQ(GlobalReal(kslVar_g_zq_hub_localUID), 4242);
        EXPECT_EQ(zq_link_get_count(), 0) << "the hub link is in no list";
        EXPECT_TRUE(Global(kslVar_g_zq_net_server_link).IsUndefined());
        EXPECT_TRUE(zq_hub_is_loading_entries(self, self));
        const zqtest::Bytes& auth = hub.messages[0];
        EXPECT_EQ(S32(auth, auth.size() - 4 - 1 - strlen(Global(kslVar_g_zq_player_local_alias).Text())), -1);
        EXPECT_EQ(hub.messages.back(), Msg(185).s32(4242).bytes);

        FromHub(self, hub, Msg(183).str("Welcome"));
        EXPECT_STREQ(Global(kslVar_g_zq_hub_motd).Text(), "Welcome");
        hub.Send(Msg(184).s32(12).s32(5));
        ASSERT_TRUE(PumpUntil(self, {&hub}, [&] { return hub.Got(184); }));
        EXPECT_EQ(hub.messages.back(), Msg(184).u8(1).bytes) << "no lobby: seeking";
        EXPECT_EQ(GlobalReal(kslVar_g_zq_hub_players_total), 12);
        EXPECT_EQ(GlobalReal(kslVar_g_zq_hub_players_seeking), 5);

        // The list: two entries of one uid, probed as they come, punched once.
        FromHub(self, hub, Msg(186));
        EXPECT_FALSE(zq_hub_is_loading_entries(self, self));
        FromHub(self, hub, Msg(187).s32(77).str("A's game").str("127.0.0.1").s32(host.port));
        FromHub(self, hub, Msg(187).s32(77).str("again").str("127.0.0.1").s32(host.port));
        ASSERT_TRUE(PumpUntil(self, {&hub, &host}, [&] { return DataPackets(host) == 2; }));
        EXPECT_EQ(Punches(host), 1);
        EXPECT_EQ(host.messages[0][0], 240);
        EXPECT_EQ(zq_link_get_count(), 0) << "probe links are in no list";
        EXPECT_EQ(zq_hub_get_entry_count(self, self), 2);
        EXPECT_STREQ(zq_hub_get_entry_title(self, self, 1.9).Text(), "again");
        EXPECT_STREQ(zq_hub_get_entry_title(self, self, -0.5).Text(), "A's game");
        EXPECT_TRUE(zq_hub_get_entry_title(self, self, 2).IsUndefined());
        EXPECT_STREQ(zq_hub_get_entry_url(self, self, 5).Text(), "");
        EXPECT_EQ(zq_hub_get_entry_slots_total(self, self, 0), 0) << "not offered before the probe's answer";

        // The host's probe reply fills the first entry of its endpoint only,
        // once; a second reply finds no probe outstanding.
        const int libraryPort = host.link->port;
        host.LinkTo(libraryPort);
        host.Send(Msg(209).u8(1).u8(2));
        ASSERT_TRUE(PumpUntil(self, {&hub, &host}, [&] { return zq_hub_get_entry_slots_total(self, self, 0) == 2; }));
        EXPECT_EQ(zq_hub_get_entry_slots_taken(self, self, 0), 1);
        EXPECT_EQ(zq_hub_get_entry_slots_total(self, self, 1), 0);
        EXPECT_EQ(zq_hub_entries()[0].pingTime, 0);
        EXPECT_NE(zq_hub_entries()[1].pingTime, 0);
        host.LinkTo(libraryPort);
        host.Send(Msg(209).u8(2).u8(2));
        zqtest::PumpFor(self, {&hub, &host}, 100);
        EXPECT_EQ(zq_hub_get_entry_slots_taken(self, self, 0), 1);
        // A reply from another port of the same address is not the host's.
        FakePeer stranger;
        stranger.LinkTo(libraryPort);
        stranger.Send(Msg(209).u8(2).u8(2));
        zqtest::PumpFor(self, {&hub, &host, &stranger}, 100);
        EXPECT_EQ(zq_hub_get_entry_slots_total(self, self, 1), 0);
        // Probing again punches no more.
        zq_hub_ping_entries(self, self);
        ASSERT_TRUE(PumpUntil(self, {&hub, &host}, [&] { return DataPackets(host) == 4; }));
        EXPECT_EQ(Punches(host), 1);
        EXPECT_EQ(zq_hub_get_entry_rtt(self, self, 0), 0);

        // A removal takes the first entry of its uid; an unknown uid nothing.
        FromHub(self, hub, Msg(192).s32(77));
        EXPECT_EQ(zq_hub_get_entry_count(self, self), 1);
        EXPECT_STREQ(zq_hub_get_entry_title(self, self, 0).Text(), "again");
        FromHub(self, hub, Msg(192).s32(78));
        EXPECT_EQ(zq_hub_get_entry_count(self, self), 1);
        // Malformed entries and unknown ids change nothing.
        FromHub(self, hub, Msg(187).s32(79).str("t").str("somewhere").s32(1));
        FromHub(self, hub, Msg(187).s32(79).str("t").str("127.0.0.1").s32(0));
        FromHub(self, hub, Msg(187).s32(79).str("t"));
        FromHub(self, hub, Msg(188));
        EXPECT_EQ(zq_hub_get_entry_count(self, self), 1);
        EXPECT_TRUE(console.Contains("Dropped a malformed hub packet #187"));
        EXPECT_TRUE(console.Contains("Unknown hub packet type: 188"));
        EXPECT_EQ(zq_hub_join_public(self, self, 3), false);

        // The close: the leaving packet, then nothing is left.
        zq_hub_close(self, self);
        ASSERT_TRUE(PumpUntil(self, {&hub}, [&] { return hub.Got(244); }));
        EXPECT_FALSE(IsGlobal(kslVar_g_zq_hub_is_active));
        EXPECT_TRUE(Global(kslVar_g_zq_hub_link).IsUndefined());
        EXPECT_EQ(zq_hub_get_entry_count(self, self), 0);
        EXPECT_STREQ(Global(kslVar_g_zq_hub_motd).Text(), "");
        EXPECT_EQ(GlobalReal(kslVar_g_zq_hub_localUID), 0);
        zq_reset(self, self);
        EXPECT_EQ(zq_link_held_count(), 0);
    });
}

TEST(ZqHub, HolepunchRequestsAndConnectNotices) {
    gametest::InGame("", [](CInstance* self) {
        ConsoleCapture console;
        FakePeer hub, joiner;
        Connect(self, hub);
        // Each request punches, but one address at most once a second.
        const zqtest::Bytes request = Msg(181).str("127.0.0.1").s32(joiner.port);
        FromHub(self, hub, request);
        FromHub(self, hub, request);
        ASSERT_TRUE(PumpUntil(self, {&hub, &joiner}, [&] { return Punches(joiner) == 1; }));
        EXPECT_TRUE(console.Contains("Considering 127.0.0.1:" + std::to_string(joiner.port) + "..."));
        SetGlobal(kslVar_g_zq_timeOffset, GlobalReal(kslVar_g_zq_timeOffset) - kZqHubPunchRequestMs);
        FromHub(self, hub, request);
        ASSERT_TRUE(PumpUntil(self, {&hub, &joiner}, [&] { return Punches(joiner) == 2; }));

        // A connect notice punches once per uid and is always echoed, the
        // port as a u32 and the tag unchanged.
        const zqtest::Bytes notice = Msg(194).s32(31).str("127.0.0.1").s32(joiner.port).str("t4g");
        FromHub(self, hub, notice);
        FromHub(self, hub, notice);
        ASSERT_TRUE(PumpUntil(self, {&hub}, [&] { return Count(hub.messages, notice) == 2; }));
        zqtest::PumpFor(self, {&hub, &joiner}, 50);
        EXPECT_EQ(Punches(joiner), 3);
        EXPECT_TRUE(zq_hub_punched(31));
        zq_hub_holepunchExt(31, "127.0.0.1", joiner.port);
        zq_hub_holepunchExt(32, "127.0.0.1", joiner.port);
        ASSERT_TRUE(PumpUntil(self, {&hub, &joiner}, [&] { return Punches(joiner) == 4; }));
        zqtest::PumpFor(self, {&hub, &joiner}, 50);
        EXPECT_EQ(Punches(joiner), 4);
        zq_reset(self, self);
    });
}

TEST(ZqHub, PrivateGamesFollowTheRepliesToTheirOwnName) {
    gametest::InGame("", [](CInstance* self) {
        ConsoleCapture console;
        FakePeer hub, host;
        Connect(self, hub);
        const Value hubSocket = Value(double(zq_link_core(Global(kslVar_g_zq_hub_link))->socket));
        // Hosting: a reply for another name is ignored; a refusal keeps
        // the name out of the line; an acceptance opens the lobby.
        zq_hub_host_private(self, self, "x");
        ASSERT_TRUE(PumpUntil(self, {&hub}, [&] { return hub.messages.back() == Msg(191).str("x").bytes; }));
        FromHub(self, hub, Msg(191).str("y").u8(1));
        EXPECT_FALSE(IsGlobal(kslVar_g_zq_lobby_isActive));
        FromHub(self, hub, Msg(191).str("x").u8(0));
        EXPECT_TRUE(console.Contains("Can't host a game: "));
        EXPECT_FALSE(IsGlobal(kslVar_g_zq_lobby_isActive));
        FromHub(self, hub, Msg(191).str("x").u8(1));
        EXPECT_TRUE(IsGlobal(kslVar_g_zq_lobby_isActive));
        // A second acceptance finds the lobby open: no second local player.
        const double players = Call(kslFunc_ds_list_size, self, self, Global(kslVar_g_zq_player_list)).Real();
        FromHub(self, hub, Msg(191).str("x").u8(1));
        EXPECT_EQ(Call(kslFunc_ds_list_size, self, self, Global(kslVar_g_zq_player_list)).Real(), players);
        EXPECT_TRUE(IsGlobal(kslVar_g_zq_net_is_server));
        EXPECT_EQ(Global(kslVar_g_zq_net_server_socket).Real(), hubSocket.Real());
        EXPECT_STREQ(Global(kslVar_g_zq_net_password).Text(), "x");
        EXPECT_FALSE(console.Contains("game: x"));

        // Joining on another connection: not found, then found.
        zq_reset(self, self);
        EXPECT_FALSE(IsGlobal(kslVar_g_zq_hub_is_active));
        FakePeer hub2;
        Connect(self, hub2);
        zq_hub_join_private(self, self, "y");
        ASSERT_TRUE(PumpUntil(self, {&hub2}, [&] { return hub2.messages.back() == Msg(193).str("y").bytes; }));
        FromHub(self, hub2, Msg(193).str("y").u8(0));
        EXPECT_TRUE(console.Contains("Can't find a game: "));
        FromHub(self, hub2, Msg(193).str("z").u8(1).s32(5).str("127.0.0.1").s32(host.port));
        EXPECT_EQ(zq_link_get_count(), 0) << "a reply for another name";
        FromHub(self, hub2, Msg(193).str("y").u8(1).s32(5).str("127.0.0.1").s32(host.port));
        ASSERT_TRUE(PumpUntil(self, {&hub2, &host}, [&] { return host.Got(240); }));
        // A second find reply while joining starts no second join.
        const Value joining = Global(kslVar_g_zq_net_server_link);
        FromHub(self, hub2, Msg(193).str("y").u8(1).s32(6).str("127.0.0.1").s32(host.port + 1));
        EXPECT_EQ(Global(kslVar_g_zq_net_server_link).Real(), joining.Real());
        EXPECT_EQ(zq_link_get_count(), 1);
        EXPECT_EQ(Punches(host), 1);
        EXPECT_EQ(host.datagrams[0], (zqtest::Bytes{181})) << "the punch goes before the auth";
        EXPECT_STREQ(Global(kslVar_g_zq_net_password).Text(), "y");
        zqlink::Link* server = zq_link_core(Global(kslVar_g_zq_net_server_link));
        ASSERT_NE(server, nullptr);
        EXPECT_TRUE(server->connecting);
        EXPECT_EQ(server->port, host.port);
        EXPECT_EQ(double(server->socket), double(zq_link_core(Global(kslVar_g_zq_hub_link))->socket));
        // A late probe reply from the host comes first on a link of its own,
        // with the welcome's sequence number: the welcome is still taken.
        const int libraryPort = host.link->port;
        host.LinkTo(libraryPort);
        host.Send(Msg(209).u8(1).u8(2));
        host.LinkTo(libraryPort);
        host.Send(Msg(241).s32(1).s32(2).str("Host"));
        ASSERT_TRUE(PumpUntil(self, {&hub2, &host}, [&] { return !server->connecting; }));
        EXPECT_EQ(GlobalReal(kslVar_g_zq_local_uid), 2);
        EXPECT_EQ(server->uid, 1);
        EXPECT_FALSE(console.Contains("game: y"));
        zq_reset(self, self);
        EXPECT_EQ(zq_link_held_count(), 0);
    });
}

// Also: a hub named by its host name is welcomed (its datagrams come from
// the address the name resolves to).
TEST(ZqHub, TheUpkeepRecoversALostListStart) {
    gametest::InGame("", [](CInstance* self) {
        FakePeer hub, host;
        Connect(self, hub, 4242, "localhost");
        ASSERT_TRUE(IsGlobal(kslVar_g_zq_hub_is_active));
        // The hub's next data packet is lost on the way.
        bool lose = true;
        auto send = hub.services.send;
        hub.services.send = [&](int s, const std::string& url, int port, const uint8_t* d, size_t n) {
            if (lose && n > 0 && d[0] == 171) return lose = false, true;
            return send(s, url, port, d, n);
        };
        hub.Send(Msg(186));
        hub.Send(Msg(187).s32(1).str("t").str("127.0.0.1").s32(host.port));
        ASSERT_TRUE(PumpUntil(self, {&hub, &host}, [&] { return zq_hub_get_entry_count(self, self) == 1; }, 5000));
        EXPECT_FALSE(zq_hub_is_loading_entries(self, self));
        zq_reset(self, self);
    });
}

// A list holds at most 256 games, however many entries a hub sends.
TEST(ZqHub, AListHoldsAtMost256Games) {
    gametest::InGame("", [](CInstance* self) {
        Value hub = zq_net_netlink_create(self, self, Value(), Value("127.0.0.1"), Value(5394.0));
        SetGlobal(kslVar_g_zq_hub_link, hub);
        SetGlobal(kslVar_g_zq_hub_is_active, 1);
        const zqhub::Bytes entry = zqhub::WriteListEntry({1, "t", "127.0.0.1", 2});
        for (int i = 0; i < 300; ++i) {
            double buffer = zq_makeBuffer(self, self, double(entry.size()));
            memcpy(Buffer_Get(int32_t(buffer))->GetData(), entry.data(), entry.size());
            zq_hub_handle(self, self, hub, buffer);
            Buffer_Delete(int32_t(buffer));
        }
        EXPECT_EQ(zq_hub_get_entry_count(self, self), 256);
        zq_reset(self, self);
        EXPECT_EQ(zq_hub_get_entry_count(self, self), 0);
        EXPECT_EQ(zq_link_held_count(), 0);
    });
}

TEST(ZqHub, HostingPublicAndClosingDuringALobby) {
    gametest::InGame("", [](CInstance* self) {
        FakePeer hub;
        Connect(self, hub);
        SetGlobal(kslVar_g_zq_player_local_alias, "Ann");
        zq_hub_host_public(self, self, Value());
        ASSERT_TRUE(PumpUntil(self, {&hub}, [&] { return hub.Got(190); }));
        EXPECT_EQ(hub.messages.back(), Msg(190).str("Ann's game").bytes);
        EXPECT_TRUE(IsGlobal(kslVar_g_zq_lobby_isActive));
        EXPECT_STREQ(Global(kslVar_g_zq_net_password).Text(), "");
        const int socket = zq_link_core(Global(kslVar_g_zq_hub_link))->socket;
        EXPECT_EQ(Global(kslVar_g_zq_net_server_socket).Real(), socket);
        // A status during the lobby: not seeking.
        hub.Send(Msg(184).s32(1).s32(0));
        ASSERT_TRUE(PumpUntil(self, {&hub}, [&] { return hub.Got(184); }));
        EXPECT_EQ(hub.messages.back(), Msg(184).u8(0).bytes);
        // Closing the hub during the lobby keeps the socket open.
        zq_hub_close(self, self);
        EXPECT_TRUE(Global(kslVar_g_zq_hub_link).IsUndefined());
        EXPECT_GE(Network_SocketDescriptor(socket), 0);
        zq_reset(self, self);
    });
}

}  // namespace
