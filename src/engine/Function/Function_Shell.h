#pragma once
// The file module's ways out of the sandbox: opening a web page or a file
// with the desktop's handler, starting programs, and the start-up's
// question for a game file.

#include <string>
#include <vector>

// Opens an http or https URL, or a file that exists, with "xdg-open" (one
// argument, never through a shell). Parameters cannot be passed on and are
// ignored with a console line. True when the handler was started.
bool File_ExecuteShell(const char* file, const char* parameters);
// Starts the program with the arguments (the two joined by a blank, at most
// 1,024 characters, then split as File_SplitCommandLine does) and, with
// `wait`, waits for its end while the window's messages are handled. True
// when it was started (and, waiting, has ended).
bool File_ExecuteProgram(const char* program, const char* arguments, bool wait);
// Blanks separate arguments, double quotes group (and are dropped); nothing
// else is special.
std::vector<std::string> File_SplitCommandLine(const std::string& text);

// Asks the user for a game file with "zenity --file-selection" when there
// is a display; empty when the user cancelled, no display exists, the run
// is headless, a dialog sink stands in for the person (tests) or no dialog
// can be shown.
std::string File_ChooseGameFile();

// Registers execute_program and execute_shell (in that order).
void File_RegisterShellFunctions();
