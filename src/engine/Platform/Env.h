#pragma once
// Environment lookup.

// A new memory-manager copy of the variable's value (UTF-8), null when the
// variable is not set. The caller frees it with MemFree.
char* Env_GetUTF8(const char* name);
