/*
 * Runs function objects, whether they wrap a script or a native entry, and builds the function
 * objects themselves. Calls choose their target by internal property: a script goes through
 * RunScript into the interpreter, while a native pointer is cast to its signature and called
 * directly. Calls, getters and setters share one nesting counter, which turns runaway recursion
 * into a RangeError. Exceptions are not returned as values but left pending, and JS_CallFunction
 * reads that state into its status.
 */
#include "Javascript/JS_Call.h"

#include <cstdint>

#include "Code/BuiltinArgs.h"
#include "Code/VM_Exec.h"
#include "Javascript/JS_Create.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Property.h"
#include "Object/Instance_Husk.h"
#include "Script/Code_Class.h"
#include "Script/Script_Class.h"
#include "Script/Script_Main.h"

void* g_JSFunctionHasInstance = nullptr;

namespace {

// Null for a native function, which is how the callers below tell the two sorts apart.
CScript* ScriptOf(VXObjectBase* function) {
    return static_cast<CScript*>(JS_InternalPointer(function, "[[Call_Script]]"));
}

// Null when the function was made with no activation running, which leaves the new activation
// without an outer scope.
VXObjectBase* ScopeOf(VXObjectBase* function) {
    ScriptValue* scope = JS_NamedProperty(function, "[[Scope]]");
    return scope && JS_IsObjectValue(scope) ? scope->obj : nullptr;
}

// Runs a script function's code with `self` as self and other, in the
// given activation object (null: a fresh one with no outer scope).
void RunScript(VXObjectBase* function, CScript* script, VXObjectBase* self, ScriptValue* result,
               VXObjectBase* activation, int argc, ScriptValue* args) {
    CCode* code = script->GetCode();
    // A script without code is skipped quietly, and result keeps what the caller put there.
    if (!code) return;
    ScriptValue arguments;
    ScriptValue_InitUndefined(&arguments);
    JS_CreateArgumentsObject(&arguments, function, argc, args, false);
    if (!activation) activation = Object_CreateDetached(g_VMLocalCount);
    VM_ExecuteCode(code, JS_AsInstance(self), JS_AsInstance(self), result, activation, argc, args, arguments.obj);
}

// One count for the whole runtime, so calls, getters and setters nested in one another add up
// towards the same limit.
int32_t s_nativeCalls = 0;

// Counts one nested call for its scope; Entered() is false (and the
// RangeError thrown) when the nesting is already at the bound.
class NestedCall {
public:
    // With 2100 calls open the next one is refused and leaves the counter alone. m_entered
    // remembers this, so the destructor takes back only what this object added.
    NestedCall() : m_entered(s_nativeCalls < JS_MAX_NATIVE_CALL_NESTING) {
        if (m_entered) ++s_nativeCalls;
        else JS_ThrowRangeError(JS_CALL_NESTING_MESSAGE);
    }
    ~NestedCall() {
        if (m_entered) --s_nativeCalls;
    }
    // A copy would lower the counter a second time when destroyed.
    NestedCall(const NestedCall&) = delete;
    NestedCall& operator=(const NestedCall&) = delete;
    bool Entered() const { return m_entered; }

private:
    bool m_entered;
};

}  // namespace

int JS_CallFunction(VXObjectBase* self, ScriptValue* result, VXObjectBase* function, int argc, ScriptValue* args) {
    // A bound `this` replaces the caller's before the destroyed-instance test, so the test applies
    // to the object the function will really run with.
    if (ScriptValue* bound = JS_NamedProperty(function, "[[BoundThis]]"))
        if (JS_IsObjectValue(bound)) self = bound->obj;
    if (Instance_IsHusk(self)) {
        JS_ThrowTypeError(JS_DESTROYED_SELF_MESSAGE);
        return 2;
    }
    // Has to be a named local: it holds the count until the function returns, on each path out.
    const NestedCall nested;
    if (!nested.Entered()) return 2;
    if (CScript* script = ScriptOf(function)) {
        VXObjectBase* activation = Object_CreateDetached(g_VMLocalCount);
        // Links the fresh activation to the scope the function was created in, so that its code
        // can reach the outer variables.
        activation->chain_next = ScopeOf(function);
        RunScript(function, script, self, result, activation, argc, args);
    } else if (void* entry = JS_InternalPointer(function, "[[Call_Cpp]]")) {
        reinterpret_cast<BuiltinFunction>(entry)(result, JS_AsInstance(self), JS_AsInstance(self), argc, args);
    }
    // Reads the pending flag and not the outcome of this call alone, so an exception that was
    // already waiting also gives 2.
    return JS_ExceptionPending() ? 2 : 0;
}

