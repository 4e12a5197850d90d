#pragma once
// The remote debugger link: its service and pause calls, the watch
// expressions it evaluates and the pieces of the state packet it owns; its
// state and what the interpreter asks of it stand in Code/VM_Debugger.h.
//
// Stand-in until the developer tools' debugger link lands: nothing ever
// connects, the pause loop never pauses, every condition counts as met
// and the link's pieces of a state packet are written empty. The link
// replaces this file with its own.

#include <cstdint>

#include "Code/VM_Debugger.h"

class IBuffer;

// What the interpreter asks of the link (g_DebuggerServices, filled from here).
void Debug_UpdateFrame();
void Debug_WaitWhilePaused();
DebugExpressionResult Debug_RunVMExpression(IBuffer* expression);
const char* Debug_WatchString(int32_t index);

// Around a modal dialog of the game while the debugger is connected: the
// link keeps itself served until the dialog ends.
void Debug_BeginModalDialog();
void Debug_EndModalDialog();

// Appends console output for the connected debugger.
void Debug_AppendOutput(const char* text);
// While the debugger is connected, appends a text of a kind to the frame's
// list of debug events sent to it.
void Debug_AddFrameEvent(int32_t kind, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The link's pieces of a state packet, in the order the packet holds them.
void Debug_WriteOutput(IBuffer* buffer);       // console output collected since the last packet
void Debug_WriteCallStack(IBuffer* buffer, bool wanted);    // the call stack of the current break
void Debug_WriteLastMessage(IBuffer* buffer);  // the pending one-off message
