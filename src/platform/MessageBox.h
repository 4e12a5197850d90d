#pragma once
// Modal message boxes of the desktop shell. With no display the message
// goes to the standard error stream instead.

enum class MessageBoxKind { Info, Warning, Error };

void Platform_ShowMessageBox(const char* caption, const char* text, MessageBoxKind kind);
