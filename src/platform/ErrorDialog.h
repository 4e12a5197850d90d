#pragma once
// The error dialog of the desktop shell: the error text with the buttons
// Abort, Ignore (when allowed), Copy and Clear. One call shows it once and
// returns the button pressed; the engine's dialog loop acts on Copy and
// Clear and shows it again.

enum class ErrorDialogChoice { Abort, Ignore, Copy, Clear, Unavailable };

// Unavailable when no dialog can be shown (no display, or the window
// system refused).
ErrorDialogChoice PlatformErrorDialog_Show(const char* caption, const char* text, bool allowIgnore);
