/*
 * Maps variable names to ids, and ids to a getter and an optional setter. Registration appends to
 * the table and records the name in a probe map; the id is the position in the table, so the order
 * of registration fixes it. Reads and writes then go by id alone: low ids call the table's
 * functions, high ids reach a slot of the instance. Both return false when the id leads nowhere.
 */
#include "Variable/BuiltinVar.h"
#include "Variable/BuiltinVar_Global.h"
#include "Variable/BuiltinVar_Instance.h"
#include "Variable/Variable_Access.h"

#include <cstring>

#include "Code/Console.h"
#include "Code/Error.h"
#include "Core/ErrorSink.h"
#include "Core/GameData.h"
#include "Object/Instance_Class.h"
#include "Platform/CProbeMap.h"
#include "Platform/MemoryManager.h"
#include "Platform/Timing.h"

BuiltinVarEntry BuiltinVarTable[BUILTIN_VAR_MAX];
int32_t BuiltinVarCount = 0;
int32_t BuiltinVarFirstGlobal = 0;
void (*BuiltinVar_RegisterInstanceHook)() = BuiltinVar_RegisterInstanceVariables;
void (*BuiltinVar_RegisterGlobalHook)() = BuiltinVar_RegisterGlobalVariables;

static CProbeMap* g_NameMap = nullptr;

void BuiltinVar_Init() {
    delete g_NameMap;
    g_NameMap = new CProbeMap(128);
    for (BuiltinVarEntry& e : BuiltinVarTable) e = BuiltinVarEntry{};
    BuiltinVar_RegisterInstance();
    BuiltinVar_RegisterGlobal();
}

void BuiltinVar_RegisterInstance() {
    if (BuiltinVar_RegisterInstanceHook) BuiltinVar_RegisterInstanceHook();
}

void BuiltinVar_RegisterGlobal() {
    // BuiltinVar_Init registers the instance family first, so ids below this mark are its own and
    // the global family starts here.
    BuiltinVarFirstGlobal = BuiltinVarCount;
    if (BuiltinVar_RegisterGlobalHook) BuiltinVar_RegisterGlobalHook();
}

void BuiltinVar_Add(const char* name, BuiltinVarGetter getter, BuiltinVarSetter setter) {
    // A full table shows a message and drops the new variable, leaving the table and the map as
    // they were.
    if (BuiltinVarCount >= BUILTIN_VAR_MAX) {
        const char* caption = GameData_Header().displayName;
        Runner_ShowMessageBox(caption, "INTERNAL ERROR: Adding too many variables", MessageBoxKind::Error);
        return;
    }
    if (!g_NameMap) g_NameMap = new CProbeMap(128);
    BuiltinVarEntry& e = BuiltinVarTable[BuiltinVarCount];
    MemFree(e.name);
    size_t n = strlen(name);
    e.name = (char*)MemAlloc(n + 1);
    memcpy(e.name, name, n + 1);
    e.getter = getter;
    e.setter = setter;
    // A missing setter makes the variable read-only: Variable_SetValue checks this flag before it
    // calls the setter.
    e.canSet = setter ? 1 : 0;
    g_NameMap->Insert(name, BuiltinVarCount);
    BuiltinVarCount++;
}

int BuiltinVar_Find(const char* name) {
    int32_t* id = g_NameMap ? g_NameMap->Find(name) : nullptr;
    return id ? *id : -1;
}

const char* BuiltinVar_GetName(int id) {
    return id >= 0 && id < BuiltinVarCount ? BuiltinVarTable[id].name : "<unknown built-in variable>";
}

void BuiltinVar_Clear() {
    for (BuiltinVarEntry& e : BuiltinVarTable) {
        MemFree(e.name);
        e = BuiltinVarEntry{};
    }
    BuiltinVarCount = 0;
    Variable_FreeGlobalVarFlags();
}

// The instance's own slot of a user id, null outside its flat slots.
static ScriptValue* UserSlot(CInstance* self, int id) {
    // Id 100003 is slot 3. Ids from 10000 to 99999 give a negative slot and end as null.
    int slot = id - 100000;
    if (slot < 0 || (self->slots && slot >= self->slot_capacity)) return nullptr;
    return self->GetSlot(slot);
}

bool Variable_GetValue(CInstance* self, int id, int32_t arrayIndex, ScriptValue* out) {
    // Taken as unsigned, -1 is far above 9999, so this one comparison keeps negative ids away from
    // the table.
    if ((uint32_t)id <= 9999) {
        if (id >= BuiltinVarCount) return false;
        return BuiltinVarTable[id].getter(self, arrayIndex, out);
    }
    ScriptValue* slot = self ? UserSlot(self, id) : nullptr;
    if (!slot) return false;
    return ScriptValue_GetIndexed(out, slot, arrayIndex);
}

bool Variable_SetValue(CInstance* self, int id, int32_t arrayIndex, const ScriptValue* value) {
    if (id < 10000) {
        if (id < 0 || id >= BuiltinVarCount || BuiltinVarTable[id].canSet != 1) return false;
        return BuiltinVarTable[id].setter(self, arrayIndex, value);
    }
    ScriptValue* slot = self ? UserSlot(self, id) : nullptr;
    if (!slot) return false;
    ScriptValue_SetIndexed(slot, value, arrayIndex);
    return true;
}
