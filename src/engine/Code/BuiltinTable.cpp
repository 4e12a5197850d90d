#include "Code/BuiltinTable.h"

#include <cstring>
#include <vector>

#include "Code/BuiltinArgs.h"
#include "Platform/CProbeMap.h"
#include "Code/Error.h"
#include "Code/VM_Instruction.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"
#include "Object/VXObjectBase.h"
#include "Script/Script_Main.h"
#include "Variable/VariableNames.h"

BuiltinEntry* BuiltinTable = nullptr;
int32_t BuiltinCount = 0;
int32_t BuiltinCapacity = 0;
const BuiltinEntry* Builtin_Current = nullptr;
CallableResolvers g_CallableResolvers{Script_Find, nullptr};
bool g_GameRunsBytecode = false;

constexpr int32_t kTableGrowth = 500;

namespace {
// Argument checks name the running built-in in any program that can run one.
const ServiceInstaller s_builtinTableServices([] {
    g_BuiltinArgServices.runningName = [] { return Builtin_Current ? Builtin_Current->name : nullptr; };
});

// Each name's first entry, for the thousands of look-ups of every game
// start. It covers the entries [0, count) of the table it was made for; its
// keys view the names inside that table.
struct BuiltinNameIndex {
    const BuiltinEntry* table = nullptr;
    int32_t count = 0;
    CProbeMap* first = new CProbeMap;
};

BuiltinNameIndex& BuiltinNames() {
    static BuiltinNameIndex* index = new BuiltinNameIndex;  // lives past any exit-time free of the table
    return *index;
}

void ForgetBuiltinNames() {
    BuiltinNameIndex& index = BuiltinNames();
    delete index.first;
    index.first = new CProbeMap;
    index.table = BuiltinTable;
    index.count = 0;
}

// The index, begun afresh once it no longer fits the table: the table moved
// or was cut back (a test restores its count, then registers over it).
BuiltinNameIndex& FittingBuiltinNames() {
    BuiltinNameIndex& index = BuiltinNames();
    if (index.table != BuiltinTable || index.count > BuiltinCount) ForgetBuiltinNames();
    return index;
}
}  // namespace

int32_t Builtin_Register(const char* name, BuiltinFunction function, int32_t argumentCount, uint8_t flag) {
    FittingBuiltinNames();
    if (BuiltinCount == BuiltinCapacity) {
        BuiltinCapacity += kTableGrowth;
        BuiltinTable = static_cast<BuiltinEntry*>(
            MemRealloc(BuiltinTable, sizeof(BuiltinEntry) * static_cast<size_t>(BuiltinCapacity)));
    }
    BuiltinEntry& e = BuiltinTable[BuiltinCount];
    std::memset(e.name, 0, sizeof e.name);
    if (name) std::strncpy(e.name, name, sizeof e.name - 1);
    e.function = function;
    e.argumentCount = argumentCount;
    e.flag = flag;
    e.reserved = -1;
    return ++BuiltinCount;
}

void Builtin_RegisterRows(const BuiltinSpec* rows, size_t count, uint8_t flag) {
    for (size_t i = 0; i < count; ++i) Builtin_Register(rows[i].name, rows[i].function, rows[i].argc, flag);
}

int32_t Builtin_FindIndex(const char* name) {
    if (!name) return -1;
    BuiltinNameIndex& index = FittingBuiltinNames();
    for (; index.count < BuiltinCount; ++index.count)
        if (!index.first->Find(BuiltinTable[index.count].name)) index.first->Insert(BuiltinTable[index.count].name, index.count);
    const int32_t* found = index.first->Find(name);
    return found ? *found : -1;
}

void Builtin_Replace(const char* name, BuiltinFunction function) {
    int32_t i = Builtin_FindIndex(name);
    if (i >= 0) BuiltinTable[i].function = function;
}

void Builtin_GetEntry(int32_t index, BuiltinEntry** entry, BuiltinFunction* function, int32_t* argumentCount,
                      int32_t* flag) {
    if (index < 0 || index >= BuiltinCount) return;
    BuiltinEntry& e = BuiltinTable[index];
    *entry = &e;
    *function = e.function;
    *argumentCount = e.argumentCount;
    *flag = e.flag;
}

bool Builtin_FindCallableId(const char* name, int32_t* outId) {
    *outId = CALLABLE_ID_NONE;
    if (!name || !*name) return false;
    if (g_CallableResolvers.findScript) {
        int32_t script = g_CallableResolvers.findScript(name);
        if (script >= 0) {
            *outId = CALLABLE_ID_SCRIPT_BASE + script;
            return true;
        }
    }
    if (g_CallableResolvers.findExtensionFunction) {
        int32_t function = g_CallableResolvers.findExtensionFunction(name);
        if (function >= 0) {
            *outId = CALLABLE_ID_EXTENSION_BASE + function;
            return true;
        }
    }
    if (g_GameRunsBytecode && std::strcmp(name, "script_execute") == 0) {
        *outId = CALLABLE_ID_SCRIPT_EXECUTE;
        return true;
    }
    int32_t index = Builtin_FindIndex(name);
    if (index < 0) return false;
    *outId = index;
    return true;
}

void Builtin_FreeTable() {
    if (BuiltinTable) MemFree(BuiltinTable);
    BuiltinTable = nullptr;
    BuiltinCount = 0;
    BuiltinCapacity = 0;
}

// Calls with up to this many scattered (or missing) arguments keep their
// copies on the stack.
constexpr int kStackArguments = 32;

