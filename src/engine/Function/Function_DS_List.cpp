// The list built-ins.
#include "Code/Console.h"
#include "Function/Function_Args.h"
#include "Function/DS_Builtins.h"

namespace {

// Null when argument 0 names no list, so each caller tests the pointer first.
CDS_List* ArgList(ScriptValue* args) { return Ds_ArgStructure(g_DsLists, args, 0); }

DS_BUILTIN(F_ListCreate) { ScriptValue_SetReal(result, DsList_CreateEmpty()); }

DS_BUILTIN(F_ListDestroy) {
    // Checks the id against the table itself instead of using ArgList, so that an id within the
    // table whose list is already gone is not treated as a bad one.
    int32_t id = Arg_GetInt32(args, 0);
    // A free slot inside the table is passed over silently.
    if (id < 0 || id >= g_DsLists.count) return Ds_ReportBadId();
    // Held until the function returns, so it covers the Free below.
    DsMutexScope lock;
    g_DsLists.Free(id);
}

DS_BUILTIN(F_ListClear) {
    if (CDS_List* list = ArgList(args)) list->Clear();
}

DS_BUILTIN(F_ListCopy) {
    Ds_Copy(g_DsLists, args);
}

DS_BUILTIN(F_ListSize) {
    if (CDS_List* list = ArgList(args)) ScriptValue_SetReal(result, list->GetCount());
}

DS_BUILTIN(F_ListEmpty) {
    if (CDS_List* list = ArgList(args)) ScriptValue_SetReal(result, list->GetCount() == 0);
}

DS_BUILTIN(F_ListAdd) {
    // This built-in is registered with -1 as its count, so it has to check for itself that at
    // least one value follows the id.
    if (argc < 2) return Ds_ReportBadId();
    // Values are appended in argument order: an id followed by 4 and 7 makes argc 3 and adds 4,
    // then 7.
    if (CDS_List* list = ArgList(args))
        for (int i = 1; i < argc; ++i) list->Add(&args[i]);
}

DS_BUILTIN(F_ListInsert) {
    if (CDS_List* list = ArgList(args)) list->Insert(Arg_GetInt32(args, 1), &args[2]);
}

DS_BUILTIN(F_ListReplace) {
    if (CDS_List* list = ArgList(args)) list->Replace(Arg_GetInt32(args, 1), &args[2]);
}

DS_BUILTIN(F_ListDelete) {
    if (CDS_List* list = ArgList(args)) list->Delete(Arg_GetInt32(args, 1));
}

DS_BUILTIN(F_ListFindIndex) {
    if (CDS_List* list = ArgList(args)) ScriptValue_SetReal(result, list->FindIndex(&args[1]));
}

DS_BUILTIN(F_ListFindValue) {
    CDS_List* list = ArgList(args);
    if (!list) return;
    // A position without an entry gives null, and the result is then left as it was.
    if (ScriptValue* entry = list->GetValue(Arg_GetInt32(args, 1))) {
        // What the result held is released before the copy is written over it.
        ScriptValue_Free(result);
        DsValue_CopyUnmarked(result, entry);
    }
}

// Marks the entry and answers with its value. If the mark is refused, the result stays untouched.
// Once it has succeeded the position is known to exist, which is why GetValue is used below
// without a null test.
void MarkEntry(ScriptValue* result, ScriptValue* args, uint32_t mark) {
    CDS_List* list = ArgList(args);
    if (!list) return;
    int32_t position = Arg_GetInt32(args, 1);
    if (!list->Mark(position, mark)) return;
    ScriptValue_Free(result);
    DsValue_CopyUnmarked(result, list->GetValue(position));
}

DS_BUILTIN(F_ListMarkAsList) { MarkEntry(result, args, DS_MARK_LIST); }
DS_BUILTIN(F_ListMarkAsMap) { MarkEntry(result, args, DS_MARK_MAP); }

DS_BUILTIN(F_ListSort) {
    if (CDS_List* list = ArgList(args)) list->Sort(Arg_GetBool(args, 1));
}

DS_BUILTIN(F_ListShuffle) {
    if (CDS_List* list = ArgList(args)) list->Shuffle();
}

DS_BUILTIN(F_ListWrite) {
    if (CDS_List* list = ArgList(args)) Ds_SetTextResult(result, list->WriteText());
}

DS_BUILTIN(F_ListRead) {
    Ds_Read(g_DsLists, argc, args, "ds_list_read");
}

// A set past the largest list is refused and said on the console (a
// negative position is passed by silently).
void SetAt(const char* name, CDS_List* list, int32_t position, const ScriptValue* value, ScriptValue* previous) {
    if (!list->Set(position, value, previous) && position >= DS_LIST_MAX_COUNT)
        g_OutputConsole.Output("%s: position %d is past the largest list (%d entries)\n", name, position,
                               DS_LIST_MAX_COUNT);
}

DS_BUILTIN(F_ListSet) {
    // The null says that the replaced value is not wanted.
    if (CDS_List* list = ArgList(args)) SetAt("ds_list_set", list, Arg_GetInt32(args, 1), &args[2], nullptr);
}

DS_BUILTIN(F_ListSetPost) {
    CDS_List* list = ArgList(args);
    if (!list) return;
    ScriptValue previous;
    // Starts as undefined, so a refused set, which has no old value to hand back, has a valid
    // value to return and free.
    ScriptValue_InitUndefined(&previous);
    SetAt("ds_list_set_post", list, Arg_GetInt32(args, 1), &args[2], &previous);
    // The result takes its value before the local is freed. Setting position 0 of a list holding 5
    // to 9 answers 5.
    ScriptValue_Assign(result, &previous);
    ScriptValue_Free(&previous);
}

DS_BUILTIN(F_ListSetPre) {
    CDS_List* list = ArgList(args);
    if (!list) return;
    SetAt("ds_list_set_pre", list, Arg_GetInt32(args, 1), &args[2], nullptr);
    // Answers with the argument itself instead of reading the list back, so the result is the same
    // whether or not the set was accepted.
    ScriptValue_Assign(result, &args[2]);
}

} // namespace

