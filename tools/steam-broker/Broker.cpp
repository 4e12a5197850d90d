/*
 * Serves game clients over one Unix datagram socket, keeping their lobbies and relaying packets
 * between them. Run drives it all in one thread: it drains the socket into Take, lets Release send
 * the packets whose delay has passed, and now and then has Stranger send noise. A client must say
 * hello first, since the address it sends from is how Take knows it later. Lobby changes go to the
 * members as the lobby's whole state, through PushState. Sending can itself remove a client and
 * close its lobby, so code that sends must not rely on pointers or iterators to them afterwards.
 */
#include "Broker.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "platform/SteamBrokerMessages.h"

namespace steambroker {

namespace {

using Clock = std::chrono::steady_clock;

// Ids shaped like Steam's: a user's and a lobby's high halves differ.
constexpr uint64_t kFirstUser = 0x0110000100000001ull;
constexpr uint64_t kFirstLobby = 0x0186000000000001ull;
// Shares its high half with the user ids but is never in clients_, so a packet sent back to it is
// discarded in Take.
constexpr uint64_t kStranger = 0x01100001FFFFFFFFull;
// The one lobby type Search lists. Join does not look at the type, so a lobby of another type can
// still be entered by its id.
constexpr int kPublic = 2;

// All the handler does is set this flag, which Run reads once a round.
volatile sig_atomic_t s_stop = 0;
void OnSignal(int) { s_stop = 1; }

// The address holds the raw bytes of a sockaddr, not text: ByAddress compares them whole and
// SendTo passes them back to the kernel. A lobby of 0 means none, and a client is in one lobby at
// most.
struct Client {
    std::string address;  // the socket address the broker answers to
    std::string name;
    uint64_t id = 0;
    uint64_t lobby = 0;
};

// Members stand in the order they joined, and the owner is one of them. A lobby whose last member
// leaves is erased, so none in the map is empty.
struct Lobby {
    int type = 0;
    int limit = 0;
    uint64_t owner = 0;
    std::vector<uint64_t> members;
    LobbyData data;
};

// A packet accepted from one client and waiting for its time to be sent to another.
struct Held {
    Clock::time_point due;
    uint64_t from = 0, to = 0;
    std::vector<uint8_t> bytes;
};

class Broker {
public:
    explicit Broker(const BrokerOptions& o) : o_(o), random_(o.seed) {}
    ~Broker() {
        if (fd_ >= 0) ::close(fd_);
        if (bound_) ::unlink(o_.socketPath.c_str());
    }

    // The path must be shorter than sun_path, because the strcpy below also writes the closing
    // zero: where sun_path has 108 bytes, 107 characters is the longest path.
    bool Open(std::string* error) {
        if (o_.socketPath.empty() || o_.socketPath.size() >= sizeof(sockaddr_un::sun_path)) {
            *error = "the socket path is empty or too long";
            return false;
        }
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, o_.socketPath.c_str());
        ::unlink(o_.socketPath.c_str());  // a socket left by an earlier broker
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            *error = "cannot bind " + o_.socketPath + ": " + std::strerror(errno);
            return false;
        }
        // Set only after a successful bind, so that the destructor does not unlink on behalf of a
        // broker that failed to open.
        bound_ = true;
        // Asks for 4 MiB (4 << 20 = 4194304 bytes) each way, so that bursts can queue between
        // rounds. The system may grant less, and the broker runs on with what it gets.
        int size = 4 << 20;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        return true;
    }

    // A limit of zero or less runs until a signal; 2.5 runs for 2500 ms.
    void Run(double seconds) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
        Clock::time_point nextStranger = Clock::now() + std::chrono::milliseconds(o_.strangerMs);
        std::vector<uint8_t> datagram(kMaxDatagram);
        while (s_stop == 0 && (seconds <= 0 || Clock::now() < end)) {
            // With nothing held and no stranger wanted, the wait may last 100 ms, since an
            // arriving datagram ends it early. A held packet coming due does not wake poll, so the
            // wait is then 1 ms, which keeps delays accurate to about that.
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, held_.empty() && o_.strangerMs <= 0 ? 100 : 1);
            for (;;) {
                sockaddr_un from{};
                socklen_t length = sizeof from;
                ssize_t n = ::recvfrom(fd_, datagram.data(), datagram.size(), MSG_DONTWAIT,
                                       reinterpret_cast<sockaddr*>(&from), &length);
                // The queue is empty (or the read failed): go on to the timed work.
                if (n < 0) break;
                Message m;
                if (Decode(datagram.data(), size_t(n), &m))
                    Take(std::string(reinterpret_cast<const char*>(&from), length), m);
            }
            Release();
            if (o_.strangerMs > 0 && Clock::now() >= nextStranger) {
                // Counted from now rather than from the missed time, so a stall is not followed by
                // a burst of strangers.
                nextStranger = Clock::now() + std::chrono::milliseconds(o_.strangerMs);
                Stranger();
            }
        }
    }

