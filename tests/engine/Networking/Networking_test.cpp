// Engine sockets on 127.0.0.1 with ports the system picks: the wire bytes,
// the stream reader, servers with the greeting and login, the network
// built-ins and reliable UDP.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Networking/Network_Table.h"
#include "Networking/Network_Wire.h"
#include "Networking/ReliableUdp.h"
#include "Networking/vxServer.h"
#include "Networking/vxSocket.h"
#include "Support/Async_Request.h"
#include "platform/Socket.h"
#include "support/DsFixture.h"

namespace {

struct NetEvent {
    int type = 0;
    int id = -1, socket = -1, port = -1, size = -1, succeeded = -1;
    std::string ip;
    std::vector<uint8_t> bytes;
};

std::vector<NetEvent>* s_events = nullptr;

double Key(CDS_Map* map, const char* key, double otherwise = -1) {
    for (DsMapEntry* x = map ? map->FindFirst() : nullptr; x; x = map->Next(x))
        if (Val::Of(&x->key).Text() == key) return Val::Of(&x->value).Real();
    return otherwise;
}

std::string TextKey(CDS_Map* map, const char* key) {
    for (DsMapEntry* x = map ? map->FindFirst() : nullptr; x; x = map->Next(x))
        if (Val::Of(&x->key).Text() == key) return Val::Of(&x->value).Text();
    return "<none>";
}

// Bytes as a test writes them: words little-endian, then raw bytes.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words, const std::string& tail = "") {
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(w >> (8 * i)));
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// The reflected table-free CRC the reliable datagrams carry (no final
// inversion), written out bit by bit.
uint32_t Crc(const std::vector<uint8_t>& bytes, size_t from) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
        c ^= bytes[i];
        for (int k = 0; k < 8; ++k) c = c & 1 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return c;
}

class Networking : public DsTest {
protected:
    void SetUp() override {
        DsTest::SetUp();
        if (Builtin_FindIndex("network_create_socket") < 0) Network_RegisterFunctions();
        if (Builtin_FindIndex("buffer_create") < 0) Buffer_RegisterFunctions();
        s_events = &events;
        previous = g_AsyncEventRaiser;
        g_AsyncEventRaiser = [](int32_t kind, int32_t mapId) {
            if (kind != NETWORK_ASYNC_EVENT) return;
            CDS_Map* map = DsMap_Get(mapId);
            NetEvent e;
            e.type = int(Key(map, "type"));
            e.id = int(Key(map, "id"));
            e.socket = int(Key(map, "socket"));
            e.port = int(Key(map, "port"));
            e.size = int(Key(map, "size"));
            e.succeeded = int(Key(map, "succeeded"));
            e.ip = TextKey(map, "ip");
            if (IBuffer* b = Buffer_Get(int(Key(map, "buffer"))))
                e.bytes.assign(b->GetData(), b->GetData() + b->GetSize());
            s_events->push_back(e);
        };
        g_NetworkConfig = NetworkConfig();
    }
    void TearDown() override {
        Network_DestroyAll();
        g_AsyncEventRaiser = previous;
        s_events = nullptr;
        g_NetworkConfig = NetworkConfig();
        Buffer_DeleteAll();
        DsTest::TearDown();
    }

    // Polls until `count` events arrived, at most two seconds.
    bool PollFor(size_t count) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (events.size() < count && std::chrono::steady_clock::now() < end) {
            Network_Poll();
            usleep(1000);
        }
        return events.size() >= count;
    }
    int PortOf(int id) { return Socket_LocalPort(Network_SocketDescriptor(id)); }
    int Buffer(const std::vector<uint8_t>& bytes) {
        int id = Buffer_Create(int(bytes.size()), 0, 1);
        memcpy(Buffer_Get(id)->GetData(), bytes.data(), bytes.size());
        return id;
    }
    // A port on which nothing listens.
    int FreePort() {
        int fd = Socket_Create(false);
        Socket_Bind(fd, 0);
        int port = Socket_LocalPort(fd);
        Socket_Close(fd);
        return port;
    }

    std::vector<NetEvent> events;
    void (*previous)(int32_t, int32_t) = nullptr;
};

