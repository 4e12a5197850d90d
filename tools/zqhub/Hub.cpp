// The hub's clients, games and messages, and its loop.
#include "Hub.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "common/OptionNumber.h"
#include "platform/Socket.h"
#include "zq/transport/hub/HubMessages.h"

namespace zqhub {

const char* const kHubUsage =
    "usage: zqhub [options]\n"
    "  --bind ADDRESS          the local address to serve on (default 127.0.0.1; binding an address\n"
    "                          that others can reach is an explicit choice)\n"
    "  --port N                the UDP port (default 5394; 0 lets the system pick, and it is printed)\n"
    "  --motd TEXT             the message of the day\n"
    "  --status-interval S     seconds between two player counts to every client (default 10)\n"
    "  --silence-limit S       seconds a client may stay silent before it is dropped (default 30)\n"
    "  --time-limit S          exit after S seconds (default: run until interrupted)\n"
    "  --verbose               a line per event on the standard error (private names never shown)\n"
    "  --help                  this text\n"
    "The port the hub serves on is printed on the standard output.\n";

namespace {

// "a.b.c.d" to network order; a link's url is always one.
uint32_t AddressOf(const std::string& url) {
    uint32_t parts[4] = {};
    int i = 0;
    for (char c : url) {
        if (c == '.') {
            if (++i > 3) return 0;
        } else {
            parts[i] = parts[i] * 10 + uint32_t(c - '0');
        }
    }
    uint8_t bytes[4] = {uint8_t(parts[0]), uint8_t(parts[1]), uint8_t(parts[2]), uint8_t(parts[3])};
    uint32_t v = 0;
    std::memcpy(&v, bytes, 4);
    return v;
}

std::string TextOf(uint32_t address) {
    char text[16];
    Socket_AddressText(address, text);
    return text;
}

}  // namespace

bool ParseHubOptions(const std::vector<std::string>& args, HubOptions* o, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--verbose" || name == "--help") {
            (name == "--help" ? o->help : o->verbose) = true;
            continue;
        }
        if (i + 1 >= args.size()) return *error = name + " needs a value", false;
        const std::string& value = args[++i];
        double v = 0;
        bool ok = true;
        if (name == "--bind") ok = IsDottedQuad(value), o->bind = value;
        else if (name == "--port") ok = OptionNumber(value, 0, 65535, &v) && v == double(int(v)), o->port = int(v);
        else if (name == "--motd") ok = value.size() <= kHubMotdBytes, o->motd = value;
        else if (name == "--status-interval") ok = OptionNumber(value, 0.01, 86400, &o->statusInterval);
        else if (name == "--silence-limit") ok = OptionNumber(value, 0.1, 86400, &o->silenceLimit);
        else if (name == "--time-limit") ok = OptionNumber(value, 0.001, 31536000, &o->timeLimit);
        else return *error = "unknown option " + name, false;
        if (!ok) return *error = "bad value for " + name + ": " + value, false;
    }
    return true;
}

// ---- The hub ---------------------------------------------------------------------------------

struct Hub::Client {
    Key key;
    std::string url;
    std::unique_ptr<zqlink::Link> link;
    int32_t uid = 0;
    std::string group;
    int64_t lastHeard = 0;
    bool answered = false;      // its list request carried its id
    bool seeking = true;
    bool listed = false;        // a public game
    std::string title;
    Bytes entry;                // its list entry, written once
    std::string privateName;    // empty: none
    std::deque<int64_t> lookups;
    // Connect notices sent to this host: tag, joiner's uid.
    std::deque<std::pair<std::string, int32_t>> notices;
    // When a list last asked this host to punch toward an asker.
    std::map<Key, int64_t> punchRequests;
    bool gone = false;
};

Hub::Hub(const HubOptions& o, Send s, uint64_t seed) : options(o), send(std::move(s)), random(seed) {
    services.now = [this] { return now; };
    services.send = [this](int, const std::string& url, int port, const uint8_t* data, size_t n) {
        send(AddressOf(url), port, data, n);
        return true;
    };
    services.onMessage = [this](zqlink::Link& link, const uint8_t* m, size_t n) { Message(link, m, n); };
    services.debugState = services.debugWarnings = services.debugRel = services.debugPackets = false;
}

Hub::~Hub() = default;

size_t Hub::GameCount() const {
    size_t n = 0;
    for (const auto& [key, c] : clients) n += c->listed + !c->privateName.empty();
    return n;
}

void Hub::Log(const std::string& line) {
    if (options.verbose && log) log(line);
}

int32_t Hub::NewUid() {
    for (;;) {
        int32_t uid = int32_t(random() & 0x7FFFFFFF);
        if (uid != 0 && !byUid.count(uid)) return uid;
    }
}

std::string Hub::NewTag() {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(random()));
    return text;
}

