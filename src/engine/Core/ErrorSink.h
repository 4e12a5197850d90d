#pragma once
// The engine's message box, beneath the error dialog (Runner/ErrorDialog.h):
// the one road of every message box of the engine. In headless mode
// ("-headless") the text goes to the standard error stream as
// "caption: text" instead, so that no box waits on a person there.

#include "platform/MessageBox.h"

void Runner_ShowMessageBox(const char* caption, const char* text, MessageBoxKind kind);
// A modal error box captioned with the game's name, shown once a pending
// display change has been applied.
void Win32_ShowMessageBox(const char* text);

// An information box captioned with the window's caption.
void Win32_ShowInfoMessage(const char* text);

// Applies a pending display change (a full-screen switch), as every box
// does before it shows; nothing in headless mode.
void ErrorSink_ApplyPendingDisplayReset();

// What the boxes ask of the areas above, installed at start-up: the runner
// applies a pending display change (unset: nothing to apply), the window
// names its caption (unset: no caption, "").
struct ErrorSinkServices {
    void (*applyPendingDisplayReset)() = nullptr;
    const char* (*windowCaption)() = nullptr;
};
extern ErrorSinkServices g_ErrorSinkServices;