TEST(NetworkWire, GoldenBytes) {
    uint8_t header[12];
    Network_WriteHeader(header, 7);
    EXPECT_EQ(std::vector<uint8_t>(header, header + 12),
              (std::vector<uint8_t>{0xDE, 0xC0, 0xAD, 0xDE, 12, 0, 0, 0, 7, 0, 0, 0}));
    EXPECT_EQ(std::string(NETWORK_GREETING, NETWORK_GREETING_SIZE), std::string("KS:Quelva-Connect\0", 18));
    EXPECT_EQ(std::string(NETWORK_FAREWELL, NETWORK_FAREWELL_SIZE), "KS:BYE");
    uint8_t login[16], reply[12];
    Network_WriteLogin(login);
    Network_WriteReply(reply);
    EXPECT_EQ(std::vector<uint8_t>(login + 8, login + 12), (std::vector<uint8_t>{16, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(reply + 8, reply + 12), (std::vector<uint8_t>{12, 0, 0, 0}));
    EXPECT_TRUE(Network_IsLogin(login, 16));
    EXPECT_FALSE(Network_IsLogin(reply, 12));
    EXPECT_TRUE(Network_IsReply(reply, 12));

    // One reliable datagram of each kind: checksum, kind, sequence, rest.
    struct Case {
        int kind;
        uint32_t sequence;
        std::string payload;
        std::vector<uint8_t> body;   // from offset 4
    } cases[] = {
        {1, 5, "hi", Words({1, 5}, "hi")},
        {2, 9, std::string("\x05\0\0\0\x06\0\0\0", 8), Words({2, 9, 5, 6})},
        {0, 0, "abc", Words({0}, "abc")},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> expected = Words({0});
        expected.insert(expected.end(), c.body.begin(), c.body.end());
        uint32_t crc = Crc(expected, 4);
        for (int i = 0; i < 4; ++i) expected[size_t(i)] = uint8_t(crc >> (8 * i));
        std::vector<uint8_t> built(expected.size());
        int n = ReliableUdp_Build(built.data(), c.kind, c.sequence, reinterpret_cast<const uint8_t*>(c.payload.data()),
                                  int(c.payload.size()));
        EXPECT_EQ(n, int(expected.size())) << c.kind;
        EXPECT_EQ(built, expected) << c.kind;
    }
}

// The stream reader over a socket pair: whole, split, merged and raw runs.
TEST_F(Networking, StreamRebuildsFramedPackets) {
    std::vector<uint8_t> packet = Words({NETWORK_PACKET_MAGIC, 12, 7}, "payload");
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> writes;   // one poll after each
        std::vector<std::string> delivered;
    } cases[] = {
        {"whole, 19 bytes pending", {packet}, {"payload"}},
        {"header, then the rest", {{packet.begin(), packet.begin() + 15}, {packet.begin() + 15, packet.end()}},
         {"payload"}},
        {"two packets together", {[&] {
              auto two = packet;
              auto second = Words({NETWORK_PACKET_MAGIC, 12, 2}, "ok");
              two.insert(two.end(), second.begin(), second.end());
              return two;
          }()},
         {"payload", "ok"}},
        {"fewer than 12 bytes: raw", {Words({}, "short")}, {"short"}},
        {"an empty packet", {Words({NETWORK_PACKET_MAGIC, 12, 0})}, {""}},
    };
    for (const Case& c : cases) {
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        vxSocket s(pair[0], 0, true);
        s.id = 3;
        events.clear();
        for (const auto& w : c.writes) {
            ASSERT_EQ(write(pair[1], w.data(), w.size()), ssize_t(w.size()));
            s.ReceiveStream(nullptr);
        }
        std::vector<std::string> got;
        for (const NetEvent& e : events) got.emplace_back(e.bytes.begin(), e.bytes.end());
        EXPECT_EQ(got, c.delivered) << c.name;
        close(pair[1]);
    }
}

TEST_F(Networking, OversizedPacketClosesTheStream) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    vxSocket s(pair[0], 0, true);
    auto header = Words({NETWORK_PACKET_MAGIC, 12, 0x7FFFFFF0u});
    ASSERT_EQ(write(pair[1], header.data(), header.size()), 12);
    EXPECT_FALSE(s.ReceiveStream(nullptr));
    EXPECT_EQ(s.descriptor, -1);
    EXPECT_TRUE(events.empty());
    close(pair[1]);
}

