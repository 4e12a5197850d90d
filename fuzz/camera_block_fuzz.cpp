// The camera block of saved games: read from arbitrary bytes, either every
// camera is replaced or nothing changes; ids stay increasing.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Buffer/IBuffer.h"
#include "Graphics/Graphics_Camera.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CCameraManager manager;
    manager.AddCamera();
    Buffer_Standard buffer(static_cast<int32_t>(size), buffer_fixed, 1);
    if (size > 0) std::memcpy(buffer.GetData(), data, size);
    bool ok = manager.ReadFromBuffer(&buffer);
    if (!ok && (manager.count != 1 || manager.cameras[0]->GetID() != 0)) __builtin_trap();
    for (int i = 1; i < manager.count; ++i)
        if (manager.cameras[i]->GetID() <= manager.cameras[i - 1]->GetID()) __builtin_trap();
    // A new camera never reuses a loaded id.
    int fresh = manager.AddCamera()->GetID();
    for (int i = 0; i + 1 < manager.count; ++i)
        if (manager.cameras[i]->GetID() == fresh) __builtin_trap();
    manager.Destroy();
    return 0;
}
