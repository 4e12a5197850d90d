// The stack and queue built-ins, and the queue operations other
// subsystems use to hand values to the game step.
#include "Function/Function_Args.h"
#include "Function/DS_Builtins.h"

namespace {

// ---- Stacks -------------------------------------------------------------------------

DS_BUILTIN(F_StackCreate) { ScriptValue_SetReal(result, DsStack_Create()); }

DS_BUILTIN(F_StackDestroy) {
    Ds_Destroy(g_DsStacks, args);
}

DS_BUILTIN(F_StackClear) {
    if (CDS_Stack* s = Ds_ArgStructure(g_DsStacks, args, 0)) s->Clear();
}

DS_BUILTIN(F_StackCopy) {
    Ds_Copy(g_DsStacks, args);
}

DS_BUILTIN(F_StackSize) {
    if (CDS_Stack* s = Ds_ArgStructure(g_DsStacks, args, 0)) ScriptValue_SetReal(result, s->m_count);
}

DS_BUILTIN(F_StackEmpty) {
    if (CDS_Stack* s = Ds_ArgStructure(g_DsStacks, args, 0)) ScriptValue_SetReal(result, s->m_count == 0);
}

DS_BUILTIN(F_StackPush) {
    // Push is registered with -1 arguments, so the built-in checks the count itself. A call
    // without a value is reported as a bad id, while F_QueueEnqueue returns silently in the same
    // case.
    if (argc < 2) return Ds_ReportBadId();
    if (CDS_Stack* s = Ds_ArgStructure(g_DsStacks, args, 0))
        for (int i = 1; i < argc; ++i) s->Push(&args[i]);
}

DS_BUILTIN(F_StackPop) {
    // Pop fills the result itself, so the removed value reaches the script without a separate
    // F_StackTop call.
    if (CDS_Stack* s = Ds_ArgStructure(g_DsStacks, args, 0)) s->Pop(result);
}

DS_BUILTIN(F_StackTop) {
    if (CDS_Stack* s = Ds_ArgStructure(g_DsStacks, args, 0)) s->Top(result);
}

DS_BUILTIN(F_StackWrite) {
    if (CDS_Stack* s = Ds_ArgStructure(g_DsStacks, args, 0)) Ds_SetTextResult(result, s->WriteText());
}

DS_BUILTIN(F_StackRead) {
    Ds_Read(g_DsStacks, argc, args, "ds_stack_read");
}

// ---- Queues -------------------------------------------------------------------------

DS_BUILTIN(F_QueueCreate) { ScriptValue_SetReal(result, DsQueue_Create()); }

DS_BUILTIN(F_QueueDestroy) {
    Ds_Destroy(g_DsQueues, args);
}

DS_BUILTIN(F_QueueClear) {
    if (CDS_Queue* q = Ds_ArgStructure(g_DsQueues, args, 0)) q->Clear();
}

DS_BUILTIN(F_QueueCopy) {
    Ds_Copy(g_DsQueues, args);
}

DS_BUILTIN(F_QueueSize) {
    if (CDS_Queue* q = Ds_ArgStructure(g_DsQueues, args, 0)) ScriptValue_SetReal(result, q->Size());
}

DS_BUILTIN(F_QueueEmpty) {
    if (CDS_Queue* q = Ds_ArgStructure(g_DsQueues, args, 0)) ScriptValue_SetReal(result, q->Size() == 0);
}

DS_BUILTIN(F_QueueEnqueue) {
    // Checked before the id is resolved, so a call with only an id reports nothing, even when that
    // id is bad.
    if (argc < 2) return;
    if (CDS_Queue* q = Ds_ArgStructure(g_DsQueues, args, 0))
        for (int i = 1; i < argc; ++i) q->Enqueue(&args[i]);
}

DS_BUILTIN(F_QueueDequeue) {
    if (CDS_Queue* q = Ds_ArgStructure(g_DsQueues, args, 0)) q->Dequeue(result);
}

DS_BUILTIN(F_QueueHead) {
    if (CDS_Queue* q = Ds_ArgStructure(g_DsQueues, args, 0)) q->Head(result);
}

DS_BUILTIN(F_QueueTail) {
    if (CDS_Queue* q = Ds_ArgStructure(g_DsQueues, args, 0)) q->Tail(result);
}

DS_BUILTIN(F_QueueWrite) {
    if (CDS_Queue* q = Ds_ArgStructure(g_DsQueues, args, 0)) Ds_SetTextResult(result, q->WriteText());
}

DS_BUILTIN(F_QueueRead) {
    Ds_Read(g_DsQueues, argc, args, "ds_queue_read");
}

// Calls a queue built-in by its implementation, as the other subsystems'
// helpers do (a bad id is reported by the built-in).
void CallQueue(void (*builtin)(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*), int32_t id,
               ScriptValue* result, const ScriptValue* value) {
    // The second slot is set up only when there is a value, and the count passed below matches, so
    // the built-in never looks at an unset argument.
    ScriptValue args[2];
    ScriptValue_InitReal(&args[0], id);
    // A real copy, released after the call, so the caller keeps ownership of its value.
    if (value) ScriptValue_CopyNew(&args[1], value);
    builtin(result, nullptr, nullptr, value ? 2 : 1, args);
    if (value) ScriptValue_Free(&args[1]);
}

} // namespace

