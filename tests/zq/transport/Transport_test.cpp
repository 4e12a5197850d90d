// The netplay transport over the engine's UDP sockets on 127.0.0.1: two
// links exchange messages through the UDP adapter, whose update reads the
// library's sockets itself (no networking event is raised for them); the
// link list and map.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Networking/Network_Table.h"
#include "Support/Async_Request.h"
#include "game/GameRun.h"
#include "platform/Socket.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/transport/adapters/AdpSteamWrap.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"

namespace {

using namespace ksl;

// One entry for each message delivered: the link it came in on and its bytes, in order of arrival.
// It outlives a game, so the test empties it before use.
std::vector<std::pair<double, std::vector<uint8_t>>> s_messages;
int s_networkEvents = 0;

// Stands in for the client and the server session handler alike, so a message is recorded
// whichever role its link is given. The bytes are copied from the buffer's start to its full size,
// whatever its current position.
void Capture(CInstance*, CInstance*, const Value& link, double buffer) {
    IBuffer* b = Buffer_Get(int32_t(buffer));
    s_messages.emplace_back(link.Real(), std::vector<uint8_t>(b->GetData(), b->GetData() + b->GetSize()));
}

// The memcpy goes round the buffer's own writes and leaves its position alone, so the Seek moves
// it to the end, as if the bytes had been written: {1, 2} ends at position 2. An empty message
// skips the copy.
double MessageBuffer(const std::vector<uint8_t>& bytes) {
    double id = Buffer_Create(int32_t(bytes.size()), 1, 1);
    if (!bytes.empty()) std::memcpy(Buffer_Get(int32_t(id))->GetData(), bytes.data(), bytes.size());
    Buffer_Get(int32_t(id))->Seek(0, int32_t(bytes.size()));
    return id;
}

TEST(ZqTransport, LinksOverTheUdpAdapterReadTheirOwnSockets) {
    gametest::InGame("", [](CInstance* self) {
        zq_init(self, self);
        SetGlobal(kslVar_g_zq_has_steam, 0);
        zq_link_init(self, self);
        s_messages.clear();
        const ZqSessionHandlers handlers = g_ZqSessionHandlers;
        g_ZqSessionHandlers.client = g_ZqSessionHandlers.server = Capture;
        auto keep = g_AsyncEventRaiser;
        // Captures nothing and so counts in a file-level variable: an event of the networking kind
        // adds 1, any other kind 0.
        g_AsyncEventRaiser = [](int32_t kind, int32_t) { s_networkEvents += kind == NETWORK_ASYNC_EVENT; };
        s_networkEvents = 0;

        Value adapter = Global(kslVar_g_zq_adapter);
        // Port 0 lets the system pick a free port, which is read back from the socket below.
        Value hostSocket = zq_net_adapters_AdpSteamWrap_host(self, self, adapter, 0, Value());
        ASSERT_FALSE(hostSocket.IsUndefined());
        int hostPort = Socket_LocalPort(Network_SocketDescriptor(hostSocket.Int()));
        // A port in use cannot be hosted on.
        EXPECT_TRUE(zq_net_adapters_AdpSteamWrap_host(self, self, adapter, hostPort, 32).IsUndefined());
        Value clientSocket = zq_net_adapters_AdpSteamWrap_join(self, self, adapter, Value("127.0.0.1"), hostPort);
        ASSERT_GE(clientSocket.Real(), 0);

        Value toHost = zq_net_netlink_create(self, self, clientSocket, Value("127.0.0.1"), hostPort);
        zq_link_add(self, self, toHost);
        uint8_t hello = 211;
        ASSERT_TRUE(zq_link_core(toHost)->SendRaw(&hello, 1));
        // Read after the first send, since an unbound UDP socket gets its local port then at the
        // latest.
        int clientPort = Socket_LocalPort(Network_SocketDescriptor(clientSocket.Int()));
        // The mirror of toHost: it sends from the host's socket to the client's port.
        Value toClient = zq_net_netlink_create(self, self, hostSocket, Value("127.0.0.1"), clientPort);
        zq_link_core(toClient)->uid = 2;
        zq_link_add(self, self, toClient);

        std::vector<std::vector<uint8_t>> sent;
        // The empty message is accepted for sending but never delivered, so it is not expected
        // below. 100000 bytes exceed what one UDP datagram can carry and must arrive put together
        // again.
        for (size_t n : {0, 1, 1024, 1025, 100000}) {
            std::vector<uint8_t> m(n);
            // The size is part of the pattern, so neighbouring sizes differ in content too: byte 2
            // is 14 for 1024 and 15 for 1025.
            for (size_t i = 0; i < n; ++i) m[i] = uint8_t(i * 7 + n);
            double buffer = MessageBuffer(m);
            EXPECT_TRUE(zq_net_netlink_send(self, self, toHost, buffer));
            // Deleted before anything is pumped, so delivery must not depend on this buffer.
            Buffer_Delete(int32_t(buffer));
            if (n > 0) sent.push_back(m);
        }
        // A failsafe, not a pace: the loop ends as soon as all is there, and a timeout shows as a
        // wrong count below.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (s_messages.size() < sent.size() && std::chrono::steady_clock::now() < end) {
            Network_Poll();   // the engine's step: it leaves the library's sockets alone
            // Both ends run on this one thread, so each turn has to read the sockets and update
            // both links.
            zq_net_adapters_AdpSteamWrap_update(self, self, adapter);
            zq_net_netlink_update(self, self, toHost);
            zq_net_netlink_update(self, self, toClient);
        }
        ASSERT_EQ(s_messages.size(), sent.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(s_messages[i].first, toClient.Real());
            EXPECT_EQ(s_messages[i].second, sent[i]) << i;
        }
        EXPECT_EQ(s_networkEvents, 0);
        // The hello was answered, and the peer's acknowledgement let go of
        // what arrived.
        EXPECT_LT(zq_link_core(toHost)->sentPackets.size(), 100u);

        // The list and the map.
        EXPECT_EQ(zq_link_get_count(), 2);
        // The 2 is the uid set on toClient above, not a place in the list.
        EXPECT_EQ(zq_link_get_link(2).Real(), toClient.Real());
        EXPECT_EQ(zq_link_get_port(2), clientPort);
        EXPECT_STREQ(zq_link_get_url(7).Text(), "");
        EXPECT_EQ(zq_link_get_uid(-1), 0);
        EXPECT_EQ(zq_link_find_endpoint(Value("127.0.0.1"), Value(double(hostPort))).Real(), toHost.Real());
        EXPECT_EQ(zq_link_send(self, self, MessageBuffer({1, 2})), 2);
        zq_link_remove(self, self, toClient);
        EXPECT_TRUE(zq_link_get_link(2).IsUndefined());
        EXPECT_EQ(zq_link_get_count(), 1);
        zq_link_clear(self, self, false);
        EXPECT_EQ(zq_link_get_count(), 0);
        // A cleared link may be gone from the table or still be there marked destroyed; the null
        // test has to come first.
        EXPECT_TRUE(zq_link_core(toHost) == nullptr || zq_link_core(toHost)->destroyed);

        // A send on a closed socket fails after its attempts.
        zq_net_adapters_AdpSteamWrap_destroySocket(self, self, adapter, clientSocket);
        double buffer = MessageBuffer({9});
        EXPECT_FALSE(zq_net_adapters_AdpSteamWrap_send(self, self, adapter, clientSocket, Value("127.0.0.1"), hostPort,
                                                        buffer, 1));
        // With Steam on, the UDP side is not reached.
        SetGlobal(kslVar_g_zq_has_steam, 1);
        EXPECT_TRUE(zq_net_adapters_AdpSteamWrap_host(self, self, adapter, 0, 32).IsUndefined());
        // Switched off again before the host's socket is destroyed, so that this call reaches the
        // UDP side.
        SetGlobal(kslVar_g_zq_has_steam, 0);
        zq_net_adapters_AdpSteamWrap_destroyServer(self, self, adapter, hostSocket);
        g_ZqSessionHandlers = handlers;
        g_AsyncEventRaiser = keep;
        zq_link_release_all();
    });
}

}  // namespace
