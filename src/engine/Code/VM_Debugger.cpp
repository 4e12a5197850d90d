/*
 * Holds the debugger link's state and service table, initialized at compile time.
 */
#include "Code/VM_Debugger.h"

DebuggerState g_Debugger;
constinit DebuggerServices g_DebuggerServices;
