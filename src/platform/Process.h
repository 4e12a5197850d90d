#pragma once
// Starting other programs. A program is always an argument vector handed to
// posix_spawnp (looked up on PATH when it names no folder), never a command
// text for a shell. The child gets the environment and the current
// directory, and of the open files only standard input, output and error.

#include <string>
#include <vector>

// Starts the program. With `pid`, the caller waits for it through
// Process_HasEnded; without, nobody waits: the child is reaped when it
// ends. False when it could not be started.
bool Process_Start(const std::vector<std::string>& argv, int* pid);
// Whether the child has ended (reaping it); *exitCode is then its exit
// status, or 128 + the signal that ended it.
bool Process_HasEnded(int pid, int* exitCode);
// Runs the program to its end and collects what it wrote on standard
// output; while it writes nothing, `idle` (when given) runs about every
// 16 ms. False when it could not be started.
bool Process_Capture(const std::vector<std::string>& argv, std::string* output, int* exitCode,
                     void (*idle)() = nullptr);
