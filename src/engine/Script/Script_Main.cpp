/*
 * Holds the table of scripts, fills it from the SCPT chunk and runs its entries. Loading stores
 * names and code ids, Script_Prepare then binds them and runs the global codes, and only after
 * that do calls by index find a body. Script_CallByIndex takes an array of pointers and leaves the
 * arguments to the caller, while Script_Execute takes a block and releases what it used. Both
 * choose between the interpreter and a native function. Look-ups by name go through a map that is
 * rebuilt on the first search after a change.
 */
#include "Script/Script_Main.h"

#include "Object/VXObjectBase.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Code/ErrorReport.h"
#include "Code/VM_Exec.h"

#include "Code/Console.h"
#include "Code/Error.h"
#include "Core/ChunkReader.h"
#include "Core/GameData.h"
#include "Platform/CProbeMap.h"
#include "Platform/MemoryManager.h"
#include "Platform/Timing.h"
#include "Script/Code_Class.h"
#include "Script/Script_Class.h"
#include "Variable/Variable_Access.h"

ScriptValue* ScriptArgumentValues = nullptr;
int32_t ScriptArgumentCount = 0;

namespace {
CScript** g_Scripts = nullptr;
int g_ScriptCount = 0;

// Each name's last script, for the thousands of look-ups of every game
// start; its keys view the scripts' own names. Remade after any change to
// the list, all of which happen in this file.
CProbeMap* g_ScriptNames = nullptr;
bool g_ScriptNamesStale = true;

void SetScriptCount(int n) {
    // At least one entry is requested even for a count of 0, so the reallocation is never asked
    // for zero bytes.
    g_Scripts = (CScript**)MemRealloc(g_Scripts, sizeof(CScript*) * (n > 0 ? n : 1));
    // New entries start as null because Script_Load leaves some unfilled, and the other functions
    // test for null.
    for (int i = g_ScriptCount; i < n; i++) g_Scripts[i] = nullptr;
    g_ScriptCount = n;
    g_ScriptNamesStale = true;
}

CProbeMap& ScriptNames() {
    if (g_ScriptNamesStale) {
        delete g_ScriptNames;
        g_ScriptNames = new CProbeMap;
        // Inserting in rising index order is what lets the last script of a repeated name win.
        for (int i = 0; i < g_ScriptCount; i++)
            if (g_Scripts[i] && g_Scripts[i]->name) g_ScriptNames->Insert(g_Scripts[i]->name, i);
        g_ScriptNamesStale = false;
    }
    return *g_ScriptNames;
}
}  // namespace

bool Script_Load(const uint8_t* data, size_t size, size_t chunkStart, size_t chunkLength, std::string* error) {
    // The old table goes first, so a failed load leaves an empty table and not the previous one.
    Script_FreeAll();
    ChunkReader r(data, size, chunkStart, chunkLength, "SCPT", error);
    int count = r.ok() ? r.List(chunkStart, "script list") : -1;
    if (count < 0) return false;
    SetScriptCount(count);
    for (int i = 0; i < count; i++) {
        // The offsets follow the 4-byte count: entry 0 lies at chunkStart + 4 and entry 2 at
        // chunkStart + 12.
        uint32_t offset = r.U32(chunkStart + 4 + 4 * i);
        // A zero offset is a gap. Its entry stays null, so the scripts after it keep their
        // indices.
        if (offset == 0) continue;
        std::string name;
        if (!r.Require(offset, 8, "script record") || !r.Text(r.U32(offset), &name, "script name")) {
            Script_FreeAll();
            return false;
        }
        int32_t codeId = r.S32(offset + 4);
        if (!Code_IsValidId(codeId)) {
            r.Fail("script %d names code %d, which does not exist", i, codeId);
            Script_FreeAll();
            return false;
        }
        auto* script = new CScript();
        // A zero name offset gives a null name, not an empty one; such a script is left out of the
        // name map.
        script->Load(r.U32(offset) ? name.c_str() : nullptr, codeId);
        g_Scripts[i] = script;
    }
    g_ScriptNamesStale = true;
    return true;
}