TEST_F(Networking, TcpServerGreetsLogsInAndReportsEvents) {
    int server = int(Call("network_create_server", {0, 0, 4}).Real());
    ASSERT_GE(server, 0);
    int port = PortOf(server);
    int client = int(Call("network_create_socket", {0}).Real());
    EXPECT_EQ(Call("network_connect", {client, "localhost", port}).Real(), 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, 1);
    EXPECT_EQ(events[0].id, server);
    int connection = events[0].socket;
    EXPECT_NE(connection, client);
    EXPECT_EQ(events[0].ip, "127.0.0.1");
    EXPECT_EQ(events[0].port, port);

    int buffer = Buffer(Words({}, "hello"));
    EXPECT_EQ(Call("network_send_packet", {client, buffer, 5}).Real(), 17);
    EXPECT_EQ(Call("network_send_packet", {client, buffer, 3}).Real(), 15);
    ASSERT_TRUE(PollFor(3));
    EXPECT_EQ(events[1].type, 3);
    EXPECT_EQ(events[1].id, connection);
    EXPECT_EQ(std::string(events[1].bytes.begin(), events[1].bytes.end()), "hello");
    EXPECT_EQ(std::string(events[2].bytes.begin(), events[2].bytes.end()), "hel");
    // Sizes past the buffer's data are refused, not read.
    EXPECT_EQ(Call("network_send_packet", {client, buffer, 6}).Real(), -1);

    Call("network_destroy", {client});
    ASSERT_TRUE(PollFor(4));
    EXPECT_EQ(events[3].type, 2);
    EXPECT_EQ(events[3].socket, connection);
}

TEST_F(Networking, LoginIsCheckedAndFullServersSayGoodbye) {
    int server = int(Call("network_create_server", {0, 0, 1}).Real());
    int port = PortOf(server);
    auto connectRaw = [&] {
        int fd = Socket_Create(false);
        uint32_t address = 0;
        Socket_Resolve("127.0.0.1", &address);
        EXPECT_EQ(Socket_Connect(fd, address, port), 0);
        return fd;
    };
    auto readAll = [&](int fd, size_t want) {
        std::string got;
        char b[64];
        for (int i = 0; i < 2000 && got.size() < want; ++i) {
            Network_Poll();
            long n = Socket_Recv(fd, b, sizeof b, false, nullptr);
            if (n > 0) got.append(b, size_t(n));
            else usleep(1000);
        }
        return got;
    };
    // A wrong block closes the connection without an event.
    int bad = connectRaw();
    EXPECT_EQ(readAll(bad, 18), std::string("KS:Quelva-Connect\0", 18));
    auto wrong = Words({1, 2, 16, 0});
    Socket_Send(bad, wrong.data(), wrong.size());
    for (int i = 0; i < 50; ++i) Network_Poll();
    EXPECT_TRUE(events.empty());
    Socket_Close(bad);

    // The one allowed client logs in; the next is refused with the farewell.
    int good = connectRaw();
    EXPECT_EQ(readAll(good, 18).size(), 18u);
    uint8_t login[16];
    Network_WriteLogin(login);
    Socket_Send(good, login, 16);
    std::string reply = readAll(good, 12);
    EXPECT_TRUE(Network_IsReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size()));
    ASSERT_EQ(events.size(), 1u);
    int extra = connectRaw();
    EXPECT_EQ(readAll(extra, 6), "KS:BYE");
    Socket_Close(extra);
    Socket_Close(good);
    ASSERT_TRUE(PollFor(2));
    EXPECT_EQ(events[1].type, 2);
}

