// Preloaded into the sanitizer test runs (scripts/run-tests): a Mesa GL
// driver (*_dri.so) or Mesa vendor library (libEGL_mesa, libGLX_mesa) that
// a process loaded is never unloaded again. Mesa leaks small blocks in them
// and closes them when a window's GL goes (SDL probes EGL again each time
// its video starts), before the exit's leak check, which then finds the
// blocks in an unknown module that no suppression can name; kept loaded,
// lsan.supp's entries for them apply. Preloading the driver itself did the
// same but loaded it, with LLVM, into every test process, most of which
// never draw (some 0.3 s of processor time each under AddressSanitizer).
// Plain C without sanitizers: every program the tests start inherits it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <string.h>

static int IsMesaLibrary(void* handle) {
    struct link_map* map = NULL;
    if (handle == NULL || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == NULL || map->l_name == NULL) return 0;
    static const char suffix[] = "_dri.so";
    const size_t length = strlen(map->l_name);
    if (length >= sizeof suffix - 1 && strcmp(map->l_name + length - (sizeof suffix - 1), suffix) == 0) return 1;
    const char* base = strrchr(map->l_name, '/');
    base = base != NULL ? base + 1 : map->l_name;
    return strncmp(base, "libEGL_mesa.so", 14) == 0 || strncmp(base, "libGLX_mesa.so", 14) == 0;
}

int dlclose(void* handle) {
    int (*next)(void*) = (int (*)(void*))dlsym(RTLD_NEXT, "dlclose");
    if (IsMesaLibrary(handle)) return 0;
    return next(handle);
}
