#pragma once
// Where variables live and how compiled code reaches them: the global
// variables object, the variables of other instances named by a target
// (all, an object index with its descendants, an instance id), and the
// globalvar flags.

#include <cstdint>

#include "Code/ScriptValue.h"

class CInstance;

// The global variables: one object with as many slots as the larger of the
// game's global and instance variable counts, every slot unset.
extern CInstance* GlobalVariablesObject;
// Set when a read by target found no instance.
extern bool TargetNotFound;

void Variable_CreateGlobals(int globalCount, int instanceCount);
void Variable_FreeGlobals();
int Variable_GlobalCount();

bool Variable_GetGlobal(int id, int32_t index, ScriptValue* out);
void Variable_SetGlobal(int id, int32_t index, const ScriptValue* value);

bool Variable_GetOfTarget(int target, int id, int32_t index, ScriptValue* out);
bool Variable_GetSlotOfTarget(int target, int slot, int32_t index, ScriptValue* out);
void Variable_SetOfTarget(int target, int id, int32_t index, const ScriptValue* value);
bool Variable_SetSlotOfTarget(int target, int slot, int32_t index, const ScriptValue* value);
const char* Object_NameOfTarget(int target);

void Variable_InitGlobalVarFlags();
bool Variable_IsGlobalVar(int id);
void Variable_FreeGlobalVarFlags();
// The globalvar flags as the saved game keeps them.
int Variable_GlobalVarFlagCount();
bool Variable_GlobalVarFlag(int slot);
// Replaces the flags (0 or 1 each); a count of 0 frees them.
void Variable_SetGlobalVarFlags(const uint8_t* flags, int count);
