// The game's netplay readers on bytes from a peer, starting with the
// synchronised state of a host's resync packet, read in the castle's hall.
// The fuzzer's bytes are the state; the target seals them with their check
// value (and now and then spoils it), so that the search gets past it to
// the sections. No crash; a state that is taken is one this game writes
// back, and that written state is taken again and writes back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "GameCode.h"
#include "InGameFuzz.h"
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

int OneInput(const uint8_t* data, size_t size) {
    CInstance* self = g_self;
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
