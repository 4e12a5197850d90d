#pragma once
// How one pass of the restart loop takes the engine down: input and sound
// stopped and the profile written after the last frame, every subsystem
// shut down in a fixed order (later steps free what earlier ones still
// used), and the run strings released before the next pass.

void Runner_DumpProfile();
void Runner_Shutdown();
// The display went away under the running game: what can still be closed
// without it is closed in order (the audio device, the input recording);
// the caller then ends the process.
void Runner_ShutdownWithoutDisplay();
void Runner_FreeRunState();

// Worker of the release-mode built-in: stores the flag and switches the
// grid accessors and vertex writers to their checked (flag set) or
// unchecked form.
void Runner_SetReleaseMode(bool checked);
bool Runner_GetReleaseMode();
