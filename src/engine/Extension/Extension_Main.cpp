/*
 * Turns the EXTN chunk into a table of packages, binds their functions to libraries and calls them
 * by id. Loading fills g_Packages; Extension_Prepare then drops packages with the reserved folder
 * and builds g_Tables from what is left. Calls look only at g_Tables, so Extension_Prepare must
 * run after a load and before the init functions or scripts that use an extension function.
 * Extension_FreeAll empties both tables, and Extension_Install hooks loading, lookup and calling
 * into the engine.
 */
#include "Extension/Extension_Main.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Code/ErrorReport.h"
#include "Code/ScriptValue.h"
#include "Core/GameData.h"
#include "Extension/Extension_Class.h"
#include "Extension/ExternalCalls.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Husk.h"
#include "Script/Script_Main.h"

namespace {

// Ids index the binding tables: a larger one can only be bad data.
constexpr int32_t kMaxFunctionId = (1 << 20) - 1;
constexpr const char* kReservedFolder = "VexoGames";
constexpr int32_t kCallThroughLibrary = 0;

// Null: an empty slot. The packages live until the game's shutdown frees
// them; a process that ends without one (a tool, a fuzz run) keeps the table
// too, so it is never destroyed: a table torn down at exit would leave its
// packages reachable from nowhere.
std::vector<CExtensionPackage*>& g_Packages = *new std::vector<CExtensionPackage*>;

// Built by Extension_Prepare, indexed by function id.
struct BindingTables {
    std::vector<int32_t> libraryIndex;  // into the library table; -1 unbound
    std::vector<int32_t> callKind;      // kCallThroughLibrary, or -1: no function
};
// Both vectors always have the same length, so a bounds check against callKind also covers
// libraryIndex.
BindingTables g_Tables;

void DeletePackages(std::vector<CExtensionPackage*>& packages) {
    // Empty slots need no test, since deleting a null pointer does nothing.
    for (CExtensionPackage* p : packages) delete p;
    packages.clear();
}

const char* Shown(const char* text) { return text != nullptr ? text : "(none)"; }

// ---- The EXTN chunk ------------------------------------------------------------------------
// Offsets count from the start of the game data. Records lie inside the
// chunk; their texts may lie anywhere in the data.

bool InChunk(const GameDataChunk& c, uint32_t offset, uint64_t length) {
    // The order matters: offset is known to be at or before the end when the subtraction runs, so
    // it cannot wrap. With a chunk from 100 to 200, a length of 24 at offset 190 fails because
    // only 10 bytes are left.
    return offset >= c.offset && offset <= c.End() && length <= c.End() - offset;
}

// A record of `fixed` bytes followed by `count` u32 (or i32) words.
bool RecordFits(const GameDataChunk& c, uint32_t at, uint32_t fixed, const char* what, uint32_t index) {
    if (InChunk(c, at, fixed)) return true;
    return GameData_Fail("%s %u at offset %u lies outside the chunk", what, index, at);
}

bool WordsFit(const GameDataChunk& c, uint32_t at, int64_t count, const char* what, uint32_t index) {
    // count is 64 bits wide so that an unsigned count never turns negative, while a negative
    // signed one is refused. The product is 64 bits too: 0x40000000 words would come to 0 bytes in
    // 32 bits and seem to fit.
    if (count >= 0 && InChunk(c, at, 4ull * static_cast<uint64_t>(count))) return true;
    return GameData_Fail("the %lld entries of %s %u do not fit in the chunk", static_cast<long long>(count), what,
                         index);
}

bool ReadFunction(const GameDataChunk& c, uint32_t at, uint32_t index, CExtensionFunction* f) {
    const GameDataView& v = c.block;
    if (at == 0 || !RecordFits(c, at, 24, "function", index)) {
        return at != 0 || GameData_Fail("function %u has no record", index);
    }
    const char *name = nullptr, *external = nullptr;
    int32_t id = 0, kind = 0, returnType = 0, argCount = 0;
    if (!v.StringAt(at, &name) || !v.StringAt(at + 16, &external)) return false;
    v.I32(at + 4, &id);
    v.I32(at + 8, &kind);
    v.I32(at + 12, &returnType);
    v.I32(at + 20, &argCount);
    // The whole declared argument list has to fit, even the types that are not kept.
    if (!WordsFit(c, at + 24, argCount, "function", index)) return false;
    // Extension_Prepare sizes its tables by the largest id, so this limit also bounds their
    // memory. Negative ids pass here and are left unbound later.
    if (id > kMaxFunctionId) return GameData_Fail("function %s has the id %d, above %d", Shown(name), id, kMaxFunctionId);
    f->SetName(name);
    f->SetId(id);
    f->SetKind(kind);
    f->SetReturnType(returnType);
    f->SetExternalName(external);
    f->SetArgCount(argCount);
    // With 20 arguments the count stays 20, but only the first 16 types are stored; the rest read
    // as reals.
    for (int32_t i = 0; i < argCount && i < CExtensionFunction::kMaxArgTypes; ++i) {
        int32_t type = 0;
        v.I32(at + 24 + 4 * static_cast<uint32_t>(i), &type);
        f->SetArgType(i, type);
    }
    return true;
}

bool ReadFile(const GameDataChunk& c, uint32_t at, uint32_t index, CExtensionFile* file) {
    const GameDataView& v = c.block;
    if (!RecordFits(c, at, 20, "file", index)) return false;
    const char *name = nullptr, *final = nullptr, *init = nullptr;
    int32_t kind = 0;
    uint32_t count = 0;
    // The final function's name comes before the init function's in the record, the reverse of the
    // order in which they run.
    if (!v.StringAt(at, &name) || !v.StringAt(at + 4, &final) || !v.StringAt(at + 8, &init)) return false;
    v.I32(at + 12, &kind);
    v.U32(at + 16, &count);
    // Checked before SetFunctionCount, so a damaged count cannot ask for a huge array of
    // functions.
    if (!WordsFit(c, at + 20, count, "file", index)) return false;
    file->SetFileName(name);
    file->SetFinalFunction(final);
    file->SetInitFunction(init);
    file->SetKind(kind);
    file->SetFunctionCount(static_cast<int32_t>(count));
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t record = 0;
        v.U32(at + 20 + 4 * k, &record);
        // When this fails the file stays half filled; it already belongs to the package, which
        // Extension_LoadChunk deletes.
        if (!ReadFunction(c, record, k, file->GetFunction(static_cast<int32_t>(k)))) return false;
    }
    return true;
}

