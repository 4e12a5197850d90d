#pragma once
// What the developer tools ask of the built-in families above them, filled
// by those families when the program starts. Unset: the fallback noted.

#include <cstdint>

struct DebugServices {
    // The platform number that os_type reports; unset: -1.
    int32_t (*osType)() = nullptr;
};
extern DebugServices g_DebugServices;
