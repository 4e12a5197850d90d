// The matchmaking hub server answering list requests with a full group: 256
// clients, the most it takes, 255 of which host a public game, so that each
// request of the last is one link packet that draws the list start and 255
// entries (the hosts' holepunch
// requests go out at most once a second per asker, so the steady state is
// the list alone). The asker's link reads every answer and acknowledges it
// in its upkeep. Goal: at or over 10,000 requests a second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Hub.h"
#include "zq/transport/hub/HubMessages.h"
#include "zq/transport/link/Link.h"

namespace {

using zqlink::Link;

void BM_HubListRequestsFullGroup(benchmark::State& state) {
    int64_t now = 0;
    constexpr uint32_t kLoopback = 0x0100007F;
    std::vector<std::unique_ptr<Link>> clients;
    zqlink::LinkServices services;
    int sender = 0;
    size_t entries = 0;
    zqhub::HubOptions options;
    options.silenceLimit = 1e6;
    options.statusInterval = 1e6;
    // The hub's answers reach the client they are for.
    zqhub::Hub hub(
        options,
        [&](uint32_t, int port, const uint8_t* d, size_t n) {
            size_t i = size_t(port - 20000);
            if (i < clients.size()) clients[i]->Handle(d, n);
        },
        1);
    services.now = [&] { return now; };
    services.send = [&](int, const std::string&, int, const uint8_t* d, size_t n) {
        hub.Datagram(kLoopback + (uint32_t(sender / 8) << 24), 20000 + sender, d, n, now);
        return true;
    };
    services.onMessage = [&](Link&, const uint8_t* m, size_t) { entries += m[0] == zqhub::kHubListEntry; };
    services.debugState = services.debugWarnings = false;
    // 255 hosts with a public game each, and the asker.
    constexpr int kHosts = int(zqhub::kHubClients) - 1;
    for (int i = 0; i <= kHosts; ++i) {
        clients.push_back(std::make_unique<Link>(services, true, 0, "127.0.0.1", 5394));
        clients.back()->controller = zqlink::kControllerCurrent;
        sender = i;
        const zqhub::Bytes auth = zqhub::WriteAuth({"gorvath", 1, "", -1, "A"});
        clients.back()->Send(auth.data(), auth.size());
        if (i < kHosts) {
            const zqhub::Bytes host = zqhub::WriteHostPublic("game " + std::to_string(i));
            clients.back()->Send(host.data(), host.size());
        }
    }
    if (hub.ClientCount() != zqhub::kHubClients || hub.GameCount() != size_t(kHosts))
        state.SkipWithError("the hub did not take every client");
    Link& asker = *clients[kHosts];
    sender = kHosts;
    const zqhub::Bytes request = zqhub::WriteListRequest(0);
    int64_t requests = 0;
    for (auto _ : state) {
        asker.Send(request.data(), request.size());
        ++requests;
        if (requests % 8 == 0) {   // the client's and the hub's upkeep
            now += 100;
            asker.Update();
            hub.Tick(now);
        }
        if (requests % 512 == 0)   // the hosts acknowledge their holepunch requests
            for (int i = 0; i < kHosts; ++i) {
                sender = i;
                clients[size_t(i)]->Update();
            }
        sender = kHosts;
    }
    state.SetItemsProcessed(requests);
    if (entries < size_t(requests) * kHosts) state.SkipWithError("a list came back short");
    if (hub.ClientCount() != zqhub::kHubClients) state.SkipWithError("the hub dropped a client");
}
BENCHMARK(BM_HubListRequestsFullGroup);

}  // namespace
