#pragma once
// The table of named constants: the language's own (self, c_red, vk_space,
// ev_step ...), then the extensions' and the game's. Compiled code has the
// values built in; the table serves what resolves names at run time
// (asset_get_index, the input settings). Entries are only appended and the
// latest entry of a name wins.

#include <cstdint>

#include "Code/ScriptValue.h"

void Constant_Add(const char* name, const ScriptValue* value);
void Constant_AddReal(const char* name, double value);
// Latest entry whose name equals `name` ignoring letter case, or null.
ScriptValue* Constant_Find(const char* name);
// A name as a script constant: an asset index first (sprite, sound, object,
// audio, background, path, font, time line, script, room, shader), then the
// constant table with the exact name. `out` (uninitialised on entry) is the
// real -1 when nothing matches.
bool Constant_ResolveName(const char* name, ScriptValue* out);
// Registers a game or extension constant: the trimmed name with the value 0.
// An invalid name shows a message box and gives false.
bool Constant_AddFromText(const char* name, const char* value);
// The game constants of the options chunk.
bool Code_Constant_Prepare();
void Constant_InitBuiltins();
void Constant_FreeAll();
int Constant_Count();
// Entry `index` of the table in its order (null past the end).
const char* Constant_NameAt(int index);
const ScriptValue* Constant_ValueAt(int index);

// Name lookups of the asset kinds, in the order the resolver tries them.
// Each owner fills its entry; an unset entry finds nothing.
struct ConstantAssetFinders {
    int (*sprite)(const char*) = nullptr;
    int (*sound)(const char*) = nullptr;
    int (*object)(const char*) = nullptr;
    int (*audio)(const char*) = nullptr;
    int (*background)(const char*) = nullptr;
    int (*path)(const char*) = nullptr;
    int (*font)(const char*) = nullptr;
    int (*timeline)(const char*) = nullptr;
    int (*script)(const char*) = nullptr;
    int (*room)(const char*) = nullptr;
    int (*shader)(const char*) = nullptr;
};
extern ConstantAssetFinders g_ConstantAssetFinders;

// The platform module's operating-system, device and browser constants,
// added last so that their values win. Null: none.
extern void (*Constant_AddOsConstantsHook)();
