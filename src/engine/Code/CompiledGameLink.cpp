/*
 * Holds the link record between the executable's compiled code and the engine, and connects its
 * names to engine ids. Init copies the build's link into a pass's record, and the other functions
 * work on whichever record SetCurrent named last. PrepareVariables must run before ResolveNames,
 * since it registers the names that the later lookups ask for. When the game runs bytecode, entry
 * lookup and name resolution do nothing and the variable counts come from the bytecode services.
 */
#include "Code/CompiledGameLink.h"

#include "Code/BuiltinTable.h"
#include "Code/BytecodeServices.h"
#include "Core/GameData.h"
#include "Javascript/JS_Global.h"
#include "Platform/ServiceTable.h"
#include "Variable/BuiltinVar.h"
#include "Variable/VariableNames.h"
#include "Variable/Variable_Access.h"

namespace {

const CompiledGameLink* g_Build = nullptr;
const CompiledGameLink* g_Current = nullptr;

const CompiledNameHooks kCoreNames = {
    [](int32_t globals, int32_t instances, int32_t) { Variable_InitNameTables(globals, instances); },
    Variable_AddName,
    [](const char* name) -> int32_t { return BuiltinVar_Find(name); },
    Variable_GetId,
    Builtin_FindCallableId,
};
const CompiledNameHooks* g_NameHooks = &kCoreNames;

// A game whose data switches the script-object runtime on starts it on
// its new globals object, once per load.
void StartScriptObjects() {
    if (GameData_State().scriptObjectMode) JS_InitGlobalEnvironment();
}

}  // namespace

void CompiledGameLink_SetBuild(const CompiledGameLink* link) { g_Build = link; }

// Overwrites the whole record, so values from an earlier pass don't survive. The copy is shallow:
// the tables and name cells stay shared with the build's link.
CompiledGameLink* CompiledGameLink_Init(CompiledGameLink* record) {
    *record = g_Build ? *g_Build : CompiledGameLink{};
    return record;
}

const CompiledGameLink* CompiledGameLink_Current() { return g_Current; }
void CompiledGameLink_SetCurrent(const CompiledGameLink* link) { g_Current = link; }

const CompiledScriptEntry* CompiledGameLink_Entry(int32_t codeId) {
    // A game file of bytecode never binds the compiled table of the game built in.
    if (g_GameRunsBytecode) return nullptr;
    if (g_Current == nullptr || g_Current->scripts == nullptr) return nullptr;
    // Code ids index the table directly, so with a count of 5 only ids 0 to 4 pass. An entry
    // without a function also gives null, so callers need just one test.
    if (codeId < 0 || codeId >= g_Current->compiledFunctionCount) return nullptr;
    const CompiledScriptEntry* entry = &g_Current->scripts[codeId];
    return entry->function ? entry : nullptr;
}

void CompiledGameLink_SetNameHooks(const CompiledNameHooks* hooks) { g_NameHooks = hooks ? hooks : &kCoreNames; }

void CompiledGameLink_PrepareVariables() {
    if (g_GameRunsBytecode) {
        // The pre-scan's VARI named the variables of a game of bytecode.
        int32_t globals = 0, instances = 0;
        Service_Do(g_BytecodeServices.variableCounts, &globals, &instances);
        Variable_CreateGlobals(globals, instances);
        StartScriptObjects();
        return;
    }
    const CompiledGameLink* link = g_Current;
    // A missing link or a negative count becomes 0.
    int32_t globals = link && link->globalVariableCount > 0 ? link->globalVariableCount : 0;
    int32_t instances = link && link->instanceVariableCount > 0 ? link->instanceVariableCount : 0;
    if (link != nullptr) {
        g_NameHooks->initNameTables(globals, instances, 0);
        int32_t slot = 0;
        // A cell's position is its slot in both scopes. With 3 instance and 2 global variables,
        // cells 0 and 1 are registered in both, cell 2 for instances only, and later cells in
        // neither.
        for (CompiledNameCell* const* cell = link->variableCells; cell && *cell; ++cell, ++slot) {
            if (slot < instances) g_NameHooks->addName((*cell)->name, VARIABLE_SCOPE_SELF, slot);
            if (slot < globals) g_NameHooks->addName((*cell)->name, VARIABLE_SCOPE_GLOBAL, slot);
            // Only cells still marked -1 are looked up as built-ins; other ids stay as they are
            // until ResolveNames.
            if ((*cell)->id == -1) (*cell)->id = g_NameHooks->findBuiltinVariable((*cell)->name);
        }
    }
    Variable_CreateGlobals(globals, instances);
    StartScriptObjects();
}

void CompiledGameLink_ResolveNames() {
    const CompiledGameLink* link = g_Current;
    if (link == nullptr || g_GameRunsBytecode) return;
    for (CompiledNameCell* const* cell = link->variableCells; cell && *cell; ++cell) {
        (*cell)->id = g_NameHooks->getVariableId((*cell)->name);
    }
    for (CompiledNameCell* const* cell = link->functionCells; cell && *cell; ++cell) {
        int32_t id = -1;
        // A failed lookup forces -1, whatever the hook left in the id.
        if (!g_NameHooks->findCallableId((*cell)->name, &id)) id = -1;
        (*cell)->id = id;
    }
}
