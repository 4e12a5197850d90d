#pragma once
// Watches and breakpoint conditions: compiled expressions the debugger
// sends (bytecode with its variable, function and string references),
// fixed up against the runner's tables, checked as the interpreter checks
// any body, and run on the break's instance or a private one.
//
// An expression, in order: {u32 bytes, text} name; u32 code size, the code;
// u32 variable references, each {name, u32 n, n u32 offsets}; u32 function
// references, each likewise; u32 strings, each {u32 bytes, text}; u32 fixed
// words, each a u32 offset.

#include "Code/ScriptValue.h"

struct DebugRequest;

// Reads one expression from the request and runs it into `out`; a run that
// fails (a bad reference, a body the check refuses, a runtime error) gives
// the text "Unable to evaluate". False when the request runs short.
bool Debug_EvaluateWatch(DebugRequest& in, ScriptValue* out);
// Whether checked expressions run (true); the request fuzz target parses
// and checks them only, a checked body being free to loop.
extern bool g_DebugWatchesRun;
// Releases a watch's value: strings and arrays drop their references, an
// owned object is deleted.
void Debug_ReleaseWatchValue(ScriptValue* value);