private:
    // Formats may use fewer than two values; printf ignores the surplus.
    void Log(const char* format, uint64_t a, uint64_t b = 0) {
        if (!o_.verbose) return;
        std::fprintf(stderr, "steam-broker: ");
        std::fprintf(stderr, format, (unsigned long long)a, (unsigned long long)b);
        std::fprintf(stderr, "\n");
    }

    Client* ByAddress(const std::string& address) {
        for (auto& [id, c] : clients_)
            if (c.address == address) return &c;
        return nullptr;
    }
    Client* ById(uint64_t id) {
        auto found = clients_.find(id);
        return found == clients_.end() ? nullptr : &found->second;
    }

    // False when the client is gone (its socket closed): it is dropped.
    bool SendTo(uint64_t id, const Message& m) {
        Client* c = ById(id);
        if (c == nullptr) return false;
        std::vector<uint8_t> bytes = Encode(m);
        if (::sendto(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(c->address.data()),
                     socklen_t(c->address.size())) >= 0)
            return true;
        // These two errors mean that nobody is bound at the address any more. Others, such as a
        // full queue, keep the client. Drop tells the rest of the lobby, so one failed send can
        // lead to further sends and drops.
        if (errno == ECONNREFUSED || errno == ENOENT) Drop(id);
        return false;  // a full queue loses the message, as a network would
    }

    void Drop(uint64_t id) {
        Client* c = ById(id);
        if (c == nullptr) return;
        Log("user %llx left", id);
        // Read before the erase, which leaves c dangling.
        uint64_t lobby = c->lobby;
        clients_.erase(id);
        LeaveLobby(id, lobby);
    }

    static Message StateOf(uint64_t lobbyId, const Lobby& l, const LobbyData& data) {
        Message m;
        m.kind = Kind::LobbyState;
        m.id = lobbyId;
        m.peer = l.owner;
        m.type = l.type;
        m.members = l.members;
        m.data = data;
        return m;
    }

    void PushState(uint64_t lobbyId) {
        auto found = lobbies_.find(lobbyId);
        if (found == lobbies_.end()) return;
        // The message carries its own copy of the member list. The loop walks that copy because a
        // failed send may drop a member and change or erase the lobby meanwhile.
        const Message m = StateOf(lobbyId, found->second, found->second.data);
        for (uint64_t member : m.members) SendTo(member, m);
    }

    // A data key set as the owner asks, unless the lobby's state would then
    // no longer fit the one datagram in which every member reads it.
    void SetLobbyData(uint64_t lobbyId, Lobby& l, const Message& m) {
        // Tried on a copy, so a refusal leaves the old data whole. Take pushes the state either
        // way, and the owner then sees the value that holds.
        LobbyData data = l.data;
        auto entry = std::find_if(data.begin(), data.end(), [&](auto& e) { return e.first == m.key; });
        if (entry == data.end()) data.emplace_back(m.key, m.value);
        else entry->second = m.value;
        if (Encode(StateOf(lobbyId, l, data)).size() > kMaxDatagram) {
            Log("lobby %llx refused a data key: its state would pass a datagram", lobbyId);
            return;
        }
        l.data = std::move(data);
    }

    // The open public lobbies that match, as many as one datagram holds.
    Message Search(const std::vector<Filter>& filters) {
        Message r;
        r.kind = Kind::ListResult;
        // Every entry is charged what it adds to an empty result: if that encodes to 10 bytes and
        // a result with one lobby to 60, the lobby costs 50. The first lobby that does not fit
        // ends the list, and as the map is ordered by id, the oldest lobbies come first.
        const size_t empty = Encode(r).size();
        size_t bytes = empty;
        for (const auto& [id, l] : lobbies_) {
            if (l.type != kPublic || int(l.members.size()) >= l.limit || !Matches(l.data, filters)) continue;
            Message one;
            one.kind = Kind::ListResult;
            one.lobbies.push_back({id, l.data});
            bytes += Encode(one).size() - empty;
            if (bytes > kMaxDatagram) break;
            r.lobbies.push_back(std::move(one.lobbies.back()));
        }
        return r;
    }

    // Works for a user already erased by Drop, and does nothing for lobby 0, which is never in the
    // map.
    void LeaveLobby(uint64_t user, uint64_t lobbyId) {
        if (Client* c = ById(user)) c->lobby = 0;
        auto found = lobbies_.find(lobbyId);
        if (found == lobbies_.end()) return;
        Lobby& l = found->second;
        l.members.erase(std::remove(l.members.begin(), l.members.end(), user), l.members.end());
        if (l.members.empty()) {
            Log("lobby %llx closed", lobbyId);
            lobbies_.erase(found);
            return;
        }
        if (l.owner == user) l.owner = l.members.front();  // handed to the longest member
        PushState(lobbyId);
    }

    void Reply(uint64_t to, Kind kind, bool ok, uint64_t lobby) {
        Message r;
        r.kind = kind;
        r.ok = ok;
        r.id = lobby;
        SendTo(to, r);
    }

    void Take(const std::string& address, Message& m) {
        Client* c = ByAddress(address);
        if (m.kind == Kind::Hello) {
            // An unbound socket has no address to answer to, and every one
            // would share it (and so one id).
            if (address.size() <= offsetof(sockaddr_un, sun_path)) {
                Log("a hello from an unbound socket was refused", 0);
                return;
            }
            // A repeated hello from a known address gets the same id again and keeps the first
            // name, so a client may resend it until welcomed.
            if (c == nullptr) {
                const uint64_t id = nextUser_++;
                clients_[id] = Client{address, m.name, id, 0};
                c = &clients_[id];
                Log("user %llx arrived", id);
            }
            Message w;
            w.kind = Kind::Welcome;
            w.id = c->id;
            SendTo(c->id, w);
            return;
        }
        if (c == nullptr) return;  // only a welcomed wrapper is heard
        // Copied because c does not outlive a Drop.
        const uint64_t user = c->id;
        switch (m.kind) {
            case Kind::Bye: Drop(user); break;
            case Kind::Create: {
                // Comes before the refusal check, so even a refused create takes the user out of
                // its old lobby.
                LeaveLobby(user, c->lobby);
                // With refuseCreates at 2, the first two creates fail and the third succeeds. A
                // create with a limit below 1 always fails and counts among the refused.
                if (refused_ < o_.refuseCreates || m.limit < 1) {
                    ++refused_;
                    Reply(user, Kind::LobbyCreated, false, 0);
                    break;
                }
                const uint64_t id = nextLobby_++;
                lobbies_[id] = Lobby{m.type, m.limit, user, {user}, {}};
                ById(user)->lobby = id;
                Log("lobby %llx made by %llx", id, user);
                // The members' state goes out ahead of the reply, here and in Join.
                PushState(id);
                Reply(user, Kind::LobbyCreated, true, id);
                break;
            }
            case Kind::Join: {
                auto found = lobbies_.find(m.id);
                // Joining the lobby one is already in answers true and changes nothing, even when
                // it is full; an unknown or full lobby answers false, and the user stays where it
                // was.
                if (found == lobbies_.end() || c->lobby == m.id ||
                    int(found->second.members.size()) >= found->second.limit) {
                    Reply(user, Kind::LobbyJoined, c->lobby == m.id && found != lobbies_.end(), m.id);
                    break;
                }
                LeaveLobby(user, c->lobby);
                found->second.members.push_back(user);
                ById(user)->lobby = m.id;
                Log("user %llx joined lobby %llx", user, m.id);
                PushState(m.id);
                Reply(user, Kind::LobbyJoined, true, m.id);
                break;
            }
            case Kind::Leave: LeaveLobby(user, c->lobby); break;
            case Kind::SetData:
            case Kind::SetType: {
                auto found = lobbies_.find(c->lobby);
                // Requests from anyone but the owner are ignored without a reply. A user in no
                // lobby ends here too, as 0 is not found.
                if (found == lobbies_.end() || found->second.owner != user) break;
                Lobby& l = found->second;
                if (m.kind == Kind::SetType) l.type = m.type;
                else SetLobbyData(c->lobby, l, m);
                PushState(c->lobby);
                break;
            }
            case Kind::List: SendTo(user, Search(m.filters)); break;
            case Kind::Send: {
                // The receiver only has to be known to the broker; sharing a lobby is not
                // required.
                if (ById(m.peer) == nullptr) break;
                std::uniform_real_distribution<double> chance(0, 1);
                // The draw lies in [0, 1), so a drop of 0 loses nothing and 1 loses everything. A
                // lost packet skips the second draw.
                if (chance(random_) < o_.drop) break;
                const int copies = chance(random_) < o_.duplicate ? 2 : 1;
                for (int i = 0; i < copies; ++i)
                    held_.push_back({Clock::now() + std::chrono::milliseconds(o_.delayMs), user, m.peer, m.bytes});
                break;
            }
            case Kind::Invite: {
                // Goes to the first other client bearing the configured name. The break after the
                // send matters: SendTo may erase the very entry the loop stands on.
                for (auto& [id, other] : clients_)
                    if (id != user && c->lobby != 0 && !o_.inviteTo.empty() && other.name == o_.inviteTo) {
                        Message r;
                        r.kind = Kind::JoinRequested;
                        r.id = c->lobby;
                        SendTo(id, r);
                        break;
                    }
                break;
            }
            default: break;  // not for a broker
        }
    }

    // Hands on the packets whose time has come, each receiver's in order.
    void Release() {
        const Clock::time_point now = Clock::now();
        // Packets not yet due slide down over those sent: if 0 and 1 are due and 2 is not, 2 moves
        // to slot 0 and the list shrinks to 1. The delay is the same for all, so order is kept.
        size_t kept = 0;
        for (size_t i = 0; i < held_.size(); ++i) {
            if (held_[i].due > now) {
                // Never onto itself: a vector moved onto itself is left empty.
                if (kept != i) held_[kept] = std::move(held_[i]);
                ++kept;
                continue;
            }
            Message p;
            p.kind = Kind::Packet;
            p.peer = held_[i].from;
            p.bytes = std::move(held_[i].bytes);
            SendTo(held_[i].to, p);
        }
        held_.resize(kept);
    }

    void Stranger() {
        // Ids are gathered first because SendTo may erase from clients_ during the walk.
        std::vector<uint64_t> ids;
        for (const auto& [id, c] : clients_) ids.push_back(id);
        for (uint64_t id : ids) {
            Message p;
            p.kind = Kind::Packet;
            p.peer = kStranger;
            p.bytes.resize(24);
            // Draws from the same generator as the losses in Take, so turning strangers on changes
            // which packets are lost for a given seed.
            for (uint8_t& b : p.bytes) b = uint8_t(random_());
            SendTo(id, p);
        }
    }

    BrokerOptions o_;
    std::mt19937_64 random_;
    int fd_ = -1;
    bool bound_ = false;
    // These only count up, so an id is not given out again after its user or lobby is gone.
    uint64_t nextUser_ = kFirstUser, nextLobby_ = kFirstLobby;
    int refused_ = 0;
    // A map leaves its other entries in place on insert and erase, so a Client pointer holds until
    // that client itself is dropped.
    std::map<uint64_t, Client> clients_;
    std::map<uint64_t, Lobby> lobbies_;
    std::vector<Held> held_;
};

}  // namespace

bool Broker_Run(const BrokerOptions& options, double seconds, std::string* error) {
    Broker broker(options);
    if (!broker.Open(error)) return false;
    // Games may start now: their welcome will be answered.
    std::fprintf(stderr, "steam-broker: serving %s\n", options.socketPath.c_str());
    std::fflush(stderr);
    // Cleared before the handlers are installed: a stop left from an earlier run does not end this
    // one, and a signal they catch is not wiped out.
    s_stop = 0;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    broker.Run(seconds);
    return true;
}

}  // namespace steambroker
