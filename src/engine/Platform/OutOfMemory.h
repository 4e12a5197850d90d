#pragma once
// The process's out-of-memory path: failed `new`, and failed general-heap
// calls of the memory manager, end here.

#include <cstddef>

// Shows "Out of Memory!" (not in headless mode), prints the size and ends
// the process with exit code -1.
[[noreturn]] void Memory_OnOutOfMemory(size_t size);

// Runs before any other engine code: installs the handler for `new` and
// initialises the memory manager.
void Memory_InstallNewHandler();
// Runs at the very end of the process.
void Memory_ShutdownHook();
