#pragma once
// The remote debugger's commands: the dispatcher of a request packet and
// the reads and changes each command makes. Every count, length and handle
// of a request is checked against the packet and the runner's tables; a
// request that runs short ends where it ran short.

#include <cstdint>
#include <string>

class IBuffer;
class vxSocket;

// Dispatches one complete request (its first 16 bytes the header) and
// sends the reply, when the command has one, over the connection.
void ProcessDebugPacket(vxSocket* connection, IBuffer* reply, const uint8_t* data, int n);

// A request read in order, every read checked against what the packet holds.
struct DebugRequest {
    const uint8_t* p;
    size_t left;
    bool ok = true;

    DebugRequest(const uint8_t* data, size_t n) : p(data), left(n) {}
    bool Take(void* out, size_t n);
    uint32_t U32();
    int32_t S32() { return int32_t(U32()); }
    uint64_t U64();
    double F64();
    // {u32 byte count, the bytes}: a text the debugger sends (its zero
    // counted); false when it runs past the packet.
    bool String(std::string* out);
};

// The step command's work: the step starts at the break (when there is
// one) and the game resumes until the interpreter meets the mode.
void Debug_BeginStep(int32_t mode);
// The game-structure reply (command 2).
void Debug_SendGameStructure(vxSocket* connection, IBuffer* reply);
