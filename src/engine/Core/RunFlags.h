#pragma once
// Engine-wide switches set once by the command line and the game data's
// header, read all over the engine. Plain globals: the main thread sets
// them before the game runs.

#include <cstdint>

// "-headless": no standard output from the consoles, no dialogs or
// message boxes.
extern bool g_HeadlessMode;

// "-output" and "-debugoutput": files that the output console and the
// debug console append every text to; null when the option was not given.
extern const char* g_OutputFileName;
extern const char* g_DebugOutputFileName;

// Set when the game data header declares a major version of 2 or more.
extern bool LayerMode;

// The debug flag word, from the start-up options ("-debug") and the built-ins that
// switch the overlays: bit value 2 shows the debug overlay; the sound
// overlays have their own bits.
extern int32_t DebugFlagWord;

// Set by start-up for "-steam"; the game data's Steam flag (and a child
// game) count as well. Decides only whether the external built-ins and
// their constants exist: extensions bind whatever it says.
extern bool ExternalCallsDisabled;
bool ExternalCalls_Allowed();
// "-ext": calls convert their arguments and answer the real 0 without
// calling the library.
extern bool ExternalCallsSkipped;
