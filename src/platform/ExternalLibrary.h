#pragma once
// Loading native libraries and calling their functions by the C calling
// convention of this platform. Callers decide which libraries may be
// loaded; this layer only opens the absolute path it is given.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

// RTLD_NOW | RTLD_LOCAL: every symbol resolved at once, none shared.
void* ExternalLibrary_Open(const char* absolutePath, std::string* error);
void* ExternalLibrary_Symbol(void* library, const char* name);
void ExternalLibrary_Close(void* library);

// One argument: a real or a text.
struct ExternalArgument {
    bool isText;
    double real;
    const char* text;
};

// Calls `function` with the arguments in order (an entry built into the
// program only in its own type; called in another, it gives 0 or null and
// runs not): at most 16 reals, or at
// most 4 arguments when any is a text. Gives the real result, or with
// `textResult` the returned text (null stays null).
double ExternalLibrary_CallReal(void* function, int count, const ExternalArgument* args);
const char* ExternalLibrary_CallText(void* function, int count, const ExternalArgument* args);

// The two types a function is called through: reals only, or up to four
// texts and four reals (texts in order, reals in order).
template <class Result>
using ExternalRealsFunction = Result (*)(double, double, double, double, double, double, double, double, double,
                                         double, double, double, double, double, double, double);
template <class Result>
using ExternalMixedFunction = Result (*)(const char*, const char*, const char*, const char*, double, double, double,
                                         double);

// A function built into the program, in the type the calls above use, so
// that it is never called through a pointer of another type:
//
//     double Send(double high, double low, const char* bytes, double size);
//     void* entry = ExternalLibrary_Entry<&Send>();   // what a provider hands out
template <auto Function>
void* ExternalLibrary_Entry();

namespace external_detail {

// Entries built into the program are recorded with their type: a call that
// names another (a script declares such a function with other argument or
// result kinds) is refused, as calling through a type the function does
// not have is undefined.
void RecordEntry(void* entry, bool takesTexts, bool givesText);

template <auto Function>
struct Entry;

template <class Result, class... Args, Result (*Function)(Args...)>
struct Entry<Function> {
    static_assert(std::is_same_v<Result, double> || std::is_same_v<Result, const char*>,
                  "a result is a real or a text");
    static_assert(((std::is_same_v<Args, double> || std::is_same_v<Args, const char*>) && ...),
                  "an argument is a real or a text");
    static constexpr bool kAnyText = (std::is_same_v<Args, const char*> || ...);
    static_assert(kAnyText ? sizeof...(Args) <= 4 : sizeof...(Args) <= 16, "too many arguments for the calls");

    static constexpr bool IsText(size_t i) {
        constexpr bool text[] = {std::is_same_v<Args, const char*>..., false};
        return text[i];
    }
    // Argument i's place among the texts or among the reals.
    static constexpr size_t Slot(size_t i) {
        size_t n = 0;
        for (size_t j = 0; j < i; ++j) n += IsText(j) == IsText(i);
        return n;
    }
    template <size_t I>
    static auto Pick(const char* const* texts, const double* reals) {
        if constexpr (IsText(I)) return texts[Slot(I)];
        else return reals[Slot(I)];
    }
    // A function without arguments reads neither list.
    template <size_t... I>
    static Result Forward([[maybe_unused]] const char* const* texts, [[maybe_unused]] const double* reals,
                          std::index_sequence<I...>) {
        return Function(Pick<I>(texts, reals)...);
    }
    static Result Reals(double d0, double d1, double d2, double d3, double d4, double d5, double d6, double d7,
                        double d8, double d9, double d10, double d11, double d12, double d13, double d14, double d15) {
        const double reals[] = {d0, d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15};
        return Forward(nullptr, reals, std::index_sequence_for<Args...>{});
    }
    static Result Mixed(const char* t0, const char* t1, const char* t2, const char* t3, double d0, double d1,
                        double d2, double d3) {
        const char* const texts[] = {t0, t1, t2, t3};
        const double reals[] = {d0, d1, d2, d3};
        return Forward(texts, reals, std::index_sequence_for<Args...>{});
    }
    static void* Get() {
        void* entry;
        if constexpr (kAnyText) entry = reinterpret_cast<void*>(static_cast<ExternalMixedFunction<Result>>(&Mixed));
        else entry = reinterpret_cast<void*>(static_cast<ExternalRealsFunction<Result>>(&Reals));
        RecordEntry(entry, kAnyText, std::is_same_v<Result, const char*>);
        return entry;
    }
};

}  // namespace external_detail

template <auto Function>
void* ExternalLibrary_Entry() {
    return external_detail::Entry<Function>::Get();
}
