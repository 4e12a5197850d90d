#include "Extension/ExternalCalls.h"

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
#include "Code/Console.h"
#include "Code/ScriptValue.h"
#include "Core/RunFlags.h"
#include "Extension/Extension_Provider.h"
#include "Support/Async_Request.h"
#include "Support/DS_Registry.h"
#include "platform/ExternalLibrary.h"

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
