// The relay's fates, options and loop.
#include "Relay.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <queue>
#include <utility>

#include "common/OptionNumber.h"
#include "platform/Socket.h"
#include "zq/transport/link/Link.h"

namespace udprelay {

const char* const kUsage =
    "usage: udprelay pair|nat|cone HOST:PORT --time-limit SECONDS [options]\n"
    "  pair HOST:PORT   forward between HOST:PORT and the first other endpoint that sends to the relay\n"
    "  nat HOST:PORT    stand in front of HOST:PORT as its address translator\n"
    "  cone HOST:PORT   an address translator whose inside endpoint reaches the server HOST:PORT\n"
    "                   through the port the relay prints; others reach it where the server sees it\n"
    "  --time-limit S   exit after S seconds (required)\n"
    "  --loss P         lose P percent of the datagrams\n"
    "  --dup P          send P percent of the datagrams twice\n"
    "  --reorder MS     let each copy wait a further 0..MS milliseconds (reorders within MS)\n"
    "  --delay MS       let each copy wait 0..MS milliseconds\n"
    "  --seed N         the seed of every fate (default 1)\n"
    "  --log FILE       write each datagram's direction, size and fate to FILE\n"
    "  --forge N        pair mode: send the target N link data packets as from the peer, numbered\n"
    "                   from 50 below the peer's newest, after the peer's --forge-after (400) packets\n"
    "The relay binds 127.0.0.1 on a port the system picks and prints that port.\n";

// ---- Fates ----------------------------------------------------------------------------------

Fates::Fates(const Impairment& i) : impairment(i), state(i.seed) {}

// splitmix64: the same numbers on every machine.
double Fates::Uniform() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) / double(1ull << 53);
}

int Fates::Wait() {
    int wait = int(Uniform() * (impairment.delayMs + 1));
    if (impairment.reorderMs > 0) wait += int(Uniform() * (impairment.reorderMs + 1));
    return wait;
}

std::vector<int> Fates::Next() {
    // Every draw is made whatever the outcome, so one fate never shifts the next.
    bool lost = Uniform() * 100 < impairment.lossPercent;
    bool twice = Uniform() * 100 < impairment.duplicatePercent;
    int first = Wait(), second = Wait();
    if (lost) return {};
    if (twice) return {first, second};
    return {first};
}

// ---- Options --------------------------------------------------------------------------------

namespace {

bool Endpoint(const std::string& text, std::string* host, int* port) {
    size_t colon = text.rfind(':');
    double p = 0;
    if (colon == std::string::npos || colon == 0 || !OptionNumber(text.substr(colon + 1), 1, 65535, &p)) return false;
    *host = text.substr(0, colon);
    *port = int(p);
    return p == double(*port);
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options* o, std::string* error) {
    if (args.size() < 2) return *error = "a mode and an endpoint are needed", false;
    if (args[0] == "pair") o->mode = Mode::Pair;
    else if (args[0] == "nat") o->mode = Mode::Nat;
    else if (args[0] == "cone") o->mode = Mode::Cone;
    else return *error = "unknown mode " + args[0], false;
    if (!Endpoint(args[1], &o->host, &o->port)) return *error = "not HOST:PORT: " + args[1], false;
    bool limited = false;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (i + 1 >= args.size()) return *error = name + " needs a value", false;
        const std::string& value = args[++i];
        double v = 0;
        bool ok = true;
        if (name == "--time-limit") ok = limited = OptionNumber(value, 0.001, 86400, &o->timeLimitSeconds);
        else if (name == "--loss") ok = OptionNumber(value, 0, 100, &o->impairment.lossPercent);
        else if (name == "--dup") ok = OptionNumber(value, 0, 100, &o->impairment.duplicatePercent);
        else if (name == "--reorder") ok = OptionNumber(value, 0, 10000, &v), o->impairment.reorderMs = int(v);
        else if (name == "--delay") ok = OptionNumber(value, 0, 10000, &v), o->impairment.delayMs = int(v);
        else if (name == "--seed") ok = OptionNumber(value, 0, 9007199254740991.0, &v), o->impairment.seed = uint64_t(v);
        else if (name == "--log") o->logPath = value;
        else if (name == "--forge") ok = OptionNumber(value, 0, 100000, &v), o->forgeCount = int(v);
        else if (name == "--forge-after") ok = OptionNumber(value, 1, 1e9, &v), o->forgeAfter = int(v);
        else return *error = "unknown option " + name, false;
        if (!ok) return *error = "bad value for " + name + ": " + value, false;
    }
    if (!limited) return *error = "--time-limit is required", false;
    return true;
}

