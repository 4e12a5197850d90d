/*
 * Turns code ids into runnable code objects and runs them. An object made for an id of 0 or more
 * joins a linked list at its head and looks up its compiled entry; in a bytecode game it also asks
 * the bind service for its body. A separate growable array hands out slot numbers and owns the
 * objects stored in it until CodeList_FreeAll. Code_Run picks the interpreter, a native function
 * or a stored constant, and the other two run functions simply forward to it.
 */
#include "Script/Code_Class.h"

#include "Code/BuiltinTable.h"
#include "Code/BytecodeServices.h"
#include "Code/Console.h"
#include "Code/Error.h"
#include "Code/VM_Exec.h"
#include "Core/GameData.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"
#include "Platform/Timing.h"

bool CodeExecutionDisabled = false;

namespace {
CCode* g_CodeHead = nullptr;
int g_CodeCount = 0;
CCode** g_CodeList = nullptr;
int g_CodeListCount = 0;
int g_CodeListCapacity = 0;
}  // namespace

const CompiledScriptEntry* Code_GetCompiledEntry(int codeId) { return CompiledGameLink_Entry(codeId); }

int Code_CompiledCount() {
    if (g_GameRunsBytecode) return int(GameData_State().codeCount);  // known from the pre-scan
    const CompiledGameLink* link = CompiledGameLink_Current();
    return link && link->scripts ? link->compiledFunctionCount : 0;
}

bool Code_GameHasCode() {
    if (g_GameRunsBytecode) return true;
    const CompiledGameLink* link = CompiledGameLink_Current();
    return link && link->scripts;
}

bool Code_IsValidId(int codeId) {
    if (!Code_GameHasCode() || codeId == -1) return true;
    return codeId >= 0 && codeId < Code_CompiledCount();
}

// Only ids from 0 up are linked in, so an object made for -1 is neither on the engine-wide list
// nor in g_CodeCount.
CCode::CCode(int codeId, bool flag) : kind(flag ? CODE_KIND_RUN_FLAGGED : CODE_KIND_RUN), code_id(codeId) {
    constant.kind = ValueKind::Undefined;
    compiled = Code_GetCompiledEntry(codeId);
    if (compiled) name = compiled->name;
    if (g_GameRunsBytecode) Service_Do(g_BytecodeServices.bind, this);
    if (codeId >= 0) {
        next = g_CodeHead;
        g_CodeHead = this;
        g_CodeCount++;
    }
}

CCode::~CCode() {
    ScriptValue_Free(&constant);
    if (keep || code_id < 0) return;
    // Walks the links instead of the objects, so taking out the head and taking out a middle
    // object are the same write.
    for (CCode** link = &g_CodeHead; *link; link = &(*link)->next)
        if (*link == this) {
            *link = next;
            g_CodeCount--;
            break;
        }
}

int Code_ListCount() { return g_CodeCount; }
CCode* Code_ListHead() { return g_CodeHead; }

int CodeList_Add(int codeId, bool flag) {
    if (!Code_IsValidId(codeId)) return -1;  // no code object can be made for it
    if (g_CodeListCount >= g_CodeListCapacity) {
        // The first block fits the whole compiled table, or 16 slots when the table is empty.
        // Later blocks grow by half: 16 becomes 24, then 36.
        int cap = g_CodeListCapacity ? (g_CodeListCapacity * 3 + 1) / 2 : (Code_CompiledCount() > 0 ? Code_CompiledCount() : 16);
        auto* grown = (CCode**)MemRealloc(g_CodeList, sizeof(CCode*) * cap);
        if (!grown) return -1;  // never a slot that the list does not hold
        g_CodeList = grown;
        g_CodeListCapacity = cap;
    }
    // Id -1 still takes up a slot, holding null, so the slot number returned is valid and
    // CodeList_Get gives null for it.
    g_CodeList[g_CodeListCount] = Code_GameHasCode() && codeId != -1 ? new CCode(codeId, flag) : nullptr;
    return g_CodeListCount++;
}

CCode* CodeList_Get(int slot) { return slot >= 0 && slot < g_CodeListCount ? g_CodeList[slot] : nullptr; }
int CodeList_Count() { return g_CodeListCount; }

void CodeList_FreeAll() {
    for (int i = 0; i < g_CodeListCount; i++) delete g_CodeList[i];
    MemFree(g_CodeList);
    g_CodeList = nullptr;
    g_CodeListCount = g_CodeListCapacity = 0;
}

bool Code_Run(CInstance* self, CInstance* other, CCode* code, ScriptValue* result, bool) {
    if (CodeExecutionDisabled || !code) return true;
    // The error flag is cleared before the run, so afterwards it tells about this run only.
    g_ErrorOccurred = false;
    if (code->kind == CODE_KIND_RUN || code->kind == CODE_KIND_RUN_FLAGGED) {
        // Code objects made before the CODE chunk was read find their body now.
        if (!code->vm && g_GameRunsBytecode) Service_Do(g_BytecodeServices.bind, code);
        if (code->vm)
            VM_ExecuteCode(code, self, other, result, nullptr, 0, nullptr, nullptr);
        else if (code->compiled && code->compiled->function)
            // An event's entry holds a function of (self, other).
            reinterpret_cast<CompiledEventFunction>(code->compiled->function)(self, other);
    } else if (code->kind == CODE_KIND_CONSTANT && result) {
        // A constant runs nothing; its value is copied out, and only when the caller gave a
        // result.
        ScriptValue_Assign(result, &code->constant);
    }
    return true;
}

bool Code_RunChecked(CInstance* self, CInstance* other, CCode* code, ScriptValue* result, bool flag) {
    return Code_Run(self, other, code, result, flag);
}

bool Code_ExecuteToValue(CInstance* self, CInstance* other, CCode* code, ScriptValue* result, bool flag) {
    return Code_Run(self, other, code, result, flag);
}
