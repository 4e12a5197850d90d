#pragma once
// What the ds_* built-in families share: the id check with its one
// message, and the registration of each family. Private to Function/.

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Function/Function_Args.h"
#include "Function/Function_Data_Structures.h"

#define DS_BUILTIN(name)                                                                               \
    void name([[maybe_unused]] ScriptValue* result, [[maybe_unused]] CInstance* self,                  \
              [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, [[maybe_unused]] ScriptValue* args)

// A corrupt text form given to a read built-in.
void Ds_ReportCorrupt(const char* builtin);

// The structure that argument `index` names, or null after the report.
template <class T>
T* Ds_ArgStructure(const DsIdTable<T>& table, ScriptValue* args, int index) {
    T* s = table.Get(Arg_GetInt32(args, index));
    if (!s) Ds_ReportBadId();
    return s;
}

// The legacy flag of a read built-in: a third argument above 0.
inline bool Ds_LegacyFlag(int argc, ScriptValue* args) { return argc >= 3 && Arg_GetInt32(args, 2) > 0; }

// ds_*_destroy (id): frees the structure and its id.
template <class T>
void Ds_Destroy(DsIdTable<T>& table, ScriptValue* args) {
    int32_t id = Arg_GetInt32(args, 0);
    if (table.Get(id)) table.Free(id);
    else Ds_ReportBadId();
}

// ds_*_copy (dest, source).
template <class T>
void Ds_Copy(const DsIdTable<T>& table, ScriptValue* args) {
    T* dest = Ds_ArgStructure(table, args, 0);
    if (!dest) return;
    if (T* src = Ds_ArgStructure(table, args, 1)) dest->CopyFrom(src);
}

// ds_*_read (id, text[, legacy]).
template <class T>
void Ds_Read(const DsIdTable<T>& table, int argc, ScriptValue* args, const char* builtin) {
    T* s = Ds_ArgStructure(table, args, 0);
    if (s && s->ReadText(Arg_GetText(args, 1), Ds_LegacyFlag(argc, args)) == DsReadResult::Corrupt)
        Ds_ReportCorrupt(builtin);
}

// Builds a string result from a text that the caller frees (null: empty).
void Ds_SetTextResult(ScriptValue* result, char* text);

void DS_RegisterStackFunctions();
void DS_RegisterQueueFunctions();
void DS_RegisterListFunctions();
void DS_RegisterMapFunctions();
void DS_RegisterPriorityFunctions();
void DS_RegisterGridFunctions();
