// The matchmaking hub's messages from either end. The first byte picks the
// side: even, the hub server reads link datagrams from four senders (a
// record is a header byte whose low two bits pick the sender, odd ones on a
// second address, a length byte and the bytes; whole messages are framed by a link of the sender's
// own when the header's bit 2 is set) and must hold no link beyond its
// clients and the newcomers still waiting for their answer; odd, the library's hub handler reads each record as one whole
// message on the hub link and must keep its list within its bound. No
// real socket is used on either side.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "GameCode.h"
#include "Hub.h"
#include "InGameFuzz.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/transport/hub/HubConnection.h"
#include "zq/transport/hub/HubEntries.h"
#include "zq/transport/hub/HubMessages.h"
#include "zq/transport/link/Link.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"

namespace {

using namespace ksl;

CInstance* g_self = nullptr;
constexpr double kNoSocket = -1;

void Server(const uint8_t* data, size_t size) {
    int64_t now = 0;
    zqhub::HubOptions options;
    options.silenceLimit = 1;
    options.statusInterval = 0.2;
    zqhub::Hub hub(options, [](uint32_t, int, const uint8_t*, size_t) {}, 1);
    // Each sender's own link, which frames whole messages as a client would.
    zqlink::LinkServices services;
    uint32_t to = 0;
    int from = 0;
    services.now = [&] { return now; };
    services.send = [&](int, const std::string&, int, const uint8_t* d, size_t n) {
        hub.Datagram(to, from, d, n, now);
        return true;
    };
    std::unique_ptr<zqlink::Link> links[4];
    for (int i = 0; i < 4; ++i) links[i] = std::make_unique<zqlink::Link>(services, true, 0, "127.0.0.1", 5394);
    for (size_t at = 1; at + 1 < size;) {
        const uint8_t header = data[at++];
        size_t n = data[at++];
        if (n > size - at) n = size - at;
        to = 0x0100007F + (header & 1 ? 0x01000000 : 0);
        from = 40000 + (header & 3);
        if (header & 4) links[header & 3]->Send(data + at, n);
        else hub.Datagram(to, from, data + at, n, now);
        at += n;
        now += 37;
        hub.Tick(now);
        const size_t held = hub.ClientCount() + hub.NewcomerCount();
        if (hub.LinkCount() != held || held > 4) __builtin_trap();
    }
}

void Client(const uint8_t* data, size_t size) {
    CInstance* self = g_self;
    Value hub = zq_net_netlink_create(self, self, Value(kNoSocket), Value("127.0.0.1"), Value(5394.0));
    SetGlobal(kslVar_g_zq_hub_link, hub);
    SetGlobal(kslVar_g_zq_hub_is_active, 1);
    SetGlobal(kslVar_g_zq_hub_gameName, "x");
    for (size_t at = 1; at < size;) {
        size_t n = data[at++];
        if (n > size - at) n = size - at;
        if (n > 0) {
            double buffer = zq_makeBuffer(self, self, double(n));
            memcpy(Buffer_Get(int32_t(buffer))->GetData(), data + at, n);
            zq_hub_handle(self, self, hub, buffer);
            Buffer_Delete(int32_t(buffer));
        }
        at += n;
        if (zq_hub_entries().size() > zqhub::kHubListLimit) __builtin_trap();
    }
    zq_reset(self, self);
    if (zq_link_live_count() != 0) __builtin_trap();
}

int OneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) Client(data, size);
    else Server(data, size);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return Fuzz_RunInGame(argc, argv, OneInput, [](CInstance* first) { g_self = first; });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return OneInput(data, size); }
