#pragma once
// What the restart loop carries from one pass to the next: the argument
// vector of the next pass, a game change that the running game asked for,
// the exit game to return to, and whether the running game is a child game
// (started by another game that it returns to; g_ExitGamePending).
//
// The command line stays an argument vector from main() to the parser:
// a restart builds the next vector directly, so a path with blanks or
// quotes in it is always exactly one argument.

#include <string>
#include <vector>

// The argument vector of the current pass; element 0 is the program.
const std::vector<std::string>& Runner_GetCommandLine();
void Runner_SetCommandLine(std::vector<std::string> args);

// The exit game ("-exit"): run after this game ends. Null when none.
void Runner_SetExitGamePath(const char* path);
const char* Runner_GetExitGamePath();

// The first game file of the process, which a game change returns to.
// Only the first call sets it.
void Runner_SetLaunchPath(const char* path);
const char* Runner_GetLaunchPath();

// The worker of vxk_player_run: asks to end this game and run `game`
// next, with `saveDirectory` (inside the save area) as its save area, and
// to come back to the first game afterwards. The game is looked up in the
// program folder only and must be a file there, outside the save area:
// a game never loads game data from where games write. False (with a
// message on the output console) when it is refused; nothing changes then.
bool Runner_RequestGameChange(const char* game, const char* saveDirectory);
bool Runner_GameChangeRequested();
// The requested game's path ("" when none).
const std::string& Runner_RequestedGame();

// A further pass of the restart loop is wanted.
bool Runner_RestartRequested();
void Runner_ClearRestart();

// At the end of a pass: with a game change, the next pass runs the new game
// (as a child game when it returns to one); else, with an exit game, the next
// pass runs the exit game; else the loop ends.
void Runner_PrepareRestart();

// Forgets everything above (tests, and the end of the process).
void Runner_ResetRestartState();
