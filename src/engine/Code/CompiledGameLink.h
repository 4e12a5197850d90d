#pragma once
// The record through which the executable's compiled game code hands the
// engine its game data and its tables of names. The build generates it (kdat
// writes the compiled-script table from data/manifest.json); tests make their
// own. Compiled code refers to variables and built-ins through name cells
// whose ids the engine fills in after the game data was read.

#include <cstdint>

struct GameDataChunk;
struct ScriptValue;
struct ScriptTraceFrame;
class CInstance;

// A script: (self, other, result, argument count, pointers to the arguments)
// -> the result. An object event or a creation code: (self, other).
using CompiledScriptFunction = ScriptValue* (*)(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                                ScriptValue** args);
using CompiledEventFunction = void (*)(CInstance* self, CInstance* other);
// Either of the above; the unit's kind says which.
using CompiledFunction = void (*)();

struct CompiledScriptEntry {
    const char* name;   // "ksl_Script_playerIsJumping", "ksl_Object_Man_3_0", ...
    CompiledFunction function;
};

struct CompiledNameCell {
    const char* name;
    int32_t id;         // variables: a position, or -1 for a built-in; functions: 0 until resolved
};

struct CompiledGameLink {
    const uint8_t* gameData;          // the embedded game data; null when it comes from a file
    uint32_t gameDataSize;
    int32_t globalVariableCount;
    int32_t instanceVariableCount;
    int32_t compiledFunctionCount;    // entries of `scripts`
    CompiledNameCell* const* variableCells;   // null-terminated
    CompiledNameCell* const* functionCells;   // null-terminated
    const CompiledScriptEntry* scripts;       // indexed by code id
    ScriptTraceFrame** currentTraceFrame;     // the head of the running compiled code's trace chain
};

// Defined by the executable's generated compiled-script table (kdat).
const CompiledGameLink* Game_CompiledGameLink();

// The executable hands over its link before the start sequence (none: a
// game without compiled code).
void CompiledGameLink_SetBuild(const CompiledGameLink* link);
// Fills a pass's record from the build's link; an empty record without one.
CompiledGameLink* CompiledGameLink_Init(CompiledGameLink* record);
// The record of the current pass (set by the loader), or null.
const CompiledGameLink* CompiledGameLink_Current();
void CompiledGameLink_SetCurrent(const CompiledGameLink* link);
// Entry of a code id, or null outside the table or for an unused id.
const CompiledScriptEntry* CompiledGameLink_Entry(int32_t codeId);

// Before the chunk walk: sizes the variable-name tables from the link's
// counts, registers the first names as instance and global variables and
// gives built-in cells their index; then makes the global-variables object.
// After it: fills every name cell with the engine's id (-1 for a function
// name that nothing registered). Both reach the runtime core's tables
// through these entries (the core's own functions unless replaced).
struct CompiledNameHooks {
    void (*initNameTables)(int32_t globals, int32_t instances, int32_t locals);
    int32_t (*addName)(const char* name, int32_t scope, int32_t index);
    int32_t (*findBuiltinVariable)(const char* name);
    int32_t (*getVariableId)(const char* name);
    bool (*findCallableId)(const char* name, int32_t* id);
};
// Null puts the core's own functions back.
void CompiledGameLink_SetNameHooks(const CompiledNameHooks* hooks);
void CompiledGameLink_PrepareVariables();
void CompiledGameLink_ResolveNames();
