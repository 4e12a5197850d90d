/*
 * Copies an environment value out of getenv's own storage.
 */
#include "Platform/Env.h"

#include <cstdlib>
#include <cstring>

#include "Platform/MemoryManager.h"

char* Env_GetUTF8(const char* name) {
    if (name == nullptr) return nullptr;
    const char* value = std::getenv(name);
    if (value == nullptr) return nullptr;
    const size_t length = std::strlen(value);
    // Room for the zero too: a set but empty variable asks for 1 byte, not 0.
    char* copy = static_cast<char*>(MemAllocNoZero(length + 1));
    std::memcpy(copy, value, length + 1);
    return copy;
}
