#include "Runner/CompiledGameLink.h"

#include "Runner/Runner_Form.h"

namespace {

const CompiledGameLink* g_Build = nullptr;
const CompiledGameLink* g_Current = nullptr;
const CompiledNameHooks* g_Hooks = nullptr;

const char* const kNoBytecode = "the game data holds bytecode, but this engine runs compiled code only";

}  // namespace

void CompiledGameLink_SetBuild(const CompiledGameLink* link) { g_Build = link; }

CompiledGameLink* CompiledGameLink_Init(CompiledGameLink* record) {
    *record = g_Build ? *g_Build : CompiledGameLink{};
    return record;
}

const CompiledGameLink* CompiledGameLink_Current() { return g_Current; }
void CompiledGameLink_SetCurrent(const CompiledGameLink* link) { g_Current = link; }

const CompiledScriptEntry* CompiledGameLink_Entry(int32_t codeId) {
    if (g_Current == nullptr || g_Current->scripts == nullptr) return nullptr;
    if (codeId < 0 || codeId >= g_Current->compiledFunctionCount) return nullptr;
    const CompiledScriptEntry* entry = &g_Current->scripts[codeId];
    return entry->function ? entry : nullptr;
}

void CompiledGameLink_SetNameHooks(const CompiledNameHooks* hooks) { g_Hooks = hooks; }

void CompiledGameLink_PrepareVariables() {
    const CompiledGameLink* link = g_Current;
    if (link == nullptr || g_Hooks == nullptr || link->variableCells == nullptr) return;
    int32_t globals = link->globalVariableCount > 0 ? link->globalVariableCount : 0;
    int32_t instances = link->instanceVariableCount > 0 ? link->instanceVariableCount : 0;
    g_Hooks->initNameTables(globals, instances, 0);
    int32_t slot = 0;
    for (CompiledNameCell* const* cell = link->variableCells; *cell; ++cell) {
        if (slot < instances) g_Hooks->addName((*cell)->name, -1, slot);
        if (slot < globals) g_Hooks->addName((*cell)->name, -5, slot);
        if ((*cell)->id == -1) (*cell)->id = g_Hooks->findBuiltinVariable((*cell)->name);
        ++slot;
    }
}

void CompiledGameLink_ResolveNames() {
    const CompiledGameLink* link = g_Current;
    if (link == nullptr || g_Hooks == nullptr) return;
    if (link->variableCells) {
        for (CompiledNameCell* const* cell = link->variableCells; *cell; ++cell) {
            (*cell)->id = g_Hooks->getVariableId((*cell)->name);
        }
    }
    if (link->functionCells) {
        for (CompiledNameCell* const* cell = link->functionCells; *cell; ++cell) {
            int32_t id = -1;
            if (!g_Hooks->findCallableId((*cell)->name, &id)) id = -1;
            (*cell)->id = id;
        }
    }
}

bool VARI_Load(const GameDataChunk& chunk) { return chunk.size == 0 || GameData_Fail("%s", kNoBytecode); }
bool Code_LoadChunk(const GameDataChunk& chunk) { return chunk.size == 0 || GameData_Fail("%s", kNoBytecode); }
bool Func_LoadChunk(const GameDataChunk& chunk) { return chunk.size == 0 || GameData_Fail("%s", kNoBytecode); }