// A call with fewer arguments than the entry is registered with: the
// implementation reads copies, undefined past the caller's.
[[gnu::noinline]] static void RunPadded(const BuiltinEntry* entry, ScriptValue* result, CInstance* self,
                                        CInstance* other, int argc, ScriptValue* argv) {
    ScriptValue local[kStackArguments];
    const int n = entry->argumentCount;
    ScriptValue* padded =
        n <= kStackArguments ? local : static_cast<ScriptValue*>(MemAllocNoZero(sizeof(ScriptValue) * size_t(n)));
    for (int i = 0; i < n; ++i) {
        if (i < argc) padded[i] = argv[i];
        else ScriptValue_InitUndefined(&padded[i]);
    }
    entry->function(result, self, other, argc, padded);
    if (padded != local) MemFree(padded);
}

void Builtin_RunImplementation(const BuiltinEntry* entry, ScriptValue* result, CInstance* self, CInstance* other,
                               int argc, ScriptValue* argv) {
    if (!entry->function) return;
    if (argc < entry->argumentCount) [[unlikely]] return RunPadded(entry, result, self, other, argc < 0 ? 0 : argc, argv);
    entry->function(result, self, other, argc, argv);
}

static inline void RunEntry(const BuiltinEntry* entry, CInstance* self, CInstance* other, ScriptValue* result,
                            int argc, ScriptValue* argv) {
    const BuiltinEntry* previous = Builtin_Current;
    Builtin_Current = entry;
    Builtin_RunImplementation(entry, result, self, other, argc, argv);
    Builtin_Current = previous;
}

// A result that holds something: what it held is released only after the
// call, since the caller may pass its result slot as an argument too (x =
// f(x)) and the argument shares that value without a reference.
[[gnu::noinline]] static ScriptValue* InvokeReleasing(const BuiltinEntry* entry, CInstance* self, CInstance* other,
                                                      ScriptValue* result, int argc, ScriptValue* argv) {
    ScriptValue previousResult = *result;
    if (previousResult.kind == ValueKind::Array && previousResult.arr && previousResult.arr->owner == result)
        previousResult.arr->owner = nullptr;  // the slot no longer holds it
    ScriptValue_InitUndefined(result);
    RunEntry(entry, self, other, result, argc, argv);
    ScriptValue_FreeHolder(&previousResult);
    return result;
}

ScriptValue* Builtin_InvokeInPlace(const BuiltinEntry* entry, CInstance* self, CInstance* other, ScriptValue* result,
                                   int argc, ScriptValue* argv) {
    // The result starts Undefined. Most results hold nothing to release, and
    // that road stays short.
    if (ScriptValue_NeedsRelease(result)) return InvokeReleasing(entry, self, other, result, argc, argv);
    ScriptValue_InitUndefined(result);
    RunEntry(entry, self, other, result, argc, argv);
    return result;
}

// Scattered arguments (or none) are read from plain 16-byte copies: the
// caller keeps ownership of its values.
[[gnu::noinline]] static ScriptValue* InvokeOnCopies(const BuiltinEntry* entry, CInstance* self, CInstance* other,
                                                     ScriptValue* result, int argc, ScriptValue** args) {
    ScriptValue local[kStackArguments];
    ScriptValue* copies =
        argc <= kStackArguments
            ? local
            : static_cast<ScriptValue*>(MemAllocNoZero(sizeof(ScriptValue) * static_cast<size_t>(argc)));
    for (int i = 0; i < argc; ++i) copies[i] = *args[i];
    Builtin_InvokeInPlace(entry, self, other, result, argc, copies);
    if (copies != local) MemFree(copies);
    return result;
}

// Never read outside the table: a cell whose name nothing registered holds
// -1.
[[gnu::noinline]] static ScriptValue* ReportUnknown(ScriptValue* result, int32_t id, const char* name) {
    ScriptValue_SetUndefined(result);
    if (name) Error_Runtime("unknown function \"%s\" (id %d)", name, id);
    else Error_Runtime("unknown function (id %d)", id);
    return result;
}

// Arguments side by side were taken inline (Builtin_CallById): the entry
// reads them where they lie, since it neither releases nor keeps them, and
// the result slot is not among them, as it is made Undefined before the
// call (x = f(x)).
ScriptValue* Builtin_CallByIdGeneral(CInstance* self, CInstance* other, ScriptValue* result, int argc, int32_t id,
                                     ScriptValue** args, const char* name) {
    // A name that is an extension's function: the call goes to the extension
    // with the values side by side, as the interpreter makes it.
    if (id >= VM_CALL_EXTENSION_BASE && g_ExtensionCall) {
        const int n = argc < 0 ? 0 : argc;
        std::vector<ScriptValue> values(size_t(n) + 1);
        for (int i = 0; i < n; ++i) ScriptValue_CopyNew(&values[size_t(i)], args[i]);
        ScriptValue_SetReal(result, 0);
        g_ExtensionCall(id - VM_CALL_EXTENSION_BASE, n, values.data(), result);
        for (int i = 0; i < n; ++i) ScriptValue_Free(&values[size_t(i)]);
        return result;
    }
    if (id < 0 || id >= BuiltinCount) return ReportUnknown(result, id, name);
    return InvokeOnCopies(&BuiltinTable[id], self, other, result, argc < 0 ? 0 : argc, args);
}

void ScriptValue_MakeNewObject(ScriptValue* v) {
    v->obj = VXObjectBase_New(Variable_InstanceNameCount(), ValueKind::Unset, true);
    v->flags = 0;
    v->kind = ValueKind::Object;
}

// ---- Texts --------------------------------------------------------------------------------

