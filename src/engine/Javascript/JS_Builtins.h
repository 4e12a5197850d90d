#pragma once
// The script-object support built-ins that the platform registration adds
// last.

// Stand-in until the script-object runtime's core lands: "$ERROR", "ERROR"
// and "testFailed" are registered as entries that report a run-time error
// when called. The core replaces this file's body with the real entries.
void JS_RegisterFunctions();
