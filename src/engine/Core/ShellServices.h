#pragma once
// What the areas below ask of the shell that drives them: the runner's
// message pump while they wait (a dialog, a long call, a script that runs
// long), filled when the program starts, and the remote debugger's part
// around a modal dialog, which its link fills (none does yet). An unset
// entry answers as a program without a window or debugger: nothing to
// serve, nothing connected.

struct ShellServices {
    // Serves the window's pending messages (input, a request to quit).
    void (*processMessages)() = nullptr;
    bool (*debuggerConnected)() = nullptr;
    void (*debuggerBeginModalDialog)() = nullptr;
    void (*debuggerEndModalDialog)() = nullptr;
};
extern ShellServices g_ShellServices;
