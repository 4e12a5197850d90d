// The Steam broker as its program runs, spoken to by clients of the test's
// own over its socket in the test's folder: refused creations, lobbies and
// their owner, searches, the invite overlay's join request to the named
// user only, packets held back by the delay, in order, and what it refuses
// to hear: a hello from an unbound socket, and lobby data past a datagram.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/SteamBrokerMessages.h"
#include "support/ChildProcess.h"
#include "support/TempSandbox.h"

namespace {

using steambroker::Filter;
using steambroker::Kind;
using steambroker::Message;
using Clock = std::chrono::steady_clock;

constexpr int kPublic = 2;
constexpr int kAnswerMs = 20000;  // a bound, never a pace: a busy machine answers late

// The broker program, serving a socket in the sandbox.
struct BrokerProcess {
    BrokerProcess(const TempSandbox& box, std::vector<std::string> options) : socket(box.root + "/steam.sock") {
        std::vector<std::string> args = {"--socket", socket, "--seconds", "120"};
        args.insert(args.end(), options.begin(), options.end());
        process = std::make_unique<testsupport::ChildProcess>("steam-broker", args, box.root, "broker");
        serving = !process->WaitForLine(false, "steam-broker: serving ", 30000).empty();
    }
    ~BrokerProcess() {
        process->Signal(SIGTERM);
        EXPECT_EQ(process->Wait(10000), 0) << process->Err();
    }
    std::string socket;
    std::unique_ptr<testsupport::ChildProcess> process;
    bool serving = false;
};

// A wrapper of the test's own: an unnamed socket, welcomed under a name.
class BrokerClient {
public:
    BrokerClient(const std::string& brokerPath, const std::string& name) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un self{};
        self.sun_family = AF_UNIX;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&self), sizeof(sa_family_t));
        broker_.sun_family = AF_UNIX;
        std::strncpy(broker_.sun_path, brokerPath.c_str(), sizeof broker_.sun_path - 1);
        Message hello;
        hello.kind = Kind::Hello;
        hello.name = name;
        Send(hello);
        id = Await(Kind::Welcome).id;
    }
    ~BrokerClient() { ::close(fd_); }
    BrokerClient(const BrokerClient&) = delete;
    BrokerClient& operator=(const BrokerClient&) = delete;

    void Send(const Message& m) {
        const std::vector<uint8_t> bytes = steambroker::Encode(m);
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&broker_), sizeof broker_);
    }
    // A public lobby of this client's: its id, 0 when refused.
    uint64_t CreatePublic(int limit) {
        Ask(Kind::Create, 0, kPublic, limit);
        return Await(Kind::LobbyCreated).id;
    }
    Message Ask(Kind kind, uint64_t lobby = 0, int type = 0, int limit = 0) {
        Message m;
        m.kind = kind;
        m.id = lobby;
        m.type = type;
        m.limit = limit;
        Send(m);
        return m;
    }
    // The next message of that kind; those of other kinds before it are
    // kept in `skipped`. A kind "Hello" (which no broker sends) when none
    // came in time.
    Message Await(Kind kind) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kAnswerMs);
        std::vector<uint8_t> datagram(steambroker::kMaxDatagram);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, int(left)) <= 0) return Message();
            const ssize_t n = ::recv(fd_, datagram.data(), datagram.size(), 0);
            Message m;
            if (n <= 0 || !steambroker::Decode(datagram.data(), size_t(n), &m)) continue;
            if (m.kind == kind) return m;
            skipped.push_back(m);
        }
    }
    // Whether a message of that kind came before the broker's answer to a
    // search: the broker answers each client in the order it handled its
    // messages, so the answer marks that everything before it arrived.
    bool GotBeforeNextList(Kind kind) {
        skipped.clear();
        Ask(Kind::List);
        Await(Kind::ListResult);
        for (const Message& m : skipped)
            if (m.kind == kind) return true;
        return false;
    }
    uint64_t id = 0;
    std::vector<Message> skipped;

private:
    int fd_ = -1;
    sockaddr_un broker_{};
};

Message SetData(const std::string& key, const std::string& value) {
    Message m;
    m.kind = Kind::SetData;
    m.key = key;
    m.value = value;
    return m;
}

// 300 keys of 300 bytes each: past what one lobby state can carry.
void AddKeysWithoutEnd(BrokerClient& owner) {
    for (int i = 0; i < 300; ++i) owner.Send(SetData("key" + std::to_string(i), std::string(300, 'v')));
}

