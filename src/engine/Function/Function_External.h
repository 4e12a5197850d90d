#pragma once
// Calls of functions in external libraries that scripts bind by name
// (external_define, external_call and their numbered forms).

// Set by start-up for "-steam"; the game data's Steam flag (and a child
// game) switch external calls off as well.
extern bool ExternalCallsDisabled;
bool ExternalCalls_Allowed();
