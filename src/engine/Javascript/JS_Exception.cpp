/*
 * Carries script exceptions through native code without unwinding it, and builds the error objects
 * that scripts see. JS_Throw stores the value in the shared g_JSException, and
 * JS_FindExceptionHandler then walks the activations outward from g_VMCurrent until one has a
 * usable hook. The interpreter later calls JS_ResumeInHandler, which pushes the value and moves
 * execution to the recorded position. The try hooks form a list on each call frame, added and
 * removed by the built-ins that compiled script calls around a try block. Since a throw simply
 * returns, native code must stop its own work after one.
 */
#include "Javascript/JS_Exception.h"

#include "Code/BuiltinArgs.h"
#include "Code/Error.h"
#include "Code/VM_Internal.h"
#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Create.h"
#include "Javascript/JS_Object.h"
#include "Platform/MemoryManager.h"

JS_ExceptionState g_JSException = {ScriptValue{{0}, 0, ValueKind::Undefined}};

namespace {

// The stack grows downwards from this end, so positions are kept as distances from it and do not
// depend on the block's address.
uint8_t* StackTop(VMExec* vm) { return vm->stack + vm->stackSize; }

// Ends an activation by moving it to the end of its code instead of unwinding it. The index table
// is addressed by code position divided by 4 and needs an entry for the end itself: a code length
// of 40 reads indices[10].
void StopRunning(VMExec* vm) {
    vm->pc = vm->codeLength;
    vm->next = vm->indices ? vm->indices[vm->codeLength / 4] : 0;
}

JS_TryHook* HooksOf(VMExec* vm) {
    return vm->frame ? static_cast<JS_TryHook*>(vm->frame->handlerRecords) : nullptr;
}

}  // namespace

void JS_FreeTryHooks(void* hooks) {
    for (auto* h = static_cast<JS_TryHook*>(hooks); h;) {
        // The link is read before the hook is freed, as it lives inside the hook.
        JS_TryHook* previous = h->previous;
        MemFree(h);
        h = previous;
    }
}

void JS_ResetExceptionState() {
    ScriptValue_Free(&g_JSException.value);
    ScriptValue_InitUndefined(&g_JSException.value);
    g_JSException.inFlight = false;
    g_JSException.pending = false;
    g_JSException.resume = nullptr;
    g_JSException.resumePosition = -1;
    g_JSException.resumeStack = -1;
}

// Searches from the innermost activation outward. On success, pending, resume and resumePosition
// tell the interpreter where to go; this function moves nothing in the activation that has the
// handler except the call frames it pops.
void JS_FindExceptionHandler() {
    for (VMExec* vm = g_VMCurrent; vm; vm = vm->outer) {
        // Stays -1 when no frame is popped, which makes JS_ResumeInHandler keep the stack pointer
        // it was given.
        int64_t position = -1;
        // Script calls without a try block are left one by one until a frame with hooks is current
        // or no call is left.
        while (vm->callDepth > 0 && !HooksOf(vm)) {
            uint8_t* above = VM_PopCallFrame(reinterpret_cast<uint8_t*>(vm->frame), vm);
            position = StackTop(vm) - above;
        }
        g_JSException.resumeStack = position;
        g_JSException.pending = true;
        if (JS_TryHook* hook = HooksOf(vm)) {
            // The catch block has priority, and finally is entered directly only without one:
            // catch -1 and finally 120 resume at 120.
            const int32_t at = hook->catchPosition != -1 ? hook->catchPosition : hook->finallyPosition;
            if (at != -1) {
                g_JSException.resume = vm;
                g_JSException.resumePosition = at;
                return;
            }
        }
        // No handler in this activation: it stops and returns to its native
        // caller, through which an outer activation is reached.
        StopRunning(vm);
    }
    // Every activation has been stopped by now, so nothing is left to resume and pending must not
    // stay set.
    g_JSException.pending = false;
    g_JSException.resume = nullptr;
    // The report's conversion may itself throw (a toString that throws, or
    // calls nested past their bound): that throw is reported without a
    // text of its own instead of converting again without end.
    static bool s_reporting = false;
    const bool converting = !s_reporting;
    s_reporting = true;
    ScriptValue text;
    ScriptValue_InitUndefined(&text);
    const bool converted = converting && JS_ToString(&text, &g_JSException.value) == JS_STATUS_OK;
    const char* t = converted ? ScriptValue_GetText(&text) : nullptr;
    Error_Runtime("Unable to find a handler for exception %s", t ? t : "");
    ScriptValue_Free(&text);
    // Only the call that set the guard clears it; a nested report leaves it set for the outer one.
    if (converting) s_reporting = false;
}

uint8_t* JS_ResumeInHandler(uint8_t* sp, VMExec* vm) {
    // Activations other than the recorded one get their stack pointer back unchanged, so this can
    // be called after any handler call.
    if (!g_JSException.pending || g_JSException.resume != vm) return sp;
    if (g_JSException.resumeStack >= 0) sp = StackTop(vm) - g_JSException.resumeStack;
    // Makes room for one 16-byte value, the exception that the handler finds on top.
    sp -= 16;
    ScriptValue copy = g_JSException.value;
    // The stack slot needs a reference of its own, because g_JSException keeps the value for
    // JS_FinishFinally.
    ScriptValue_AddRef(&copy);
    VM_StoreValue(sp, copy);
    g_JSException.pending = false;
    g_JSException.resume = nullptr;
    vm->pc = g_JSException.resumePosition;
    vm->next = vm->indices[vm->pc / 4];
    return sp;
}

