#pragma once
// The remote debugger link: a debug server on 127.0.0.1 that an outside
// debugger logs into with the run's token, the per-frame service of that
// server, the pause (the frame loop turns without steps) and the pause
// loop that holds the game at a break or an error, the keep-alive thread
// around modal dialogs, the capture of console output and the frame's
// event list. The commands it serves are Debug_Commands.cpp's.
//
// Packets, both ways little-endian: a request is {0xBE11C0DE, 44, total
// size, command id, payload}; a reply {0xBE11C0DE, total size, command id,
// payload}. Texts the runner sends are {u32 bytes with the zero, bytes,
// zero}.

#include <cstdint>

#include "Code/VM_Debugger.h"

class IBuffer;
class vxSocket;

// Starts the debug server on 127.0.0.1 at the port (0: one the system
// picks): a fresh token goes to "debugger.token" in the save area (mode
// 0600), console output is captured. False, starting nothing, when the
// game data disables the debugger or the port cannot be bound.
bool Debug_StartServer(int port);
// Closes the server and every connection (end of the run, tests).
void Debug_StopServer();
// The listening port, 0 without a server.
int Debug_ServerPort();
class vxServer;
const vxServer* Debug_Server();
// Where the token file is.
const char* Debug_TokenPath();

bool Debug_IsConnected();
void Debug_SetConnected(bool connected);
void Debug_SetPaused(bool paused);
bool Debug_IsPaused();

// Once at the end of every frame: serves the debugger.
void Debug_UpdateFrame();
// The pause loop: true when a step was asked for, false when resumed or
// the game stopped.
bool Debug_WaitWhilePaused();

// Around a modal dialog of the game while the debugger is connected: a
// thread serves the link until the dialog ends.
void Debug_BeginModalDialog();
void Debug_EndModalDialog();
bool Debug_KeepAliveRunning();

// Console output for the debugger, at most 32766 bytes between two status
// replies (a text that would pass it is dropped whole).
void Debug_AppendOutput(const char* text);
// While the game data allows the debugger (version-2 data mode only),
// appends a text of a kind to the frame's event list: 1 script, 2 game
// flow, 4 graphics. At most 4096 between two status replies.
void Debug_AddFrameEvent(int32_t kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Runs a modal dialog's error with the debugger: the text becomes the
// pending message and the game holds in the pause loop.
void Debug_HoldForError(const char* text);

// Pieces of replies: the captured output (then emptied), the break's call
// stack, the pending message (then cleared), the frame events (then freed).
void Debug_WriteOutput(IBuffer* buffer);
void Debug_WriteCallStack(IBuffer* buffer, bool wanted);
void Debug_WriteLastMessage(IBuffer* buffer);
void Debug_WriteFrameEvents(IBuffer* buffer);
// The averaged frame rate since the last call (0 with no frame counted);
// the accumulator starts over.
int32_t Debug_TakeAverageFrameRate();
int32_t Debug_SelectedInstance();
void Debug_RequestQuit();
void Debug_ClearBreakpoints();
// The frame loop's wait for the room speed, which the debugger can switch off.
void Debug_SetFrameTimingWait(bool on);

// Sends bytes over a request's connection.
void DebugConnection_Send(vxSocket* connection, const uint8_t* data, int n);
// {u32 length, the bytes, zeros up to a multiple of 4}.
void DebugPacket_WriteBytes(IBuffer* buffer, const void* bytes, uint32_t length);

// What the interpreter asks of the link (g_DebuggerServices, filled from here).
DebugExpressionResult Debug_RunVMExpression(IBuffer* expression);
const char* Debug_WatchString(int32_t index);
