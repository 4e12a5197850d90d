// The netplay link core fed arbitrary datagram sequences: each datagram is
// a length and that many bytes; a link must read none past them, hold no
// more than its bounds, and answer within its budget. A length is a byte
// below 255, or 255 and two bytes (little-endian) for datagrams up to the
// 65,535 bytes a datagram holds: full-size link packets (1,039 bytes) and
// longer ones.
// The same bytes then reach the library's datagram entry, as from several
// senders (a record is a header byte, whose low two bits pick one of four
// senders, a length and the bytes), in the host's role or a joiner's (the
// first byte's low bit): no crash, no more links held than the session and
// the pending connections allow, and after the session's reset no link
// alive. The library sends through no real socket here.
#include <cstddef>
#include <cstdint>

#include "GameCode.h"
#include "InGameFuzz.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/transport/link/Link.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/net/IncomingTraffic.h"
#include "zq/transport/net/NetworkCore.h"

namespace {

using namespace ksl;

CInstance* g_self = nullptr;

// Session links and pending connections the library keeps at most, with
// room for the host link and leaving links.
constexpr int kLinksAtMost = 32 + 64 + 8;
constexpr double kNoSocket = -1;

// The next datagram's length at `at`, which moves past it, cut to the
// bytes that remain.
size_t Length(const uint8_t* data, size_t size, size_t* at) {
    size_t n = data[(*at)++];
    if (n == 255 && *at + 2 <= size) {
        n = size_t(data[*at]) | size_t(data[*at + 1]) << 8;
        *at += 2;
    }
    return n > size - *at ? size - *at : n;
}

void LinkCore(const uint8_t* data, size_t size) {
    int64_t now = 0;
    size_t answered = 0;
    zqlink::LinkServices services;
    services.now = [&] { return now; };
    services.send = [&](int, const std::string&, int, const uint8_t*, size_t) { return ++answered, true; };
    services.onMessage = [](zqlink::Link&, const uint8_t*, size_t) {};
    zqlink::Link link(services, true, 0, "peer", 1);
    link.controller = zqlink::kControllerCurrent;
    uint8_t kept[64] = {1, 2, 3};
    for (int i = 0; i < 40; ++i) link.Send(kept, sizeof kept);
    for (size_t at = 0; at < size;) {
        const size_t n = Length(data, size, &at);
        link.Handle(data + at, n);
        at += n;
        now += 37;
        link.Update();
    }
    if (link.heldBytes > zqlink::kHoldBytes || link.recvBuffer.size() > zqlink::kMessageLimit) __builtin_trap();
}

void Session(const uint8_t* data, size_t size) {
    if (size == 0) return;
    CInstance* self = g_self;
    const bool host = data[0] & 1;
    SetGlobal(kslVar_g_zq_net_is_online, 1);
    SetGlobal(kslVar_g_zq_net_is_server, host ? 1 : 0);
    if (!host) {
        Value server = zq_net_netlink_create(self, self, Value(kNoSocket), Value("127.0.0.1"), Value(40000.0));
        zq_link_core(server)->connecting = data[0] & 2;
        SetGlobal(kslVar_g_zq_net_server_link, server);
        zq_link_add(self, self, server);
    }
    for (size_t at = 1; at + 1 < size;) {
        const int sender = data[at++] & 3;
        const size_t n = Length(data, size, &at);
        zq_net_handle_datagram(self, self, kNoSocket, "127.0.0.1", 40000 + sender, data + at, n);
        at += n;
        SetGlobal(kslVar_g_zq_timeOffset, GlobalReal(kslVar_g_zq_timeOffset) - 37);
        zq_net_update(self, self);
        if (zq_link_live_count() > kLinksAtMost) __builtin_trap();
    }
    zq_reset(self, self);
    if (zq_link_live_count() != 0) __builtin_trap();
}

int OneInput(const uint8_t* data, size_t size) {
    LinkCore(data, size);
    Session(data, size);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return Fuzz_RunInGame(argc, argv, OneInput, [](CInstance* first) { g_self = first; });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return OneInput(data, size); }
