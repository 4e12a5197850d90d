#pragma once
// The interaction family of built-ins: splash and show functions, message
// boxes and questions, text, number and login input, file dialogs, the
// high-score table, the keyboard, mouse and joystick queries, the gesture
// settings, and the functions kept only so that old games still run.

#include <string>

// Sets the dialog caption (the window caption) to the game's display name
// and registers the family in its fixed order.
void Interaction_RegisterBuiltins();

// The desktop's file chooser ("zenity"), waiting with the window's messages
// pumped. `filter` pairs a name and a pattern with '|' between each
// ("Text|*.txt|All|*.*"). The save form asks before overwriting and adds
// the filter's first extension to a name without one. A chosen path goes
// on the read (open) or save (save) whitelist. Empty after Cancel, without
// a display, headless, or when no chooser can start.
std::string FileDialog_Open(const char* filter, const char* fileName, const char* directory, const char* title);
std::string FileDialog_Save(const char* filter, const char* fileName, const char* directory, const char* title);

// The video display of show_video and its kin: nothing is shown on this
// platform, and showing always succeeds.
bool Interaction_ShowVideo(const char* fileName, bool fullScreen, bool loop);