// The entry for engine code that holds an id and no script arguments.
void DsList_ClearById(int32_t id) {
    if (CDS_List* list = g_DsLists.Get(id)) list->Clear();
    else Ds_ReportBadId();
}

void DsList_AddInt64(int32_t id, uint32_t low, uint32_t high) {
    CDS_List* list = g_DsLists.Get(id);
    if (!list) return Ds_ReportBadId();
    ScriptValue v;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 4294967298. As low is unsigned, its top bit does not spread into the
    // high half.
    ScriptValue_InitInt64(&v, int64_t((uint64_t(high) << 32) | low));
    list->Add(&v);
}

// Stores the map's id as a real and marks that entry as a map. The id is not looked up here.
void DsList_AddMap(int32_t listId, int32_t mapId) {
    CDS_List* list = g_DsLists.Get(listId);
    if (!list) return Ds_ReportBadId();
    ScriptValue v;
    ScriptValue_InitReal(&v, mapId);
    list->Add(&v);
    // Must follow the Add, as the new entry is the last one: a list of 3 grows to 4 and position 3
    // is marked.
    list->Mark(list->GetCount() - 1, DS_MARK_MAP);
}

void DS_RegisterListFunctions() {
    Builtin_Register("ds_list_create", F_ListCreate, 0, 1);
    Builtin_Register("ds_list_destroy", F_ListDestroy, 1, 1);
    Builtin_Register("ds_list_clear", F_ListClear, 1, 1);
    Builtin_Register("ds_list_copy", F_ListCopy, 2, 1);
    Builtin_Register("ds_list_size", F_ListSize, 1, 1);
    Builtin_Register("ds_list_empty", F_ListEmpty, 1, 1);
    // -1 lets the script pass any number of values; F_ListAdd checks argc itself.
    Builtin_Register("ds_list_add", F_ListAdd, -1, 1);
    Builtin_Register("ds_list_insert", F_ListInsert, 3, 1);
    Builtin_Register("ds_list_replace", F_ListReplace, 3, 1);
    Builtin_Register("ds_list_delete", F_ListDelete, 2, 1);
    Builtin_Register("ds_list_find_index", F_ListFindIndex, 2, 1);
    Builtin_Register("ds_list_find_value", F_ListFindValue, 2, 1);
    Builtin_Register("ds_list_mark_as_list", F_ListMarkAsList, 2, 1);
    Builtin_Register("ds_list_mark_as_map", F_ListMarkAsMap, 2, 1);
    Builtin_Register("ds_list_sort", F_ListSort, 2, 1);
    Builtin_Register("ds_list_shuffle", F_ListShuffle, 1, 1);
    Builtin_Register("ds_list_write", F_ListWrite, 1, 1);
    Builtin_Register("ds_list_read", F_ListRead, 2, 1);
    Builtin_Register("ds_list_set", F_ListSet, 3, 1);
    Builtin_Register("ds_list_set_post", F_ListSetPost, 3, 1);
    Builtin_Register("ds_list_set_pre", F_ListSetPre, 3, 1);
}
