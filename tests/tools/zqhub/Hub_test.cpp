// The hub server in-process: clients of the test's own speak to it
// through a wire the test carries, on a clock the test moves. Admission and
// the answer that makes a newcomer count, groups, lists and their holepunch
// requests, private names with their connect notices and echoes,
// withdrawals, departures and silence, the status, resend requests, and
// robustness against replayed greetings, floods and cut messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <tuple>

#include "Hub.h"
#include "platform/Socket.h"
#include "support/ChildProcess.h"
#include "support/TempSandbox.h"
#include "zq/transport/hub/HubMessages.h"

namespace {

using namespace zqhub;
using Key = std::pair<uint32_t, int>;

uint32_t Address(const char* text) {
    uint32_t a = 0;
    Socket_Resolve(text, &a);
    return a;
}
std::string Text(uint32_t address) {
    char text[16];
    Socket_AddressText(address, text);
    return text;
}

const Key kHub{Address("127.0.0.1"), 5394};

struct Wire;

// A client of the test's own: a link to the hub and what came back.
struct Client {
    Client(Wire& wire, Key key);
    void Send(const Bytes& m) { link->Send(m.data(), m.size()); }
    void Join(const std::string& game = "gorvath", uint32_t version = 1) { Send(WriteAuth({game, version, "", -1, "A"})); }
    int32_t Uid() const;
    // The messages with that id.
    std::vector<Bytes> Of(uint8_t id) const {
        std::vector<Bytes> out;
        for (const Bytes& m : messages)
            if (m[0] == id) out.push_back(m);
        return out;
    }
    std::string Url() const { return Text(key.first); }
    Wire& wire;
    Key key;
    zqlink::LinkServices services;
    std::unique_ptr<zqlink::Link> link;
    std::vector<Bytes> messages;
};

struct Wire {
    explicit Wire(HubOptions o = Options())
        : hub(o, [this](uint32_t a, int p, const uint8_t* d, size_t n) { queue.push_back({kHub, {a, p}, Bytes(d, d + n)}); },
              83) {
        hub.log = [this](const std::string& line) { log.push_back(line); };
    }
    static HubOptions Options() {
        HubOptions o;
        o.motd = "hi";
        o.statusInterval = 10;
        o.silenceLimit = 30;
        o.verbose = true;
        return o;
    }
    // Carries every datagram until none is under way.
    void Run() {
        while (!queue.empty()) {
            auto [from, to, bytes] = queue.front();
            queue.pop_front();
            if (lose && lose(from, to, bytes)) continue;
            if (to == kHub) {
                hub.Datagram(from.first, from.second, bytes.data(), bytes.size(), now);
            } else if (auto it = clients.find(to); it != clients.end()) {
                std::string url = "127.0.0.1";
                int port = kHub.second;
                it->second->link->Handle(bytes.data(), bytes.size(), &url, &port);
            }
        }
    }
    // Moves the clock on, with the hub's and the clients' upkeep.
    void Advance(int64_t ms) {
        for (int64_t step = 0; step < ms; step += 50) {
            now += std::min<int64_t>(50, ms - step);
            hub.Tick(now);
            for (auto& [key, c] : clients) c->link->Update();
            Run();
        }
    }
    Client& Add(uint32_t address, int port) {
        auto c = std::make_unique<Client>(*this, Key{address, port});
        Client& ref = *c;
        clients[{address, port}] = std::move(c);
        return ref;
    }
    // A client greets as a game does: its auth, then on the welcome its
    // first list request with the id the welcome gave it.
    Client& Joined(int port, const std::string& game = "gorvath", uint32_t version = 1, uint32_t address = Address("127.0.0.1")) {
        Client& c = Add(address, port);
        c.Join(game, version);
        Run();
        if (c.Uid() != 0) c.Send(WriteListRequest(c.Uid()));
        Run();
        return c;
    }
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    int64_t now = 1000;
    std::deque<std::tuple<Key, Key, Bytes>> queue;
    std::function<bool(const Key&, const Key&, const Bytes&)> lose;
    std::map<Key, std::unique_ptr<Client>> clients;
    std::vector<std::string> log;
    Hub hub;
};

Client::Client(Wire& w, Key k) : wire(w), key(k) {
    services.now = [this] { return wire.now; };
    services.send = [this](int, const std::string&, int, const uint8_t* d, size_t n) {
        wire.queue.push_back({key, kHub, Bytes(d, d + n)});
        return true;
    };
    services.onMessage = [this](zqlink::Link&, const uint8_t* m, size_t n) { messages.emplace_back(m, m + n); };
    services.debugState = services.debugWarnings = false;
    link = std::make_unique<zqlink::Link>(services, true, 0, "127.0.0.1", kHub.second);
    link->controller = zqlink::kControllerCurrent;
}

int32_t Client::Uid() const {
    for (const Bytes& m : messages)
        if (m[0] == kHubWelcome) return int32_t(zqlink::Read32(m.data() + 1));
    return 0;
}

TEST(ZqHubServer, OnlyAnAuthAskingForAnIdIsWelcomed) {
    Wire wire;
    Client& a = wire.Joined(40001);
    ASSERT_EQ(a.messages.size(), 3u);
    EXPECT_EQ(a.messages[0][0], kHubWelcome);
    EXPECT_GT(a.Uid(), 0);
    EXPECT_EQ(a.messages[1], WriteMotd("hi"));
    EXPECT_EQ(a.messages[2], WriteListStart());
    // Anything else as a first message admits no one.
    Client& b = wire.Add(Address("127.0.0.1"), 40002);
    b.Send(WriteAuth({"gorvath", 1, "", 7, "B"}));
    Client& c = wire.Add(Address("127.0.0.1"), 40003);
    c.Send(WriteListRequest(0));
    wire.queue.push_back({{Address("127.0.0.1"), 40004}, kHub, Bytes{181}});
    wire.queue.push_back({{Address("127.0.0.1"), 40005}, kHub, Bytes{211}});
    wire.Run();
    EXPECT_TRUE(b.messages.empty());
    EXPECT_TRUE(c.messages.empty());
    EXPECT_EQ(wire.hub.ClientCount(), 1u);
    EXPECT_EQ(wire.hub.LinkCount(), 1u);
}

TEST(ZqHubServer, ListsHoldTheGroupsPublicGamesAndAskHostsToPunch) {
    Wire wire;
    Client& a = wire.Joined(40001);
    Client& b = wire.Joined(40002);
    Client& other = wire.Joined(40003, "gorvath", 2);
    a.Send(WriteHostPublic("old"));
    a.Send(WriteHostPublic("A\x01's\tgame" + std::string(70, '!')));
    b.Send(WriteListRequest(b.Uid()));
    other.Send(WriteListRequest(other.Uid()));
    a.Send(WriteListRequest(a.Uid()));
    wire.Run();
    ASSERT_EQ(b.Of(kHubListStart).size(), 2u);
    ASSERT_EQ(b.Of(kHubListEntry).size(), 1u);
    HubEntry e;
    ASSERT_TRUE(ReadListEntry(b.Of(kHubListEntry)[0].data(), b.Of(kHubListEntry)[0].size(), &e));
    EXPECT_EQ(e.uid, a.Uid());
    EXPECT_EQ(e.title, "A'sgame" + std::string(57, '!'));
    EXPECT_EQ(e.url, "127.0.0.1");
    EXPECT_EQ(e.port, 40001);
    // The host is asked to punch toward the asker, once a second at most.
    EXPECT_EQ(a.Of(kHubHolepunch), std::vector<Bytes>{WriteHolepunchRequest("127.0.0.1", 40002)});
    b.Send(WriteListRequest(b.Uid()));
    wire.Run();
    EXPECT_EQ(b.Of(kHubListEntry).size(), 2u);
    EXPECT_EQ(a.Of(kHubHolepunch).size(), 1u);
    // Another version's list and the host's own hold nothing.
    EXPECT_EQ(other.Of(kHubListStart).size(), 2u);
    EXPECT_TRUE(other.Of(kHubListEntry).empty());
    EXPECT_EQ(a.Of(kHubListStart).size(), 2u);
    EXPECT_TRUE(a.Of(kHubListEntry).empty());
}

TEST(ZqHubServer, PrivateNamesConnectNoticesAndEchoes) {
    Wire wire;
    Client& c = wire.Joined(40001);
    Client& d = wire.Joined(40002);
    c.Send(WriteHostPrivate("x"));
    d.Send(WriteHostPrivate("x"));
    d.Send(WriteHostPrivate(""));
    d.Send(WriteHostPrivate(std::string(65, 'n')));
    wire.Run();
    EXPECT_EQ(c.Of(kHubHostPrivate), std::vector<Bytes>{WriteHostReply("x", true)});
    EXPECT_EQ(d.Of(kHubHostPrivate), (std::vector<Bytes>{WriteHostReply("x", false), WriteHostReply("", false),
                                                         WriteHostReply(std::string(65, 'n'), false)}));
    EXPECT_FALSE(wire.Logged("client " + std::to_string(c.Uid()) + " hosts a private game x"));

    d.Send(WriteJoinPrivate("x"));
    d.Send(WriteJoinPrivate("y"));
    wire.Run();
    EXPECT_EQ(d.Of(kHubJoinPrivate),
              (std::vector<Bytes>{WriteFindReply({"x", true, c.Uid(), "127.0.0.1", 40001}), WriteFindReply({"y", false, 0, "", 0})}));
    ASSERT_EQ(c.Of(kHubConnect).size(), 1u);
    HubConnect notice;
    ASSERT_TRUE(ReadConnect(c.Of(kHubConnect)[0].data(), c.Of(kHubConnect)[0].size(), &notice));
    EXPECT_EQ(notice.uid, d.Uid());
    EXPECT_EQ(notice.port, 40002);
    // An echo with another tag is ignored; the notice's own is taken once.
    const std::string echoed = "connect echo from " + std::to_string(c.Uid()) + " for " + std::to_string(d.Uid());
    HubConnect wrong = notice;
    wrong.tag += "?";
    c.Send(WriteConnect(wrong));
    wire.Run();
    EXPECT_FALSE(wire.Logged(echoed));
    c.Send(WriteConnect(notice));
    wire.Run();
    EXPECT_TRUE(wire.Logged(echoed));

    // Five look-ups in ten seconds; the sixth finds nothing until the
    // window moves on.
    for (int i = 0; i < 4; ++i) d.Send(WriteJoinPrivate("x"));
    wire.Run();
    EXPECT_EQ(d.Of(kHubJoinPrivate).back(), WriteFindReply({"x", false, 0, "", 0}));
    EXPECT_EQ(c.Of(kHubConnect).size(), 4u);
    wire.Advance(10000);
    d.Send(WriteJoinPrivate("x"));
    wire.Run();
    EXPECT_EQ(d.Of(kHubJoinPrivate).back(), WriteFindReply({"x", true, c.Uid(), "127.0.0.1", 40001}));
}

TEST(ZqHubServer, StopsDeparturesAndSilenceTellTheGroup) {
    Wire wire;
    Client& a = wire.Joined(40001);
    Client& b = wire.Joined(40002);
    Client& other = wire.Joined(40003, "another");
    const int32_t uid = a.Uid();
    a.Send(WriteHostPublic("t"));
    a.Send(WriteHostStop());
    wire.Run();
    EXPECT_EQ(b.Of(kHubHostStop), std::vector<Bytes>{WriteEntryRemoval(uid)});
    EXPECT_EQ(a.Of(kHubHostStop), std::vector<Bytes>{WriteEntryRemoval(uid)});
    EXPECT_TRUE(other.Of(kHubHostStop).empty());
    EXPECT_EQ(wire.hub.GameCount(), 0u);
    // Leaving takes the games along.
    a.Send(WriteHostPrivate("x"));
    a.link->Destroy(true, 0);
    wire.Run();
    EXPECT_EQ(b.Of(kHubHostStop).size(), 2u);
    EXPECT_EQ(wire.hub.ClientCount(), 2u);
    EXPECT_EQ(wire.hub.GameCount(), 0u);
    // Silence past the limit: b answers every status, `other` does not.
    b.Send(WriteHostPublic("b"));
    other.link->Destroy(false, 0);
    wire.Run();
    for (int i = 0; i < 31; ++i) {
        wire.Advance(1000);
        b.Send(WriteSeeking(true));
    }
    wire.Run();
    EXPECT_EQ(wire.hub.ClientCount(), 1u);
    EXPECT_EQ(wire.hub.LinkCount(), 1u);
}

TEST(ZqHubServer, TheStatusCountsTheGroupAndItsSeekers) {
    Wire wire;
    Client& a = wire.Joined(40001);
    Client& b = wire.Joined(40002);
    wire.Joined(40003, "another");
    wire.Add(Address("127.0.0.1"), 40004).Join();   // a newcomer that never answers counts nowhere
    b.Send(WriteSeeking(false));
    wire.Advance(10000);
    ASSERT_FALSE(a.Of(kHubStatus).empty());
    EXPECT_EQ(a.Of(kHubStatus).back(), WriteStatus(2, 1));
    EXPECT_EQ(b.Of(kHubStatus).back(), WriteStatus(2, 1));
}

TEST(ZqHubServer, ALostListStartIsSentAgainWhenAskedFor) {
    Wire wire;
    Client& a = wire.Joined(40001);
    Client& b = wire.Joined(40002);
    a.Send(WriteHostPublic("t"));
    wire.Run();
    bool lost = false;
    wire.lose = [&](const Key&, const Key& to, const Bytes& d) {
        if (lost || to != b.key || d[0] != zqlink::kData) return false;
        return lost = true;
    };
    b.Send(WriteListRequest(b.Uid()));
    wire.Run();
    EXPECT_EQ(b.Of(kHubListStart).size(), 1u);
    wire.Advance(1000);
    EXPECT_EQ(b.Of(kHubListStart).size(), 2u);
    EXPECT_EQ(b.Of(kHubListEntry).size(), 1u);
}

TEST(ZqHubServer, FloodsOfAuthsAndCutMessagesChangeNothing) {
    Wire wire;
    std::mt19937 random(83);
    // 10,000 auths from random ports, none of which answers its welcome (as
    // from forged senders): from one address at most 8 wait, from many at
    // most 256, none counts, not a link more, and none is left once silent
    // for the silence limit.
    for (int i = 0; i < 10000; ++i) {
        const uint32_t address = i < 5000 ? Address("127.0.0.1") : Address(("127.0." + std::to_string(random() % 256) + "." +
                                                                             std::to_string(random() % 256)).c_str());
        Client c(wire, {address, int(1024 + random() % 60000)});
        c.Join();
        wire.Run();
        if (i == 4999) {
            EXPECT_EQ(wire.hub.NewcomerCount(), 8u);
        }
    }
    EXPECT_EQ(wire.hub.ClientCount(), 0u);
    EXPECT_EQ(wire.hub.NewcomerCount(), 256u);
    EXPECT_EQ(wire.hub.LinkCount(), 256u);
    // The answered table stays open to a real client all along.
    Client& real = wire.Joined(40000, "gorvath", 1, Address("127.0.9.9"));
    EXPECT_EQ(wire.hub.ClientCount(), 1u);
    EXPECT_EQ(real.Of(kHubListStart).size(), 1u);
    real.link->Destroy(true, 0);
    wire.Run();
    wire.Advance(31000);
    EXPECT_EQ(wire.hub.ClientCount(), 0u);
    EXPECT_EQ(wire.hub.NewcomerCount(), 0u);
    EXPECT_EQ(wire.hub.LinkCount(), 0u);

    // Every message a client sends, cut at every length, is dropped: no
    // answer, no game, no notice.
    Client& host = wire.Joined(40001);
    Client& c = wire.Joined(40002);
    host.Send(WriteHostPrivate("x"));
    wire.Run();
    const size_t hostHeard = host.messages.size(), heard = c.messages.size();
    HubConnect echo{1, "127.0.0.1", 40001, "t"};
    for (const Bytes& whole : {WriteAuth({"gorvath", 1, "", -1, "A"}), WriteSeeking(false), WriteListRequest(1),
                               WriteHostPublic("t"), WriteHostPrivate("y"), WriteJoinPrivate("x"), WriteConnect(echo),
                               Bytes{kHubLeaving, 0, 0, 0, 0}}) {
        for (size_t n = 1; n < whole.size(); ++n) c.Send(Bytes(whole.begin(), whole.begin() + long(n)));
    }
    wire.Run();
    EXPECT_EQ(c.messages.size(), heard);
    EXPECT_EQ(host.messages.size(), hostHeard);
    EXPECT_EQ(wire.hub.GameCount(), 1u);
    EXPECT_EQ(wire.hub.ClientCount(), 2u);
}

// A capture of one client's greeting (auth, acknowledgements, its list
// request and its public game) replayed from twelve ports of its address:
// the copies are welcomed, but their list requests carry the captured
// client's id, so none counts, none of their games is listed, and they go
// once silent. A real pair from the same address meets all along.
TEST(ZqHubServer, ReplayedGreetingsHoldNothing) {
    Wire wire;
    std::vector<Bytes> greeting;
    wire.lose = [&](const Key& from, const Key&, const Bytes& d) {
        if (from.second == 40001) greeting.push_back(d);
        return false;
    };
    Client& a = wire.Joined(40001);
    a.Send(WriteHostPublic("a"));
    wire.Run();
    wire.lose = nullptr;
    ASSERT_GE(greeting.size(), 3u);
    for (int port = 41000; port < 41012; ++port)
        for (const Bytes& d : greeting) wire.queue.push_back({{Address("127.0.0.1"), port}, kHub, d});
    wire.Run();
    EXPECT_EQ(wire.hub.ClientCount(), 1u);
    EXPECT_EQ(wire.hub.NewcomerCount(), 8u);
    EXPECT_EQ(wire.hub.GameCount(), 1u);

    Client& host = wire.Joined(40002);
    Client& joiner = wire.Joined(40003);
    host.Send(WriteHostPublic("h"));
    wire.Run();
    joiner.messages.clear();
    joiner.Send(WriteListRequest(joiner.Uid()));
    wire.Run();
    std::vector<int32_t> listed;
    for (const Bytes& m : joiner.Of(kHubListEntry)) {
        HubEntry e;
        ASSERT_TRUE(ReadListEntry(m.data(), m.size(), &e));
        listed.push_back(e.uid);
    }
    std::sort(listed.begin(), listed.end());
    std::vector<int32_t> expected{a.Uid(), host.Uid()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    for (int i = 0; i < 31; ++i) {
        wire.Advance(1000);
        for (Client* c : {&a, &host, &joiner}) c->Send(WriteSeeking(true));
    }
    wire.Run();
    EXPECT_EQ(wire.hub.ClientCount(), 3u);
    EXPECT_EQ(wire.hub.NewcomerCount(), 0u);
    EXPECT_EQ(wire.hub.LinkCount(), 3u);
    EXPECT_EQ(joiner.Of(kHubStatus).back(), WriteStatus(3, 3)) << "the copies were never counted";
}

// Past eight answered clients of one address a newcomer is refused with
// the session's error "server_full", at its greeting or, when the places
// went while it waited, at its answer; another address still gets in, and
// a freed place is taken again.
TEST(ZqHubServer, ANewcomerPastTheAddressLimitIsRefused) {
    Wire wire;
    std::vector<Client*> eight;
    for (int i = 0; i < 8; ++i) eight.push_back(&wire.Joined(40001 + i));
    Client& ninth = wire.Joined(40009);
    EXPECT_EQ(ninth.messages, std::vector<Bytes>{WriteError(kHubServerFull)});
    EXPECT_EQ(wire.hub.ClientCount(), 8u);
    EXPECT_EQ(wire.hub.LinkCount(), 8u);
    Client& elsewhere = wire.Joined(40001, "gorvath", 1, Address("127.0.0.2"));
    EXPECT_EQ(elsewhere.Of(kHubListStart).size(), 1u);
    EXPECT_EQ(wire.hub.ClientCount(), 9u);

    eight[0]->link->Destroy(true, 0);
    wire.Run();
    Client& first = wire.Add(Address("127.0.0.1"), 40010);
    Client& second = wire.Add(Address("127.0.0.1"), 40011);
    first.Join();
    second.Join();
    wire.Run();
    ASSERT_GT(first.Uid(), 0);
    ASSERT_GT(second.Uid(), 0);
    first.Send(WriteListRequest(first.Uid()));
    second.Send(WriteListRequest(second.Uid()));
    wire.Run();
    EXPECT_EQ(first.Of(kHubListStart).size(), 1u);
    EXPECT_EQ(second.Of(kHubError), std::vector<Bytes>{WriteError(kHubServerFull)});
    EXPECT_TRUE(second.Of(kHubListStart).empty());
    EXPECT_EQ(wire.hub.ClientCount(), 9u);
    EXPECT_EQ(wire.hub.LinkCount(), 9u);
}

TEST(ZqHubServer, Options) {
    HubOptions o;
    std::string error;
    EXPECT_EQ(o.bind, "127.0.0.1");
    EXPECT_EQ(o.port, 5394);
    EXPECT_TRUE(ParseHubOptions({"--port", "0", "--motd", "m", "--status-interval", "0.5", "--silence-limit", "1",
                                 "--time-limit", "30", "--verbose"},
                                &o, &error));
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.statusInterval, 0.5);
    EXPECT_TRUE(o.verbose);
    EXPECT_FALSE(o.help);
    EXPECT_TRUE(ParseHubOptions({"--help"}, &o, &error));
    EXPECT_TRUE(o.help);
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--port", "65536"}, {"--port", "1.5"}, {"--bind", "localhost"}, {"--silence-limit", "0"}, {"--port"}, {"-x"}})
        EXPECT_FALSE(ParseHubOptions(bad, &o, &error)) << bad[0];
}

TEST(ZqHubServer, HelpPrintsTheUsageAndEnds) {
    TempSandbox box;
    testsupport::ChildProcess hub("zqhub", {"--help"}, box.root, "hub");
    ASSERT_EQ(hub.Wait(10000), 0) << hub.Err();
    EXPECT_EQ(hub.Out(), kHubUsage);
    EXPECT_EQ(hub.Err(), "");
}

}  // namespace