// With reals {5, 7} and pointers {null, p} it enqueues 5 and then p; the 7 is ignored. The
// pointers array itself must be present with n entries, even when all of them are null. Each value
// is a separate built-in call, so a bad id of 0 or more is reported n times.
void DsQueue_EnqueueValues(int32_t id, int32_t n, const double* reals, void* const* pointers) {
    if (id < 0 || n < 1) return;
    for (int32_t i = 0; i < n; ++i) {
        ScriptValue value, unused;
        if (pointers[i]) ScriptValue_InitPointer(&value, pointers[i]);
        else ScriptValue_InitReal(&value, reals[i]);
        // F_QueueEnqueue writes no result, but it still expects a slot, so a harmless undefined
        // value is supplied.
        ScriptValue_InitUndefined(&unused);
        CallQueue(F_QueueEnqueue, id, &unused, &value);
    }
}

void DsQueue_DequeueInto(int32_t id, ScriptValue* value) {
    if (id < 0) return;
    // Cleared before the call so that a bad id leaves undefined instead of the previous content.
    // The value must already be initialised. A negative id returns above and leaves it unchanged.
    ScriptValue_SetUndefined(value);
    CallQueue(F_QueueDequeue, id, value, nullptr);
}

int32_t DsQueue_Size(int32_t id) {
    if (id < 0) return 0;
    ScriptValue size;
    ScriptValue_InitUndefined(&size);
    CallQueue(F_QueueSize, id, &size, nullptr);
    // F_QueueSize writes nothing for a bad id, so the kind is still undefined and the answer is 0.
    // A queue of 3 values gives the real 3 and returns 3.
    return size.kind == ValueKind::Real ? int32_t(size.real) : 0;
}

void DsQueue_Clear(int32_t id) {
    if (id < 0) return;
    ScriptValue unused;
    ScriptValue_InitUndefined(&unused);
    // Passing no value makes the count 1, which is all F_QueueClear reads.
    CallQueue(F_QueueClear, id, &unused, nullptr);
}

void DS_RegisterStackFunctions() {
    Builtin_Register("ds_stack_create", F_StackCreate, 0, 1);
    Builtin_Register("ds_stack_destroy", F_StackDestroy, 1, 1);
    Builtin_Register("ds_stack_clear", F_StackClear, 1, 1);
    Builtin_Register("ds_stack_copy", F_StackCopy, 2, 1);
    Builtin_Register("ds_stack_size", F_StackSize, 1, 1);
    Builtin_Register("ds_stack_empty", F_StackEmpty, 1, 1);
    // The -1 marks a variable argument count, as for ds_queue_enqueue: both loop over argc to take
    // several values in one call.
    Builtin_Register("ds_stack_push", F_StackPush, -1, 1);
    Builtin_Register("ds_stack_pop", F_StackPop, 1, 1);
    Builtin_Register("ds_stack_top", F_StackTop, 1, 1);
    Builtin_Register("ds_stack_write", F_StackWrite, 1, 1);
    Builtin_Register("ds_stack_read", F_StackRead, 2, 1);
}

void DS_RegisterQueueFunctions() {
    Builtin_Register("ds_queue_create", F_QueueCreate, 0, 1);
    Builtin_Register("ds_queue_destroy", F_QueueDestroy, 1, 1);
    Builtin_Register("ds_queue_clear", F_QueueClear, 1, 1);
    Builtin_Register("ds_queue_copy", F_QueueCopy, 2, 1);
    Builtin_Register("ds_queue_size", F_QueueSize, 1, 1);
    Builtin_Register("ds_queue_empty", F_QueueEmpty, 1, 1);
    Builtin_Register("ds_queue_enqueue", F_QueueEnqueue, -1, 1);
    Builtin_Register("ds_queue_dequeue", F_QueueDequeue, 1, 1);
    Builtin_Register("ds_queue_head", F_QueueHead, 1, 1);
    Builtin_Register("ds_queue_tail", F_QueueTail, 1, 1);
    Builtin_Register("ds_queue_write", F_QueueWrite, 1, 1);
    Builtin_Register("ds_queue_read", F_QueueRead, 2, 1);
}
