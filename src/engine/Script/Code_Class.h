#pragma once
// Code objects: one unit of the game's code (an object event, a room or
// instance creation code, a global initialisation) bound to its compiled
// function by code id, and the code list that rooms and events refer to.

#include <cstdint>

#include "Code/CompiledGameLink.h"
#include "Code/ScriptValue.h"

class CInstance;
class VMBuffer;
struct VMLineEntry;

// The compiled-script table of the compiled game link, by code id. Without
// it the game has no code.
const CompiledScriptEntry* Code_GetCompiledEntry(int codeId);
int Code_CompiledCount();
bool Code_GameHasCode();
// -1 (no code) or an id the table holds; any id when the game has no code.
bool Code_IsValidId(int codeId);

// "-oldexec": code execution switched off.
extern bool CodeExecutionDisabled;

enum : int32_t { CODE_KIND_NONE = 0, CODE_KIND_RUN = 1, CODE_KIND_RUN_FLAGGED = 2, CODE_KIND_CONSTANT = 3 };

class CCode {
public:
    CCode* next = nullptr;  // engine-wide list, newest first
    int32_t kind = CODE_KIND_RUN;
    int32_t word = 1;
    const char* source = "";
    ScriptValue constant{};
    const char* name = nullptr;
    int32_t code_id = -1;
    const CompiledScriptEntry* compiled = nullptr;
    bool keep = false;
    // Bytecode games: the body this code runs from its entry offset, and
    // the body's debug data (line table of `line_words` words and source).
    VMBuffer* vm = nullptr;
    int32_t vm_entry = 0;
    const VMLineEntry* line_table = nullptr;
    int32_t line_words = 0;
    const char* debug_source = nullptr;

    CCode(int codeId, bool flag);
    virtual ~CCode();
};

int Code_ListCount();  // code objects on the engine-wide list
CCode* Code_ListHead();  // the newest; follow `next`

// The code list: rooms and events refer to their code by slot.
// Returns the new slot, or -1 when no slot could be made or the id names
// no code of the table.
int CodeList_Add(int codeId, bool flag);
CCode* CodeList_Get(int slot);
int CodeList_Count();
void CodeList_FreeAll();

// Runs a code object for (self, other); always reports success.
bool Code_Run(CInstance* self, CInstance* other, CCode* code, ScriptValue* result, bool flag);
bool Code_RunChecked(CInstance* self, CInstance* other, CCode* code, ScriptValue* result, bool flag);
bool Code_ExecuteToValue(CInstance* self, CInstance* other, CCode* code, ScriptValue* result, bool flag);