// ---- The loop -------------------------------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;
using Address = std::pair<uint32_t, int>;   // network-order address, port

// Outside senders a NAT relay keeps a socket for at most.
constexpr size_t kNatSockets = 64;

struct Copy {
    int64_t due;
    uint64_t order;
    int fd;
    Address to;
    std::vector<uint8_t> bytes;
    bool operator>(const Copy& o) const { return due != o.due ? due > o.due : order > o.order; }
};

int LoopbackSocket() {
    int fd = Socket_Create(true);
    if (fd == SOCKET_NONE) return SOCKET_NONE;
    uint32_t loopback = 0;
    if (Socket_Resolve("127.0.0.1", &loopback) != 0 || Socket_BindAddress(fd, loopback, 0) != 0 ||
        Socket_SetNonBlocking(fd, true) != 0) {
        Socket_Close(fd);
        return SOCKET_NONE;
    }
    return fd;
}

class Relay {
public:
    Relay(const Options& o) : options(o), fates(o.impairment) {}
    ~Relay() {
        for (int fd : fds) Socket_Close(fd);
    }

    int Start(std::ostream& portOut, std::string* error) {
        if (Socket_Resolve(options.host.c_str(), &target.first) != 0) return *error = "cannot resolve " + options.host, 1;
        target.second = options.port;
        outside = LoopbackSocket();
        if (outside == SOCKET_NONE) return *error = "cannot bind 127.0.0.1", 1;
        fds.push_back(outside);
        int printed = outside;
        if (options.mode == Mode::Cone) {
            // The server's own socket inside: its port is the one printed.
            printed = LoopbackSocket();
            if (printed == SOCKET_NONE) return *error = "cannot bind 127.0.0.1", 1;
            fds.push_back(printed);
            natSockets.emplace(target, printed);
            natSenders[printed] = target;
        }
        if (!options.logPath.empty()) {
            log.open(options.logPath);
            if (!log) return *error = "cannot write " + options.logPath, 1;
        }
        portOut << Socket_LocalPort(printed) << std::endl;
        return 0;
    }