// A connection reset before the server greets it is let go: it holds no
// place, so the server's one place is still there for the next client.
TEST_F(Networking, AConnectionGoneBeforeItsGreetingHoldsNoPlace) {
    int server = int(Call("network_create_server", {0, 0, 1}).Real());
    int fd = Socket_Create(false);
    uint32_t address = 0;
    Socket_Resolve("127.0.0.1", &address);
    ASSERT_EQ(Socket_Connect(fd, address, PortOf(server)), 0);
    Socket_SetLinger(fd, true, 0);
    close(fd);   // a reset, not a farewell
    usleep(20000);
    Network_Poll();
    ASSERT_TRUE(errors.console.Contains("send error"));
    int client = int(Call("network_create_socket", {0}).Real());
    EXPECT_EQ(Call("network_connect", {client, "127.0.0.1", PortOf(server)}).Real(), 0);
    ASSERT_TRUE(PollFor(1));
    EXPECT_EQ(events[0].type, 1);
}

TEST_F(Networking, RawServerConnectsAtAccept) {
    int server = int(Call("network_create_server_raw", {0, 0, 4}).Real());
    int client = int(Call("network_create_socket", {0}).Real());
    EXPECT_EQ(Call("network_connect_raw", {client, "127.0.0.1", PortOf(server)}).Real(), 0);
    ASSERT_TRUE(PollFor(1));
    EXPECT_EQ(events[0].type, 1);
    int buffer = Buffer(Words({}, "raw"));
    EXPECT_EQ(Call("network_send_raw", {client, buffer, 3}).Real(), 3);
    ASSERT_TRUE(PollFor(2));
    EXPECT_EQ(std::string(events[1].bytes.begin(), events[1].bytes.end()), "raw");
}

TEST_F(Networking, RefusedConnectsFailAtOnce) {
    int port = FreePort();
    int blocking = int(Call("network_create_socket", {0}).Real());
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Call("network_connect", {blocking, "127.0.0.1", port}).Real(), -1);

    Call("network_set_config", {1, 1});
    int pending = int(Call("network_create_socket", {0}).Real());
    EXPECT_EQ(Call("network_connect", {pending, "127.0.0.1", port}).Real(), 0);
    ASSERT_TRUE(PollFor(1));
    EXPECT_EQ(events[0].type, 4);
    EXPECT_EQ(events[0].socket, pending);
    EXPECT_EQ(events[0].succeeded, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    // A name that does not resolve fails too; outside the timed part, since
    // how long the machine's resolver takes to say so is not ours.
    Call("network_set_config", {1, 0});
    EXPECT_EQ(Call("network_connect", {blocking, "no-such-host.invalid", port}).Real(), -2);
}

TEST_F(Networking, NonBlockingConnectRunsTheHandshake) {
    int server = int(Call("network_create_server", {0, 0, 4}).Real());
    Call("network_set_config", {1, 1});
    int client = int(Call("network_create_socket", {0}).Real());
    EXPECT_EQ(Call("network_connect", {client, "127.0.0.1", PortOf(server)}).Real(), 0);
    ASSERT_TRUE(PollFor(2));
    // The server's connect event, then the client's result.
    EXPECT_EQ(events[0].type, 1);
    EXPECT_EQ(events[1].type, 4);
    EXPECT_EQ(events[1].id, client);
    EXPECT_EQ(events[1].succeeded, 1);
}

