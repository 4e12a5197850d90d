#pragma once
// A peer of the test's own for the netplay library running in the test:
// a UDP socket on 127.0.0.1 (a port the system picks) with a link core of
// its own, so that the test speaks the wire format to the library's real
// sockets and reads every whole message the library sends it. Pumping runs
// the library's network update and the peers' reads until a condition
// holds, bounded in time.

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Networking/Network_Table.h"
#include "platform/Socket.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/transport/link/Link.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/net/NetworkCore.h"

namespace zqtest {

using Bytes = std::vector<uint8_t>;

// A message's fields, written as the wire has them.
class Msg {
public:
    explicit Msg(int id) { bytes.push_back(uint8_t(id)); }
    Msg& u8(int v) { return bytes.push_back(uint8_t(v)), *this; }
    Msg& s32(int64_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint64_t(v) >> (8 * i)));
        return *this;
    }
    Msg& str(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
        return *this;
    }
    Msg& raw(const Bytes& b) { return bytes.insert(bytes.end(), b.begin(), b.end()), *this; }
    operator const Bytes&() const { return bytes; }
    Bytes bytes;
};

inline int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline uint32_t Loopback() {
    uint32_t a = 0;
    Socket_Resolve("127.0.0.1", &a);
    return a;
}

class FakePeer {
public:
    FakePeer() {
        fd = Socket_Create(true);
        Socket_BindAddress(fd, Loopback(), 0);
        Socket_SetNonBlocking(fd, true);
        port = Socket_LocalPort(fd);
        services.now = SteadyMs;
        services.send = [this](int, const std::string&, int toPort, const uint8_t* data, size_t n) {
            return Socket_SendTo(fd, Loopback(), toPort, data, n) == long(n);
        };
        services.onMessage = [this](zqlink::Link&, const uint8_t* m, size_t n) { messages.emplace_back(m, m + n); };
        services.debugState = services.debugWarnings = false;
    }
    ~FakePeer() { Socket_Close(fd); }
    FakePeer(const FakePeer&) = delete;
    FakePeer& operator=(const FakePeer&) = delete;

    // The link to the library's socket on that port (made anew).
    void LinkTo(int libraryPort) {
        link = std::make_unique<zqlink::Link>(services, true, 0, "127.0.0.1", libraryPort);
        link->controller = zqlink::kControllerCurrent;
    }
    void Send(const Bytes& message) { link->Send(message.data(), message.size()); }
    void SendRaw(const Bytes& datagram) { link->SendRaw(datagram.data(), datagram.size()); }
    // Reads what waits; the first datagram from the library makes the link
    // when there is none. Raw datagrams are noted too.
    void Pump() {
        uint8_t buffer[65536];
        uint32_t address = 0;
        int from = 0;
        bool wouldBlock = false;
        long n;
        while ((n = Socket_RecvFrom(fd, buffer, sizeof buffer, &address, &from, &wouldBlock)) >= 0) {
            if (!link) LinkTo(from);
            datagrams.emplace_back(buffer, buffer + n);
            std::string url = "127.0.0.1";
            link->Handle(buffer, size_t(n), &url, &from);
        }
        if (link) link->Update();
    }
    // Reads what waits and loses it, as a lossy road would.
    void Lose() {
        uint8_t buffer[65536];
        uint32_t address = 0;
        int from = 0;
        bool wouldBlock = false;
        while (Socket_RecvFrom(fd, buffer, sizeof buffer, &address, &from, &wouldBlock) >= 0) {
        }
    }
    // The ids of the whole messages received, in order.
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const Bytes& m : messages) ids.push_back(m.empty() ? -1 : m[0]);
        return ids;
    }
    bool Got(int id) const {
        for (const Bytes& m : messages)
            if (!m.empty() && m[0] == id) return true;
        return false;
    }

    int fd = -1, port = 0;
    zqlink::LinkServices services;
    std::unique_ptr<zqlink::Link> link;
    std::vector<Bytes> messages;
    std::vector<Bytes> datagrams;
};

// The port of a library socket.
inline int LibraryPort(const ksl::Value& socket) { return Socket_LocalPort(Network_SocketDescriptor(socket.Int())); }

// Runs the library's network update and the peers' reads until `done`
// holds or `ms` pass (a failsafe, not a pace): whether it held.
inline bool PumpUntil(CInstance* self, const std::vector<FakePeer*>& peers, const std::function<bool()>& done,
                      int ms = 10000) {
    const int64_t end = SteadyMs() + ms;
    for (;;) {
        ksl::zq_net_update(self, self);
        for (FakePeer* p : peers) p->Pump();
        if (done()) return true;
        if (SteadyMs() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

// Pumps for a while whatever happens: for what must not happen.
inline void PumpFor(CInstance* self, const std::vector<FakePeer*>& peers, int ms) {
    PumpUntil(self, peers, [] { return false; }, ms);
}

}  // namespace zqtest
