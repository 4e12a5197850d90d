// Sessions over the library's real UDP sockets on 127.0.0.1, with peers of
// the test's own speaking the wire format: the host's admission in its
// order, refusals and probes, a join through its welcome to the flow's
// start and end, the joiner's auth sent again, the connect time-out, and
// silence in the lobby.
#include <gtest/gtest.h>

#include "game/GameRun.h"
#include "support/ConsoleCapture.h"
#include "support/ScriptSwap.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerQueries.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/sessions/SessionQueriesAndSettings.h"
#include "zq/sessions/SessionFixtures.h"
#include "zq/transport/PeerFixture.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/net/NetworkCore.h"

namespace {

using namespace ksl;
using zqtest::FakePeer;
using zqtest::g_calls;
using zqtest::Msg;
using zqtest::PumpUntil;

// The auth packet a joiner sends.
Msg Auth(const std::string& password = "", int64_t uid = -1, const std::string& alias = "Bob", int64_t version = -1,
         const std::string& name = "") {
    return Msg(240)
        .str(name.empty() ? std::string(Global(kslVar_g_zq_game_name).Text()) : name)
        .s32(version < 0 ? int64_t(GlobalReal(kslVar_g_zq_game_version)) : version)
        .str(password)
        .s32(uid)
        .str(alias);
}

int32_t S32(const zqtest::Bytes& m, size_t at) {
    return int32_t(uint32_t(m[at]) | uint32_t(m[at + 1]) << 8 | uint32_t(m[at + 2]) << 16 | uint32_t(m[at + 3]) << 24);
}

// Moves the library's clock on by ms.
void Advance(double ms) { SetGlobal(kslVar_g_zq_timeOffset, GlobalReal(kslVar_g_zq_timeOffset) - ms); }

// Sends a round-trip packet and waits for the library's answer: every
// message the peer sent before it has then been handled.
bool Settle(CInstance* self, FakePeer& peer) {
    size_t before = 0;
    for (const auto& m : peer.messages) before += m[0] == 242;
    peer.Send(Msg(242).s32(0));
    return PumpUntil(self, {&peer}, [&] {
        size_t now = 0;
        for (const auto& m : peer.messages) now += m[0] == 242;
        return now > before;
    });
}

struct Callbacks {
    Callbacks()
        : arrival(RECORDER("arrival")), departure(RECORDER("departure")), error(RECORDER("error")),
          message(RECORDER("message")) {
        SetGlobal(kslVar_g_zq_lobby_on_arrival, arrival.index);
        SetGlobal(kslVar_g_zq_lobby_on_departure, departure.index);
        SetGlobal(kslVar_g_zq_lobby_on_error, error.index);
        SetGlobal(kslVar_g_zq_lobby_on_message, message.index);
        g_calls.clear();
    }
    ~Callbacks() {
        for (const CompiledNameCell* cell : {&kslVar_g_zq_lobby_on_arrival, &kslVar_g_zq_lobby_on_departure,
                                             &kslVar_g_zq_lobby_on_error, &kslVar_g_zq_lobby_on_message})
            SetGlobal(*cell, Value());
    }
    zqtest::ScriptSwap arrival, departure, error, message;
};

// Hosting on a port the system picks: the library's port.
int Host(CInstance* self, const char* password = "") {
    if (!zq_host(self, self, 0, Value(password))) return 0;
    return zqtest::LibraryPort(Global(kslVar_g_zq_net_server_socket));
}

TEST(ZqSession, TheHostAdmitsAClientInItsOrder) {
    gametest::InGame("", [](CInstance* self) {
        Callbacks callbacks;
        const int port = Host(self);
        ASSERT_GT(port, 0);
        EXPECT_TRUE(IsGlobal(kslVar_g_zq_net_is_online));
        EXPECT_TRUE(IsGlobal(kslVar_g_zq_net_is_server));
        FakePeer client;
        client.LinkTo(port);
        client.Send(Auth());
        ASSERT_TRUE(PumpUntil(self, {&client}, [&] { return client.Got(242); }));
        // Welcome, slot count, one slot update per occupied slot, delay, round trip.
        EXPECT_EQ(client.Ids(), (std::vector<int>{241, 203, 202, 202, 252, 242}));
        const zqtest::Bytes& welcome = client.messages[0];
        EXPECT_EQ(S32(welcome, 1), GlobalReal(kslVar_g_zq_local_uid));
        const int uid = S32(welcome, 5);
        EXPECT_EQ(client.messages[3], Msg(202).u8(1).s32(uid).str("").bytes);
        EXPECT_EQ(zq_player_get_uid(self, self, 1), uid);
        EXPECT_EQ(zq_link_get_count(), 1);
        EXPECT_EQ(zq_link_live_count(), 1) << "no temporary link is left";
        EXPECT_STREQ(zq_link_get_alias(uid).Text(), "Bob");
        EXPECT_EQ(g_calls, (std::vector<std::string>{"arrival " + std::to_string(uid)}));
        // The client answers the round trip: the host measures it.
        client.Send(Msg(242).s32(0));
        ASSERT_TRUE(PumpUntil(self, {&client}, [&] { return zq_link_core(zq_link_get_link(uid))->rtt >= 0; }));
        // A second auth from the same sender is not a new member.
        client.Send(Auth());
        ASSERT_TRUE(Settle(self, client));
        EXPECT_EQ(zq_link_get_count(), 1);
        zq_reset(self, self);
        EXPECT_EQ(zq_link_held_count(), 0);
    });
}

TEST(ZqSession, RefusalsAndProbes) {
    gametest::InGame("", [](CInstance* self) {
        Callbacks callbacks;
        const int port = Host(self, "secret");
        ASSERT_GT(port, 0);
        struct Case {
            const char* what;
            Msg auth;
            Msg answer;
        } const cases[] = {
            {"another game", Auth("secret", -1, "Bob", -1, "Other"), Msg(229).u8(230)},
            {"every field wrong: the name counts", Auth("x", -1, "Bob", 3, "Other"), Msg(229).u8(230)},
            {"another version", Auth("secret", -1, "Bob", 66), Msg(229).u8(231)},
            {"a wrong password", Auth("secre"), Msg(229).u8(232)},
            {"no password", Auth(""), Msg(229).u8(232)},
            {"a UID of its own", Auth("secret", 12), Msg(229).u8(234)},
            {"a probe", Auth("secret", -2, ""), Msg(209).u8(1).u8(2)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            FakePeer peer;
            peer.LinkTo(port);
            peer.Send(c.auth);
            ASSERT_TRUE(PumpUntil(self, {&peer}, [&] { return !peer.messages.empty(); }));
            EXPECT_EQ(peer.messages[0], c.answer.bytes);
            EXPECT_EQ(zq_link_get_count(), 0);
            EXPECT_EQ(zq_link_held_count(), 0) << "the temporary link is gone";
        }
        // Full: the slots taken and no viewers.
        FakePeer first, second;
        first.LinkTo(port);
        first.Send(Auth("secret"));
        ASSERT_TRUE(PumpUntil(self, {&first}, [&] { return first.Got(242); }));
        second.LinkTo(port);
        second.Send(Auth("secret"));
        ASSERT_TRUE(PumpUntil(self, {&second}, [&] { return !second.messages.empty(); }));
        EXPECT_EQ(second.messages[0], Msg(229).u8(234).bytes);
        // With viewers allowed it joins without a slot.
        SetGlobal(kslVar_g_zq_lobby_allow_viewers, 1);
        FakePeer viewer;
        viewer.LinkTo(port);
        viewer.Send(Auth("secret"));
        ASSERT_TRUE(PumpUntil(self, {&viewer, &first}, [&] { return viewer.Got(242) && first.Got(210); }));
        EXPECT_EQ(viewer.Ids(), (std::vector<int>{241, 210, 203, 202, 202, 252, 242}));
        EXPECT_EQ(zq_link_get_count(), 2);
        EXPECT_EQ(zq_link_count_viewers(), 1);
        zq_reset(self, self);
    });
}

// The joiner: its auth, the host's admission, the start agreement, and
// the host's end of the flow. A host name is joined by its address.
TEST(ZqSession, AJoinRunsFromTheWelcomeToTheFlowAndBack) {
    gametest::InGame("", [](CInstance* self) {
        Callbacks callbacks;
        FakePeer host;
        ASSERT_TRUE(zq_join(self, self, Value("localhost"), host.port, Value("pw")));
        EXPECT_TRUE(zq_get_is_connecting(self, self));
        ASSERT_TRUE(PumpUntil(self, {&host}, [&] { return host.Got(240); }));
        const zqtest::Bytes& auth = host.messages[0];
        EXPECT_EQ(auth, Auth("pw", -1, Global(kslVar_g_zq_player_local_alias).Text()).bytes);
        host.Send(Msg(241).s32(1).s32(2).str("Host"));
        host.Send(Msg(203).u8(2));
        host.Send(Msg(202).u8(0).s32(1).str("Host"));
        host.Send(Msg(202).u8(1).s32(2).str(""));
        host.Send(Msg(252).u8(3));
        host.Send(Msg(242).s32(0));
        ASSERT_TRUE(PumpUntil(self, {&host}, [&] { return host.Got(242); }));
        EXPECT_FALSE(zq_get_is_connecting(self, self));
        EXPECT_EQ(GlobalReal(kslVar_g_zq_local_uid), 2);
        EXPECT_TRUE(IsGlobal(kslVar_g_zq_lobby_isActive));
        EXPECT_EQ(GlobalReal(kslVar_g_zq_flow_delay), 3);
        EXPECT_EQ(zq_player_get_uid(self, self, 0), 1);
        EXPECT_STREQ(zq_player_get_alias(self, self, 0).Text(), "Host");
        EXPECT_TRUE(host.Got(204)) << "the joiner names its own slot";
        // The start: request, reply, start packet.
        host.Send(Msg(250));
        ASSERT_TRUE(PumpUntil(self, {&host}, [&] { return host.Got(250); }));
        host.Send(Msg(251).s32(0).s32(1234));
        ASSERT_TRUE(PumpUntil(self, {&host}, [&] { return IsGlobal(kslVar_g_zq_flow_is_active); }));
        EXPECT_EQ(GlobalReal(kslVar_g_zq_flow_initial_seed), 1234);
        host.Send(Msg(246));
        ASSERT_TRUE(PumpUntil(self, {&host}, [&] { return !IsGlobal(kslVar_g_zq_flow_is_active); }));
        zq_reset(self, self);
    });
}

// While connecting, the auth goes again each second (the host cannot ask
// for a lost first packet); 7 s after the last word from the host the join
// ends with "connection_timeout", not before.
TEST(ZqSession, AConnectingJoinSendsItsAuthAgainAndTimesOut) {
    gametest::InGame("", [](CInstance* self) {
        Callbacks callbacks;
        FakePeer silent;
        ASSERT_TRUE(zq_join(self, self, Value("127.0.0.1"), silent.port, Value()));
        ASSERT_TRUE(PumpUntil(self, {&silent}, [&] { return silent.datagrams.size() == 1; }));
        Advance(1100);
        ASSERT_TRUE(PumpUntil(self, {&silent}, [&] { return silent.datagrams.size() == 2; }));
        EXPECT_EQ(silent.datagrams[0], silent.datagrams[1]) << "the same packet, as it went";
        Advance(5800);
        zq_net_update(self, self);
        EXPECT_TRUE(g_calls.empty()) << "6.9 s after the join";
        Advance(200);
        zq_net_update(self, self);
        EXPECT_EQ(g_calls, (std::vector<std::string>{"error connection_timeout 127.0.0.1 " + std::to_string(silent.port)}));
        EXPECT_FALSE(IsGlobal(kslVar_g_zq_lobby_isActive));
        EXPECT_TRUE(Global(kslVar_g_zq_net_server_link).IsUndefined());
        EXPECT_EQ(zq_link_get_count(), 0);
        zq_reset(self, self);
    });
}

// A link that hears nothing for the flow's time-out in the lobby is gone:
// the host drops the client (departure), the client loses its host.
TEST(ZqSession, LobbySilenceEndsALink) {
    gametest::InGame("", [](CInstance* self) {
        Callbacks callbacks;
        SetGlobal(kslVar_g_zq_flow_timeout, 1500);
        const int port = Host(self);
        FakePeer client;
        client.LinkTo(port);
        client.Send(Auth());
        ASSERT_TRUE(PumpUntil(self, {&client}, [&] { return client.Got(242); }));
        g_calls.clear();
        Advance(1000);
        zq_net_update(self, self);
        EXPECT_EQ(zq_link_get_count(), 1);
        Advance(600);
        zq_net_update(self, self);
        EXPECT_EQ(zq_link_get_count(), 0);
        EXPECT_TRUE(zq_player_is_empty(self, self, 1));
        EXPECT_EQ(g_calls, (std::vector<std::string>{"departure 2"}));
        zq_reset(self, self);

        FakePeer host;
        ASSERT_TRUE(zq_join(self, self, Value("127.0.0.1"), host.port, Value()));
        ASSERT_TRUE(PumpUntil(self, {&host}, [&] { return host.Got(240); }));
        host.Send(Msg(241).s32(1).s32(2).str("Host"));
        ASSERT_TRUE(PumpUntil(self, {&host}, [&] { return IsGlobal(kslVar_g_zq_lobby_isActive); }));
        g_calls.clear();
        Advance(1600);
        zq_net_update(self, self);
        EXPECT_EQ(g_calls, (std::vector<std::string>{"error connection_timeout 127.0.0.1 " + std::to_string(host.port)}));
        EXPECT_FALSE(IsGlobal(kslVar_g_zq_lobby_isActive));
        SetGlobal(kslVar_g_zq_flow_timeout, 7000);
        zq_reset(self, self);
    });
}

// The host's words to a peer it drops stay on their link for a grace: the
// peer that lost them asks again and gets them, and its acknowledgement
// ends the link; a peer that never answers loses the link when the grace
// runs out. A peer joining again meanwhile is not held up by it.
TEST(ZqSession, ADroppedPeersLinkOutlivesALostErrorPacket) {
    gametest::InGame("", [](CInstance* self) {
        Callbacks callbacks;
        const int port = Host(self);
        ASSERT_GT(port, 0);
        FakePeer lost;
        lost.LinkTo(port);
        lost.Send(Auth());
        ASSERT_TRUE(PumpUntil(self, {&lost}, [&] { return lost.Got(242); }));
        ASSERT_TRUE(zq_player_drop(self, self, 1));
        lost.Lose();
        EXPECT_EQ(zq_link_get_count(), 0) << "out of the session at once";
        EXPECT_EQ(zq_link_live_count(), 1) << "kept for the grace";
        ASSERT_TRUE(PumpUntil(self, {&lost}, [&] { return lost.Got(229); })) << "asked for again and sent";
        for (const zqtest::Bytes& m : lost.messages)
            if (m[0] == 229) EXPECT_EQ(m, Msg(229).u8(236).bytes);
        EXPECT_TRUE(PumpUntil(self, {&lost}, [] { return zq_link_live_count() == 0; })) << "its acknowledgement ends it";

        FakePeer silent;
        silent.LinkTo(port);
        silent.Send(Auth());
        ASSERT_TRUE(PumpUntil(self, {&silent}, [&] { return silent.Got(242); }));
        ASSERT_TRUE(zq_player_drop(self, self, 1));
        zq_net_update(self, self);
        EXPECT_EQ(zq_link_live_count(), 1);
        // The same peer joining again is a member at once.
        silent.LinkTo(port);
        silent.messages.clear();
        silent.Send(Auth());
        ASSERT_TRUE(PumpUntil(self, {&silent}, [&] { return silent.Got(241); }));
        EXPECT_EQ(zq_link_get_count(), 1);
        Advance(kZqLeavingGraceMs + 100);
        zq_net_update(self, self);
        EXPECT_EQ(zq_link_live_count(), 1) << "only the new member's link is left";
        zq_reset(self, self);
        EXPECT_EQ(zq_link_live_count(), 0);
    });
}

}  // namespace
