// The netplay library's per-frame byte work: the check value over a game
// state (hashed every frame) and over packet bodies. Goal: 4 KB at or
// under 10 us. And the game's input state (nine buttons and the seed)
// written to bytes and read back, as every state packet is: goal at or
// under 2 us per state. And one flow frame of a local match (two local
// slots, delay 0: hash, poll, advance, events): goal at or under 10 us.
// And one flow frame's session work with one peer: the state packet
// written, sent as a link data packet, read by the peer's link and queued
// on its slot by the game-time handler: goal at or under 20 us.
// And replays: a flow frame's record of two slots appended to the
// recording, and one frame of two slots read from a replay into the
// slots' queues: goal at or under 5 us each.
// And the synchronous flow against a peer on the loopback that answers
// each of this side's states with its own (input delay 1): every frame
// waits for the peer's state, and the wait ends when its datagram
// arrives. Goal: at or under 0.3 ms a frame (a blind 1 ms sleep takes
// over 1 ms).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "FirstOf.h"
#include "GameCode.h"
#include "Networking/Network_Table.h"
#include "platform/Socket.h"
#include "sim/Scenario.h"
#include "sim/SimRun.h"
#include "support/ScriptSwap.h"
#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "zq/core/InputStateSerialisation.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/LockstepFlow.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/inputs/Replays.h"
#include "zq/transport/adapters/AdpSteamWrap.h"
#include "zq/transport/link/Link.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/session/FlowPackets.h"
#include "zq/transport/session/InputStatePackets.h"