TEST_F(Networking, UdpToItself) {
    int s = int(Call("network_create_socket_ext", {1, 0}).Real());
    ASSERT_GE(s, 0);
    int port = PortOf(s);
    int buffer = Buffer(Words({}, "datagram"));
    EXPECT_EQ(Call("network_send_udp", {s, "127.0.0.1", port, buffer, 8}).Real(), 20);
    EXPECT_EQ(Call("network_send_udp_raw", {s, "127.0.0.1", port, buffer, 0}).Real(), 0);
    EXPECT_EQ(Call("network_send_udp_raw", {s, "127.0.0.1", port, buffer, 4}).Real(), 4);
    EXPECT_EQ(Call("network_send_udp_raw", {s, "no-such-host.invalid", port, buffer, 4}).Real(), -2);
    ASSERT_TRUE(PollFor(3));
    EXPECT_EQ(events[0].type, 3);
    EXPECT_EQ(events[0].id, s);
    EXPECT_EQ(events[0].size, 8);
    EXPECT_EQ(std::string(events[0].bytes.begin(), events[0].bytes.end()), "datagram");
    EXPECT_EQ(events[1].size, 0);   // the empty datagram wedges nothing
    EXPECT_EQ(std::string(events[2].bytes.begin(), events[2].bytes.end()), "data");
    EXPECT_EQ(events[2].ip, "127.0.0.1");
    EXPECT_EQ(events[2].port, port);
    // A header that claims more than came is dropped.
    int liar = Buffer(Words({NETWORK_PACKET_MAGIC, 12, 50}, "xy"));
    Call("network_send_udp_raw", {s, "127.0.0.1", port, liar, 14});
    Call("network_send_udp_raw", {s, "127.0.0.1", port, buffer, 2});
    ASSERT_TRUE(PollFor(4));
    EXPECT_EQ(std::string(events[3].bytes.begin(), events[3].bytes.end()), "da");
    EXPECT_EQ(Call("network_resolve", {"localhost"}).Text(), "127.0.0.1");
    EXPECT_EQ(Call("network_resolve", {"no-such-host.invalid"}).Text(), "");
}

TEST_F(Networking, UdpServerReportsDatagramsUnderItsId) {
    int server = int(Call("network_create_server", {1, 0, 4}).Real());
    int client = int(Call("network_create_socket", {1}).Real());
    int buffer = Buffer(Words({}, "to server"));
    Call("network_send_udp", {client, "127.0.0.1", PortOf(server), buffer, 9});
    ASSERT_TRUE(PollFor(1));
    EXPECT_EQ(events[0].id, server);
    EXPECT_EQ(std::string(events[0].bytes.begin(), events[0].bytes.end()), "to server");
}

TEST_F(Networking, ReliableUdpDeliversOnceAndDropsDamage) {
    ReliableUdp_Reset();
    int a = int(Call("network_create_socket_ext", {1, 0}).Real());
    int b = int(Call("network_create_socket_ext", {1, 0}).Real());
    Call("network_set_config", {2, a});
    Call("network_set_config", {2, b});
    int buffer = Buffer(Words({}, "reliable"));
    EXPECT_EQ(Call("network_send_udp", {a, "127.0.0.1", PortOf(b), buffer, 8}).Real(), 8);
    EXPECT_EQ(Call("network_send_udp", {a, "127.0.0.1", PortOf(b), buffer, 0}).Real(), -4);
    ASSERT_TRUE(PollFor(1));
    EXPECT_EQ(events[0].id, b);
    EXPECT_EQ(std::string(events[0].bytes.begin(), events[0].bytes.end()), "reliable");

    // The same datagram again (a resend), then one with a flipped byte.
    std::vector<uint8_t> datagram(20);
    ReliableUdp_Build(datagram.data(), 1, 1, reinterpret_cast<const uint8_t*>("reliable"), 8);
    int copy = Buffer(datagram);
    datagram[15] ^= 1;
    int damaged = Buffer(datagram);
    int shortOne = Buffer({1, 2, 3});
    for (int id : {copy, damaged, shortOne}) Call("network_send_udp_raw", {a, "127.0.0.1", PortOf(b), id, Buffer_Get(id)->GetSize()});
    for (int i = 0; i < 50; ++i) {
        Network_Poll();
        usleep(1000);
    }
    EXPECT_EQ(events.size(), 2u);   // the empty reliable send, nothing else
    EXPECT_TRUE(errors.console.Contains("Already received packet 1"));
    EXPECT_TRUE(errors.console.Contains("RELY: crc on incoming packet from 127.0.0.1"));
    EXPECT_TRUE(errors.console.Contains("RELY: malformed packet from 127.0.0.1"));
}

