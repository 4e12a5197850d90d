#include "Debug/DebugLink.h"

#include "Debug/DebugWrite.h"
#include "Platform/ServiceTable.h"

// Stand-in until the developer tools' debugger link lands (see the header).

void Debug_UpdateFrame() {}

void Debug_WaitWhilePaused() {}

void Debug_BeginModalDialog() {}
void Debug_EndModalDialog() {}

void Debug_AppendOutput(const char*) {}

void Debug_AddFrameEvent(int32_t, const char*, ...) {}

DebugExpressionResult Debug_RunVMExpression(IBuffer*) {
    DebugExpressionResult met;
    met.value = 1;
    return met;
}

const char* Debug_WatchString(int32_t) { return nullptr; }

// Nothing collected: an empty text.
void Debug_WriteOutput(IBuffer* buffer) { DebugPacket_WriteString(buffer, ""); }

// No frames.
void Debug_WriteCallStack(IBuffer* buffer, bool) { DebugWrite_U32(buffer, 0); }

// No message: an empty text.
void Debug_WriteLastMessage(IBuffer* buffer) { DebugPacket_WriteString(buffer, ""); }

namespace {
const ServiceInstaller s_services([] {
    g_DebuggerServices.updateFrame = Debug_UpdateFrame;
    g_DebuggerServices.waitWhilePaused = Debug_WaitWhilePaused;
    g_DebuggerServices.runExpression = Debug_RunVMExpression;
    g_DebuggerServices.watchString = Debug_WatchString;
});
}  // namespace
