// The priority-queue built-ins.
#include "Function/Function_Args.h"
#include "Function/DS_Builtins.h"

namespace {

// Exposes priority queues to scripts as thin wrappers around CDS_Priority. Apart from create,
// destroy and copy, each built-in resolves the id in argument 0 through this helper and hands the
// remaining arguments, or the result slot, straight to the structure. A bad id gives null, and the
// built-in then does nothing and leaves the result as it was. Unlike the map built-ins, these take
// no DsMutexScope themselves.
CDS_Priority* ArgPriority(ScriptValue* args) { return Ds_ArgStructure(g_DsPriorities, args, 0); }

DS_BUILTIN(F_PriorityCreate) { ScriptValue_SetReal(result, DsPriority_Create()); }

DS_BUILTIN(F_PriorityDestroy) {
    Ds_Destroy(g_DsPriorities, args);
}

DS_BUILTIN(F_PriorityClear) {
    if (CDS_Priority* p = ArgPriority(args)) p->Clear();
}

DS_BUILTIN(F_PriorityCopy) {
    Ds_Copy(g_DsPriorities, args);
}

DS_BUILTIN(F_PrioritySize) {
    // An existing but empty queue answers 0, whereas a bad id writes no result at all.
    if (CDS_Priority* p = ArgPriority(args)) ScriptValue_SetReal(result, p->m_count);
}

DS_BUILTIN(F_PriorityEmpty) {
    if (CDS_Priority* p = ArgPriority(args)) ScriptValue_SetReal(result, p->m_count == 0);
}

DS_BUILTIN(F_PriorityAdd) {
    // The value comes first and its priority second, the same order that
    // ds_priority_change_priority uses.
    if (CDS_Priority* p = ArgPriority(args)) p->Add(&args[1], &args[2]);
}

DS_BUILTIN(F_PriorityChange) {
    if (CDS_Priority* p = ArgPriority(args)) p->ChangePriority(&args[1], &args[2]);
}

DS_BUILTIN(F_PriorityFindPriority) {
    if (CDS_Priority* p = ArgPriority(args)) p->FindPriority(&args[1], result);
}

DS_BUILTIN(F_PriorityDeleteValue) {
    if (CDS_Priority* p = ArgPriority(args)) p->DeleteValue(&args[1]);
}

DS_BUILTIN(F_PriorityDeleteMin) {
    // The result slot is passed along, so one call both removes the entry and answers the script;
    // FindMin is the form for looking without removing.
    if (CDS_Priority* p = ArgPriority(args)) p->DeleteMin(result);
}

DS_BUILTIN(F_PriorityFindMin) {
    if (CDS_Priority* p = ArgPriority(args)) p->FindMin(result);
}

DS_BUILTIN(F_PriorityDeleteMax) {
    if (CDS_Priority* p = ArgPriority(args)) p->DeleteMax(result);
}

DS_BUILTIN(F_PriorityFindMax) {
    if (CDS_Priority* p = ArgPriority(args)) p->FindMax(result);
}

DS_BUILTIN(F_PriorityWrite) {
    if (CDS_Priority* p = ArgPriority(args)) Ds_SetTextResult(result, p->WriteText());
}

DS_BUILTIN(F_PriorityRead) {
    CDS_Priority* p = ArgPriority(args);
    if (!p) return;
    // The count is tested first, so args[2] is touched only when it was passed. With two arguments
    // the flag is false.
    bool legacy = argc >= 3 && Arg_GetBool(args, 2);
    // Corrupt is the one outcome reported; any other passes without a message.
    if (p->ReadText(Arg_GetText(args, 1), legacy) == DsReadResult::Corrupt) Ds_ReportCorrupt("ds_priority_read");
}

} // namespace

void DS_RegisterPriorityFunctions() {
    // The first number is the argument count with the id included, such as 3 for id, value and
    // priority.
    Builtin_Register("ds_priority_create", F_PriorityCreate, 0, 1);
    Builtin_Register("ds_priority_destroy", F_PriorityDestroy, 1, 1);
    Builtin_Register("ds_priority_clear", F_PriorityClear, 1, 1);
    Builtin_Register("ds_priority_copy", F_PriorityCopy, 2, 1);
    Builtin_Register("ds_priority_size", F_PrioritySize, 1, 1);
    Builtin_Register("ds_priority_empty", F_PriorityEmpty, 1, 1);
    Builtin_Register("ds_priority_add", F_PriorityAdd, 3, 1);
    Builtin_Register("ds_priority_change_priority", F_PriorityChange, 3, 1);
    Builtin_Register("ds_priority_find_priority", F_PriorityFindPriority, 2, 1);
    Builtin_Register("ds_priority_delete_value", F_PriorityDeleteValue, 2, 1);
    Builtin_Register("ds_priority_delete_min", F_PriorityDeleteMin, 1, 1);
    Builtin_Register("ds_priority_find_min", F_PriorityFindMin, 1, 1);
    Builtin_Register("ds_priority_delete_max", F_PriorityDeleteMax, 1, 1);
    Builtin_Register("ds_priority_find_max", F_PriorityFindMax, 1, 1);
    Builtin_Register("ds_priority_write", F_PriorityWrite, 1, 1);
    Builtin_Register("ds_priority_read", F_PriorityRead, 2, 1);
}
