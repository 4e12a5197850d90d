// The netplay link core in-process: 1 KB messages from one link to another
// (packet built and checked on both sides, acknowledged by the upkeep).
// Goal: at or over 100,000 messages a second.
#include <benchmark/benchmark.h>

#include <vector>

#include "zq/transport/link/Link.h"

namespace {

void BM_LinkMessages1K(benchmark::State& state) {
    using zqlink::Link;
    int64_t now = 0;
    size_t delivered = 0;
    zqlink::LinkServices a, b;
    Link* receiver = nullptr;
    Link* sender = nullptr;
    a.now = b.now = [&] { return now; };
    a.send = [&](int, const std::string&, int, const uint8_t* d, size_t n) { return receiver->Handle(d, n), true; };
    b.send = [&](int, const std::string&, int, const uint8_t* d, size_t n) { return sender->Handle(d, n), true; };
    b.onMessage = [&](Link&, const uint8_t*, size_t) { ++delivered; };
    Link from(a, true, 0, "b", 2), to(b, true, 0, "a", 1);
    sender = &from;
    receiver = &to;
    to.controller = zqlink::kControllerCurrent;
    std::vector<uint8_t> message(1024, 0x5A);
    for (auto _ : state) {
        from.Send(message.data(), message.size());
        if (++now % 16 == 0) {   // an upkeep per simulated frame
            now += 100;
            to.Update();
        }
    }
    state.SetItemsProcessed(int64_t(delivered));
    if (from.sentPackets.size() > 1000) state.SkipWithError("kept packets were never acknowledged");
}
BENCHMARK(BM_LinkMessages1K);

}  // namespace