namespace {

// Runs `body` inside the game, once its first room has started.
template <class Body>
void InGame(benchmark::State& state, Body body) {
    sim::SimOptions options;
    options.beforeFirstStep = [&] { body(FirstOf(obj::System)); };
    std::string error;
    if (sim::Sim_Run(sim::Scenario_Parse("bench", "{\"frames\": 1}"), options, &error) != 0) {
        state.SkipWithError(error.c_str());
    }
}

void BM_ZqCrc32(benchmark::State& state) {
    const int32_t size = int32_t(state.range(0));
    InGame(state, [&](CInstance* self) {
        double buffer = ksl::zq_makeBuffer(self, self, size);
        uint8_t* bytes = Buffer_Get(int32_t(buffer))->GetData();
        for (int32_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 131 + 7);
        for (auto _ : state) benchmark::DoNotOptimize(ksl::zq_crc32(self, self, buffer, 0, size));
        state.SetBytesProcessed(state.iterations() * size);
    });
}
BENCHMARK(BM_ZqCrc32)->Arg(1024)->Arg(4096);

void BM_ZqStateWriteRead(benchmark::State& state) {
    InGame(state, [&](CInstance* self) {
        using namespace ksl;
        SetGlobal(kslVar_g_zq_flow_detect_desyncs, 1);
        Value polled = zq_state_create(self, self), read = zq_state_create(self, self);
        for (double i = 0; i < 9; i += 2) zq_vector_set(self, self, zq_field(polled, kStateButtons), i, 1);
        zq_wset(polled, kStateSeed, 123456789);
        std::string bytes;
        for (auto _ : state) {
            bytes.clear();
            zq_state_write_bytes(self, self, polled, false, &bytes);
            benchmark::DoNotOptimize(
                zq_state_read_bytes(self, self, read, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        }
        state.SetItemsProcessed(state.iterations());
    });
}
BENCHMARK(BM_ZqStateWriteRead);

void BM_ZqFlowLocalFrame(benchmark::State& state) {
    InGame(state, [&](CInstance* self) {
        using namespace ksl;
        zq_player_set_count(self, self, 2);
        for (double slot : {0.0, 1.0}) {
            Value player = zq_player_create(self, self);
            zq_wset(player, kPlayerUid, Global(kslVar_g_zq_local_uid));
            Call(kslFunc_ds_list_set, self, self, Global(kslVar_g_zq_player_list), slot, player);
        }
        SetGlobal(kslVar_g_zq_flow_delay, 0);
        zq_flow_start(self, self);
        for (auto _ : state) zq_flow_next(self, self);
        state.SetItemsProcessed(state.iterations());
        zq_flow_closeInner(self, self);
    });
}
BENCHMARK(BM_ZqFlowLocalFrame);

void BM_ZqStatePacketFrame(benchmark::State& state) {
    InGame(state, [&](CInstance* self) {
        using namespace ksl;
        using Datagrams = std::vector<std::vector<uint8_t>>;
        zq_player_set_count(self, self, 2);
        Value peerPlayer = zq_player_create(self, self);
        zq_wset(peerPlayer, kPlayerUid, 2);
        Call(kslFunc_ds_list_set, self, self, Global(kslVar_g_zq_player_list), 1, peerPlayer);
        Value peer = zq_net_netlink_create(self, self, Value(), Value("10.0.0.2"), Value(7000.0));
        zq_link_core(peer)->uid = 2;
        zq_link_add(self, self, peer);
        SetGlobal(kslVar_g_zq_flow_is_active, 1);
        // The two ends of the wire: this side's link and the peer's.
        Datagrams wire, back;
        zqlink::LinkServices out, in;
        out.now = in.now = [] { return int64_t(zq_getTimer(nullptr, nullptr)); };
        out.send = [&](int, const std::string&, int, const uint8_t* d, size_t n) { return wire.emplace_back(d, d + n), true; };
        in.send = [&](int, const std::string&, int, const uint8_t* d, size_t n) { return back.emplace_back(d, d + n), true; };
        in.onMessage = [&](zqlink::Link&, const uint8_t* m, size_t n) {
            double b = zq_makeBuffer(self, self, double(n));
            std::memcpy(Buffer_Get(int32_t(b))->GetData(), m, n);
            zq_net_game_handle(self, self, peer, b);
            Buffer_Delete(int32_t(b));
        };
        out.debugState = in.debugState = false;
        zqlink::Link sender(out, true, 0, "10.0.0.1", 7001), receiver(in, true, 0, "10.0.0.2", 7000);
        receiver.controller = zqlink::kControllerCurrent;
        Value polled = zq_state_create(self, self);
        for (double i = 0; i < 9; i += 2) zq_vector_set(self, self, zq_field(polled, kStateButtons), i, 1);
        const double buffer = GlobalReal(kslVar_g_zq_out);
        const Value queue = zq_field(peerPlayer, kPlayerStateQueue);
        for (auto _ : state) {
            zq_net_packet__state_write(self, self, buffer, 1, polled);
            IBuffer* b = Buffer_Get(int32_t(buffer));
            sender.Send(b->GetData(), size_t(b->GetPosition()));
            for (const auto& d : wire) receiver.Handle(d.data(), d.size());
            wire.clear();
            receiver.Update();
            for (const auto& d : back) sender.Handle(d.data(), d.size());
            back.clear();
            // The flow takes the state.
            Value taken = Call(kslFunc_ds_list_find_value, self, self, queue, 0);
            if (taken.IsUndefined()) {
                state.SkipWithError("the state was not queued");
                break;
            }
            Call(kslFunc_ds_list_delete, self, self, queue, 0);
            zq_state_destroy(self, self, taken);
        }
        state.SetItemsProcessed(state.iterations());
        SetGlobal(kslVar_g_zq_flow_is_active, 0);
        zq_link_clear(self, self, false);
    });
}
BENCHMARK(BM_ZqStatePacketFrame);

// Two slots of the game's buttons, every other one held.
void TwoSlots(CInstance* self, double secondUid) {
    using namespace ksl;
    zq_player_set_count(self, self, 2);
    for (double slot : {0.0, 1.0}) {
        Value player = zq_player_create(self, self);
        zq_wset(player, kPlayerUid, slot == 0 ? GlobalReal(kslVar_g_zq_local_uid) : secondUid);
        Value current = zq_state_create(self, self);
        for (double i = slot; i < 9; i += 2) zq_vector_set(self, self, zq_field(current, kStateButtons), i, 1);
        zq_wset(player, kPlayerCurrent, current);
        Call(kslFunc_ds_list_set, self, self, Global(kslVar_g_zq_player_list), slot, player);
    }
}

void BM_ZqReplayWriteFrame(benchmark::State& state) {
    InGame(state, [&](CInstance* self) {
        using namespace ksl;
        TwoSlots(self, GlobalReal(kslVar_g_zq_local_uid));
        SetGlobal(kslVar_g_zq_current_frame, 0);  // a recording starts with the flow
        zq_replay_record(self, self, "");
        for (auto _ : state) zq_replay_writeNext(self, self);
        state.SetItemsProcessed(state.iterations());
        zq_replay_reset(self, self);
    });
}
BENCHMARK(BM_ZqReplayWriteFrame);

void BM_ZqReplayReadFrame(benchmark::State& state) {
    InGame(state, [&](CInstance* self) {
        using namespace ksl;
        // A replay of 10,000 frames of two slots, recorded here.
        SetGlobal(kslVar_g_zq_local_uid, 1);
        TwoSlots(self, 2);
        SetGlobal(kslVar_g_zq_flow_delay, 0);
        SetGlobal(kslVar_g_zq_current_frame, 0);
        zq_replay_record(self, self, "");
        for (int f = 0; f < 10000; ++f) zq_replay_writeNext(self, self);
        IBuffer* recording = Buffer_Get(Global(kslVar_g_zq_replay_buffer).Int());
        const int32_t size = recording->GetPosition();
        const int32_t replay = Buffer_Create(size, buffer_fixed, 1);
        std::memcpy(Buffer_Get(replay)->GetData(), recording->GetData(), size_t(size));
        zq_replay_reset(self, self);
        Buffer_Get(replay)->Poke(int32_t(GlobalReal(kslVar_g_zq_replay_framesPos)), buffer_u32, Value(4e9).Raw());
        zqtest::ScriptSwap onStart([](CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) { return ksl::Return(result, 0); });
        SetGlobal(kslVar_g_zq_flow_on_start, onStart.index);
        if (zq_replay_play(self, self, replay, -1).Text()[0] != 0) return state.SkipWithError("the replay was refused");
        const int32_t first = int32_t(GlobalReal(kslVar_g_zq_replay_prevPos));  // the first frame's record
        IBuffer* b = Buffer_Get(replay);
        int64_t read = 0;
        for (auto _ : state) {
            zq_replay_readNext(self, self);
            if (b->GetPosition() >= size) b->Seek(0, first);
            // The flow would execute the states and destroy them: they go
            // now and then, untimed, before a queue reaches its cap.
            if (++read % 64 != 0) continue;
            state.PauseTiming();
            for (double slot : {0.0, 1.0}) zq_player_destroyStates(self, self, zq_player_slot(slot));
            state.ResumeTiming();
        }
        if (!IsGlobal(kslVar_g_zq_replay_isReading)) state.SkipWithError("the reading ended");
        state.SetItemsProcessed(state.iterations());
        zq_flow_closeInner(self, self);
    });
}
BENCHMARK(BM_ZqReplayReadFrame);

// The peer: a socket of its own on 127.0.0.1 and a link core, on a
// thread, that answers every state the library sends for slot 0 with the
// same bytes for slot 1.
class EchoPeer {
public:
    explicit EchoPeer(int libraryPort) {
        Socket_Resolve("127.0.0.1", &loopback_);
        fd_ = Socket_Create(true);
        Socket_BindAddress(fd_, loopback_, 0);
        Socket_SetNonBlocking(fd_, true);
        port = Socket_LocalPort(fd_);
        services_.now = [] {
            return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
        };
        services_.send = [this, libraryPort](int, const std::string&, int, const uint8_t* d, size_t n) {
            return Socket_SendTo(fd_, loopback_, libraryPort, d, n) == long(n);
        };
        services_.onMessage = [this](zqlink::Link& link, const uint8_t* m, size_t n) {
            if (n < 2 || m[0] != 42 || m[1] != 0) return;
            std::vector<uint8_t> answer(m, m + n);
            answer[1] = 1;
            link.Send(answer.data(), answer.size());
        };
        services_.debugState = services_.debugWarnings = false;
        thread_ = std::thread([this, libraryPort] { Run(libraryPort); });
    }
    ~EchoPeer() {
        stop_ = true;
        thread_.join();
        Socket_Close(fd_);
    }
    int port = 0;

private:
    void Run(int libraryPort) {
        zqlink::Link link(services_, true, 0, "127.0.0.1", libraryPort);
        link.controller = zqlink::kControllerCurrent;
        uint8_t datagram[2048];
        while (!stop_) {
            bool ready = false;
            Socket_WaitAnyReadable(&fd_, 1, &ready, 5);
            uint32_t address = 0;
            int from = 0;
            bool wouldBlock = false;
            for (long n; (n = Socket_RecvFrom(fd_, datagram, sizeof datagram, &address, &from, &wouldBlock)) > 0;) {
                link.Handle(datagram, size_t(n));
            }
            link.Update();
        }
    }
    uint32_t loopback_ = 0;
    int fd_ = -1;
    zqlink::LinkServices services_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void BM_ZqFlowFrameAgainstALoopbackPeer(benchmark::State& state) {
    InGame(state, [&](CInstance* self) {
        using namespace ksl;
        const Value adapter = Global(kslVar_g_zq_adapter);
        const Value socket = zq_net_adapters_AdpSteamWrap_host(self, self, adapter, 0, Value());
        if (socket.IsUndefined()) return state.SkipWithError("no socket");
        EchoPeer peer(Socket_LocalPort(Network_SocketDescriptor(socket.Int())));
        Value link = zq_net_netlink_create(self, self, socket, Value("127.0.0.1"), Value(double(peer.port)));
        zq_link_core(link)->uid = 2;
        zq_link_core(link)->controller = zqlink::kControllerCurrent;
        zq_link_add(self, self, link);
        // This side's slot 0 and the peer's slot 1, online, without the
        // game's frame: the flow's own work and its wait.
        SetGlobal(kslVar_g_zq_local_uid, 1);
        TwoSlots(self, 2);
        SetGlobal(kslVar_g_zq_net_is_online, 1);
        SetGlobal(kslVar_g_zq_flow_delay, 1);
        SetGlobal(kslVar_g_zq_framerate_cap, 0);
        zqtest::ScriptSwap nothing([](CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) { return ksl::Return(result, 0); });
        for (const CompiledNameCell* slot : {&kslVar_g_zq_flow_on_start, &kslVar_g_zq_flow_on_frame, &kslVar_g_zq_flow_on_state_hash,
                                             &kslVar_g_zq_flow_on_desync}) {
            SetGlobal(*slot, nothing.index);
        }
        zq_flow_start(self, self);
        const double first = GlobalReal(kslVar_g_zq_current_frame);
        for (auto _ : state) zq_flow_updateSync(self, self);
        if (GlobalReal(kslVar_g_zq_current_frame) - first != double(state.iterations()) || zq_player_slot(1).IsUndefined()) {
            state.SkipWithError("a frame did not advance");
        }
        state.SetItemsProcessed(state.iterations());
        zq_flow_closeInner(self, self);
        SetGlobal(kslVar_g_zq_net_is_online, 0);
        zq_link_clear(self, self, false);
        zq_net_adapters_AdpSteamWrap_destroyServer(self, self, adapter, socket);
    });
}
BENCHMARK(BM_ZqFlowFrameAgainstALoopbackPeer)->Unit(benchmark::kMillisecond);

}  // namespace
