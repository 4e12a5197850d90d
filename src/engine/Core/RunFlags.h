#pragma once
// Engine-wide switches set once by the command line and the game data's
// header, read all over the engine. Plain globals: the main thread sets
// them before the game runs.

// "-headless": no standard output from the consoles, no dialogs or
// message boxes.
extern bool g_HeadlessMode;

// "-output" and "-debugoutput": files that the output console and the
// debug console append every text to; null when the option was not given.
extern const char* g_OutputFileName;
extern const char* g_DebugOutputFileName;

// Set when the game data header declares a major version of 2 or more.
extern bool LayerMode;
