#pragma once
// The script table of the SCPT chunk, script calls by index, and the
// global initialisation codes of the GLOB chunk.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Code/ScriptValue.h"

class CInstance;
class CScript;

// Reads the SCPT chunk: a count and that many record offsets {name, code id}.
bool Script_Load(const uint8_t* data, size_t size, size_t chunkStart, size_t chunkLength, std::string* error);
// Binds every script to its compiled function, then runs the global
// initialisation codes of the GLOB chunk and, in the script-object mode,
// each script whose code starts at the beginning of its body.
bool Script_Prepare();
struct GameDataChunk;
bool Script_LoadChunk(const GameDataChunk& chunk);
int Script_Count();
bool Script_Exists(int index);
CScript* Script_Get(int index);
const char* Script_GetName(int index);
int Script_Find(const char* name);
// Adds a script at the next index (tests build tables this way).
int Script_Add(const char* name, int codeId);
void Script_FreeAll();
void Script_DeleteAll();

// The running script's arguments, read by argument0.. and argument_count.
extern ScriptValue* ScriptArgumentValues;
extern int32_t ScriptArgumentCount;

struct ScriptArgumentBlock {
    int32_t count;
    ScriptValue* values;
};

ScriptValue* Script_CallByIndex(CInstance* self, CInstance* other, ScriptValue* result, int argc, int index,
                                ScriptValue** args);
// The engine's call of a script; releases the arguments of the block.
bool Script_Execute(int index, CInstance* self, CInstance* other, int argc, ScriptValue* result,
                    ScriptArgumentBlock* block);

// The extension subsystem's call of its function `id` (the callable id less
// 500000): a library function through its binding, a script-file function
// through its caller. Unset until that subsystem loads; then nothing runs.
extern bool (*g_ExtensionCall)(int id, int argc, ScriptValue* args, ScriptValue* result);
// Compiled code's call of an extension function by callable id. The caller's
// argument values are left as they were.
ScriptValue* Extension_CallById(CInstance* self, CInstance* other, ScriptValue* result, int argc, int32_t id,
                                ScriptValue** args);

class VXObjectBase;
// A script object with that many value slots, all unset: the locals of a
// call in the interpreter and the debugger.
VXObjectBase* Object_CreateDetached(int slotCount);
