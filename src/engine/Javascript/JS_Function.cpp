/*
 * Builds the Function constructor and Function.prototype, and offers the helpers that other
 * standard objects use to make native functions and store them as properties. A native function is
 * an ordinary object whose C++ entry sits under "[[Call_Cpp]]"; apply and call check their
 * receiver and pass it on to JS_CallFunction, while bind makes a new object that remembers its
 * this value and leading arguments. Steps that may run script can leave an exception pending,
 * which is why apply tests for it between reads. JS_InitFunctionObject has to run before other
 * function objects are made, because they take their prototype from g_JSPrototypes.function.
 */
#include "Javascript/JS_Function.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Javascript/JS_Array.h"
#include "Javascript/JS_Builtins.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Create.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Property.h"

namespace {

// Upper bound of 1048576 arguments for apply, tested before the argument vector is allocated.
constexpr uint32_t kMaxApplyArguments = 1u << 20;

const ScriptValue kUndefined = {{0}, 0, ValueKind::Undefined};

void SetRealProperty(VXObjectBase* obj, const char* name, double value, uint32_t flags) {
    ScriptValue v;
    ScriptValue_InitReal(&v, value);
    JS_StoreProperty(obj, name, &v, flags);
}

// The entry of Function.prototype when called, and of the Function
// constructor (which compiles nothing and leaves the result alone).
void ResultUndefined(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
    ScriptValue_SetUndefined(result);
}
void DoNothing(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {}

// When this returns false the TypeError has already been thrown, and the caller has to return
// without touching its result.
bool RequireCallable(CInstance* self, const char* message) {
    VXObjectBase* f = JS_AsObject(self);
    if (f && JS_HasCallSlot(f)) return true;
    JS_ThrowTypeError(message);
    return false;
}

void FunctionToString(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    // The test goes by class name, so Function.prototype itself, whose class is "[[Function]]", is
    // refused with a TypeError.
    if (!JS_ClassIs(JS_AsObject(self), "Function")) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    ScriptValue_SetString(result, "function () {}");
}

void Apply(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    if (!RequireCallable(self, "Using Function.prototype.apply on a non-callable object")) return;
    // The this value is settled before the argument list is looked at, so a primitive is wrapped
    // even if the list is refused afterwards.
    VXObjectBase* thisArg = JS_ThisArgument(JS_Arg(argc, args, 0));
    const ScriptValue* list = JS_Arg(argc, args, 1);
    // No list at all means a call without arguments, as in f.apply(o) or f.apply(o, null); it is
    // not an error.
    if (list->kind == ValueKind::Undefined || list->kind == ValueKind::Null || list->kind == ValueKind::Unset) {
        JS_CallFunction(thisArg, result, JS_AsObject(self), 0, nullptr);
        return;
    }
    if (!JS_IsObjectValue(list)) {
        JS_ThrowTypeError("Second argument to Function.prototype.apply is not an object");
        return;
    }
    ScriptValue length, count;
    ScriptValue_InitUndefined(&length);
    ScriptValue_InitUndefined(&count);
    JS_GetProperty(list->obj, &length, "length");
    // Reading "length" can run a getter that throws, and the pending exception must reach the
    // caller before any further script runs.
    if (JS_ExceptionPending()) {
        ScriptValue_Free(&length);
        return;
    }
    const int status = JS_ToUint32(&count, &length);
    ScriptValue_Free(&length);
    if (status == JS_STATUS_THROWN) return;
    // A conversion that fails without throwing counts as length 0, so the function is still
    // called, with no arguments.
    const uint32_t n = status == JS_STATUS_OK ? static_cast<uint32_t>(count.real) : 0;
    // A "length" beyond any real argument list (ToUint32 of -1 is 4294967295)
    // is refused instead of exhausting memory.
    if (n > kMaxApplyArguments) {
        JS_ThrowRangeError("NoMessage");
        return;
    }
    std::vector<ScriptValue> values(n);
    // Indexes stay below 1048576, at most seven digits, so the decimal text always fits.
    char name[16];
    uint32_t read = 0;
    // Elements are fetched by name, "0", "1" and so on, so any object with a length will do.
    // {length: 3, 0: "a", 2: "c"} gives the arguments "a", undefined, "c".
    for (; read < n; ++read) {
        ScriptValue_InitUndefined(&values[read]);
        std::snprintf(name, sizeof name, "%u", read);
        JS_GetProperty(list->obj, &values[read], name);
        if (JS_ExceptionPending()) {
            ++read;
            break;
        }
        // A hole, or an index the array-like lacks, is passed as undefined:
        // an unset argument is no value a called script can use.
        if (values[read].kind == ValueKind::Unset) ScriptValue_InitUndefined(&values[read]);
    }
    if (read == n) JS_CallFunction(thisArg, result, JS_AsObject(self), static_cast<int>(n), values.data());
    for (uint32_t i = 0; i < read; ++i) ScriptValue_Free(&values[i]);
}

void Call(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    if (!RequireCallable(self, "Using Function.prototype.call on a non-callable object")) return;
    VXObjectBase* thisArg = JS_ThisArgument(JS_Arg(argc, args, 0));
    // The first argument is the this value and the rest are passed on in place, without copying:
    // f.call(o, 1, 2) arrives with argc 3 and calls f with 2 arguments. With nothing after the
    // this value the list is null and the count 0.
    JS_CallFunction(thisArg, result, JS_AsObject(self), argc > 1 ? argc - 1 : 0, argc > 1 ? args + 1 : nullptr);
}

void Bind(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    if (!RequireCallable(self, "Using Function.prototype.bind on a non-callable object")) return;
    VXObjectBase* target = JS_AsObject(self);
    VXObjectBase* bound = JS_NewOrdinaryObject();
    bound->prototype = g_JSPrototypes.function;
    bound->class_name = "Function";
    bound->flags |= 1;
    // No call entry is set here, so what the bound object has of one comes from the target's
    // properties. The copy must come before the length is adjusted and the bound values are
    // stored.
    bound->CopyPropertiesFrom(target);
    const int extra = argc > 1 ? argc - 1 : 0;
    if (ScriptValue* length = JS_FindRawProperty(bound, "length")) {
        const int32_t L = ScriptValue_ToInt32(length);
        // The attributes are saved and put back, so that they stay as copied whatever setting the
        // number does to them.
        const uint32_t flags = length->flags;
        // Arguments already bound no longer count, down to a floor of 0: a length of 3 becomes 2
        // with one bound argument and 0 with five.
        ScriptValue_SetReal(length, L - extra > 0 ? L - extra : 0);
        length->flags = flags;
    }
    // The this value is fixed when bind is called: a primitive is wrapped once, and undefined
    // becomes the global scope object of that moment.
    JS_StoreObjectProperty(bound, "[[BoundThis]]", JS_ThisArgument(JS_Arg(argc, args, 0)), 0);
    ScriptValue boundArgs;
    ScriptValue_InitUndefined(&boundArgs);
    // The array is made even when no arguments are bound, so "[[BoundArgs]]" is always present and
    // may be empty.
    ScriptValue* elements = JS_NewArrayObject(&boundArgs, static_cast<uint32_t>(extra));
    for (int i = 0; i < extra; ++i) {
        JS_CopyValue(&elements[i], &args[i + 1]);
        elements[i].flags = VALUE_FLAGS_NEW_VARIABLE;
    }
    JS_StoreProperty(bound, "[[BoundArgs]]", &boundArgs, 0);
    ScriptValue_Free(result);
    JS_InitObject(result, bound);
}

}  // namespace

VXObjectBase* JS_MakeNativeFunction(BuiltinFunction entry, int length) {
    VXObjectBase* f = JS_NewOrdinaryObject();
    f->prototype = g_JSPrototypes.function;
    f->class_name = "Function";
    f->flags |= 1;
    // The entry is kept as an untyped pointer, so whoever reads it must cast it back to
    // BuiltinFunction.
    JS_SetInternalPointer(f, "[[Call_Cpp]]", reinterpret_cast<void*>(entry));
    JS_SetInternalPointer(f, "[[HasInstance]]", reinterpret_cast<void*>(&JS_FunctionHasInstance));
    SetRealProperty(f, "length", length, 0);
    return f;
}

VXObjectBase* JS_AddMethod(VXObjectBase* target, const char* name, BuiltinFunction entry, int length,
                           uint32_t flags) {
    VXObjectBase* f = JS_MakeNativeFunction(entry, length);
    JS_StoreObjectProperty(target, name, f, flags);
    return f;
}

void JS_StoreObjectProperty(VXObjectBase* target, const char* name, VXObjectBase* value, uint32_t flags) {
    ScriptValue v;
    JS_InitObject(&v, value);
    JS_StoreProperty(target, name, &v, flags);
}

void JS_SetPrototypeProperty(VXObjectBase* constructor, VXObjectBase* prototype, uint32_t flags) {
    // Writes slot 0 directly, the same slot JS_FunctionHasInstance reads; the constructor must
    // already have it.
    ScriptValue* slot = constructor->GetSlot(0);
    ScriptValue_Free(slot);
    JS_InitObject(slot, prototype, flags);
}

void JS_SetGlobalProperty(const char* name, VXObjectBase* value, uint32_t flags) {
    if (g_JSGlobalScope) JS_StoreObjectProperty(g_JSGlobalScope, name, value, flags);
}

// Compares by identity along the value's prototype chain, starting at its prototype and not at the
// value itself. A primitive value answers 0 before the function's prototype property is even
// looked at.
int JS_FunctionHasInstance(VXObjectBase* function, const ScriptValue* value) {
    if (!JS_IsObjectValue(value)) return 0;
    const ScriptValue* prototype = function && function->slot_count > 0 ? function->GetSlot(0) : nullptr;
    if (!prototype || !JS_IsObjectValue(prototype)) return 2;
    for (VXObjectBase* r = value->obj->prototype; r; r = r->prototype)
        if (r == prototype->obj) return 1;
    return 0;
}

const ScriptValue* JS_Arg(int argc, const ScriptValue* args, int i) {
    return i < argc && args ? &args[i] : &kUndefined;
}

bool JS_ClassIs(const VXObjectBase* obj, const char* className) {
    return obj && obj->class_name && std::strcmp(obj->class_name, className) == 0;
}

VXObjectBase* JS_ThisArgument(const ScriptValue* v) {
    if (JS_IsObjectValue(v)) return v->obj;
    if (JS_IsPrimitive(v)) {
        ScriptValue wrapped;
        ScriptValue_InitUndefined(&wrapped);
        // On success the wrapper is not released, because its object is the one being returned.
        if (F_JS_ToObject(&wrapped, v) == JS_STATUS_OK && JS_IsObjectValue(&wrapped)) return wrapped.obj;
        ScriptValue_Free(&wrapped);
    }
    // Also reached when wrapping fails; the result is null while no global scope object is set.
    return g_JSGlobalScope;
}

void JS_UnimplementedFunction(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {
    JS_ThrowReferenceError("unimplemented function");
}

void JS_InitFunctionObject() {
    g_JSFunctionHasInstance = reinterpret_cast<void*>(&JS_FunctionHasInstance);
    VXObjectBase* prototype = JS_NewOrdinaryObject();
    prototype->prototype = nullptr;
    prototype->class_name = "[[Function]]";
    prototype->flags |= 1;
    // Has to be set before the first JS_AddMethod below, since JS_MakeNativeFunction reads it for
    // each method's prototype.
    g_JSPrototypes.function = prototype;
    JS_AddMethod(prototype, "toString", FunctionToString, 0, 6);
    JS_AddMethod(prototype, "apply", Apply, 1, 6);
    JS_AddMethod(prototype, "call", Call, 1, 6);
    JS_AddMethod(prototype, "bind", Bind, 1, 6);
    // Makes Function.prototype callable itself: calling it yields undefined.
    JS_SetInternalPointer(prototype, "[[Call_Cpp]]", reinterpret_cast<void*>(&ResultUndefined));
    SetRealProperty(prototype, "length", 0, 0);
    VXObjectBase* constructor = JS_MakeNativeFunction(DoNothing, 0);
    JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(&DoNothing));
    JS_StoreObjectProperty(prototype, "constructor", constructor, 0);
    JS_SetPrototypeProperty(constructor, prototype, 6);
    JS_SetGlobalProperty("Function", constructor, 0);
}
