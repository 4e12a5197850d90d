#pragma once
// The command line: an argument vector (the program's own path first) read
// into run settings at the start of every pass of the restart loop. A
// restart hands the next pass a new vector; nothing is ever joined into one
// text and split again.

#include <cstddef>
#include <string>
#include <vector>

#include "Core/RunOptions.h"

// Limits of the parameter list: a longer command line is refused with a
// message rather than cut.
constexpr size_t kMaxArguments = 100;
constexpr size_t kMaxArgumentLength = 4095;

// Reads the arguments into g_RunOptions and the parameter list. `knownGame`
// is the game file found before parsing (game.kdat beside the program, or
// empty); "-game" replaces it. False, with the reason in `error`, when the
// command line exceeds the limits (nothing is changed then).
bool Startup_ParseOptions(const std::vector<std::string>& args, const std::string& knownGame, std::string* error);
// Hands the settings to the modules that read them (consoles, code
// execution, the header reader, gamepads, textures, error dialogs).
void Startup_ApplyOptions();

// The parameter list of the last parse (parameter_count, parameter_string).
int Startup_ParameterCount();
const char* Startup_Parameter(int index);  // null outside the list

// The argument vector of the next pass after a game change: the program,
// "-game" and the game, and "-exit" with the exit game when there is one.
std::vector<std::string> Runner_RestartArguments(const std::string& program, const std::string& game,
                                                 const std::string& exitGame);