Hub::Client* Hub::Find(int32_t uid) {
    auto it = byUid.find(uid);
    return it == byUid.end() || it->second->gone ? nullptr : it->second;
}

void Hub::SendTo(Client& c, const Bytes& message) {
    if (!c.gone) c.link->Send(message.data(), message.size());
}

void Hub::Datagram(uint32_t address, int port, const uint8_t* data, size_t n, int64_t at) {
    now = at;
    if (n == 0) return;
    const Key key{address, port};
    auto it = clients.find(key);
    // Only link packets reach a link: a hello or a holepunch is answered by
    // no one here.
    const bool linkPacket = data[0] >= zqlink::kData && data[0] <= zqlink::kResendRange;
    if (it != clients.end()) {
        Client& c = *it->second;
        c.lastHeard = now;
        if (linkPacket) c.link->Handle(data, n, &c.url, &port);
        Sweep();
        return;
    }
    // A newcomer: its first datagram must be a whole auth asking for an id.
    if (data[0] != zqlink::kData) return;
    const std::string url = TextOf(address);
    auto link = std::make_unique<zqlink::Link>(services, true, 0, url, port);
    ++zqlink_live;
    link->controller = zqlink::kControllerCurrent;
    admitted = false;
    link->Handle(data, n, &url, &port);
    if (admitted && Full(address)) {
        // Told, so that the game can say so and greet again later.
        const Bytes refusal = WriteError(kHubServerFull);
        link->Send(refusal.data(), refusal.size());
        Log("a newcomer from " + url + ":" + std::to_string(port) + " was refused: no room");
        admitted = false;
    }
    if (!admitted) {
        link->Destroy(false, 0);
        --zqlink_live;
        return;
    }
    MakeRoom(address);
    auto c = std::make_unique<Client>();
    c->key = key;
    c->url = url;
    c->uid = NewUid();
    c->group = admittedGroup;
    c->lastHeard = now;
    c->link = std::move(link);
    c->link->uid = c->uid;
    Client& client = *c;
    clients[key] = std::move(c);
    byUid[client.uid] = &client;
    ++perAddress[address].newcomers;
    Log("client " + std::to_string(client.uid) + " joined from " + url + ":" + std::to_string(port));
    SendTo(client, WriteWelcome(client.uid));
    SendTo(client, WriteMotd(options.motd));
}

void Hub::Message(zqlink::Link& link, const uint8_t* m, size_t n) {
    if (n == 0) return;
    if (link.uid < 0) return Welcome(link, m, n);
    Client* c = Find(int32_t(link.uid));
    if (c) Handle(*c, m, n);
}

// A sender's first message: only an auth with UID -1 admits it.
void Hub::Welcome(zqlink::Link&, const uint8_t* m, size_t n) {
    HubAuth auth;
    if (admitted || !ReadAuth(m, n, &auth) || auth.uid != -1) return;
    admitted = true;
    admittedGroup = auth.game + '\n' + std::to_string(auth.version);
}

// Whether an answered client more from the address would pass a limit.
bool Hub::Full(uint32_t address) const {
    auto counts = perAddress.find(address);
    return answered >= kHubClients || (counts != perAddress.end() && counts->second.answered >= kHubClientsPerAddress);
}

// Before a newcomer is taken in: the newcomer of its address heard from
// longest ago gives way when that address has as many waiting as it may
// hold, else the one of all addresses when as many wait as the hub holds.
void Hub::MakeRoom(uint32_t address) {
    auto counts = perAddress.find(address);
    const bool ofAddress = counts != perAddress.end() && counts->second.newcomers >= kHubClientsPerAddress;
    if (!ofAddress && clients.size() - answered < kHubClients) return;
    Client* oldest = nullptr;
    for (auto& [key, c] : clients) {
        if (c->answered || c->gone || (ofAddress && key.first != address)) continue;
        if (!oldest || c->lastHeard < oldest->lastHeard) oldest = c.get();
    }
    if (oldest) Remove(*oldest, "gave way to a newcomer");
    Sweep();
}

// A newcomer's list request carried its id: it counts from now on, unless
// its address or the hub has no room left for it.
void Hub::Answered(Client& c) {
    if (Full(c.key.first)) {
        SendTo(c, WriteError(kHubServerFull));
        Remove(c, "was refused: no room");
        return;
    }
    c.answered = true;
    ++answered;
    Counts& counts = perAddress[c.key.first];
    --counts.newcomers;
    ++counts.answered;
    Log("client " + std::to_string(c.uid) + " answered");
}

