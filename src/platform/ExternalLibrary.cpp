#include "platform/ExternalLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <unordered_map>

void* ExternalLibrary_Open(const char* absolutePath, std::string* error) {
    void* library = dlopen(absolutePath, RTLD_NOW | RTLD_LOCAL);
    if (!library && error) {
        const char* text = dlerror();
        *error = text ? text : "the library could not be loaded";
    }
    return library;
}

void* ExternalLibrary_Symbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

void ExternalLibrary_Close(void* library) {
    if (library) dlclose(library);
}

// On x86-64 (System V) integer and pointer arguments take the integer
// registers in order and doubles the vector registers in order, each class
// independently; surplus arguments are ignored by the callee and removed by
// the caller. So a function of up to 4 arguments of either kind is called
// with its texts in order and its reals in order, and a function of reals
// only with 16 reals.
namespace {

struct EntryType {
    bool takesTexts, givesText;
};
struct Entries {
    std::mutex lock;
    std::unordered_map<void*, EntryType> types;
};
Entries& BuiltInEntries() {
    static Entries entries;  // entries are recorded from static initialisers
    return entries;
}

// False for an entry built into the program called in a type it has not.
bool InItsOwnType(void* function, bool takesTexts, bool givesText) {
    Entries& e = BuiltInEntries();
    std::lock_guard<std::mutex> hold(e.lock);
    const auto found = e.types.find(function);
    return found == e.types.end() ||
           (found->second.takesTexts == takesTexts && found->second.givesText == givesText);
}

struct Split {
    const char* texts[4] = {};
    double reals[16] = {};
    bool anyText = false;
};

Split Arrange(int count, const ExternalArgument* args) {
    Split s;
    int t = 0, r = 0;
    for (int i = 0; i < count && i < 16; i++) {
        if (args[i].isText) {
            s.anyText = true;
            if (t < 4) s.texts[t++] = args[i].text;
        } else {
            s.reals[r++] = args[i].real;
        }
    }
    return s;
}

// One call for either result kind; only the return register differs.
template <class Result>
Result Call(void* function, int count, const ExternalArgument* args) {
    using Mixed = ExternalMixedFunction<Result>;
    using Reals = ExternalRealsFunction<Result>;
    Split s = Arrange(count, args);
    if (!InItsOwnType(function, s.anyText, std::is_same_v<Result, const char*>)) return Result{};
    const double* d = s.reals;
    if (s.anyText)
        return reinterpret_cast<Mixed>(function)(s.texts[0], s.texts[1], s.texts[2], s.texts[3], d[0], d[1], d[2],
                                                 d[3]);
    return reinterpret_cast<Reals>(function)(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11],
                                             d[12], d[13], d[14], d[15]);
}

}  // namespace

void external_detail::RecordEntry(void* entry, bool takesTexts, bool givesText) {
    Entries& e = BuiltInEntries();
    std::lock_guard<std::mutex> hold(e.lock);
    e.types[entry] = EntryType{takesTexts, givesText};
}

double ExternalLibrary_CallReal(void* function, int count, const ExternalArgument* args) {
    return Call<double>(function, count, args);
}

const char* ExternalLibrary_CallText(void* function, int count, const ExternalArgument* args) {
    return Call<const char*>(function, count, args);
}
