#pragma once
// What the memory manager asks of the debug console above it, which fills
// this when the program starts: a text printed there (unset: not printed).

struct MemoryServices {
    void (*consoleOutput)(const char* text) = nullptr;
};
extern MemoryServices g_MemoryServices;
