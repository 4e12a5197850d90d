#pragma once
// Variable names and ids. Built-in variables keep their index in the
// built-in variable table (0..9999); user variables get ids from 100000 up.
// Two registries exist: the flat table (user variable n is the n-th name
// asked for) and, for newer game data, scoped tables of global, instance
// and per-code local names, whose slot n has id 100000 + n.

#include <cstddef>
#include <cstdint>

constexpr int32_t VARIABLE_ID_USER_BASE = 100000;

// Scope codes that come with ids.
constexpr int32_t VARIABLE_SCOPE_SELF = -1;
constexpr int32_t VARIABLE_SCOPE_GLOBAL = -5;
constexpr int32_t VARIABLE_SCOPE_BUILTIN = -6;
constexpr int32_t VARIABLE_SCOPE_LOCAL = -7;
constexpr int32_t VARIABLE_SCOPE_INSTANCE_A = -9;
constexpr int32_t VARIABLE_SCOPE_INSTANCE_B = -11;
constexpr int32_t VARIABLE_SCOPE_LOCAL_B = -12;

// ---- Flat table ------------------------------------------------------------------------
// The id of the name (exact comparison); a new name is appended.
int32_t Variable_FindOrAddName(const char* name);
// The id of the name, or -1; never adds.
int32_t Variable_FindName(const char* name);
// The built-in variable index of a built-in name, else Variable_FindOrAddName.
int32_t Variable_GetId(const char* name);

// ---- Scoped tables -----------------------------------------------------------------------
// Sizes the global-name and instance-name tables and switches naming of ids
// over to them.
void Variable_InitNameTables(int32_t globalCount, int32_t instanceCount);
// Scope -6: the built-in index (-1 when not built in). Scope -5: the name at
// that global slot; scope -1: at that instance slot. Returns slot + 100000
// for every scope but -6; -1 for a negative slot.
int32_t Variable_AddName(const char* name, int32_t scope, int32_t slot);
// Builds the per-code local-name tables from the game data's list of code
// locals at `listOffset`: a count, then per code entry {local count, name
// offset} and that many {local index, name offset}; names are offsets into
// the data of texts preceded by their 32-bit length. False (nothing
// changed) when an offset, count or length does not fit the data.
bool Variable_LoadLocalNames(const uint8_t* data, size_t size, size_t listOffset);
int32_t Variable_FindGlobalIndex(const char* name);  // slot or -1
int32_t Variable_FindInstanceSlot(const char* name); // slot or -1
// The caller says whether the scope object is the global-variables object
// while the script-object runtime is off (global names), or not (instance
// names).
int32_t Variable_FindSlotInScope(bool globalNames, const char* name);
int32_t Variable_FindOrAddSlotInScope(bool globalNames, const char* name);
// For the debugger: built-in index, else instance slot, else global slot,
// else the local of the running code entry (by its name; may be null),
// each user slot + 100000; -1 when none.
int32_t Variable_FindAnyId(const char* name, const char* runningCodeName);

// The length of the instance-name table (slots in use, empty ones included).
int32_t Variable_InstanceNameCount();
// The debugger's view of the scoped tables: the global-name table's length
// and a slot's name (null when empty); the per-code local lists.
int32_t Variable_GlobalNameCount();
const char* Variable_GlobalNameAt(int32_t slot);
const char* Variable_InstanceNameAt(int32_t slot);
int32_t Variable_LocalListCount();
const char* Variable_LocalListCode(int32_t list);
int32_t Variable_LocalListLength(int32_t list);
const char* Variable_LocalListName(int32_t list, int32_t index);

// ---- Names for messages --------------------------------------------------------------------
const char* Variable_GetName(const char* codeName, int32_t scope, int32_t id);
const char* Variable_NameOfScopedId(const char* codeName, int32_t scope, int32_t id);

// Frees every table (shutdown; tests).
void Variable_FreeNames();
