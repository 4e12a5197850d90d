#pragma once
// The global built-in variables: the script's arguments, the room and its
// backgrounds and views, score, lives and health, captions, timing and the
// clock, the event being dispatched, errors, and the game's folders. The run
// state they expose is kept beneath them (Variable/RunState.h).

#include "Variable/RunState.h"

void BuiltinVar_RegisterGlobalVariables();
// Registers os_type and its kin; set by the platform module. Null: none.
extern void (*BuiltinVar_RegisterOsVariablesHook)();
