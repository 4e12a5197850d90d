#pragma once
// Run-time errors of running code. An error is reported with the chain of
// script frames and then ends the process, unless a debugger evaluation
// suppresses errors or this game returns to an exit game afterwards.

#include "Code/Console.h"  // KESTRUNE_PRINTF

// Set by the debugger while it evaluates an expression: errors are only
// recorded in g_ErrorOccurred.
extern bool g_ErrorsSuppressed;
// Set by every error while suppressed and by Error_Show; cleared at the
// start of every code run and by the debugger before an evaluation.
extern bool g_ErrorOccurred;
// Set by start-up when this game was started by a game change that names
// an exit game to run afterwards: errors end the game, not the process.
extern bool g_ExitGamePending;

// Formats the message (cut to 1023 bytes) and reports it as fatal. Returns
// only when errors are suppressed or an exit game is pending; otherwise
// the process ends with exit code 1.
void Error_Runtime(const char* format, ...) KESTRUNE_PRINTF(1, 2);
