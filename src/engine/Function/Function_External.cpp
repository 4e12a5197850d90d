#include "Function/Function_External.h"

#include <strings.h>

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Base/LoadSave.h"
#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Code/ScriptValue.h"
#include "Core/GameData.h"
#include "Extension/Extension_Provider.h"
#include "Function/Function_Data_Structures.h"
#include "Support/Async_Request.h"
#include "platform/ExternalLibrary.h"

bool ExternalCallsDisabled = false;
bool ExternalCallsSkipped = false;

bool ExternalCalls_Allowed() { return !ExternalCallsDisabled && !GameData_State().steamOn; }

namespace {

struct Library {
    std::string name;                             // as declared: external_free finds it by this
    void* handle = nullptr;                       // a file loaded from the program folder
    const ExtensionProvider* provider = nullptr;  // or an in-process provider
    bool Loaded() const { return handle != nullptr || provider != nullptr; }
};
struct Binding {
    int library;
    void* function;
    int argCount;
    bool textArg[16];
    bool textResult;
};

std::vector<Library> g_Libraries;
std::vector<Binding> g_Bindings;

// Libraries declared for the other system ("name.dll") are built here as
// "name.so".
std::string DiskName(const char* file) {
    std::string name = file;
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".dll") == 0) name.replace(name.size() - 4, 4, ".so");
    return name;
}

// The absolute path of a library in the program folder, links resolved;
// empty for anything outside it.
std::string ProgramFolderPath(const std::string& file) {
    std::string name = file;
    for (char& c : name)
        if (c == '\\') c = '/';
    std::string folder = LoadSave_GetProgramDirectory();
    std::string candidate = !name.empty() && name[0] == '/' ? name : folder + name;
    char resolved[PATH_MAX], base[PATH_MAX];
    if (!realpath(candidate.c_str(), resolved) || !realpath(folder.c_str(), base)) return std::string();
    if (!LoadSave_IsInside(resolved, base)) return std::string();
    return resolved;
}

int OpenLibrary(const char* file) {
    for (size_t i = 0; i < g_Libraries.size(); i++)
        if (g_Libraries[i].Loaded() && g_Libraries[i].name == file) return (int)i;
    Library library;
    library.name = file;
    library.provider = ExtensionProvider_Find(file);
    if (!library.provider) {
        std::string path = ProgramFolderPath(DiskName(file));
        if (path.empty()) {
            g_DebugConsole.Output("ERROR :: DLL_Define :: %s is not a library of the program folder\n", file);
            return -1;
        }
        std::string error;
        library.handle = ExternalLibrary_Open(path.c_str(), &error);
        if (!library.handle) {
            g_DebugConsole.Output("ERROR :: DLL_Define :: %s could not be loaded: %s\n", file, error.c_str());
            return -1;
        }
    }
    g_Libraries.push_back(library);
    return (int)g_Libraries.size() - 1;
}

void* FindExport(const Library& library, const char* name) {
    if (library.provider) return library.provider->findFunction ? library.provider->findFunction(name) : nullptr;
    return ExternalLibrary_Symbol(library.handle, name);
}

// The export under its plain name, else under the stdcall decoration
// "_name@bytes" (4 bytes per text, 8 per real).
void* FindFunction(const Library& library, const char* name, int argCount, const bool* textArg) {
    if (void* plain = FindExport(library, name)) return plain;
    int bytes = 0;
    for (int i = 0; i < argCount; i++) bytes += textArg[i] ? 4 : 8;
    std::string decorated = "_" + std::string(name) + "@" + std::to_string(bytes);
    return FindExport(library, decorated.c_str());
}

// The map callback handed to libraries: `count` triples of key, real, text.
int32_t CreateMapFromTriples(int32_t count, ...) {
    std::vector<DsMapPair> pairs;
    va_list args;
    va_start(args, count);
    for (int32_t i = 0; i < count; i++) {
        DsMapPair pair;
        pair.key = va_arg(args, const char*);
        pair.real = va_arg(args, double);
        pair.text = va_arg(args, const char*);
        if (pair.key) pairs.push_back(pair);
    }
    va_end(args);
    return DsMap_CreateFromPairs((int32_t)pairs.size(), pairs.data());
}