bool Script_Prepare() {
    for (int i = 0; i < g_ScriptCount; i++)
        if (g_Scripts[i] && !g_Scripts[i]->Prepare()) {
            char text[512];
            snprintf(text, sizeof text, "COMPILATION ERROR in Script: %s\n%s", g_Scripts[i]->name ? g_Scripts[i]->name : "",
                     "");
            Error_Show(text, true);
            return false;
        }
    CInstance* global = GlobalVariablesObject;
    uint32_t globals = GameData_State().globCount;
    for (uint32_t i = 0; i < globals; i++) {
        // The code object lives for one pass of the loop; its destructor takes it off the
        // engine-wide list again.
        CCode code(GameData_GlobEntry(i), false);
        ScriptValue scratch;
        ScriptValue_InitUndefined(&scratch);
        Code_Run(global, global, &code, &scratch, false);
        ScriptValue_Free(&scratch);
    }
    // In the script-object mode a script's top-level code (what starts its
    // body; the functions it defines start further in) runs once now.
    if (GameData_State().scriptObjectMode)
        for (int i = 0; i < g_ScriptCount; i++) {
            const CScript* script = g_Scripts[i];
            // Skips gaps, scripts without a bytecode body and functions that start further into a
            // body. An entry offset of 0 marks top-level code.
            if (!script || !script->code || !script->code->vm || script->code->vm_entry != 0) continue;
            ScriptValue scratch;
            ScriptValue_InitUndefined(&scratch);
            Script_Execute(i, global, global, 0, &scratch, nullptr);
            ScriptValue_Free(&scratch);
        }
    return true;
}

int Script_Count() { return g_ScriptCount; }
bool Script_Exists(int index) { return index >= 0 && index < g_ScriptCount && g_Scripts[index]; }
CScript* Script_Get(int index) { return index >= 0 && index < g_ScriptCount ? g_Scripts[index] : nullptr; }

const char* Script_GetName(int index) {
    CScript* s = Script_Get(index);
    return s && s->name ? s->name : "<undefined>";
}

int Script_Find(const char* name) {
    if (!name) return -1;
    const int32_t* found = ScriptNames().Find(name);
    return found ? *found : -1;
}

int Script_Add(const char* name, int codeId) {
    int index = g_ScriptCount;
    SetScriptCount(index + 1);
    // Load sets only the name and code id; the compiled entry stays null until Prepare is run on
    // the script.
    g_Scripts[index] = new CScript();
    g_Scripts[index]->Load(name, codeId);
    g_ScriptNamesStale = true;
    return index;
}

void Script_FreeAll() {
    for (int i = 0; i < g_ScriptCount; i++) delete g_Scripts[i];
    MemFree(g_Scripts);
    g_Scripts = nullptr;
    g_ScriptCount = 0;
    g_ScriptNamesStale = true;
}

void Script_DeleteAll() {
    Script_FreeAll();
}

ScriptValue* Script_CallByIndex(CInstance* self, CInstance* other, ScriptValue* result, int argc, int index,
                                ScriptValue** args) {
    CScript* script = g_Scripts[index];
    // The result is real 0 before the call, so a script with no body to run returns 0.
    result->real = 0;
    result->kind = ValueKind::Real;
    if (script->code && script->code->vm) {
        // The interpreter takes the arguments as one contiguous array, but compiled callers pass
        // pointers, so the values are gathered here.
        std::vector<ScriptValue> values(size_t(argc > 0 ? argc : 0));
        for (int i = 0; i < argc; i++) values[size_t(i)] = *args[i];  // the caller keeps its references
        VM_ExecuteCode(script->code, self, other, result, nullptr, argc, values.data(), nullptr);
    } else if (script->code_id >= 0 && script->compiled && script->compiled->function) {
        reinterpret_cast<CompiledScriptFunction>(script->compiled->function)(self, other, result, argc, args);
    }
    return result;
}