int JS_CallValue(VXObjectBase* self, ScriptValue* result, const ScriptValue* callee, int argc, ScriptValue* args) {
    if (!JS_IsObjectValue(callee)) return 1;
    return JS_CallFunction(self, result, callee->obj, argc, args);
}

// The function object of an accessor pair's slot, or null.
static VXObjectBase* AccessorFunction(const ScriptValue* accessor, int which) {
    // Null covers both a value that is not an accessor pair and a pair whose slot is empty, so
    // callers need one test.
    if (!JS_IsAccessorPair(accessor)) return nullptr;
    ScriptValue* slot = JS_AccessorSlot(accessor->obj, which);
    return JS_IsUndefinedOrUnset(slot) ? nullptr : slot->obj;
}

void JS_CallGetter(VXObjectBase* self, ScriptValue* out, const ScriptValue* accessor) {
    if (!JS_IsAccessorPair(accessor)) return;
    const NestedCall nested;
    if (!nested.Entered()) return;
    VXObjectBase* getter = AccessorFunction(accessor, 0);
    // A freed instance's properties read as gone, as its variables do.
    if (!getter || Instance_IsHusk(self)) {
        ScriptValue_SetUndefined(out);
    } else if (CScript* script = ScriptOf(getter)) {
        RunScript(getter, script, self, out, ScopeOf(getter), 0, nullptr);
    } else if (void* entry = JS_InternalPointer(getter, "[[Call_Cpp]]")) {
        reinterpret_cast<BuiltinFunction>(entry)(out, JS_AsInstance(self), JS_AsInstance(self), 0, nullptr);
    } else if (void* get = JS_InternalPointer(getter, "[[Call_Cpp_Builtin]]")) {
        // A built-in variable's getter has another signature than a built-in function, so it is
        // kept under its own property and cast separately.
        reinterpret_cast<BuiltinVarGetter>(get)(JS_AsInstance(self), 0, out);
    }
}

void JS_CallSetter(VXObjectBase* self, const ScriptValue* value, const ScriptValue* accessor) {
    VXObjectBase* setter = AccessorFunction(accessor, 1);
    // A write would file a freed instance in the engine's lists again.
    if (!setter || Instance_IsHusk(self)) return;
    const NestedCall nested;
    if (!nested.Entered()) return;
    // value is const but the call takes writable arguments, so the setter works on this copy.
    ScriptValue arg = *value;
    // Catches whatever the setter returns, which is released at the end and not passed on.
    ScriptValue scratch;
    ScriptValue_InitUndefined(&scratch);
    if (CScript* script = ScriptOf(setter)) {
        VXObjectBase* activation = Object_CreateDetached(g_VMLocalCount);
        activation->chain_next = ScopeOf(setter);
        RunScript(setter, script, self, &scratch, activation, 1, &arg);
    } else if (void* entry = JS_InternalPointer(setter, "[[Call_Cpp]]")) {
        reinterpret_cast<BuiltinFunction>(entry)(&scratch, JS_AsInstance(self), JS_AsInstance(self), 1, &arg);
    } else if (void* set = JS_InternalPointer(setter, "[[Call_Cpp_Builtin]]")) {
        reinterpret_cast<BuiltinVarSetter>(set)(JS_AsInstance(self), 0, value);
    }
    ScriptValue_Free(&scratch);
}