// A number argument: numbers, texts and objects by their numeric reading,
// with NaN and infinities as 0; every other kind 0.
double RealForm(const ScriptValue* v) {
    double real = 0;
    switch (v->kind) {
    case ValueKind::Real:
    case ValueKind::Bool:
        real = v->real;
        break;
    case ValueKind::Int32:
    case ValueKind::Int64:
    case ValueKind::String:
    case ValueKind::Object: {
        ScriptValue copy = *v;
        real = ScriptValue_ToReal(&copy);
        break;
    }
    default:
        break;
    }
    return std::isfinite(real) ? real : 0;
}

// A text argument: a pointer passes its address as it is (raw memory for
// the library), anything else its text.
const char* TextForm(const ScriptValue* v) {
    if (v->kind == ValueKind::Pointer) return static_cast<const char*>(v->ptr);
    const char* text = ScriptValue_GetText(v);
    return text ? text : "";
}

}  // namespace

int DLL_Define(const char* file, const char* function, int, int argCount, const int* argTypes, bool resultIsText) {
    if (!file || !function || argCount < 0) return -1;
    if (argCount > 16) {
        g_DebugConsole.Output("ERROR :: DLL_Define :: function %s has too many parameters (limit 16) - has %d\n",
                              function, argCount);
        return -1;
    }
    Binding b{-1, nullptr, argCount, {}, resultIsText};
    bool anyText = false;
    for (int i = 0; i < argCount; i++) anyText |= b.textArg[i] = argTypes[i] == 1;
    if (argCount > 4 && anyText) {
        g_DebugConsole.Output(
            "ERROR :: DLL_Define :: function %s has more than 4 parameters and they are not all numbers\n", function);
        return -1;
    }
    b.library = OpenLibrary(file);
    if (b.library < 0) return -1;
    b.function = FindFunction(g_Libraries[(size_t)b.library], function, argCount, b.textArg);
    if (!b.function) return -1;
    g_Bindings.push_back(b);
    // A library that reports back to the game asks for the engine's
    // callbacks through this export, at once.
    if (std::strstr(function, "RegisterCallbacks")) {
        reinterpret_cast<ExtensionRegisterCallbacks>(b.function)(AsyncEvent_Post, CreateMapFromTriples,
                                                                 DsMap_AddRealLocked, DsMap_AddStringLocked);
    }
    return (int)g_Bindings.size() - 1;
}

void DLL_Call(int index, int argCount, ScriptValue* args, ScriptValue* out) {
    ScriptValue_SetReal(out, 0);
    if (index < 0 || index >= (int)g_Bindings.size()) return;
    const Binding& b = g_Bindings[(size_t)index];
    if (argCount != b.argCount || !g_Libraries[(size_t)b.library].Loaded()) return;
    ExternalArgument converted[16];
    for (int i = 0; i < argCount; i++) {
        bool text = b.textArg[i];
        converted[i] = ExternalArgument{text, text ? 0 : RealForm(&args[i]), text ? TextForm(&args[i]) : nullptr};
    }
    if (ExternalCallsSkipped) return;
    if (b.textResult) {
        ScriptValue_SetString(out, ExternalLibrary_CallText(b.function, argCount, converted));
    } else {
        ScriptValue_SetReal(out, ExternalLibrary_CallReal(b.function, argCount, converted));
    }
}

void DLL_Free(const char* file) {
    if (!file) return;
    for (Library& l : g_Libraries)
        if (l.Loaded() && l.name == file) {
            ExternalLibrary_Close(l.handle);
            l.handle = nullptr;
            l.provider = nullptr;
            return;
        }
}

void DLL_FreeAll() {
    for (Library& l : g_Libraries) ExternalLibrary_Close(l.handle);
    g_Libraries.clear();
    g_Bindings.clear();
}

// ---- Built-ins -------------------------------------------------------------------------------