bool ReadPackage(const GameDataChunk& c, uint32_t at, uint32_t index, CExtensionPackage* package) {
    const GameDataView& v = c.block;
    if (!RecordFits(c, at, 16, "package", index)) return false;
    const char *folder = nullptr, *name = nullptr, *className = nullptr;
    uint32_t count = 0;
    if (!v.StringAt(at, &folder) || !v.StringAt(at + 4, &name) || !v.StringAt(at + 8, &className)) return false;
    v.U32(at + 12, &count);
    // The texts are set only once the count has passed; the folder read here replaces the random
    // one from the constructor.
    if (!WordsFit(c, at + 16, count, "package", index)) return false;
    package->SetFolder(folder);
    package->SetName(name);
    package->SetClassName(className);
    package->SetFileCount(static_cast<int32_t>(count));
    for (uint32_t j = 0; j < count; ++j) {
        uint32_t record = 0;
        v.U32(at + 16 + 4 * j, &record);
        // Offset 0 leaves the file empty.
        if (record != 0 && !ReadFile(c, record, j, package->GetFile(static_cast<int32_t>(j)))) return false;
    }
    return true;
}

// ---- Initialisation and finalisation -------------------------------------------------------

// Runs one file's function with a temporary instance as self and other.
bool RunFileFunction(CExtensionPackage* package, const char* name, const char* missingFormat) {
    // A script of that name wins over an extension function, and the function is searched for in
    // this package only, not in the whole table. missingFormat must hold exactly one %s, for the
    // name.
    auto* temporary = new CInstance(0, 0, 0, 0, false);
    bool ok = true;
    char text[1100];
    int script = Script_Find(name);
    if (script >= 0) {
        ScriptValue result;
        ScriptValue_InitUndefined(&result);
        ok = Script_Execute(script, temporary, temporary, 0, &result, nullptr);
        ScriptValue_Free(&result);
        // Error_LastText is read straight after the failed run, before anything else can report an
        // error.
        if (!ok) {
            std::snprintf(text, sizeof text, "In script %s:\n%s", name, Error_LastText());
            Error_Show(text, true);
        }
    } else if (CExtensionFunction* f = package->FindFunction(name)) {
        ScriptValue result;
        ScriptValue_InitUndefined(&result);
        // Goes through g_Tables, so the id must have been bound by Extension_Prepare. The returned
        // value is of no use here and is freed at once.
        Extension_Call(f->GetId(), 0, nullptr, &result);
        ScriptValue_Free(&result);
    } else {
        std::snprintf(text, sizeof text, missingFormat, name);
        Error_Show(text, true);
        ok = false;
    }
    // A script may keep its self as a value: the one road of freeing.
    Instance_Free(temporary);
    return ok;
}

