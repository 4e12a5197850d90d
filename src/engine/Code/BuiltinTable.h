#pragma once
// The table of built-in functions and the one id space of everything a
// script name can call. Start-up registers every built-in under its script
// name; compiled code resolves each name it uses to a callable id once and
// calls by id afterwards.
//
// Callable ids: 0 .. count-1 a built-in (its index in BuiltinTable),
// 100000 + i script i, 499999 "script_execute" in a game that runs
// bytecode, 500000 + f extension function f, -1 a name nothing registered.

#include <cstddef>
#include <cstdint>

#include "Code/ScriptValue.h"
#include "Platform/Text.h"  // the texts of results and messages

class CInstance;

// Writes its value into the result; the arguments belong to the caller and
// must be neither released nor kept without a reference of one's own.
using BuiltinFunction = void (*)(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                 ScriptValue* args);

constexpr int32_t BUILTIN_NAME_SIZE = 64;
constexpr int32_t CALLABLE_ID_NONE = -1;
constexpr int32_t CALLABLE_ID_SCRIPT_BASE = 100000;
constexpr int32_t CALLABLE_ID_SCRIPT_EXECUTE = 499999;
constexpr int32_t CALLABLE_ID_EXTENSION_BASE = 500000;

struct BuiltinEntry {
    char name[BUILTIN_NAME_SIZE];  // zero-terminated, at most 63 characters
    BuiltinFunction function;
    int32_t argumentCount;         // -1: any number; informative, calls do not test it
    uint8_t flag;                  // kept and handed out, decides nothing here
    int32_t reserved;              // -1
};

extern BuiltinEntry* BuiltinTable;
extern int32_t BuiltinCount;
extern int32_t BuiltinCapacity;
// The entry whose implementation runs (null outside calls); argument
// checks name it in their messages.
extern const BuiltinEntry* Builtin_Current;

// What the resolver asks of scripts and extensions: scripts through
// Script_Find; the extension subsystem fills its entry when it loads. An
// unset entry finds nothing.
struct CallableResolvers {
    // Index of the script of that exact name (the last one wins), or -1.
    int32_t (*findScript)(const char* name) = nullptr;
    // Id of the extension function of that name, or -1.
    int32_t (*findExtensionFunction)(const char* name) = nullptr;
};
extern CallableResolvers g_CallableResolvers;
// The game ships bytecode instead of native code (never for this game).
extern bool g_GameRunsBytecode;

// Appends an entry; returns the new count. Names longer than 63 characters
// are cut to fit the entry.
int32_t Builtin_Register(const char* name, BuiltinFunction function, int32_t argumentCount, uint8_t flag);
// One row of a family's table of built-ins, registered in table order.
struct BuiltinSpec {
    const char* name;
    BuiltinFunction function;
    int32_t argc;
};
void Builtin_RegisterRows(const BuiltinSpec* rows, size_t count, uint8_t flag);
template <size_t N>
void Builtin_RegisterTable(const BuiltinSpec (&rows)[N], uint8_t flag = 0) {
    Builtin_RegisterRows(rows, N, flag);
}
// Gives the first entry of that exact name a new implementation.
void Builtin_Replace(const char* name, BuiltinFunction function);
// Fills the outputs for an index below the count; leaves them otherwise.
void Builtin_GetEntry(int32_t index, BuiltinEntry** entry, BuiltinFunction* function, int32_t* argumentCount,
                      int32_t* flag);
// The first entry of that exact name, or -1.
int32_t Builtin_FindIndex(const char* name);
// Scripts shadow extension functions, and both shadow built-ins.
bool Builtin_FindCallableId(const char* name, int32_t* outId);
void Builtin_FreeTable();

// Runs an entry's implementation, as every call of a built-in does. The
// arguments the caller did not give, up to the count the entry is
// registered with, read as undefined values: an implementation may read
// the arguments it is registered with without testing the count (the
// count it is handed is the caller's all the same).
void Builtin_RunImplementation(const BuiltinEntry* entry, ScriptValue* result, CInstance* self, CInstance* other,
                               int argc, ScriptValue* argv);

// The call of compiled code: hands the implementation the caller's values
// where they lie when the argc pointers point at consecutive values (the
// result not among them), else copies of them; makes the result Undefined
// and runs the built-in with it as the current one. An id that names no
// built-in (-1 from an unknown name, a script or extension id, anything
// past the table) is reported as an unknown function, with the name when
// the caller knows it.
//
// The usual call (a built-in, arguments side by side as ksl::Call lays
// them) is decided inline: where the caller has just laid the arguments the
// compiler sees that they lie side by side and tests nothing.
//
// Runs the entry on arguments that lie side by side; what the result held
// is released after the call.
ScriptValue* Builtin_InvokeInPlace(const BuiltinEntry* entry, CInstance* self, CInstance* other, ScriptValue* result,
                                   int argc, ScriptValue* argv);
// The rest: an id that names no built-in, or arguments that do not lie side
// by side (or none), which the entry reads from copies.
ScriptValue* Builtin_CallByIdGeneral(CInstance* self, CInstance* other, ScriptValue* result, int argc, int32_t id,
                                     ScriptValue** args, const char* name);

// Whether the argc pointers point at consecutive values, the result not
// among them: one accumulated difference, no branch per argument (calls
// take a handful of arguments; a loop's exit branch and counter cost more
// than the comparisons).
inline bool Builtin_ArgumentsInPlace(ScriptValue** args, int argc, const ScriptValue* result) {
    const ScriptValue* first = args[0];
    if (result >= first && result < first + argc) return false;
    uintptr_t apart = 0;
    const auto at = [&](int i) {
        return reinterpret_cast<uintptr_t>(args[i]) ^ reinterpret_cast<uintptr_t>(first + i);
    };
    switch (argc) {
        default:
            for (int i = 16; i < argc; ++i) apart |= at(i);
            [[fallthrough]];
        case 16: apart |= at(15); [[fallthrough]];
        case 15: apart |= at(14); [[fallthrough]];
        case 14: apart |= at(13); [[fallthrough]];
        case 13: apart |= at(12); [[fallthrough]];
        case 12: apart |= at(11); [[fallthrough]];
        case 11: apart |= at(10); [[fallthrough]];
        case 10: apart |= at(9); [[fallthrough]];
        case 9: apart |= at(8); [[fallthrough]];
        case 8: apart |= at(7); [[fallthrough]];
        case 7: apart |= at(6); [[fallthrough]];
        case 6: apart |= at(5); [[fallthrough]];
        case 5: apart |= at(4); [[fallthrough]];
        case 4: apart |= at(3); [[fallthrough]];
        case 3: apart |= at(2); [[fallthrough]];
        case 2: apart |= at(1); [[fallthrough]];
        case 1: break;
    }
    return apart == 0;
}

inline ScriptValue* Builtin_CallById(CInstance* self, CInstance* other, ScriptValue* result, int argc, int32_t id,
                                     ScriptValue** args, const char* name = nullptr) {
    if (static_cast<uint32_t>(id) < static_cast<uint32_t>(BuiltinCount) && argc > 0 &&
        Builtin_ArgumentsInPlace(args, argc, result))
        return Builtin_InvokeInPlace(&BuiltinTable[id], self, other, result, argc, args[0]);
    return Builtin_CallByIdGeneral(self, other, result, argc, id, args, name);
}

// Makes a value that holds nothing an Object holding a new, empty script
// object with one unset slot per instance variable name.
void ScriptValue_MakeNewObject(ScriptValue* v);

