#pragma once
// Script exceptions of the script-object runtime and the error objects it
// throws. A throw never unwinds native frames: it records where the
// interpreter must resume (an activation, a code position and a stack
// position), sets the pending flag and returns. Native callers that see the
// flag (status 2) return at once; the interpreter moves to the handler.

#include <cstdint>

#include "Code/ScriptValue.h"

class VXObjectBase;
class CInstance;
struct VMExec;

// A try block's handler positions on an interpreter call frame, newest
// first; -1 for none.
struct JS_TryHook {
    JS_TryHook* previous;
    int32_t catchPosition;
    int32_t finallyPosition;
};
// Frees a frame's hooks (the frame is left).
void JS_FreeTryHooks(void* hooks);

struct JS_ExceptionState {
    ScriptValue value;       // the value last thrown
    bool inFlight = false;   // set by a throw, cleared when a catch block ends
    bool pending = false;    // a handler was found and is not reached yet
    VMExec* resume = nullptr;
    int32_t resumePosition = -1;
    int64_t resumeStack = -1;  // distance from the stack block's top end; -1: where the throw happened
};
extern JS_ExceptionState g_JSException;

inline bool JS_ExceptionPending() { return g_JSException.pending; }

// The handler search for the current exception value; with no handler
// anywhere the run-time error "Unable to find a handler for exception %s".
void JS_FindExceptionHandler();
// Throws a copy of v.
void JS_Throw(const ScriptValue* v);
// The interpreter's side, after a handler call that may have thrown: in the
// activation to resume, the stack goes back to the recorded position with
// the exception value on top and execution goes on at the handler.
uint8_t* JS_ResumeInHandler(uint8_t* sp, VMExec* vm);

// Built-in entries: "@@throw@@", "@@finish_catch@@", "@@finish_finally@@",
// "@@try_hook@@", "@@try_unhook@@".
void JS_ThrowBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_FinishCatch(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_FinishFinally(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_TryHookBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_TryUnhookBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// result := an error object of a kind (class "Error", read-only "message"
// and "name", a companion in slot 0).
void JS_NewErrorObject(const char* name, VXObjectBase* prototype, ScriptValue* result, int argc, ScriptValue* args);
// The seven error constructors' entries (built-in signature).
void JS_Error_Construct(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_EvalError_Construct(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_RangeError_Construct(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_ReferenceError_Construct(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                 ScriptValue* args);
void JS_SyntaxError_Construct(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_TypeError_Construct(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_URIError_Construct(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

void JS_ThrowTypeError(const char* text);
void JS_ThrowSyntaxError(const char* text);
void JS_ThrowRangeError(const char* text);
void JS_ThrowReferenceError(const char* text);

// Forgets the exception state (start-up and shutdown; tests).
void JS_ResetExceptionState();
