#pragma once
// The error dialog ("Code Error": the report with Abort, Ignore, Copy and
// Clear) through which Error_Show asks whether an error stops the game, and
// the physics library's assertion hook of debug mode. The engine's message
// box for fatal messages stands beneath them, in Core/ErrorSink.h.

#include "Core/ErrorSink.h"
#include "platform/ErrorDialog.h"

// The dialog's content: its text (null after Clear) and whether Ignore is
// offered. One record for the process.
struct ErrorForm {
    char* text;
    bool allowIgnore;
};
extern ErrorForm g_ErrorForm;

// Shows the dialog once; the platform's unless a test replaces it.
extern ErrorDialogChoice (*g_ErrorDialogPresenter)(const char* caption, const char* text, bool allowIgnore);
// Where Copy puts the text; null: Copy does nothing.
extern void (*g_ErrorClipboardSetText)(const char* text);

// The dialog's text: a rule of 43 '_' between CR LF pairs, then the text
// line by line with CR LF line ends (a CR or LF directly after a line end
// belongs to it) and tabs as seven blanks. A memory-manager block.
char* Error_BuildDialogText(const char* text);

// Fills the form and shows the dialog, or leaves the error to a connected
// remote debugger. True when the user chose Abort.
bool Error_FormatAndShowDialog(const char* text, bool allowIgnore);
// Runs the dialog until Abort (1) or Ignore (0). With no dialog available
// the text goes to the standard error stream and the answer is Ignore when
// offered, else Abort.
int Error_ShowErrorDialog(ErrorForm* form);

// The physics library's assertion hook (empty until debug mode installs
// Error_DebugCallback).
extern void (*g_PhysicsAssertionHook)(bool holds, const wchar_t* condition);
// A failed assertion becomes a run-time error that is not fatal.
void Error_DebugCallback(bool holds, const wchar_t* condition);
void Error_InstallDebugCallback();
