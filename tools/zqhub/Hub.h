#pragma once
// zqhub: the matchmaking hub that games reach when they play without
// Steam. It speaks the hub's messages (zq/transport/hub/HubMessages.h) as
// link messages with both checks over one UDP socket, and answers the
// clients' resend requests through the same link core the games use.
//
// What it keeps: the clients (an auth with UID -1 is the only way in; each
// gets a random 31-bit id), grouped by the game name and version of their
// auth, with at most one public game and one private name each. Lists,
// names and counts never cross groups. A newcomer counts only once it has
// answered: its first list request carries the id its welcome gave it,
// which a replay of another client's greeting cannot know. Until then it
// is heard only for that list request, lists no game and counts nowhere.
// Limits: 256 clients, 8 from one address, each counted
// among the answered only (a newcomer past them is refused with the
// session's "server_full"); as many newcomers waiting for their answer,
// the oldest giving way to a new one; five private look-ups per client in
// 10 seconds. A client silent for the silence limit, or one that leaves,
// goes with its games.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "zq/transport/hub/HubMessages.h"
#include "zq/transport/link/Link.h"

namespace zqhub {

struct HubOptions {
    std::string bind = "127.0.0.1";
    int port = 5394;               // 0: the system picks one
    std::string motd;
    double statusInterval = 10;    // seconds
    double silenceLimit = 30;      // seconds
    double timeLimit = 0;          // seconds; 0 runs until a signal
    bool verbose = false;          // a line per event on the standard error
    bool help = false;             // print the usage and do nothing else
};

extern const char* const kHubUsage;
// The options of a command line (argv[0] excluded); false with the reason.
bool ParseHubOptions(const std::vector<std::string>& args, HubOptions* options, std::string* error);

constexpr size_t kHubClients = 256;
constexpr size_t kHubClientsPerAddress = 8;
constexpr int kHubLookups = 5;
constexpr int64_t kHubLookupWindowMs = 10000;
// Packets a client may leave unacknowledged before it is dropped.
constexpr size_t kHubUnacknowledged = 4096;

class Hub {
public:
    // The datagram road: an IPv4 address in network order and a port.
    using Send = std::function<void(uint32_t address, int port, const uint8_t* data, size_t n)>;

    Hub(const HubOptions& options, Send send, uint64_t seed);
    ~Hub();
    Hub(const Hub&) = delete;
    Hub& operator=(const Hub&) = delete;

    // One received datagram; `now` in milliseconds of any steady clock.
    void Datagram(uint32_t address, int port, const uint8_t* data, size_t n, int64_t now);
    // The upkeep: links, silence, the status. Call often (every 50 ms).
    void Tick(int64_t now);

    // Clients that answered, and newcomers still waiting for their answer.
    size_t ClientCount() const { return answered; }
    size_t NewcomerCount() const { return clients.size() - answered; }
    size_t GameCount() const;
    // Every link the hub holds (clients' and newcomers', and any left over
    // from a sender's first datagram): ClientCount + NewcomerCount when
    // nothing leaks.
    size_t LinkCount() const { return zqlink_live; }

    // A line per event (verbose), without private names.
    std::function<void(const std::string&)> log;

private:
    struct Client;
    using Key = std::pair<uint32_t, int>;

    void Message(zqlink::Link& link, const uint8_t* m, size_t n);
    void Welcome(zqlink::Link& link, const uint8_t* m, size_t n);
    void MakeRoom(uint32_t address);
    bool Full(uint32_t address) const;
    void Answered(Client& c);
    void Handle(Client& c, const uint8_t* m, size_t n);
    void List(Client& c);
    void HostPrivate(Client& c, const std::string& name);
    void JoinPrivate(Client& c, const std::string& name);
    void Withdraw(Client& c);
    void Remove(Client& c, const char* why);
    void Sweep();
    void Status();
    void SendTo(Client& c, const Bytes& message);
    Client* Find(int32_t uid);
    int32_t NewUid();
    std::string NewTag();
    void Log(const std::string& line);

    HubOptions options;
    Send send;
    std::mt19937_64 random;
    zqlink::LinkServices services;
    int64_t now = 0, lastStatus = 0;
    std::map<Key, std::unique_ptr<Client>> clients;
    std::unordered_map<int32_t, Client*> byUid;
    // Per address: clients that answered, newcomers that have not yet.
    struct Counts {
        size_t answered = 0, newcomers = 0;
    };
    std::map<uint32_t, Counts> perAddress;
    size_t answered = 0;
    bool anyGone = false;   // a client waits for the sweep
    // The auth a sender's first datagram carried, while it is judged.
    bool admitted = false;
    std::string admittedGroup;
    size_t zqlink_live = 0;
};

// Binds, prints the port and a newline to `portOut`, serves until the time
// limit or SIGINT/SIGTERM. 0, or 1 when the socket cannot be had.
int RunHub(const HubOptions& options, std::ostream& portOut, std::string* error);

}  // namespace zqhub
