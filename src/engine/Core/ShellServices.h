#pragma once
// What the areas below ask of the shell that drives them: the runner's
// message pump while they wait (a dialog, a long call, a script that runs
// long), filled when the program starts. An unset entry answers as a
// program without a window: nothing to serve.

struct ShellServices {
    // Serves the window's pending messages (input, a request to quit).
    void (*processMessages)() = nullptr;
};
extern ShellServices g_ShellServices;
