#pragma once
// Modal message boxes of the desktop shell. With no display the message
// goes to the standard error stream instead.

#include <string>

enum class MessageBoxKind { Info, Warning, Error };

void Platform_ShowMessageBox(const char* caption, const char* text, MessageBoxKind kind);

// Every modal box of the platform layer (message boxes and the error
// dialog) and every dialog the scripts ask for is first offered to the
// dialog sink when one is installed. Tests install one so that no box ever
// waits on a person: it records what would have been shown and answers in
// the person's place.
enum class DialogKind { Message, ErrorDialog, Question, Input, Login, OpenFile, SaveFile };
// What a sink that answers a question, input, login or file dialog fills.
// The password is never part of the request.
struct DialogAnswer {
    std::string text;       // the input's answer, the login's user name, the chosen path
    std::string password;   // the login's password
};
struct DialogRequest {
    DialogKind kind;
    MessageBoxKind icon;
    const char* caption;  // never null; a file dialog's title
    const char* text;     // never null; the prompt
    bool allowIgnore;     // the error dialog offers Ignore
    const char* defaultText = "";   // the input's default, the login's user name, a file dialog's file name
    const char* filter = "";        // file dialogs: name|pattern|name|pattern..
    const char* directory = "";     // file dialogs: the folder to start in
    DialogAnswer* answer = nullptr; // where an answering sink writes
};
// The answer: for the error dialog an ErrorDialogChoice as int; ignored
// for a message box; 1 (Yes, OK) or 0 (No, Cancel) for the others. kDialogNotShown: the box behaves as without a display.
constexpr int kDialogNotShown = -1;
using DialogSink = int (*)(const DialogRequest& request);
// Null (the default): boxes go to the screen.
void Platform_SetDialogSink(DialogSink sink);
DialogSink Platform_GetDialogSink();

// Whether a display (X11 or Wayland) is named in the environment.
bool Platform_HasDisplay();
