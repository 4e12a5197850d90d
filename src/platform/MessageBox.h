#pragma once
// Modal message boxes of the desktop shell. With no display the message
// goes to the standard error stream instead.

enum class MessageBoxKind { Info, Warning, Error };

void Platform_ShowMessageBox(const char* caption, const char* text, MessageBoxKind kind);

// Every modal box of the platform layer (message boxes and the error
// dialog) is first offered to the dialog sink when one is installed. Tests
// install one so that no box ever waits on a person: it records what would
// have been shown and answers in the person's place.
enum class DialogKind { Message, ErrorDialog };
struct DialogRequest {
    DialogKind kind;
    MessageBoxKind icon;
    const char* caption;  // never null
    const char* text;     // never null
    bool allowIgnore;     // the error dialog offers Ignore
};
// The answer: for the error dialog an ErrorDialogChoice as int; ignored
// for a message box. kDialogNotShown: the box behaves as without a display.
constexpr int kDialogNotShown = -1;
using DialogSink = int (*)(const DialogRequest& request);
// Null (the default): boxes go to the screen.
void Platform_SetDialogSink(DialogSink sink);
DialogSink Platform_GetDialogSink();
