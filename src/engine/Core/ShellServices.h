#pragma once
// What the areas below ask of the runner that drives them: its message pump
// while they wait (a dialog, a long call, a script that runs long) and the
// remote debugger's part around a modal dialog. The runner fills the table
// when the program starts; an unset entry answers as a program without a
// window or debugger: nothing to serve, nothing connected.

struct ShellServices {
    // Serves the window's pending messages (input, a request to quit).
    void (*processMessages)() = nullptr;
    bool (*debuggerConnected)() = nullptr;
    void (*debuggerBeginModalDialog)() = nullptr;
    void (*debuggerEndModalDialog)() = nullptr;
};
extern ShellServices g_ShellServices;