TEST(SteamBroker, RefusedCreationsLobbiesAndTheirOwner) {
    TempSandbox box;
    BrokerProcess broker(box, {"--refuse-creates", "1"});
    ASSERT_TRUE(broker.serving) << broker.process->Err();
    BrokerClient host(broker.socket, "host"), guest(broker.socket, "guest");
    ASSERT_NE(host.id, 0u);
    ASSERT_NE(guest.id, 0u);
    EXPECT_NE(host.id, guest.id);

    host.Ask(Kind::Create, 0, kPublic, 2);
    Message refused = host.Await(Kind::LobbyCreated);
    EXPECT_EQ(refused.kind, Kind::LobbyCreated);
    EXPECT_FALSE(refused.ok) << "the first creation is refused";
    host.Ask(Kind::Create, 0, kPublic, 2);
    const Message created = host.Await(Kind::LobbyCreated);
    ASSERT_TRUE(created.ok);
    ASSERT_NE(created.id, 0u);

    guest.Ask(Kind::Join, created.id);
    const Message joined = guest.Await(Kind::LobbyJoined);
    EXPECT_TRUE(joined.ok);
    EXPECT_EQ(joined.id, created.id);
    // Full at its limit of two: a third is refused.
    BrokerClient third(broker.socket, "third");
    third.Ask(Kind::Join, created.id);
    EXPECT_FALSE(third.Await(Kind::LobbyJoined).ok);

    // The owner leaves: the lobby goes to the member left, who is told.
    guest.skipped.clear();
    host.Ask(Kind::Leave);
    Message state = guest.Await(Kind::LobbyState);
    EXPECT_EQ(state.id, created.id);
    EXPECT_EQ(state.peer, guest.id);
    EXPECT_EQ(state.members, std::vector<uint64_t>{guest.id});
}

TEST(SteamBroker, SearchesSeeOpenPublicLobbiesWhoseDataMatch) {
    TempSandbox box;
    BrokerProcess broker(box, {});
    ASSERT_TRUE(broker.serving) << broker.process->Err();
    BrokerClient host(broker.socket, "host"), seeker(broker.socket, "seeker");
    const uint64_t lobby = host.CreatePublic(2);
    ASSERT_NE(lobby, 0u);
    host.Send(SetData("game", "gorvath"));
    host.Send(SetData("version", "3"));

    struct Case {
        const char* what;
        std::vector<Filter> filters;
        bool found;
    } const cases[] = {
        {"no filter", {}, true},
        {"text equal", {{Filter::Type::Text, "game", "gorvath", 0, 0}}, true},
        {"text differs", {{Filter::Type::Text, "game", "other", 0, 0}}, false},
        {"text not equal", {{Filter::Type::Text, "game", "other", 0, 3}}, true},
        {"number equal", {{Filter::Type::Number, "version", "", 3, 0}}, true},
        {"number not equal", {{Filter::Type::Number, "version", "", 3, 3}}, false},
        {"missing key", {{Filter::Type::Text, "mode", "", 0, 0}}, false},
        {"distance is ignored", {{Filter::Type::Distance, "", "", 3, 0}}, true},
        {"every filter must hold",
         {{Filter::Type::Text, "game", "gorvath", 0, 0}, {Filter::Type::Number, "version", "", 4, 0}},
         false},
    };
    for (const Case& c : cases) {
        Message list;
        list.kind = Kind::List;
        list.filters = c.filters;
        seeker.Send(list);
        const Message result = seeker.Await(Kind::ListResult);
        ASSERT_EQ(result.kind, Kind::ListResult) << c.what;
        ASSERT_EQ(result.lobbies.size(), c.found ? 1u : 0u) << c.what;
        if (c.found) {
            EXPECT_EQ(result.lobbies[0].id, lobby) << c.what;
        }
    }
    // Full, or private, it is not listed.
    BrokerClient joiner(broker.socket, "joiner");
    joiner.Ask(Kind::Join, lobby);
    ASSERT_TRUE(joiner.Await(Kind::LobbyJoined).ok);
    seeker.Ask(Kind::List);
    EXPECT_TRUE(seeker.Await(Kind::ListResult).lobbies.empty()) << "a full lobby";
    joiner.Ask(Kind::Leave);
    host.Ask(Kind::SetType, 0, 1);
    seeker.Ask(Kind::List);
    EXPECT_TRUE(seeker.Await(Kind::ListResult).lobbies.empty()) << "a private lobby";
}

TEST(SteamBroker, TheInviteOverlayAsksOnlyTheNamedUserToJoin) {
    TempSandbox box;
    BrokerProcess broker(box, {"--invite-to", "friend"});
    ASSERT_TRUE(broker.serving) << broker.process->Err();
    BrokerClient host(broker.socket, "host"), buddy(broker.socket, "friend"), other(broker.socket, "other");

    // Outside a lobby there is nothing to invite to.
    host.Ask(Kind::Invite);
    EXPECT_FALSE(buddy.GotBeforeNextList(Kind::JoinRequested)) << "invited to no lobby";

    const uint64_t lobby = host.CreatePublic(4);
    ASSERT_NE(lobby, 0u);
    host.Ask(Kind::Invite);
    const Message request = buddy.Await(Kind::JoinRequested);
    ASSERT_EQ(request.kind, Kind::JoinRequested);
    EXPECT_EQ(request.id, lobby);
    EXPECT_FALSE(other.GotBeforeNextList(Kind::JoinRequested));
    EXPECT_FALSE(host.GotBeforeNextList(Kind::JoinRequested));
}

