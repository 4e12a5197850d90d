// Preloaded into the sanitizer test runs (scripts/run-tests): a Mesa GL
// driver (*_dri.so) that a process loaded is never unloaded again. Mesa
// leaks a small block in its driver and closes the driver when a window's
// GL goes, before the exit's leak check, which then finds the block in an
// unknown module that no suppression can name; kept loaded, lsan.supp's
// entry for the driver applies. Preloading the driver itself did the same
// but loaded it, with LLVM, into every test process, most of which never
// draw (some 0.3 s of processor time each under AddressSanitizer).
// Plain C without sanitizers: every program the tests start inherits it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <string.h>

static int IsGlDriver(void* handle) {
    struct link_map* map = NULL;
    if (handle == NULL || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == NULL || map->l_name == NULL) return 0;
    static const char suffix[] = "_dri.so";
    const size_t length = strlen(map->l_name);
    return length >= sizeof suffix - 1 && strcmp(map->l_name + length - (sizeof suffix - 1), suffix) == 0;
}

int dlclose(void* handle) {
    int (*next)(void*) = (int (*)(void*))dlsym(RTLD_NEXT, "dlclose");
    if (IsGlDriver(handle)) return 0;
    return next(handle);
}
