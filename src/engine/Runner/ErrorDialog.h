#pragma once
// The error dialog ("Code Error": the report with Abort, Ignore, Copy and
// Clear) through which Error_Show asks whether an error stops the game,
// the engine's message box for fatal messages, and the physics library's
// assertion hook of debug mode.

#include "platform/ErrorDialog.h"
#include "platform/MessageBox.h"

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

// The one road of every message box of the engine: in headless mode
// ("-headless") the text goes to the standard error stream as
// "caption: text" instead, so that no box waits on a person there.
void Runner_ShowMessageBox(const char* caption, const char* text, MessageBoxKind kind);
// A modal error box captioned with the game's name, shown once a pending
// display change has been applied.
void Win32_ShowMessageBox(const char* text);
