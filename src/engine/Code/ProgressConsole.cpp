/*
 * Picks the progress console afresh on each call: a set one wins, and setting null restores the
 * choice by g_DebugOutputFileName.
 */
#include "Code/ProgressConsole.h"

#include "Code/Console.h"
#include "Core/RunFlags.h"

namespace {
tagIConsole* s_progressConsole = nullptr;
}

tagIConsole& Runner_ProgressConsole() {
    if (s_progressConsole != nullptr) return *s_progressConsole;
    if (g_DebugOutputFileName != nullptr) return g_DebugConsole;
    return g_SilentConsole;
}

void Runner_SetProgressConsole(tagIConsole* console) { s_progressConsole = console; }
