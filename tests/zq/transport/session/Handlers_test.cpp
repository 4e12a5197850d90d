// The session handlers fed messages directly, as the link dispatcher hands
// them over: what only the host may send, what only a slot's owner may
// send, the layout checks, the golden bytes of the writers, and a flood of
// auths that leaves nothing behind.
#include <gtest/gtest.h>

#include <malloc.h>

#include <tuple>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "game/GameRun.h"
#include "support/ConsoleCapture.h"
#include "support/ScriptSwap.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/LockstepFlow.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerAdvanceAndStateQueues.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/core/SlotFixtures.h"
#include "zq/core/SlotOwnershipOperations.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/sessions/Lobby.h"
#include "zq/sessions/SessionFixtures.h"
#include "zq/transport/PeerFixture.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/net/IncomingTraffic.h"
#include "zq/transport/session/Authentication.h"
#include "zq/transport/session/PacketLayouts.h"
#include "zq/transport/session/InputStatePackets.h"
#include "zq/transport/session/RoundTrips.h"
#include "zq/transport/session/SessionPackets.h"

namespace {

using namespace ksl;
using zqtest::Bytes;
using zqtest::g_calls;
using zqtest::Msg;
using zqtest::Out;
using zqtest::Put;

// A message in a buffer of its own at position 0, as the dispatcher gives it.
double MessageBuffer(const Bytes& bytes) {
    double id = Buffer_Create(int32_t(bytes.size() > 0 ? bytes.size() : 1), 1, 1);
    IBuffer* b = Buffer_Get(int32_t(id));
    if (!bytes.empty()) memcpy(b->GetData(), bytes.data(), bytes.size());
    if (bytes.empty()) b->Resize(0);
    return id;
}

void Deliver(CInstance* self, const Value& link, const Bytes& message) {
    double buffer = MessageBuffer(message);
    zq_link_handle(self, self, link, buffer);
    Buffer_Delete(int32_t(buffer));
}

Value MakeLink(CInstance* self, double uid, const char* url, int port) {
    Value link = zq_net_netlink_create(self, self, Value(), Value(url), Value(double(port)));
    zq_link_core(link)->uid = uid;
    zq_link_add(self, self, link);
    return link;
}

// The heap bytes in use: the allocator's live count under AddressSanitizer
// (its quarantine holds freed blocks a while), else malloc's.
#if defined(__SANITIZE_ADDRESS__)
#define ZQ_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZQ_TEST_ASAN 1
#endif
#endif
#ifdef ZQ_TEST_ASAN
}  // namespace
#include <sanitizer/allocator_interface.h>
namespace {
int64_t HeapInUse() { return int64_t(__sanitizer_get_current_allocated_bytes()); }
#else
int64_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return int64_t(m.uordblks + m.hblkhd);
}
#endif

// Online with two slots: the host (UID 1) in slot 0, UID 2 in slot 1.
void Session(CInstance* self, bool server) {
    zq_reset(self, self);
    SetGlobal(kslVar_g_zq_net_is_online, 1);
    SetGlobal(kslVar_g_zq_net_is_server, server ? 1 : 0);
    SetGlobal(kslVar_g_zq_local_uid, server ? 1 : 2);
    SetGlobal(kslVar_g_zq_lobby_isActive, 1);
    zq_player_set_count(self, self, 2);
    Put(self, 0, 1);
    Put(self, 1, 2);
    g_calls.clear();
}

struct Client {
    explicit Client(CInstance* self) {
        Session(self, false);
        host = MakeLink(self, 1, "10.0.0.1", 7000);
        SetGlobal(kslVar_g_zq_net_server_link, host);
        peer = MakeLink(self, 3, "10.0.0.3", 7003);
    }
    Value host, peer;
};

