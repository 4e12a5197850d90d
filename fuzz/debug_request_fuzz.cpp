// The remote debugger's request dispatcher on arbitrary packets: the first
// byte picks the command, the rest is its payload. Every count, text and
// handle is checked against the packet and the runner's tables; nothing is
// read past the packet. Watches are parsed and checked, not run.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Buffer/IBuffer.h"
#include "Code/VMBreakpoint.h"
#include "Debug/Debug_Commands.h"
#include "Debug/Debug_Watch.h"
#include "Debug/DebugLink.h"
#include "Code/VM_Debugger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    g_DebugWatchesRun = false;
    const uint32_t header[4] = {0xBE11C0DEu, 44, uint32_t(16 + size - 1), uint32_t(data[0] % 22)};
    std::vector<uint8_t> packet(16 + size - 1);
    std::memcpy(packet.data(), header, 16);
    if (size > 1) std::memcpy(packet.data() + 16, data + 1, size - 1);
    IBuffer reply;
    ProcessDebugPacket(nullptr, &reply, packet.data(), int(packet.size()));
    // What a command left for the next input.
    VMBreakpoint_ClearAll();
    g_Debugger.paused = false;
    g_Debugger.stepMode = DEBUG_STEP_NONE;
    return 0;
}