// More reliable datagrams from one peer than its ring of received numbers
// holds: each arrives once, and the acknowledgements release the sender's.
TEST_F(Networking, ReliableUdpAcknowledgesBeforeTheRingWraps) {
    ReliableUdp_Reset();
    int a = int(Call("network_create_socket_ext", {1, 0}).Real());
    int b = int(Call("network_create_socket_ext", {1, 0}).Real());
    Call("network_set_config", {2, a});
    Call("network_set_config", {2, b});
    int buffer = Buffer(Words({}, "n"));
    for (int i = 0; i < 600; ++i) {
        Call("network_send_udp", {a, "127.0.0.1", PortOf(b), buffer, 1});
        if (i % 50 == 0) Network_Poll();
    }
    ASSERT_TRUE(PollFor(600));
    for (int i = 0; i < 20; ++i) {
        Network_Poll();
        usleep(1000);
    }
    EXPECT_EQ(events.size(), 600u);
    EXPECT_FALSE(errors.console.Contains("Already received"));
    // Each full ring was acknowledged at once; only what came after the
    // last (and the acknowledgements' own datagrams) waits for the next
    // acknowledgement interval.
    EXPECT_LE(ReliableUdp_PendingResends(), 600 - 2 * 254 + 2);
}

// A reliable datagram no acknowledgement answers goes again once three
// seconds have passed since it last went, not before.
int64_t s_reliableNow = 0;
TEST_F(Networking, ReliableUdpSendsAgainAfterThreeSeconds) {
    ReliableUdp_Reset();
    int64_t (*clock)() = g_ReliableUdpNow;
    g_ReliableUdpNow = [] { return s_reliableNow; };
    s_reliableNow = 1000000;
    uint32_t loopback = 0;
    Socket_Resolve("127.0.0.1", &loopback);
    const int peer = Socket_Create(true);   // hears, never acknowledges
    Socket_BindAddress(peer, loopback, 0);
    Socket_SetNonBlocking(peer, true);
    auto heard = [&](int ms) {
        std::vector<std::vector<uint8_t>> got;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        uint8_t d[256];
        uint32_t from = 0;
        int port = 0;
        bool wouldBlock = false;
        do {
            for (long n; (n = Socket_RecvFrom(peer, d, sizeof d, &from, &port, &wouldBlock)) > 0;) got.emplace_back(d, d + n);
            if (!got.empty()) break;
            Socket_Wait(peer, true, false, 10);
        } while (std::chrono::steady_clock::now() < end);
        return got;
    };
    int a = int(Call("network_create_socket_ext", {1, 0}).Real());
    Call("network_set_config", {2, a});
    EXPECT_EQ(Call("network_send_udp", {a, "127.0.0.1", Socket_LocalPort(peer), Buffer(Words({}, "again")), 5}).Real(), 5);
    const std::vector<std::vector<uint8_t>> first = heard(2000);
    ASSERT_EQ(first.size(), 1u);
    struct Step {
        int64_t at;   // microseconds after the send
        bool again;
    } const steps[] = {{2999000, false}, {3000001, true}, {5999000, false}, {6000002, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at);
        s_reliableNow = 1000000 + step.at;
        ReliableUdp_Update();
        const std::vector<std::vector<uint8_t>> got = heard(step.again ? 2000 : 20);
        ASSERT_EQ(got.size(), step.again ? 1u : 0u);
        if (step.again) EXPECT_EQ(got[0], first[0]) << "the datagram as it first went";
    }
    EXPECT_EQ(ReliableUdp_PendingResends(), 1);
    g_ReliableUdpNow = clock;
    Socket_Close(peer);
}

