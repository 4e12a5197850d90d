#pragma once
// The program's entry and the restart loop. One pass of the loop is one
// complete run of one game: read the command line, initialise, load and
// prepare the game, run frames until it stops, shut everything down. A new
// pass follows when the game asked for another game, or when a game that
// was started with an exit game ends.
//
// Also the run-wide paths (executable, game file, game directory, save
// area), the message pump's part that the runner owns (the quit request)
// and the hooks of headless mode.

#include <cstdint>

#include "Core/GameFilePath.h"  // the game file and its folder

// The entry: argv as main() got it. 0 after a normal end; 1 when the last
// game could not be found, loaded or started.
int Runner_Main(int argc, char** argv);

// Empties the window's message queue (when there is a window) and takes a
// posted quit request: a quit clears the run state.
void Runner_ProcessMessages();
// Asks the running game to quit at the next pump.
void Runner_PostQuit();
// The pump met the quit request: the run state is cleared.
void Runner_OnQuit();

// SIGINT, SIGTERM and SIGHUP ask the game to quit, as closing the window
// does, at the next message pump of its frames (also inside a modal loop)
// or after the frame; one that comes during start-up waits for the first
// pump of the frames. Whatever the program is doing, it ends within half a
// second of the first signal: by then the process is ended by that signal
// (SIGALRM carries the deadline; it is taken only then and given back when
// the run ends). A second signal ends it at once.
void Runner_InstallQuitSignals();

// Full path of the running executable; cached for the process.
const char* Win32_GetExecutablePath();
// The save area of the game ("" when the game has no name yet).
const char* Win32_GetSaveDirectory();

// Whether this pass's command line named the game file ("-game"), which
// then wins over the game data built into the program.
bool Runner_GameNamedOnCommandLine();

// True during the first pass of the process only (vxk_player_restarted
// reports the opposite).
bool Runner_IsFirstRun();

// Headless mode's crash hooks: a crash or an uncaught exception prints
// "Exception detected during the unit tests!" and ends the process with
// exit code 1. Not installed under a sanitizer, whose report says more.
void Headless_InstallHooks();
[[noreturn]] void Headless_OnException();

