#pragma once
// Where variables live and how compiled code reaches them: the global
// variables object, the variables of other instances named by a target
// (all, an object index with its descendants, an instance id), and the
// globalvar flags.

#include <cstdint>

#include "Code/ScriptValue.h"

class CInstance;
class VXObjectBase;

// The global variables: one object with as many slots as the larger of the
// game's global and instance variable counts, every slot unset.
extern CInstance* GlobalVariablesObject;
// Set when a read by target found no instance.
extern bool TargetNotFound;

void Variable_CreateGlobals(int globalCount, int instanceCount);
void Variable_FreeGlobals();
int Variable_GlobalCount();

// In the script-object mode a global that holds no value is looked up by
// name in the globals' named list, and then, when the name is a built-in
// function, read as a method object whose "[[Call_Cpp]]" is that function.
bool Variable_GetGlobal(int id, int32_t index, ScriptValue* out);
void Variable_SetGlobal(int id, int32_t index, const ScriptValue* value);

// The scope chain of the script-object mode: script objects linked through
// their chain_next field, innermost first; it starts as the global
// variables object with no next scope.
extern VXObjectBase* ScopeChain;
// The first object of the chain that has the variable (its slot id - 100000
// holding a value, or a named entry that is not unset) answers; an accessor
// found there is read through its getter. Nothing found: a built-in
// function's name reads as a method object, else false.
bool Variable_GetInScope(int id, int32_t index, ScriptValue* out);
// The first object that has the variable receives the write (through the
// setter of an accessor), else the head of the chain.
void Variable_SetInScope(int id, int32_t index, const ScriptValue* value);
// The first object that has the variable deletes it; false, and nothing
// changes, when the variable is not configurable. Not found: true.
bool Variable_DeleteInScope(int id, int32_t index);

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