// Packets only the host sends change nothing from another peer, and do
// from the host.
TEST(ZqSessionHandlers, HostOnlyPacketsCountOnlyFromTheHost) {
    gametest::InGame("", [](CInstance* self) {
        ConsoleCapture console;
        struct Case {
            const char* what;
            Msg message;
            bool flow;
            std::function<double()> observe;
        } const cases[] = {
            {"252 input delay", Msg(252).u8(5), false, [] { return GlobalReal(kslVar_g_zq_flow_delay); }},
            {"251 start", Msg(251).s32(0).s32(777), false, [] { return GlobalReal(kslVar_g_zq_flow_initial_seed); }},
            {"229 error", Msg(229).u8(230), false, [] { return GlobalReal(kslVar_g_zq_lobby_isActive); }},
            {"241 welcome", Msg(241).s32(9).s32(8).str("X"), false, [] { return GlobalReal(kslVar_g_zq_local_uid); }},
            {"246 flow end", Msg(246), true, [] { return GlobalReal(kslVar_g_zq_flow_is_active); }},
            {"203 slot count", Msg(203).u8(1), false, [self] { return zq_player_count_total(self, self); }},
            {"245 departure", Msg(245).s32(3), false, [] { return double(zq_link_get_count()); }},
            {"205 slot swap", Msg(205).u8(0).u8(1), false, [self] { return zq_player_get_uid(self, self, 0); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            for (bool fromHost : {false, true}) {
                Client client(self);
                SetGlobal(kslVar_g_zq_flow_delay, 1);
                SetGlobal(kslVar_g_zq_flow_initial_seed, 1);
                SetGlobal(kslVar_g_zq_flow_is_active, c.flow ? 1 : 0);
                const double before = c.observe();
                console.Clear();
                Deliver(self, fromHost ? client.host : client.peer, c.message);
                if (fromHost) {
                    EXPECT_NE(c.observe(), before) << "from the host";
                } else {
                    EXPECT_EQ(c.observe(), before) << "from another peer";
                    EXPECT_TRUE(console.Contains("[zq:Warning] Ignored")) << console.text;
                }
                SetGlobal(kslVar_g_zq_flow_is_active, 0);
            }
        }
        zq_reset(self, self);
    });
}

// The host's checks on what clients ask and send.
TEST(ZqSessionHandlers, TheHostChecksItsClients) {
    gametest::InGame("", [](CInstance* self) {
        Session(self, true);
        zq_wset(zq_player_slot(1), kPlayerUid, 9);   // slot 1 is another client's
        Value client = MakeLink(self, 2, "10.0.0.2", 7002);
        zq_player_release(self, self, 1);
        // A slot request beyond the table is ignored; one within it is granted.
        Deliver(self, client, Msg(200).u8(255));
        EXPECT_EQ(zq_player_count_total(self, self), 2);
        Deliver(self, client, Msg(200).u8(1));
        EXPECT_EQ(zq_player_get_uid(self, self, 1), 2);

        // Input states only from the slot's owner.
        SetGlobal(kslVar_g_zq_flow_is_active, 1);
        Value state = zq_state_create(self, self);
        auto queued = [&](double slot) {
            return Call(kslFunc_ds_list_size, self, self, zq_field(zq_player_slot(slot), kPlayerStateQueue)).Real();
        };
        auto statePacket = [&](double slot) {
            zq_net_packet__state_write(self, self, GlobalReal(kslVar_g_zq_out), slot, state);
            std::vector<int> out = Out(self);
            return Bytes(out.begin(), out.end());
        };
        const double mine = queued(1), theirs = queued(0);
        Deliver(self, client, statePacket(0));
        EXPECT_EQ(queued(0), theirs) << "the host's own slot";
        Deliver(self, client, statePacket(1));
        EXPECT_EQ(queued(1), mine + 1);
        // A state cut short is not queued.
        Bytes cut = statePacket(1);
        cut.pop_back();
        Deliver(self, client, cut);
        EXPECT_EQ(queued(1), mine + 1);
        zq_state_destroy(self, self, state);
        SetGlobal(kslVar_g_zq_flow_is_active, 0);

        // A buffer packet whose size is not the bytes that follow is refused.
        zqtest::ScriptSwap onBuffer(RECORDER("buffer"));
        SetGlobal(kslVar_g_zq_lobby_on_buffer, onBuffer.index);
        Deliver(self, client, Msg(254).u8(1).s32(0xFFFFFFFF));
        Deliver(self, client, Msg(254).u8(1).s32(3).u8(1).u8(2));
        EXPECT_TRUE(g_calls.empty());
        Deliver(self, client, Msg(254).u8(1).s32(2).u8(1).u8(2));
        ASSERT_EQ(g_calls.size(), 1u);
        EXPECT_EQ(g_calls[0].substr(g_calls[0].find(' ', 7)), " 2 1 2");
        SetGlobal(kslVar_g_zq_lobby_on_buffer, Value());

        // Swaps: only of slots that are free or the sender's own.
        Deliver(self, client, Msg(205).u8(0).u8(1));
        EXPECT_EQ(zq_player_get_uid(self, self, 0), 1) << "slot 0 is the host's";
        Call(kslFunc_ds_list_set, self, self, Global(kslVar_g_zq_player_list), 0, Value());
        Deliver(self, client, Msg(205).u8(0).u8(1));
        EXPECT_EQ(zq_player_get_uid(self, self, 0), 2);
        EXPECT_TRUE(zq_player_is_empty(self, self, 1));

        // A client's ping requests are relayed at most once a second.
        Value asked = MakeLink(self, 5, "10.0.0.5", 7005);
        const uint32_t sent = zq_link_core(asked)->sendSeq;
        Deliver(self, client, Msg(214).s32(5));
        Deliver(self, client, Msg(214).s32(5));
        EXPECT_EQ(zq_link_core(asked)->sendSeq, sent + 1);
        zq_reset(self, self);
    });
}

// Every session id, cut at every length, is dropped before a field is read.
TEST(ZqSessionHandlers, EveryTruncatedMessageIsDropped) {
    gametest::InGame("", [](CInstance* self) {
        const Msg whole[] = {
            Msg(180).s32(1),  Msg(200).u8(0),          Msg(201).u8(0),    Msg(202).u8(0).s32(1).str("A"),
            Msg(203).u8(2),   Msg(204).u8(0).str("A"), Msg(205).u8(0).u8(1), Msg(209).u8(1).u8(2),
            Msg(210).s32(3).str("10.0.0.3").s32(7003).str("C").u8(1), Msg(214).s32(1), Msg(215).s32(1),
            Msg(229).u8(230), Msg(240).str("G").s32(67).str("").s32(-1).str("B"), Msg(241).s32(1).s32(2).str("H"),
            Msg(242).s32(0),  Msg(244).s32(0),          Msg(245).s32(3),   Msg(247).s32(10).s32(1).u8(2),
            Msg(248).s32(1),  Msg(251).s32(0).s32(5),   Msg(252).u8(2),    Msg(253).u8(0).str("hi"),
            Msg(254).u8(0).s32(2).u8(7).u8(8),         Msg(42).u8(0),
        };
        ConsoleCapture console;
        for (const Msg& m : whole) {
            SCOPED_TRACE(int(m.bytes[0]));
            EXPECT_TRUE(zq_net_packet_fits(m.bytes.data(), m.bytes.size()));
            for (size_t n = 0; n < m.bytes.size(); ++n) {
                EXPECT_FALSE(zq_net_packet_fits(m.bytes.data(), n)) << "cut at " << n;
                if (n == 0) continue;
                Client client(self);
                const double uid = GlobalReal(kslVar_g_zq_local_uid), delay = GlobalReal(kslVar_g_zq_flow_delay);
                console.Clear();
                Deliver(self, client.host, Bytes(m.bytes.begin(), m.bytes.begin() + n));
                EXPECT_TRUE(console.Contains("[zq:Warning] Dropped a malformed packet #" + std::to_string(m.bytes[0])))
                    << "cut at " << n;
                EXPECT_EQ(GlobalReal(kslVar_g_zq_local_uid), uid);
                EXPECT_EQ(GlobalReal(kslVar_g_zq_flow_delay), delay);
                EXPECT_EQ(zq_link_get_count(), 2);
            }
        }
        // Strings past their bounds: an alias of 33 bytes, a password of 65.
        const Msg overlong[] = {Msg(204).u8(0).str(std::string(33, 'a')),
                                Msg(240).str("G").s32(67).str(std::string(65, 'p')).s32(-1).str("B")};
        for (const Msg& m : overlong) EXPECT_FALSE(zq_net_packet_fits(m.bytes.data(), m.bytes.size()));
        zq_reset(self, self);
    });
}

// The writers' bytes.
TEST(ZqSessionHandlers, GoldenBytes) {
    gametest::InGame("", [](CInstance* self) {
        Session(self, true);
        const double out = GlobalReal(kslVar_g_zq_out);
        SetGlobal(kslVar_g_zq_game_name, "");
        SetGlobal(kslVar_g_zq_game_version, 0);
        SetGlobal(kslVar_g_zq_net_password, "");
        SetGlobal(kslVar_g_zq_player_local_alias, "Player");
        zq_net_packet__auth(self, self, out, Value(-1.0));
        EXPECT_EQ(Out(self), (std::vector<int>{240, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'P', 'l', 'a', 'y', 'e',
                                               'r', 0}));
        // Bounded: a long alias is cut on a character's edge, the password to 64 bytes.
        SetGlobal(kslVar_g_zq_player_local_alias, (std::string(31, 'a') + "\xC3\xA9").c_str());
        SetGlobal(kslVar_g_zq_net_password, std::string(80, 'p').c_str());
        zq_net_packet__auth(self, self, out, Value(-1.0));
        std::vector<int> auth = Out(self);
        EXPECT_EQ(auth.size(), 1u + 1 + 4 + 65 + 4 + 32);
        EXPECT_TRUE(zq_net_packet_fits(Bytes(auth.begin(), auth.end()).data(), auth.size()));
        // A slot update for UID 3 with an empty alias: 7 bytes.
        Put(self, 1, 3);
        zq_net_packet__slot_update(self, self, out, 1);
        EXPECT_EQ(Out(self), (std::vector<int>{202, 1, 3, 0, 0, 0, 0}));
        // A buffer of size 0: 6 bytes.
        double empty = zq_makeBuffer(self, self, 1);
        zq_lobby_send_buffer(self, self, empty, 0, 1);
        EXPECT_EQ(Out(self), (std::vector<int>{254, 1, 0, 0, 0, 0}));
        zq_freeBuffer(self, self, empty);
        // The flow's end: one byte.
        SetGlobal(kslVar_g_zq_flow_is_active, 1);
        MakeLink(self, 2, "10.0.0.2", 7002);
        EXPECT_TRUE(zq_flow_close(self, self));
        EXPECT_EQ(Out(self), (std::vector<int>{246}));
        zq_reset(self, self);
    });
}

// Ten thousand auths from ever new ports leave no link and no buffer
// behind: refused or probed senders' temporary links go with their
// datagram, and at most 8 links come from one address.
TEST(ZqSessionHandlers, AFloodOfAuthsLeavesNothingBehind) {
    gametest::InGame("", [](CInstance* self) {
        ASSERT_TRUE(zq_host(self, self, -1, Value()));
        SetGlobal(kslVar_g_zq_lobby_allow_viewers, 1);
        SetGlobal(kslVar_g_zq_debug_state, 0);
        SetGlobal(kslVar_g_zq_debug_warnings, 0);
        // The datagram of an auth as the first packet of a link.
        Bytes datagram;
        zqlink::LinkServices services;
        services.now = zqtest::SteadyMs;
        services.send = [&](int, const std::string&, int, const uint8_t* d, size_t n) {
            datagram.assign(d, d + n);
            return true;
        };
        zqlink::Link sender(services, true, 0, "127.0.0.1", 1);
        const Bytes auth = Msg(240).str(Global(kslVar_g_zq_game_name).Text()).s32(int64_t(GlobalReal(kslVar_g_zq_game_version)))
                               .str("").s32(-1).str("Flood").bytes;
        sender.Send(auth.data(), auth.size());
        const double marker = zq_makeBuffer(self, self, 1);
        zq_freeBuffer(self, self, marker);
        for (int i = 0; i < 10000; ++i) {
            double buffer = MessageBuffer(datagram);
            zq_net_handle(self, self, 1, Value("127.0.0.1"), Value(double(10000 + i)), Value(), Value(buffer),
                          double(datagram.size()));
            Buffer_Delete(int32_t(buffer));
        }
        EXPECT_EQ(zq_link_get_count(), 8);
        EXPECT_EQ(zq_link_held_count(), 8);
        const double after = zq_makeBuffer(self, self, 1);
        EXPECT_EQ(after, marker) << "no buffer was left behind";
        zq_freeBuffer(self, self, after);
        zq_reset(self, self);
        EXPECT_EQ(zq_link_held_count(), 0);
        SetGlobal(kslVar_g_zq_debug_state, 1);
        SetGlobal(kslVar_g_zq_debug_warnings, 1);
    });
}

// A client floods its slot with input states through the game-time handler: the queue stops at its cap, the states past it are
// dropped with one warning, and memory stays where it was.
TEST(ZqSessionHandlers, AFloodOfStatesStopsAtTheQueuesCap) {
    gametest::InGame("", [](CInstance* self) {
        ConsoleCapture console;
        Session(self, true);
        Value client = MakeLink(self, 2, "10.0.0.2", 7002);
        SetGlobal(kslVar_g_zq_flow_is_active, 1);
        Value state = zq_state_create(self, self);
        zq_net_packet__state_write(self, self, GlobalReal(kslVar_g_zq_out), 1, state);
        zq_state_destroy(self, self, state);
        const std::vector<int> out = Out(self);
        const Bytes packet(out.begin(), out.end());
        const double cap = zq_player_queue_cap();
        auto flood = [&](int n) {
            for (int i = 0; i < n; ++i) Deliver(self, client, packet);
        };
        flood(int(cap) + 1000);
        const int64_t before = HeapInUse();
        flood(100000);
        EXPECT_LT(HeapInUse() - before, 1 << 20) << "bytes in use grew";
        EXPECT_EQ(zq_player_get_state_count(self, self, 1), cap);
        auto warnings = [&] {
            size_t lines = 0;
            for (size_t at = 0; (at = console.text.find("Slot 1 holds as many states as it may", at)) != std::string::npos; ++at) ++lines;
            return lines;
        };
        EXPECT_EQ(warnings(), 1u) << "one warning for the burst";
        // A state taken off the queue makes room again; the next burst
        // warns once more.
        zq_player_advance(self, self, zq_player_slot(1), 1);
        flood(2);
        EXPECT_EQ(zq_player_get_state_count(self, self, 1), cap);
        EXPECT_EQ(warnings(), 2u);
        SetGlobal(kslVar_g_zq_flow_is_active, 0);
        zq_reset(self, self);
    });
}

// The round trip's figures. The packet carries the worst round trip to
// the other peers that own slots, or minus the set of slots whose owner has
// none yet; a receipt's sample is the larger of the measured and the
// reported figure, and the average covers the newest 11, rounded half to
// even.
TEST(ZqSessionHandlers, RoundTripFigures) {
    gametest::InGame("", [](CInstance* self) {
        Session(self, false);   // this side is UID 2 in slot 1; UID 1 owns slot 0
        zq_player_set_count(self, self, 4);
        Put(self, 2, 3);
        Put(self, 3, 4);
        Value p = MakeLink(self, 1, "10.0.0.1", 7000), r = MakeLink(self, 3, "10.0.0.3", 7003);
        Value s = MakeLink(self, 4, "10.0.0.4", 7004);
        zq_link_core(p)->rtt = 50;
        zq_link_core(s)->rtt = 80;
        const double out = GlobalReal(kslVar_g_zq_out);
        struct Case {
            const char* what;
            Value to;
            double rRtt;
            std::vector<int> bytes;
        } const cases[] = {
            {"slot 2's owner unmeasured: minus bit 2", p, -1, {242, 0xFC, 0xFF, 0xFF, 0xFF}},
            {"the worst of the others", p, 30, {242, 80, 0, 0, 0}},
            {"the receiver's own is not counted", s, 30, {242, 50, 0, 0, 0}},
            {"without a receiver, every other", Value(), 30, {242, 80, 0, 0, 0}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            zq_link_core(r)->rtt = c.rRtt;
            zq_net_packet__rtt(self, self, out, c.to);
            EXPECT_EQ(Out(self), c.bytes);
        }
        // Receipts on P's link: reported figures above what is measured
        // (the stamp just set), and one measured far above the report.
        zqlink::Link& link = *zq_link_core(p);
        link.rtt = -1;
        auto receive = [&](double reported, int64_t before) {
            link.rttStamp = int64_t(zq_getTimer(self, self)) - before;
            Deliver(self, p, Msg(242).s32(int64_t(reported)));
        };
        receive(35, 0);
        EXPECT_LT(link.rtt, 35) << "the link's own figure stays what was measured";
        EXPECT_EQ(link.remoteRtt, 35);
        EXPECT_EQ(link.att, 35) << "the larger of the two";
        receive(5, 5000);
        EXPECT_GE(link.rtt, 5000);
        EXPECT_EQ(link.att, std::nearbyint((35 + link.rtt) / 2));
        // The newest 11 samples only: after twelve more receipts of 100 and
        // one of 12, the mean of ten 100s and the 12.
        for (int i = 0; i < 12; ++i) receive(100, 0);
        EXPECT_EQ(link.attCount, zqlink::kAttMax);
        receive(12, 0);
        EXPECT_EQ(link.att, std::nearbyint((10 * 100 + 12) / 11.0));
        // Halves to even: 12.5 gives 12 and 13.5 gives 14.
        for (auto [low, high, want] : {std::tuple{12.0, 13.0, 12.0}, std::tuple{13.0, 14.0, 14.0}}) {
            Value fresh = MakeLink(self, 9, "10.0.0.9", 7009);
            zqlink::Link& l = *zq_link_core(fresh);
            for (double reported : {low, high}) {
                l.rttStamp = int64_t(zq_getTimer(self, self));
                Deliver(self, fresh, Msg(242).s32(int64_t(reported)));
            }
            EXPECT_EQ(l.att, want) << low << " and " << high;
        }
        zq_reset(self, self);
    });
}

}  // namespace