bool RunFileFunctions(bool initialisation) {
    // Finalisation walks the packages and files in the same order as initialisation, not in
    // reverse. The first failure ends the walk, so the files after it do not get their function
    // run.
    for (CExtensionPackage* package : g_Packages) {
        if (package == nullptr) continue;
        for (int32_t j = 0; j < package->GetFileCount(); ++j) {
            const CExtensionFile* file = package->GetFile(j);
            const char* name = initialisation ? file->GetInitFunction() : file->GetFinalFunction();
            if (name == nullptr || name[0] == '\0') continue;
            const char* missing = initialisation ? "Could not locate initialization function %s"
                                                 : "Could not locate finalization function %s";
            if (!RunFileFunction(package, name, missing)) return false;
        }
    }
    return true;
}

// Walks every function of the packages left in the table.
template <class Visit>
void ForEachFunction(Visit visit) {
    // Slots that Extension_Prepare has emptied are skipped, so reserved packages neither enlarge
    // the tables nor get bound.
    for (CExtensionPackage* package : g_Packages) {
        if (package == nullptr) continue;
        for (int32_t j = 0; j < package->GetFileCount(); ++j) {
            const CExtensionFile* file = package->GetFile(j);
            for (int32_t k = 0; k < file->GetFunctionCount(); ++k) visit(file, file->GetFunction(k));
        }
    }
}

}  // namespace

bool Extension_LoadChunk(const GameDataChunk& chunk) {
    // The old packages go first: a load that fails leaves an empty table, not the previous game's
    // packages.
    Extension_FreeAll();
    const GameDataView& v = chunk.block;
    uint32_t count = 0;
    if (chunk.size < 4) return GameData_Fail("the package count is cut off");
    v.U32(chunk.offset, &count);
    // Dividing the size avoids multiplying an unchecked count. A chunk of 20 bytes has room for
    // (20 - 4) / 4 = 4 offsets, so a count of 5 is refused.
    if (count > (chunk.size - 4) / 4) return GameData_Fail("%u package offsets do not fit in the chunk", count);
    // Filled as a local table and moved into g_Packages only when every package has been read.
    std::vector<CExtensionPackage*> packages(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = 0;
        v.U32(chunk.offset + 4 + 4 * i, &record);
        if (record == 0) continue;  // an empty slot
        // Stored in its slot before reading, so that DeletePackages also frees a package whose
        // reading broke off.
        packages[i] = new CExtensionPackage();
        if (!ReadPackage(chunk, record, i, packages[i])) {
            DeletePackages(packages);
            return false;
        }
    }
    g_Packages = std::move(packages);
    return true;
}

void Extension_FreeAll() {
    DeletePackages(g_Packages);
    // Without this the old ids would still pass Extension_Call; with empty tables it refuses every
    // id until the next Extension_Prepare.
    g_Tables = BindingTables{};
}

