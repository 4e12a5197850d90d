/*
 * Defines the chain head that each ScriptTraceScope saves, replaces and restores.
 */
#include "Code/ScriptTraceFrame.h"

ScriptTraceFrame* g_ScriptTraceHead = nullptr;