namespace {

#define BUILTIN(name) void name(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args)

void Define(ScriptValue* result, const char* file, const char* function, int conv, int count, const int* types,
            bool textResult) {
    int id = DLL_Define(file, function, conv, count, types, textResult);
    if (id < 0) Error_Show("Error defining an external function.", false);
    ScriptValue_SetReal(result, id);
}

BUILTIN(external_define) {
    (void)self;
    (void)other;
    ScriptValue_SetReal(result, -1);
    int count = Arg_GetInt32(argc, args, 4);
    if (argc < 5 || argc != count + 5) {
        Error_Show("Wrong number of arguments to external_define()", false);
        return;
    }
    if (count > 16) {
        Error_Show("DLL functions can have at most 16 arguments", false);
        return;
    }
    int types[16];
    for (int i = 0; i < count; i++)
        types[i] = Arg_GetInt32(argc, args, 5 + i);
    for (int i = 0; i < count && count > 4; i++)
        if (types[i] != 0) {
            Error_Show("DLL functions with more than 4 arguments cannot have string arguments", false);
            return;
        }
    Define(result, Arg_GetString(argc, args, 0), Arg_GetString(argc, args, 1), Arg_GetInt32(argc, args, 2),
           count, types, Arg_GetInt32(argc, args, 3) == 1);
}

// external_define0 .. 4: types from their arguments, the result type last.
template <int N>
BUILTIN(ExternalDefineN) {
    (void)self;
    (void)other;
    int types[4] = {};
    for (int i = 0; i < N; i++)
        types[i] = Arg_GetInt32(argc, args, 2 + i) == 1 ? 1 : 0;
    Define(result, Arg_GetString(argc, args, 0), Arg_GetString(argc, args, 1), 0, N, types,
           Arg_GetInt32(argc, args, 2 + N) == 1);
}
// external_define5 .. 8: reals only, the result type third.
template <int N>
BUILTIN(ExternalDefineReals) {
    (void)self;
    (void)other;
    int types[8] = {};
    Define(result, Arg_GetString(argc, args, 0), Arg_GetString(argc, args, 1), 0, N, types,
           Arg_GetInt32(argc, args, 2) == 1);
}

BUILTIN(external_call) {
    (void)self;
    (void)other;
    int id = Arg_GetInt32(argc, args, 0);
    if (id < 0) {
        ScriptValue_SetReal(result, -1);
        return;
    }
    ScriptValue answer;
    ScriptValue_InitReal(&answer, 0);
    int count = argc - 1;
    if (count >= 0 && count <= 16) {
        ScriptValue values[17];
        for (int i = 0; i < 17; i++) ScriptValue_InitReal(&values[i], 0);
        for (int i = 0; i < count; i++) values[i] = args[1 + i];  // borrowed, not released
        DLL_Call(id, count, values, &answer);
    }
    ScriptValue_Free(result);
    ScriptValue_Place(result, answer);
}

template <int N>
BUILTIN(ExternalCallN) {
    (void)self;
    (void)other;
    ScriptValue values[9];
    int count = argc - 1 < N ? (argc - 1 > 0 ? argc - 1 : 0) : N;
    for (int i = 0; i < N; i++) ScriptValue_InitReal(&values[i], 0);
    for (int i = 0; i < count; i++) values[i] = args[1 + i];
    DLL_Call(Arg_GetInt32(argc, args, 0), N, values, result);
}

BUILTIN(external_free) {
    (void)self;
    (void)other;
    (void)result;
    DLL_Free(Arg_GetString(argc, args, 0));
}

}  // namespace

void External_RegisterFunctions() {
    Builtin_Register("external_define", external_define, -1, 0);
    Builtin_Register("external_call", external_call, -1, 0);
    Builtin_Register("external_free", external_free, 1, 0);
    static const BuiltinFunction defines[9] = {ExternalDefineN<0>,      ExternalDefineN<1>,      ExternalDefineN<2>,
                                               ExternalDefineN<3>,      ExternalDefineN<4>,      ExternalDefineReals<5>,
                                               ExternalDefineReals<6>,  ExternalDefineReals<7>,  ExternalDefineReals<8>};
    static const BuiltinFunction calls[9] = {ExternalCallN<0>, ExternalCallN<1>, ExternalCallN<2>,
                                             ExternalCallN<3>, ExternalCallN<4>, ExternalCallN<5>,
                                             ExternalCallN<6>, ExternalCallN<7>, ExternalCallN<8>};
    static const int defineArgs[9] = {3, 4, 5, 6, 7, 3, 3, 3, 3};
    char name[32];
    for (int n = 0; n <= 8; n++) {
        snprintf(name, sizeof name, "external_define%d", n);
        Builtin_Register(name, defines[n], defineArgs[n], 0);
        snprintf(name, sizeof name, "external_call%d", n);
        Builtin_Register(name, calls[n], n + 1, 0);
    }
}
