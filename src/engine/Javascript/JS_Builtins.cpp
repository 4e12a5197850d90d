/*
 * Implements the operations that compiled script code calls by name for language constructs such
 * as typeof, new, instanceof and for-in, and enters them in the built-in table. Each entry
 * receives self, other and its arguments, and answers through result or by raising a script
 * exception. Entries that store a fresh value straight into result release its old content first.
 * A for-in loop spans several calls: ForInIterator allocates the iterator, and ForInIteratorDelete
 * must receive the same value to free it. New and InstanceOf do no work of their own on the object
 * but dispatch to native pointers kept in its internal properties.
 */
#include "Javascript/JS_Builtins.h"

#include <string>

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Javascript/JS_Array.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Create.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Function.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Property.h"

VXObjectBase* g_JSGlobalScope = nullptr;

namespace {

void Report(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    const char* text = argc > 0 && args[0].kind != ValueKind::Undefined ? Arg_GetString(args, 0) : nullptr;
    // The text goes in as an argument and not as the format, so a percent sign in a script's
    // message is printed as it is.
    Error_Runtime("%s", text ? text : "");
}

void TypeOf(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    const char* text = "undefined";
    // With no argument the answer stays "undefined", the same as for an unset value, and nothing
    // is thrown.
    if (argc > 0) {
        const ScriptValue* v = &args[0];
        switch (v->kind) {
        case ValueKind::Real: case ValueKind::Int32: case ValueKind::Int64: text = "number"; break;
        case ValueKind::String: text = "string"; break;
        case ValueKind::Undefined: case ValueKind::Unset: text = "undefined"; break;
        // An object counts as a function when it has a call slot. A null object pointer gives
        // "object".
        case ValueKind::Object: text = v->obj && JS_HasCallSlot(v->obj) ? "function" : "object"; break;
        case ValueKind::Null: text = "object"; break;
        case ValueKind::Bool: text = "boolean"; break;
        default: text = "[[unknown]]"; break;
        }
    }
    ScriptValue_SetString(result, text);
}

// "@@new@@" (constructor, arguments...).
void New(ScriptValue* result, CInstance*, CInstance* other, int argc, ScriptValue* args) {
    if (argc < 1 || args[0].kind == ValueKind::Unset) {
        JS_ThrowReferenceError("Trying to find a constructor which does not exist");
        return;
    }
    if (!JS_IsObjectValue(&args[0])) {
        JS_ThrowTypeError("Trying to construct something which isn't an object");
        return;
    }
    VXObjectBase* constructor = args[0].obj;
    // The internal property, not the class of the object, decides whether it can be constructed.
    void* entry = JS_InternalPointer(constructor, "[[Construct]]");
    if (!entry) {
        JS_ThrowTypeError("Trying to construct something that isn't a function");
        return;
    }
    // The constructor itself is passed as self, which is where JS_ConstructScriptFunction finds
    // the function to run. It is also dropped from the arguments: for new F(1, 2) argc is 3 here
    // and the entry gets 2.
    reinterpret_cast<BuiltinFunction>(entry)(result, JS_AsInstance(constructor), other, argc - 1, args + 1);
}

void Delete(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    if (argc > 0) {
        // Released in place: a string or array drops its reference, an
        // owned object is deleted.
        ScriptValue_Free(&args[0]);
        // The argument is the caller's own slot, so it must not keep naming what was just
        // released.
        ScriptValue_InitUndefined(&args[0]);
    }
    ScriptValue_SetUndefined(result);
}

void This(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    ScriptValue_Free(result);
    JS_InitObject(result, JS_AsObject(self));
}

void Other(ScriptValue* result, CInstance*, CInstance* other, int, ScriptValue*) {
    ScriptValue_Free(result);
    JS_InitObject(result, JS_AsObject(other));
}

void Null(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
    ScriptValue_Free(result);
    // Gives the other fields a defined state before the kind is changed to Null.
    ScriptValue_InitUndefined(result);
    result->kind = ValueKind::Null;
}

void GlobalScope(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
    ScriptValue_Free(result);
    // The scope object is null until the global object's start-up, and until then the result is
    // undefined.
    if (g_JSGlobalScope) JS_InitObject(result, g_JSGlobalScope);
    else ScriptValue_InitUndefined(result);
}

void NewKslArray(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue_Free(result);
    // The array has one row with a column for each argument; three arguments give one row of three
    // values.
    const int32_t length = argc > 0 ? argc : 0;
    ScriptArray* array = ScriptValue_InitArray(result, 1, &length);
    for (int i = 0; i < argc; ++i) ScriptValue_Assign(&array->rows[0].values[i], &args[i]);
}

void NewProperty(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    VXObjectBase* pair = JS_NewAccessorPair();
    // Argument 0 is the setter, argument 1 the getter.
    for (int which = 0; which < 2; ++which) {
        // Slot 0 of the pair is the getter and slot 1 the setter, the reverse of the argument
        // order. JS_CallGetter and JS_CallSetter rely on this numbering.
        const int arg = which == 0 ? 1 : 0;
        // A missing or non-object argument leaves its slot as the new pair had it, which makes a
        // property with only a getter or only a setter.
        if (arg >= argc || !JS_IsObjectValue(&args[arg])) continue;
        ScriptValue* slot = JS_AccessorSlot(pair, which);
        slot->obj = args[arg].obj;
        slot->flags = 0;
        slot->kind = ValueKind::Accessor;
    }
    ScriptValue_Free(result);
    JS_InitObject(result, pair);
}

// "@@ForInIterator@@" (value).
void ForInIterator(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    // Stays undefined for undefined, null and unset values, which are no error here.
    // ForInIteratorDelete accepts that undefined in place of an iterator.
    ScriptValue_SetUndefined(result);
    if (argc < 1) return;
    const ValueKind kind = args[0].kind;
    if (kind == ValueKind::Undefined || kind == ValueKind::Null || kind == ValueKind::Unset) return;
    ScriptValue object;
    ScriptValue_InitUndefined(&object);
    if (F_JS_ToObject(&object, &args[0]) != JS_STATUS_OK || !JS_IsObjectValue(&object)) {
        JS_ThrowTypeError("Cannot convert argument of for-in loop to an object");
        return;
    }
    // Owned by the script value from here on, with ForInIteratorDelete as the matching release.
    auto* it = new CJSPropertyIterator(object.obj, 1);
    it->walkPrototypes = true;
    result->ptr = it;
    result->flags = 0;
    result->kind = ValueKind::Iterator;
}

void ForInIteratorDelete(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    if (argc < 1 || args[0].kind == ValueKind::Undefined) return;
    // The kind has to be checked before the cast below, because ptr is untyped.
    if (args[0].kind != ValueKind::Iterator) {
        Error_Runtime("For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point");
        return;
    }
    delete static_cast<CJSPropertyIterator*>(args[0].ptr);
    // The kind remains Iterator, so a second call with this value deletes a null pointer, which
    // does nothing.
    args[0].ptr = nullptr;
}

// "@@instanceof@@" (constructor, value): `value instanceof constructor`.
void InstanceOf(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    const ScriptValue* constructor = JS_Arg(argc, args, 0);
    const ScriptValue* value = JS_Arg(argc, args, 1);
    // The left-hand value is checked first, so its error is the one reported when neither side
    // exists.
    if (argc < 2 || value->kind == ValueKind::Unset) {
        JS_ThrowReferenceError("lhs of instanceof does not exist");
        return;
    }
    if (argc < 1 || constructor->kind == ValueKind::Unset) {
        JS_ThrowReferenceError("rhs of instanceof does not exist");
        return;
    }
    ScriptValue_SetBool(result, false);
    if (!JS_IsObjectValue(constructor)) {
        JS_ThrowTypeError("Trying to look for instances of something which isn't an object");
        return;
    }
    const ScriptValue* entry = nullptr;
    // Searches the constructor and then its prototypes, and stops at the first object that has the
    // property.
    for (VXObjectBase* r = constructor->obj; r && !entry; r = r->prototype)
        entry = JS_NamedProperty(r, "[[HasInstance]]");
    if (!entry || entry->kind != ValueKind::Pointer) {
        JS_ThrowTypeError("Trying to find instances of something which isn't a function (2)");
        return;
    }
    if (!entry->ptr) {
        JS_ThrowTypeError("Trying to find instances of something which isn't a function (1)");
        return;
    }
    // The entry answers 1 for an instance and 2 for a value that cannot be tested. Any other
    // answer leaves the false stored above.
    switch (reinterpret_cast<JS_HasInstanceEntry>(entry->ptr)(constructor->obj, value)) {
    case 1: ScriptValue_SetBool(result, true); break;
    case 2: JS_ThrowTypeError("Left-hand side of instanceof is not an object"); break;
    default: break;
    }
}

}  // namespace