// Every unbound socket has the one empty address: a hello from one is not
// taken, so no two senders share a user.
TEST(SteamBroker, AHelloFromAnUnboundSocketIsRefused) {
    TempSandbox box;
    BrokerProcess broker(box, {"--verbose"});
    ASSERT_TRUE(broker.serving) << broker.process->Err();
    for (int i = 0; i < 2; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un to{};
        to.sun_family = AF_UNIX;
        std::strncpy(to.sun_path, broker.socket.c_str(), sizeof to.sun_path - 1);
        Message hello;
        hello.kind = Kind::Hello;
        hello.name = "anonymous";
        const std::vector<uint8_t> bytes = steambroker::Encode(hello);
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        ::close(fd);
    }
    // The broker reads its socket in order: this welcome comes after both.
    BrokerClient named(broker.socket, "named");
    ASSERT_NE(named.id, 0u);
    const std::string log = broker.process->Err();
    size_t arrivals = 0, refusals = 0;
    for (size_t at = log.find(" arrived"); at != std::string::npos; at = log.find(" arrived", at + 1)) ++arrivals;
    for (size_t at = log.find("unbound socket was refused"); at != std::string::npos;
         at = log.find("unbound socket was refused", at + 1))
        ++refusals;
    EXPECT_EQ(arrivals, 1u) << log;
    EXPECT_EQ(refusals, 2u) << log;
}

// An owner adding keys without end: the broker keeps the keys while the
// lobby's state fits one datagram and refuses the rest, so every member
// still reads it whole; a search holds as many lobbies as one datagram.
TEST(SteamBroker, LobbyDataAndSearchesFitOneDatagram) {
    TempSandbox box;
    BrokerProcess broker(box, {});
    ASSERT_TRUE(broker.serving) << broker.process->Err();
    BrokerClient host(broker.socket, "host"), guest(broker.socket, "guest");
    const uint64_t lobby = host.CreatePublic(4);
    ASSERT_NE(lobby, 0u);
    AddKeysWithoutEnd(host);
    host.Send(SetData("key0", "changed"));
    // The broker reads its one socket in order: the join comes after the
    // keys. (The owner's own states fill its queue unread.)
    guest.Ask(Kind::Join, lobby);
    const Message state = guest.Await(Kind::LobbyState);
    ASSERT_EQ(state.kind, Kind::LobbyState) << "no whole state reached the guest";
    EXPECT_LE(steambroker::Encode(state).size(), steambroker::kMaxDatagram);
    EXPECT_GT(state.data.size(), 100u);
    EXPECT_LT(state.data.size(), 300u);
    EXPECT_EQ(state.data[0], (std::pair<std::string, std::string>("key0", "changed"))) << "a kept key still changes";
    EXPECT_EQ(state.data.back().first, "key" + std::to_string(state.data.size() - 1)) << "the first keys are kept";

    // A second lobby as full: the search holds one of the two.
    BrokerClient other(broker.socket, "other"), seeker(broker.socket, "seeker");
    ASSERT_NE(other.CreatePublic(4), 0u);
    AddKeysWithoutEnd(other);
    seeker.Ask(Kind::List);
    const Message found = seeker.Await(Kind::ListResult);
    ASSERT_EQ(found.kind, Kind::ListResult) << "no whole search result came";
    EXPECT_EQ(found.lobbies.size(), 1u);
}

TEST(SteamBroker, DelayedPacketsArriveNoSoonerAndInOrder) {
    constexpr int kDelayMs = 400;
    TempSandbox box;
    BrokerProcess broker(box, {"--delay", std::to_string(kDelayMs)});
    ASSERT_TRUE(broker.serving) << broker.process->Err();
    BrokerClient a(broker.socket, "a"), b(broker.socket, "b");
    const Clock::time_point sent = Clock::now();
    for (uint8_t i = 0; i < 5; ++i) {
        Message m;
        m.kind = Kind::Send;
        m.peer = b.id;
        m.bytes = {i, uint8_t(i * 3)};
        a.Send(m);
    }
    for (uint8_t i = 0; i < 5; ++i) {
        const Message p = b.Await(Kind::Packet);
        ASSERT_EQ(p.kind, Kind::Packet) << int(i);
        if (i == 0) {
            EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(kDelayMs)) << "held back by the delay";
        }
        EXPECT_EQ(p.peer, a.id);
        EXPECT_EQ(p.bytes, (std::vector<uint8_t>{i, uint8_t(i * 3)}));
    }
}

}  // namespace
