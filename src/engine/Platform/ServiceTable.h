#pragma once
// Calls through a service table: a struct of function pointers that a lower
// area declares and the upper areas fill when the program starts, so that the
// lower area reaches up without including them. An entry left unset answers
// as the missing area would: nothing is done, or the fallback is the answer.

#include <utility>

template <typename F, typename... Args>
inline void Service_Do(F entry, Args&&... args) {
    if (entry != nullptr) entry(std::forward<Args>(args)...);
}

template <typename R, typename F, typename... Args>
inline R Service_Ask(F entry, R fallback, Args&&... args) {
    return entry != nullptr ? entry(std::forward<Args>(args)...) : fallback;
}

// Fills entries when the program starts, from the file of the area that owns
// the answers, so that every entry is in place before main runs (named after
// its file: the files of a folder may be compiled as one unit):
//
//     namespace {
//     const ServiceInstaller s_graphicsSurfaceServices([] { g_DisplayServices.surfacesFreeAll = Surface_FreeAll; });
//     }
struct ServiceInstaller {
    explicit ServiceInstaller(void (*install)()) { install(); }
};
