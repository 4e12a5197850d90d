#pragma once
// The table of built-in variables: each has a getter and, when scripts may
// assign it, a setter; its id is its registration index. Variable_GetValue
// and Variable_SetValue read and write any variable of an instance by id:
// built-ins below 10000, the instance's own slots from 100000.

#include <cstdint>

#include "Code/ScriptValue.h"

class CInstance;

typedef bool (*BuiltinVarGetter)(CInstance* self, int32_t arrayIndex, ScriptValue* out);
typedef bool (*BuiltinVarSetter)(CInstance* self, int32_t arrayIndex, const ScriptValue* value);

struct BuiltinVarEntry {
    char* name;
    BuiltinVarGetter getter;
    BuiltinVarSetter setter;
    uint8_t canSet;
};

constexpr int BUILTIN_VAR_MAX = 500;

extern BuiltinVarEntry BuiltinVarTable[BUILTIN_VAR_MAX];
extern int32_t BuiltinVarCount;
extern int32_t BuiltinVarFirstGlobal;

void BuiltinVar_Init();
// The two families; each registers its variables in their fixed order.
// The hooks let the instance and global variable modules add theirs.
extern void (*BuiltinVar_RegisterInstanceHook)();
extern void (*BuiltinVar_RegisterGlobalHook)();
void BuiltinVar_RegisterInstance();
void BuiltinVar_RegisterGlobal();
// `name` must stay valid for the whole run.
void BuiltinVar_Add(const char* name, BuiltinVarGetter getter, BuiltinVarSetter setter);
int BuiltinVar_Find(const char* name);
const char* BuiltinVar_GetName(int id);
void BuiltinVar_Clear();

bool Variable_GetValue(CInstance* self, int id, int32_t arrayIndex, ScriptValue* out);
bool Variable_SetValue(CInstance* self, int id, int32_t arrayIndex, const ScriptValue* value);