void Hub::Handle(Client& c, const uint8_t* m, size_t n) {
    if (!c.answered) {
        // A newcomer is heard for the list request that proves it, and its leaving.
        int32_t uid = 0;
        if (m[0] == kHubListRequest && ReadListRequest(m, n, &uid) && uid == c.uid) {
            Answered(c);
            if (c.answered) List(c);
        } else if (m[0] == kHubLeaving && n >= 5) {
            Remove(c, "left");
        }
        return;
    }
    switch (m[0]) {
    case kHubStatus: {
        bool seeking = false;
        if (ReadSeeking(m, n, &seeking)) c.seeking = seeking;
        return;
    }
    case kHubListRequest: {
        int32_t uid = 0;
        if (ReadListRequest(m, n, &uid)) List(c);
        return;
    }
    case kHubHostPublic: {
        std::string title;
        if (!ReadText(kHubHostPublic, m, n, &title)) return;
        c.listed = true;
        c.title = CleanTitle(title);
        c.entry = WriteListEntry({c.uid, c.title, c.url, c.key.second});
        Log("client " + std::to_string(c.uid) + " lists a public game");
        return;
    }
    case kHubHostPrivate: {
        std::string name;
        if (ReadText(kHubHostPrivate, m, n, &name)) HostPrivate(c, name);
        return;
    }
    case kHubHostStop:
        Withdraw(c);
        return;
    case kHubJoinPrivate: {
        std::string name;
        if (ReadText(kHubJoinPrivate, m, n, &name)) JoinPrivate(c, name);
        return;
    }
    case kHubConnect: {
        HubConnect echo;
        if (!ReadConnect(m, n, &echo)) return;
        for (auto it = c.notices.begin(); it != c.notices.end(); ++it) {
            if (it->first != echo.tag || it->second != echo.uid) continue;
            c.notices.erase(it);
            Log("connect echo from " + std::to_string(c.uid) + " for " + std::to_string(echo.uid));
            return;
        }
        return;
    }
    case kHubLeaving:
        if (n >= 5) Remove(c, "left");
        return;
    default: return;
    }
}

void Hub::List(Client& c) {
    SendTo(c, WriteListStart());
    size_t listed = 0;
    for (auto& [key, h] : clients) {
        if (h.get() == &c || h->gone || !h->answered || !h->listed || h->group != c.group) continue;
        if (++listed > kHubListLimit) break;
        SendTo(c, h->entry);
        // The host opens its translation toward the asker, at most once a
        // second for each asker, so that a list cannot make hosts flood.
        auto last = h->punchRequests.find(c.key);
        if (last != h->punchRequests.end() && now - last->second < 1000) continue;
        if (h->punchRequests.size() >= kHubClients) h->punchRequests.clear();
        h->punchRequests[c.key] = now;
        SendTo(*h, WriteHolepunchRequest(c.url, c.key.second));
    }
}

void Hub::HostPrivate(Client& c, const std::string& name) {
    bool ok = !name.empty() && name.size() <= kHubNameBytes;
    for (auto& [key, h] : clients)
        if (ok && h.get() != &c && !h->gone && h->answered && h->group == c.group && h->privateName == name) ok = false;
    if (ok) c.privateName = name;
    Log("client " + std::to_string(c.uid) + (ok ? " hosts a private game" : " was refused a private name"));
    SendTo(c, WriteHostReply(name, ok));
}

void Hub::JoinPrivate(Client& c, const std::string& name) {
    while (!c.lookups.empty() && now - c.lookups.front() >= kHubLookupWindowMs) c.lookups.pop_front();
    Client* host = nullptr;
    if (int(c.lookups.size()) < kHubLookups) {
        c.lookups.push_back(now);
        for (auto& [key, h] : clients)
            if (h.get() != &c && !h->gone && h->answered && h->group == c.group && !name.empty() && h->privateName == name)
                host = h.get();
    } else {
        Log("client " + std::to_string(c.uid) + " looks up too often");
    }
    if (!host) {
        Log("find reply to " + std::to_string(c.uid) + ": not found");
        HubFindReply none;
        none.name = name;
        SendTo(c, WriteFindReply(none));
        return;
    }
    Log("find reply to " + std::to_string(c.uid) + ": found " + std::to_string(host->uid));
    SendTo(c, WriteFindReply({name, true, host->uid, host->url, host->key.second}));
    const std::string tag = NewTag();
    if (host->notices.size() >= 16) host->notices.pop_front();
    host->notices.emplace_back(tag, c.uid);
    Log("connect notice to " + std::to_string(host->uid) + " for " + std::to_string(c.uid));
    SendTo(*host, WriteConnect({c.uid, c.url, c.key.second, tag}));
}

// Takes the client's games off the hub and tells its group.
void Hub::Withdraw(Client& c) {
    if (!c.listed && c.privateName.empty()) return;
    c.listed = false;
    c.title.clear();
    c.privateName.clear();
    Log("client " + std::to_string(c.uid) + " withdraws its games");
    const Bytes removal = WriteEntryRemoval(c.uid);
    for (auto& [key, h] : clients)
        if (!h->gone && h->group == c.group) SendTo(*h, removal);
}