    void Loop() {
        start = Clock::now();
        const int64_t end = int64_t(options.timeLimitSeconds * 1000);
        std::vector<uint8_t> datagram(65536);
        while (Now() < end) {
            int64_t wait = std::min<int64_t>(end - Now(), 50);
            if (!queue.empty()) wait = std::min(wait, queue.top().due - Now());
            std::vector<int> polled = fds;
            std::unique_ptr<bool[]> ready(new bool[polled.size()]());
            Socket_WaitAnyReadable(polled.data(), int(polled.size()), ready.get(), int(std::max<int64_t>(wait, 0)));
            for (size_t i = 0; i < polled.size(); ++i) {
                if (!ready[i]) continue;
                Address from;
                bool wouldBlock = false;
                long n;
                while ((n = Socket_RecvFrom(polled[i], datagram.data(), datagram.size(), &from.first, &from.second,
                                            &wouldBlock)) >= 0)
                    Route(polled[i], from, std::vector<uint8_t>(datagram.begin(), datagram.begin() + n));
            }
            SendDue();
        }
    }

private:
    int64_t Now() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    }

    // Where a datagram goes and from which socket; false to drop it.
    bool Way(int fd, const Address& from, int* outFd, Address* to, const char** direction) {
        if (options.mode == Mode::Pair) {
            if (from == target) {
                *direction = "target>peer";
                if (!hasPeer) return false;
                *to = peer;
            } else {
                *direction = "peer>target";
                if (hasPeer && from != peer) return false;
                peer = from;
                hasPeer = true;
                *to = target;
            }
            *outFd = outside;
            return true;
        }
        // The inside endpoint: NAT mode's target, or cone mode's first
        // sender to the server's socket.
        const bool cone = options.mode == Mode::Cone;
        if (cone && !hasPeer && fd != outside && natSenders.count(fd)) {
            peer = from;
            hasPeer = true;
        }
        const Address inside = cone ? peer : target;
        if (fd == outside) {
            *direction = "out>in";
            if (cone && !hasPeer) return false;
            auto it = natSockets.find(from);
            if (it == natSockets.end()) {
                if (natSockets.size() >= kNatSockets) return false;
                int own = LoopbackSocket();
                if (own == SOCKET_NONE) return false;
                fds.push_back(own);
                it = natSockets.emplace(from, own).first;
                natSenders[own] = from;
            }
            *outFd = it->second;
            *to = inside;
            return true;
        }
        *direction = "in>out";
        auto sender = natSenders.find(fd);
        if (from != inside || sender == natSenders.end()) return false;
        *outFd = outside;
        *to = sender->second;
        return true;
    }

    void Route(int fd, const Address& from, std::vector<uint8_t> bytes) {
        int outFd = SOCKET_NONE;
        Address to;
        const char* direction = "?";
        if (!Way(fd, from, &outFd, &to, &direction)) {
            if (log) log << Now() << " " << direction << " " << bytes.size() << " dropped" << std::endl;
            return;
        }
        if (options.mode == Mode::Pair && std::string(direction) == "peer>target") Watch(bytes);
        std::vector<int> delays = fates.Next();
        if (log) {
            log << Now() << " " << direction << " " << bytes.size();
            if (delays.empty()) log << " lost";
            for (int d : delays) log << " +" << d;
            log << std::endl;   // read while the relay runs
        }
        for (int d : delays) queue.push(Copy{Now() + d, order++, outFd, to, bytes});
    }

    // The peer's link data packets, counted; after the set number the
    // forged run goes to the target, at once, ahead of the impairment.
    void Watch(const std::vector<uint8_t>& bytes) {
        if (options.forgeCount <= 0 || bytes.size() < 16 || bytes[0] != zqlink::kData) return;
        newest = std::max(newest, zqlink::Read32(&bytes[1]));
        if (++peerData != options.forgeAfter) return;
        // From a little below: a socket holds a few hundred datagrams at
        // most, and the numbers past the peer's must reach it.
        const uint32_t first = newest - uint32_t(std::min(50, options.forgeCount / 2));
        const uint8_t message[1] = {0xEE};
        for (int k = 0; k < options.forgeCount; ++k) {
            const zqlink::Bytes p = zqlink::DataPacket(first + uint32_t(k), message, 1, false);
            Socket_SendTo(outside, target.first, target.second, p.data(), p.size());
        }
        if (log) log << Now() << " forged " << options.forgeCount << " from #" << first << std::endl;
    }

    void SendDue() {
        while (!queue.empty() && queue.top().due <= Now()) {
            const Copy& c = queue.top();
            Socket_SendTo(c.fd, c.to.first, c.to.second, c.bytes.data(), c.bytes.size());
            queue.pop();
        }
    }

    const Options& options;
    Fates fates;
    Clock::time_point start;
    Address target{};
    int outside = SOCKET_NONE;
    std::vector<int> fds;
    Address peer{};   // pair mode's peer; cone mode's inside endpoint
    bool hasPeer = false;
    std::map<Address, int> natSockets;
    std::map<int, Address> natSenders;
    std::priority_queue<Copy, std::vector<Copy>, std::greater<Copy>> queue;
    uint64_t order = 0;
    std::ofstream log;
    int peerData = 0;     // the peer's link data packets so far
    uint32_t newest = 0;  // the newest number among them
};

}  // namespace

int Run(const Options& options, std::ostream& portOut, std::string* error) {
    Relay relay(options);
    if (int code = relay.Start(portOut, error)) return code;
    relay.Loop();
    return 0;
}

}  // namespace udprelay