// Datagrams waiting for an acknowledgement go with their socket: a later
// socket in the same slot never sends them.
TEST_F(Networking, ReliableUdpForgetsADestroyedSocket) {
    ReliableUdp_Reset();
    int a = int(Call("network_create_socket_ext", {1, 0}).Real());
    Call("network_set_config", {2, a});
    int buffer = Buffer(Words({}, "unheard"));
    EXPECT_EQ(Call("network_send_udp", {a, "127.0.0.1", FreePort(), buffer, 7}).Real(), 7);
    EXPECT_EQ(ReliableUdp_PendingResends(), 1);
    Call("network_destroy", {a});
    EXPECT_EQ(ReliableUdp_PendingResends(), 0);
}

TEST_F(Networking, BuiltinLimitsAndBadArguments) {
    EXPECT_EQ(Call("network_create_server", {0, 0, 1015}).Real(), -1);
    EXPECT_TRUE(errors.Reported("Maximum number of clients for server must be less than 1014 on this platform"));
    EXPECT_EQ(Call("network_create_server", {0, 0, 0}).Real(), -1);
    EXPECT_TRUE(errors.Reported("cannot be less than 1"));
    int server = int(Call("network_create_server", {0, 0, 1014}).Real());
    EXPECT_GE(server, 0);
    Call("network_destroy", {server});
    Call("network_destroy", {5000});
    errors.Reset();
    EXPECT_EQ(Call("network_set_config", {7, 0}).Real(), -1);
    EXPECT_TRUE(errors.Reported("network_set_config : unknown parameter"));
    EXPECT_EQ(Call("network_connect", {3000, "127.0.0.1", 1}).Real(), 0);
    EXPECT_TRUE(errors.Reported("Illegal socket index"));
    EXPECT_EQ(Call("network_send_broadcast", {0, 1, 999, 1}).Real(), -1);
    EXPECT_TRUE(errors.Reported("Illegal Buffer ID"));

    // TCP sockets of type 0 take no descriptor until they connect, so the
    // whole table fills cheaply.
    for (int i = 0; i < NETWORK_SLOT_COUNT; ++i) ASSERT_EQ(Call("network_create_socket", {0}).Real(), i);
    errors.Reset();
    EXPECT_EQ(Call("network_create_socket", {0}).Real(), -1);
    EXPECT_TRUE(errors.Reported("Cannot allocate any more sockets"));
    EXPECT_EQ(Call("network_create_server", {0, 0, 4}).Real(), -1);
    EXPECT_TRUE(errors.Reported("Cannot allocate anymore sockets"));
}

TEST_F(Networking, DestroyingAServerLeavesItsConnectionsOpen) {
    int server = int(Call("network_create_server", {0, 0, 4}).Real());
    int client = int(Call("network_create_socket", {0}).Real());
    ASSERT_EQ(Call("network_connect", {client, "127.0.0.1", PortOf(server)}).Real(), 0);
    int connection = events.at(0).socket;
    Call("network_destroy", {server});
    int buffer = Buffer(Words({}, "still"));
    Call("network_send_packet", {client, buffer, 5});
    ASSERT_TRUE(PollFor(2));
    EXPECT_EQ(events[1].id, connection);
    EXPECT_EQ(std::string(events[1].bytes.begin(), events[1].bytes.end()), "still");
}

// A script that destroys the socket inside its own data event.
TEST_F(Networking, DestroyInsideItsOwnEvent) {
    static int victim = -1;
    victim = int(Call("network_create_socket_ext", {1, 0}).Real());
    int buffer = Buffer(Words({}, "x"));
    for (int i = 0; i < 3; ++i) Call("network_send_udp_raw", {victim, "127.0.0.1", PortOf(victim), buffer, 1});
    usleep(20000);
    auto keep = g_AsyncEventRaiser;
    static int seen = 0;
    seen = 0;
    g_AsyncEventRaiser = [](int32_t, int32_t) {
        ++seen;
        Network_DestroySlot(victim);
    };
    Network_Poll();
    g_AsyncEventRaiser = keep;
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(Network_SlotSocket(victim), nullptr);
}

}  // namespace