int32_t Extension_PackageCount() { return static_cast<int32_t>(g_Packages.size()); }

CExtensionPackage* Extension_GetPackage(int32_t index) {
    return index >= 0 && index < Extension_PackageCount() ? g_Packages[static_cast<size_t>(index)] : nullptr;
}

// Packages are searched in table order and the first match decides, even if its id is negative. A
// result below 0 therefore cannot be called, whether or not the name exists.
int32_t Extension_FindFunction(const char* name) {
    for (CExtensionPackage* package : g_Packages)
        if (package != nullptr)
            if (CExtensionFunction* f = package->FindFunction(name)) return f->GetId();
    return -1;
}

bool Extension_Prepare() {
    // Taken by reference so that the slot itself can be set to null. The slot stays in the table,
    // and the other packages keep their index.
    for (CExtensionPackage*& package : g_Packages) {
        if (package != nullptr && package->GetFolder() != nullptr &&
            std::strcmp(package->GetFolder(), kReservedFolder) == 0) {
            delete package;
            package = nullptr;
        }
    }
    // Starting at 0 gives the tables at least one slot even with no functions. Ids 3 and 7 make 8
    // slots, of which the six without a function stay at -1.
    int32_t largest = 0;
    ForEachFunction([&](const CExtensionFile*, const CExtensionFunction* f) {
        if (f->GetId() > largest) largest = f->GetId();
    });
    g_Tables.libraryIndex.assign(static_cast<size_t>(largest) + 1, -1);
    g_Tables.callKind.assign(static_cast<size_t>(largest) + 1, -1);

    // Library files are looked for in the program folder under the name
    // they were declared with, and stay known by it (external_free).
    ForEachFunction([](const CExtensionFile* file, const CExtensionFunction* f) {
        if (f->GetId() < 0) return;  // never callable
        // One entry more than the types that are kept: index 16 is past the stored range, reads as
        // a real and so is always 0.
        int stringArgs[17];
        for (int i = 0; i < 17; ++i) stringArgs[i] = f->GetArgType(i) == CExtensionFunction::kString ? 1 : 0;
        const size_t id = static_cast<size_t>(f->GetId());
        // When two functions share an id, the later one in table order takes the slot.
        g_Tables.libraryIndex[id] =
            DLL_Define(file->GetFileName(), f->GetExternalName(), f->GetKind() != 12 ? 1 : 0, f->GetArgCount(),
                       stringArgs, f->GetReturnType() == CExtensionFunction::kString);
        g_Tables.callKind[id] = kCallThroughLibrary;
    });
    return true;
}

// True means that the call was handed to DLL_Call, not that it succeeded. On false the result has
// not been touched, so the caller still has to set it.
bool Extension_Call(int id, int argc, ScriptValue* args, ScriptValue* result) {
    if (id < 0 || static_cast<size_t>(id) >= g_Tables.callKind.size()) return false;
    if (g_Tables.callKind[static_cast<size_t>(id)] != kCallThroughLibrary) return false;
    DLL_Call(g_Tables.libraryIndex[static_cast<size_t>(id)], argc, args, result);
    return true;
}

bool Extension_CallOffsetId(int callableId, int argc, ScriptValue* args, ScriptValue* result) {
    // Callable id 500003 becomes function id 3; anything below 500000 turns negative and is
    // refused by Extension_Call.
    return Extension_Call(callableId - 500000, argc, args, result);
}

// Call after Extension_Prepare and while the packages are still loaded, because the names come
// from g_Packages and extension calls go through g_Tables.
bool Extension_RunInitFunctions() { return RunFileFunctions(true); }
bool Extension_RunFinalFunctions() { return RunFileFunctions(false); }

void Extension_Install() {
    GameData_RegisterChunk("EXTN", Extension_LoadChunk, Extension_FreeAll);
    // The two hooks belong together: the id that the resolver returns for a name is the one
    // g_ExtensionCall expects, without the 500000 offset.
    g_CallableResolvers.findExtensionFunction = Extension_FindFunction;
    g_ExtensionCall = Extension_Call;
}
