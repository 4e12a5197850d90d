// The netplay link core in-process: 1 KB messages from one link to another
// (packet built and checked on both sides, acknowledged by the upkeep).
// Goal: at or over 100,000 messages a second.
// And a lockstep match of 600 frames (input delay 1, a state each frame and
// the endless round trip) between two links on a simulated clock, through
// what the online test's relay does: 10% loss, 5% copies, each copy held
// 0-10 ms plus 0-20 ms. The figure is simulated milliseconds a frame
// (sim_ms_per_frame), averaged over 10 seeds: goal at or under 35 (the
// lossy two-process run's flow within 30 s together with the direct one's).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <set>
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

// Simulated milliseconds until both sides ran `frames` frames.
int64_t LockstepThroughLoss(uint32_t seed, int frames) {
    using zqlink::Link;
    struct Flying {
        int64_t due;
        int to;
        zqlink::Bytes bytes;
    };
    std::mt19937 random(seed);
    auto roll = [&] { return std::uniform_real_distribution<double>(0, 1)(random); };
    auto upTo = [&](int ms) { return int64_t(std::uniform_int_distribution<int>(0, ms)(random)); };
    int64_t now = 0;
    std::vector<Flying> flying;
    zqlink::LinkServices services[2];
    std::unique_ptr<Link> link[2];
    std::set<uint32_t> states[2];   // the peer's frames that arrived
    for (int i = 0; i < 2; ++i) {
        services[i].now = [&] { return now; };
        services[i].send = [&, i](int, const std::string&, int, const uint8_t* d, size_t n) {
            if (roll() < 0.10) return true;
            for (int copies = roll() < 0.05 ? 2 : 1; copies > 0; --copies)
                flying.push_back({now + upTo(10) + upTo(20), 1 - i, zqlink::Bytes(d, d + n)});
            return true;
        };
        services[i].onMessage = [&, i](Link& l, const uint8_t* m, size_t) {
            if (m[0] == 42) states[i].insert(zqlink::Read32(m + 1));
            else l.Send(m, 5);   // the round trip answers at once
        };
        services[i].debugState = services[i].debugWarnings = false;
        link[i] = std::make_unique<Link>(services[i], true, 0, "peer", i);
        link[i]->controller = zqlink::kControllerCurrent;
    }
    auto sendState = [&](int i, uint32_t frame) {
        uint8_t state[9] = {42};
        zqlink::Write32(state + 1, frame);
        link[i]->Send(state, sizeof state);
    };
    int frame[2] = {0, 0};
    for (int i = 0; i < 2; ++i) sendState(i, 1);
    const uint8_t roundTrip[5] = {242};
    link[0]->Send(roundTrip, sizeof roundTrip);
    for (; (frame[0] < frames || frame[1] < frames) && now < 600000; ++now) {
        for (size_t k = 0; k < flying.size();) {
            if (flying[k].due > now) {
                ++k;
                continue;
            }
            Flying f = std::move(flying[k]);
            flying[k] = std::move(flying.back());
            flying.pop_back();
            link[f.to]->Handle(f.bytes.data(), f.bytes.size());
        }
        for (int i = 0; i < 2; ++i) {
            link[i]->Update();
            while (frame[i] < frames && states[i].count(uint32_t(frame[i] + 1))) sendState(i, uint32_t(++frame[i] + 1));
        }
    }
    return now;
}

void BM_LinkLockstepThroughLoss(benchmark::State& state) {
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        for (uint32_t seed = 1; seed <= 10; ++seed, ++runs) total += double(LockstepThroughLoss(seed, 600));
    }
    state.counters["sim_ms_per_frame"] = total / runs / 600;
}
BENCHMARK(BM_LinkLockstepThroughLoss)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