// Makes a new ordinary object a function object.
static VXObjectBase* NewFunctionObject() {
    VXObjectBase* f = JS_NewOrdinaryObject();
    f->prototype = g_JSPrototypes.function;
    f->class_name = "Function";
    f->flags |= 1;
    return f;
}

static void SetLength(VXObjectBase* f, double length) {
    ScriptValue v;
    ScriptValue_InitReal(&v, length);
    JS_StoreProperty(f, "length", &v, 0);
}

void JS_ScriptRef(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    if (argc < 1) return;
    // An argument of 100005 gives index 5. Anything below 100000 gives a negative index, finds no
    // script and leaves result untouched.
    const int64_t index = int64_t(Arg_GetInt32(args, 0)) - CALLABLE_ID_SCRIPT_BASE;  // no int holds every difference
    CScript* script = index >= 0 && index <= INT32_MAX ? Script_Get(int32_t(index)) : nullptr;
    if (!script) return;
    VXObjectBase* f = NewFunctionObject();
    JS_SetInternalPointer(f, "[[Call_Cpp]]", nullptr);
    JS_SetInternalPointer(f, "[[HasInstance]]", g_JSFunctionHasInstance);
    ScriptValue scope;
    // Stays undefined when no code is running or it has no locals; ScopeOf then gives null.
    ScriptValue_InitUndefined(&scope);
    if (VMExec* vm = g_VMCurrent) {
        if (vm->locals) {
            JS_InitObject(&scope, vm->locals);
            // The closure holds the activation object: the running code must
            // not release it when it returns.
            vm->localsSupplied = 1;
        }
    }
    JS_StoreProperty(f, "[[Scope]]", &scope, 0);
    JS_SetInternalPointer(f, "[[FormalParameters]]", nullptr);
    CCode* code = script->GetCode();
    JS_SetInternalPointer(f, "[[Code]]", code);
    JS_SetInternalPointer(f, "[[Call_Script]]", script);
    // The declared argument count, or 0 when the script has no compiled code.
    SetLength(f, code && code->vm ? code->vm->argCount : 0);
    JS_SetInternalPointer(f, "[[Construct]]", reinterpret_cast<void*>(&JS_ConstructScriptFunction));
    JS_AddCompanion(f);
    ScriptValue_Free(result);
    JS_InitObject(result, f);
}

void JS_ConstructScriptFunction(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    VXObjectBase* function = JS_AsObject(self);
    VXObjectBase* made = JS_NewOrdinaryObject();
    // The prototype is taken from the function's first slot by position, not by name, so the order
    // of the function's properties matters. If that slot holds no object, the new object has no
    // prototype.
    ScriptValue* prototype = function && function->slot_count > 0 ? function->GetSlot(0) : nullptr;
    made->prototype = prototype && JS_IsObjectValue(prototype) ? prototype->obj : nullptr;
    ScriptValue_Free(result);
    // Stored before the constructor runs, so the result is the new object even if the call throws.
    JS_InitObject(result, made);
    if (function && ScriptOf(function)) {
        ScriptValue scratch;
        ScriptValue_InitUndefined(&scratch);
        JS_CallFunction(made, &scratch, function, argc, args);
        ScriptValue_Free(&scratch);  // a constructor's return value is always discarded
    }
}

// The entry is kept as "[[Call_Cpp_Builtin]]", which JS_CallGetter and JS_CallSetter look up and
// JS_CallFunction does not. It must match the signature of the accessor slot it is placed in,
// because the cast there is unchecked.
VXObjectBase* JS_NewBuiltinFunctionObject(void* entry, int length) {
    VXObjectBase* f = NewFunctionObject();
    JS_SetInternalPointer(f, "[[Call_Cpp_Builtin]]", entry);
    JS_SetInternalPointer(f, "[[HasInstance]]", g_JSFunctionHasInstance);
    JS_SetInternalPointer(f, "[[Construct]]", reinterpret_cast<void*>(&JS_NewPlainObject));
    SetLength(f, length);
    return f;
}