void Hub::Remove(Client& c, const char* why) {
    if (c.gone) return;
    c.gone = true;
    anyGone = true;
    const bool had = c.listed || !c.privateName.empty();
    c.listed = false;
    c.privateName.clear();
    int told = 0;
    if (had) {
        const Bytes removal = WriteEntryRemoval(c.uid);
        for (auto& [key, h] : clients)
            if (!h->gone && h->group == c.group) SendTo(*h, removal), ++told;
    }
    Log("client " + std::to_string(c.uid) + " " + why +
        (had ? "; the removal of its games went to " + std::to_string(told) + " clients" : ""));
}

// Frees the clients that went (never inside their own link's call).
void Hub::Sweep() {
    if (!anyGone) return;
    anyGone = false;
    for (auto it = clients.begin(); it != clients.end();) {
        Client& c = *it->second;
        if (!c.gone) {
            ++it;
            continue;
        }
        byUid.erase(c.uid);
        Counts& counts = perAddress[c.key.first];
        --(c.answered ? counts.answered : counts.newcomers);
        if (c.answered) --answered;
        if (counts.answered == 0 && counts.newcomers == 0) perAddress.erase(c.key.first);
        c.link->Destroy(false, 0);
        --zqlink_live;
        it = clients.erase(it);
    }
}

// The counts hold the clients that answered. A newcomer hears the status
// too: a lost welcome is asked for again when it comes.
void Hub::Status() {
    std::map<std::string, std::pair<uint32_t, uint32_t>> counts;
    for (auto& [key, c] : clients) {
        if (c->gone || !c->answered) continue;
        auto& [total, seeking] = counts[c->group];
        ++total;
        seeking += c->seeking;
    }
    for (auto& [key, c] : clients) {
        if (c->gone) continue;
        const auto& [total, seeking] = counts[c->group];
        SendTo(*c, WriteStatus(total, seeking));
    }
}

void Hub::Tick(int64_t at) {
    now = at;
    const int64_t silence = int64_t(options.silenceLimit * 1000);
    for (auto& [key, c] : clients) {
        if (c->gone) continue;
        if (now - c->lastHeard > silence) Remove(*c, "was silent");
        else if (c->link->sentPackets.size() > kHubUnacknowledged) Remove(*c, "acknowledged nothing");
        else c->link->Update();
    }
    Sweep();
    if (now - lastStatus >= int64_t(options.statusInterval * 1000)) {
        lastStatus = now;
        Status();
    }
}

// ---- The loop --------------------------------------------------------------------------------

namespace {

volatile std::sig_atomic_t s_stop = 0;
void Stop(int) { s_stop = 1; }

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int RunHub(const HubOptions& options, std::ostream& portOut, std::string* error) {
    uint32_t address = 0;
    if (Socket_Resolve(options.bind.c_str(), &address) != 0) return *error = "cannot resolve " + options.bind, 1;
    int fd = Socket_Create(true);
    if (fd == SOCKET_NONE) return *error = "cannot make a UDP socket", 1;
    if (Socket_BindAddress(fd, address, options.port) != 0 || Socket_SetNonBlocking(fd, true) != 0) {
        Socket_Close(fd);
        return *error = "cannot bind " + options.bind + ":" + std::to_string(options.port), 1;
    }
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    std::random_device device;
    const uint64_t seed = uint64_t(device()) << 32 | device();
    Hub hub(options, [fd](uint32_t to, int port, const uint8_t* data, size_t n) { Socket_SendTo(fd, to, port, data, n); },
            seed);
    hub.log = [](const std::string& line) {
        std::fprintf(stderr, "zqhub: %s\n", line.c_str());
        std::fflush(stderr);
    };
    portOut << Socket_LocalPort(fd) << std::endl;
    const int64_t start = SteadyMs();
    const int64_t end = options.timeLimit > 0 ? start + int64_t(options.timeLimit * 1000) : INT64_MAX;
    std::vector<uint8_t> datagram(65536);
    while (!s_stop && SteadyMs() < end) {
        bool ready = false;
        Socket_WaitAnyReadable(&fd, 1, &ready, 20);
        bool wouldBlock = false;
        uint32_t from = 0;
        int port = 0;
        long n;
        // A flood cannot hold the upkeep back for long.
        for (int i = 0; i < 4096 && (n = Socket_RecvFrom(fd, datagram.data(), datagram.size(), &from, &port, &wouldBlock)) >= 0; ++i)
            hub.Datagram(from, port, datagram.data(), size_t(n), SteadyMs() - start);
        hub.Tick(SteadyMs() - start);
    }
    Socket_Close(fd);
    return 0;
}

}  // namespace zqhub