// Writes out only when it returns 0, so the caller must test the return before reading it. Numbers
// and strings are not wrapped: they log a console message and return 1.
int JS_RequireObject(ScriptValue* out, const ScriptValue* v) {
    switch (v->kind) {
    case ValueKind::Object: *out = *v; return 0;
    case ValueKind::Undefined: case ValueKind::Null: return 1;
    case ValueKind::Real: case ValueKind::Int32: case ValueKind::Int64:
        g_DebugConsole.Output("should be converting this to a Boolean or Number but they don't exist yet");
        return 1;
    case ValueKind::String:
        g_DebugConsole.Output("should be converting this to a String but they don't exist yet");
        return 1;
    default:
        Error_Runtime("unhandled type for F_JS_ToObject");
        return 1;
    }
}

void JS_RegisterFunctions() {
    // Three names share Report, so a failing test script ends in the same runtime error whichever
    // one it calls.
    static const BuiltinSpec kRows[] = {
        {"$ERROR", Report, 1},
        {"ERROR", Report, 1},
        {"testFailed", Report, 1},
        {"@@typeof@@", TypeOf, 1},
        {"@@new@@", New, 1},
        {"@@delete@@", Delete, 1},
        {"@@try_hook@@", JS_TryHookBuiltin, 2},
        {"@@try_unhook@@", JS_TryUnhookBuiltin, 0},
        {"@@throw@@", JS_ThrowBuiltin, 1},
        {"@@finish_catch@@", JS_FinishCatch, 0},
        {"@@finish_finally@@", JS_FinishFinally, 0},
        {"@@script_ref@@", JS_ScriptRef, 0},
        {"@@instanceof@@", InstanceOf, 2},
        {"@@This@@", This, 0},
        {"@@Null@@", Null, 0},
        {"@@Other@@", Other, 0},
        {"@@GlobalScope@@", GlobalScope, 0},
        {"@@NewKSLArray@@", NewKslArray, 0},
        {"@@NewArray@@", JS_NewArrayLiteral, 0},
        {"@@NewObject@@", JS_NewObjectLiteral, 0},
        {"@@NewProperty@@", NewProperty, 0},
        {"@@ForInIterator@@", ForInIterator, 0},
        {"@@ForInIteratorGetNext@@", JS_ForInIteratorGetNext, 0},
        {"@@ForInIteratorDelete@@", ForInIteratorDelete, 0},
    };
    Builtin_RegisterTable(kRows, 1);
}
