// The replay reader on a file from outside: the header and the frames.
// With the wire inputs defined and a lobby of up to four slots, a replay
// is either refused (its buffer still the caller's, at its position) or
// played through the flow to its end without a crash, and its buffer goes
// with the reset at the flow's end.
#include <cstdint>
#include <cstring>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Code/Error.h"
#include "GameCode.h"
#include "InGameFuzz.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/LockstepFlow.h"
#include "zq/inputs/Replays.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "../tests/support/ScriptSwap.h"
#include "../tests/zq/core/WireTestInputs.h"

namespace {

using namespace ksl;

CInstance* g_self = nullptr;

ScriptValue* Nothing(CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) { return Return(result, 0); }

void SetUp(CInstance* self) {
    zqtest::DefineWireTestInputs(self);
    static zqtest::ScriptSwap onStart(Nothing);
    // The flow's handlers are the fuzz's own: nothing of the game's runs.
    for (const CompiledNameCell* cell : {&kslVar_g_zq_flow_on_start, &kslVar_g_zq_flow_on_end, &kslVar_g_zq_flow_on_frame,
                                         &kslVar_g_zq_flow_on_input, &kslVar_g_zq_player_on_departure,
                                         &kslVar_g_zq_replay_on_complete}) {
        SetGlobal(*cell, onStart.index);
    }
    SetGlobal(kslVar_g_zq_flow_detect_desyncs, 0);
    SetGlobal(kslVar_g_zq_frequency, 1);
    SetGlobal(kslVar_g_zq_game_name, "Gorvath");
    SetGlobal(kslVar_g_zq_game_version, 1);
    SetGlobal(kslVar_g_zq_lobby_slot_count_max, 4);
    SetGlobal(kslVar_g_zq_lobby_allow_empty_slots, 1);
}

int OneInput(const uint8_t* data, size_t size) {
    CInstance* self = g_self;
    const int32_t id = Buffer_Create(int32_t(size), buffer_fixed, 1);
    if (size > 0) std::memcpy(Buffer_Get(id)->GetData(), data, size);
    Value refusal = zq_replay_play(self, self, id, -1);
    if (refusal.Text()[0] != 0) {
        IBuffer* b = Buffer_Get(id);
        if (!b || b->GetPosition() != 0) __builtin_trap();
        Buffer_Delete(id);
        return 0;
    }
    // Every frame takes four bytes at least: the reading ends within them,
    // and the frames read ahead (the delay's, 10 at most) are played out.
    for (size_t u = 0; u < size / 4 + 64 && IsGlobal(kslVar_g_zq_flow_is_active); ++u) zq_flow_update(self, self);
    if (IsGlobal(kslVar_g_zq_replay_isReading)) __builtin_trap();
    zq_flow_closeInner(self, self);
    if (Buffer_Get(id)) __builtin_trap();
    zq_reset(self, self);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return Fuzz_RunInGame(argc, argv, OneInput, [](CInstance* first) {
        g_self = first;
        SetUp(first);
    });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return OneInput(data, size); }
