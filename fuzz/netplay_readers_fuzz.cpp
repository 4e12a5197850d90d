// The game's netplay readers on bytes from a peer, read in the castle's
// hall: the synchronised state of a host's resync packet, and a lobby line
// (a chat line or a command). The fuzzer's bytes are the state; the target
// seals them with their check value (and now and then spoils it), so that
// the search gets past it to the sections. No crash; a state that is taken
// is one this game writes back, and that written state is taken again and
// writes back the same. The same bytes, up to their first zero, are a
// lobby line from slot -1, 0, 1 or 2: whatever it says, the stage stays one
// the lobby offers, every flag 1 or 0, and the ready flags two.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "GameCode.h"
#include "InGameFuzz.h"
#include "netplay/LobbyHandlersAndChatCommands.h"
#include "netplay/SynchronisedState.h"
#include "zq/core/Crc.h"

namespace {

using namespace ksl;

CInstance* g_self = nullptr;

std::vector<uint8_t> Written(CInstance* self) {
    const Value buffer = Call(kslFunc_buffer_create, self, self, 1024, buffer_grow, 1);
    zq_handle_sync(self, self, buffer, true);
    IBuffer* b = Buffer_Get(buffer.Int());
    std::vector<uint8_t> bytes(b->GetData(), b->GetData() + b->GetPosition());
    Call(kslFunc_buffer_delete, self, self, buffer);
    return bytes;
}

bool Taken(CInstance* self, const std::vector<uint8_t>& bytes) {
    const Value buffer = Call(kslFunc_buffer_create, self, self, double(bytes.size()), buffer_fixed, 1);
    IBuffer* b = Buffer_Get(buffer.Int());
    if (!bytes.empty()) std::memcpy(b->GetData(), bytes.data(), bytes.size());
    const bool taken = SyncState_Apply(self, self, buffer.Real(), nullptr);
    Call(kslFunc_buffer_delete, self, self, buffer);
    return taken;
}

// A lobby line from the peer: the System keeps to what a lobby can agree.
void LobbyLine(CInstance* self, const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    SetOf(obj::System, kslVar_isReady, 0, At(0));
    SetOf(obj::System, kslVar_isReady, 0, At(1));
    SetOf(obj::System, kslVar_level, kFirstLobbyLevel);
    zq_handle_lobby_message(self, self, Value(text.c_str()), double(size % 4) - 1, 0);
    const double level = RealOf(obj::System, kslVar_level);
    if (level < kFirstLobbyLevel || level > kLastLobbyLevel || level != std::floor(level)) __builtin_trap();
    for (const CompiledNameCell* flag : {&kslVar_trails, &kslVar_noSwords, &kslVar_lowGravity}) {
        const double v = RealOf(obj::System, *flag);
        if (v != 0 && v != 1) __builtin_trap();
    }
    static const CompiledNameCell length{"array_length_1d", Builtin_FindIndex("array_length_1d")};
    if (Call(length, self, self, Of(obj::System, kslVar_isReady)).Real() != 2) __builtin_trap();
}

int OneInput(const uint8_t* data, size_t size) {
    CInstance* self = g_self;
    LobbyLine(self, data, size);
    std::vector<uint8_t> bytes(data, data + size);
    const int32_t check = int32_t(uint32_t(zq_crc32_bytes(data, size)) ^ (size % 7 == 6 ? 1u : 0u));
    const uint8_t* c = reinterpret_cast<const uint8_t*>(&check);
    bytes.insert(bytes.end(), c, c + 4);
    if (!Taken(self, bytes)) return 0;
    const std::vector<uint8_t> first = Written(self);
    if (!Taken(self, first)) __builtin_trap();
    if (Written(self) != first) __builtin_trap();
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return Fuzz_RunInGame(
        argc, argv, OneInput,
        [](CInstance* first) {
            // The persistent System: the room's instances come and go with the states read.
            for (CInstance* inst = first; inst; inst = inst->next) {
                if (inst->object_index == obj::System) g_self = inst;
            }
            if (!g_self) std::abort();
        },
        "{\"frames\": 1, \"room\": \"rCastleCenter\"}");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return OneInput(data, size); }