// The value is stored before the search, since the report for a missing handler reads it from
// there.
void JS_Throw(const ScriptValue* v) {
    JS_CopyValue(&g_JSException.value, v);
    g_JSException.value.flags = 0;
    g_JSException.inFlight = true;
    JS_FindExceptionHandler();
}

void JS_ThrowBuiltin(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue undefinedValue;
    ScriptValue_InitUndefined(&undefinedValue);
    JS_Throw(argc > 0 ? &args[0] : &undefinedValue);
}

void JS_FinishCatch(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {
    // With inFlight cleared, a finally block that follows the catch block ends normally instead of
    // throwing again.
    g_JSException.inFlight = false;
    g_JSException.resume = nullptr;
}

void JS_FinishFinally(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
    // Still in flight means that no catch block has finished with the exception, so after the
    // finally block the search goes on from the current activation.
    if (!g_JSException.inFlight) return;
    JS_FindExceptionHandler();
    JS_CopyValue(result, &g_JSException.value);
}

void JS_TryHookBuiltin(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    const int32_t catchAt = Arg_GetInt32(argc, args, 0);
    const int32_t finallyAt = Arg_GetInt32(argc, args, 1);
    VMExec* vm = g_VMCurrent;
    if (!vm || !vm->frame) return;
    auto* hook = static_cast<JS_TryHook*>(MemAlloc(sizeof(JS_TryHook)));
    // The new hook goes in front, so an inner try block is found before the one around it.
    hook->previous = HooksOf(vm);
    hook->catchPosition = catchAt;
    hook->finallyPosition = finallyAt;
    vm->frame->handlerRecords = hook;
}

void JS_TryUnhookBuiltin(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {
    VMExec* vm = g_VMCurrent;
    JS_TryHook* hook = vm ? HooksOf(vm) : nullptr;
    if (!hook) return;
    vm->frame->handlerRecords = hook->previous;
    MemFree(hook);
}

// ---- Error objects ----------------------------------------------------------------------

void JS_NewErrorObject(const char* name, VXObjectBase* prototype, ScriptValue* result, int argc, ScriptValue* args) {
    const char* message = "";
    // A missing or undefined message gives an empty text.
    if (argc > 0 && args[0].kind != ValueKind::Undefined) {
        const char* text = Arg_GetString(args, 0);
        if (text) message = text;
    }
    VXObjectBase* err = JS_NewOrdinaryObject();
    err->flags |= 1;
    err->prototype = prototype;
    err->class_name = "Error";
    ScriptValue v;
    ScriptValue_InitUndefined(&v);
    ScriptValue_SetString(&v, message);
    JS_StoreProperty(err, "message", &v, 0);
    ScriptValue_SetString(&v, name);
    JS_StoreProperty(err, "name", &v, 0);
    ScriptValue_Free(&v);
    JS_AddCompanion(err);
    // JS_InitObject is used on uninitialised values too, so the old result has to be released
    // first.
    ScriptValue_Free(result);
    JS_InitObject(result, err);
}

// Kind supplies both the function name and the error's name text, so RangeError defines
// JS_RangeError_Construct with the name "RangeError". The prototype is read at each call, not when
// the entry is registered.
#define JS_ERROR_KIND(Kind, field)                                                                         \
    void JS_##Kind##_Construct(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {  \
        JS_NewErrorObject(#Kind, g_JSPrototypes.field, result, argc, args);                               \
    }
JS_ERROR_KIND(Error, error)
JS_ERROR_KIND(EvalError, evalError)
JS_ERROR_KIND(RangeError, rangeError)
JS_ERROR_KIND(ReferenceError, referenceError)
JS_ERROR_KIND(SyntaxError, syntaxError)
JS_ERROR_KIND(TypeError, typeError)
JS_ERROR_KIND(URIError, uriError)
#undef JS_ERROR_KIND

static void ThrowError(const char* name, VXObjectBase* prototype, const char* text) {
    ScriptValue message, err;
    ScriptValue_InitUndefined(&message);
    ScriptValue_InitUndefined(&err);
    ScriptValue_SetString(&message, text);
    JS_NewErrorObject(name, prototype, &err, 1, &message);
    JS_Throw(&err);
    // JS_Throw took its own copy, so both locals can be released here even though the exception is
    // still on its way.
    ScriptValue_Free(&message);
    ScriptValue_Free(&err);
}

void JS_ThrowTypeError(const char* text) { ThrowError("TypeError", g_JSPrototypes.typeError, text); }
void JS_ThrowSyntaxError(const char* text) { ThrowError("SyntaxError", g_JSPrototypes.syntaxError, text); }
void JS_ThrowRangeError(const char* text) { ThrowError("RangeError", g_JSPrototypes.rangeError, text); }
void JS_ThrowReferenceError(const char* text) {
    ThrowError("ReferenceError", g_JSPrototypes.referenceError, text);
}