bool Script_Execute(int index, CInstance* self, CInstance* other, int argc, ScriptValue* result,
                    ScriptArgumentBlock* block) {
    // Scripts can call scripts. The outer call's arguments are kept here and put back at the end,
    // so argument0 is right again after a nested call.
    ScriptValue* savedValues = ScriptArgumentValues;
    int32_t savedCount = ScriptArgumentCount;
    CScript* script = Script_Get(index);
    // Leaves before the argument globals are touched; the block's values are not released in this
    // case.
    if (!script) return false;
    ScriptValue* values = block ? block->values : nullptr;
    // Never more arguments than the block holds.
    if (!values || argc < 0) argc = 0;
    // With a block of 3 values and argc 5, the script sees 3 arguments.
    if (block && argc > block->count) argc = block->count;
    ScriptArgumentValues = values;
    ScriptArgumentCount = argc;
    if (script->code && script->code->vm) {
        VM_ExecuteCode(script->code, self, other, result, nullptr, argc, values, nullptr);
    } else if (script->compiled && script->compiled->function) {
        // Up to 64 argument pointers fit on the stack; a longer list is allocated and freed
        // straight after the call.
        ScriptValue* pointers[64];
        ScriptValue** args = argc <= 64 ? pointers : (ScriptValue**)MemAlloc(sizeof(ScriptValue*) * argc);
        for (int i = 0; i < argc; i++) args[i] = &values[i];
        reinterpret_cast<CompiledScriptFunction>(script->compiled->function)(self, other, result, argc, args);
        if (args != pointers) MemFree(args);
    }
    // Releases only the first argc values. Marking them undefined keeps a later release of the
    // same block from freeing them twice.
    for (int i = 0; i < argc && values; i++) {
        ScriptValue_Free(&values[i]);
        values[i].kind = ValueKind::Undefined;
    }
    ScriptArgumentValues = savedValues;
    ScriptArgumentCount = savedCount;
    return true;
}

bool Script_LoadChunk(const GameDataChunk& chunk) {
    std::string error;
    return Script_Load(chunk.block.base, chunk.block.size, chunk.offset, chunk.size, &error) ||
           ChunkReader::Report(chunk, error);
}

bool (*g_ExtensionCall)(int id, int argc, ScriptValue* args, ScriptValue* result) = nullptr;

ScriptValue* Extension_CallById(CInstance*, CInstance*, ScriptValue* result, int argc, int32_t id,
                                ScriptValue** args) {
    // The call works on copies that hold their own references, so the
    // caller's values come back as they went in.
    ScriptValue local[16];
    // Up to 16 copies live on the stack. The pointer comparison at the end tells whether there is
    // allocated memory to free.
    ScriptValue* copies = argc <= 16 ? local : (ScriptValue*)MemAlloc(sizeof(ScriptValue) * argc);
    for (int i = 0; i < argc; i++) {
        // Allocated memory holds no valid value yet, so each copy is made undefined before it is
        // assigned to.
        ScriptValue_InitUndefined(&copies[i]);
        ScriptValue_Assign(&copies[i], args[i]);
    }
    // Callable id 500012 reaches the extension subsystem as function 12. With no caller set, the
    // result stays as it was passed in.
    if (g_ExtensionCall) g_ExtensionCall(id - 500000, argc, copies, result);
    for (int i = 0; i < argc; i++) ScriptValue_Free(&copies[i]);
    if (copies != local) MemFree(copies);
    return result;
}

VXObjectBase* Object_CreateDetached(int slotCount) {
    VXObjectBase* obj = VXObjectBase_New(slotCount, ValueKind::Unset, true);
    obj->chain_next = nullptr;
    return obj;
}
