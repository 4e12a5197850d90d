#include "Javascript/JS_ObjectObject.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Javascript/JS_Array.h"
#include "Javascript/JS_Builtins.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Create.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Function.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Property.h"

namespace {

using DeleteEntry = void (*)(VXObjectBase*, ScriptValue*, const char*, bool);

void SetObjectResult(ScriptValue* result, VXObjectBase* obj) {
    ScriptValue_Free(result);
    JS_InitObject(result, obj);
}

// Argument 0 must be an object; otherwise TypeError "NoMessage".
VXObjectBase* RequireObjectArg(int argc, ScriptValue* args) {
    if (argc > 0 && JS_IsObjectValue(&args[0])) return args[0].obj;
    JS_ThrowTypeError("NoMessage");
    return nullptr;
}

// The name text of a property-name argument; false when the conversion
// threw (the exception propagates) or failed (`failure` is thrown).
bool NameArg(int argc, ScriptValue* args, int i, ScriptValue* name, const char* failure) {
    const int status = JS_ToString(name, JS_Arg(argc, args, i));
    if (status == JS_STATUS_FAILED) JS_ThrowTypeError(failure);
    return status == JS_STATUS_OK;
}

void CallEntry(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
    if (argc > 0 && args[0].kind != ValueKind::Undefined && args[0].kind != ValueKind::Null &&
        args[0].kind != ValueKind::Unset) {
        if (JS_ToObjectBuiltin(result, self, other, argc, args) != JS_STATUS_OK) JS_ThrowTypeError("NoMessage");
        return;
    }
    JS_NewPlainObject(result, self, other, 0, nullptr);
}

void ConstructEntry(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
    const ScriptValue* v = JS_Arg(argc, args, 0);
    switch (v->kind) {
    case ValueKind::Real: case ValueKind::String: case ValueKind::Int32: case ValueKind::Int64:
    case ValueKind::Bool:
        if (F_JS_ToObject(result, v) != JS_STATUS_OK) JS_ThrowTypeError("Could not convert argument to new Object");
        return;
    case ValueKind::Object:
        if (v->obj) {
            SetObjectResult(result, v->obj);
            return;
        }
        break;
    default: break;
    }
    JS_NewPlainObject(result, self, other, 0, nullptr);
}

void GetPrototypeOf(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    VXObjectBase* O = RequireObjectArg(argc, args);
    if (!O) return;
    if (O->prototype) {
        SetObjectResult(result, O->prototype);
    } else {
        ScriptValue_SetUndefined(result);
        result->kind = ValueKind::Null;
    }
}

void GetOwnPropertyDescriptor(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    VXObjectBase* O = RequireObjectArg(argc, args);
    if (!O) return;
    ScriptValue name, desc;
    ScriptValue_InitUndefined(&name);
    ScriptValue_InitUndefined(&desc);
    if (NameArg(argc, args, 1, &name, "Could not convert property name to a string")) {
        JS_GetOwnProperty(O, &desc, ScriptValue_GetText(&name));
        if (!JS_ExceptionPending()) JS_FromPropertyDescriptor(result, &desc);
    }
    ScriptValue_Free(&desc);
    ScriptValue_Free(&name);
}

// The own names of an object (internal ones never), in the iterator's order.
std::vector<std::string> OwnNames(VXObjectBase* O, uint32_t mask) {
    std::vector<std::string> names;
    CJSPropertyIterator it(O, mask);
    ScriptValue name;
    ScriptValue_InitUndefined(&name);
    while (it.Next(&name))
        if (const char* text = ScriptValue_GetText(&name)) names.emplace_back(text);
    ScriptValue_Free(&name);
    return names;
}

void NamesArray(ScriptValue* result, int argc, ScriptValue* args, uint32_t mask) {
    VXObjectBase* O = RequireObjectArg(argc, args);
    if (!O) return;
    const std::vector<std::string> names = OwnNames(O, mask);
    ScriptValue made;
    ScriptValue_InitUndefined(&made);
    ScriptValue* elements = JS_NewArrayObject(&made, static_cast<uint32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        ScriptValue_SetString(&elements[i], names[i].c_str());
        elements[i].flags = VALUE_FLAGS_NEW_VARIABLE;
    }
    ScriptValue_Free(result);
    ScriptValue_CopyFields(result, made);
}

void GetOwnPropertyNames(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    NamesArray(result, argc, args, 0);
}
void Keys(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    NamesArray(result, argc, args, VALUE_FLAG_ENUMERABLE);
}

// Defines every enumerable own property of `properties` on O as a
// descriptor; every descriptor is checked before the first definition.
bool DefineAll(VXObjectBase* O, const ScriptValue* properties) {
    ScriptValue source;
    ScriptValue_InitUndefined(&source);
    if (JS_RequireObject(&source, properties) != 0 || !JS_IsObjectValue(&source)) {
        JS_ThrowTypeError("NoMessage");
        return false;
    }
    std::vector<std::pair<std::string, ScriptValue>> descriptors;
    const auto discard = [&] {
        for (auto& d : descriptors) ScriptValue_Free(&d.second);
    };
    ScriptValue value;
    ScriptValue_InitUndefined(&value);
    for (const std::string& name : OwnNames(source.obj, VALUE_FLAG_ENUMERABLE)) {
        JS_SetUnset(&value);
        JS_GetProperty(source.obj, &value, name.c_str());
        if (JS_ExceptionPending()) {
            ScriptValue_Free(&value);
            discard();
            return false;
        }
        if (value.kind == ValueKind::Unset) continue;
        ScriptValue desc;
        ScriptValue_InitUndefined(&desc);
        if (JS_ToPropertyDescriptor(&desc, &value) != 0) {
            ScriptValue_Free(&desc);
            ScriptValue_Free(&value);
            discard();
            JS_ThrowTypeError("NoMessage");
            return false;
        }
        descriptors.emplace_back(name, desc);
    }
    ScriptValue_Free(&value);
    bool ok = true;
    for (auto& d : descriptors) {
        if (!ok) break;
        if (JS_DefineOwnProperty(O, d.first.c_str(), &d.second, true) == JS_DEFINE_REJECT_THROW) {
            JS_ThrowTypeError("NoMessage");
            ok = false;
        }
        if (JS_ExceptionPending()) ok = false;
    }
    discard();
    return ok;
}

void Create(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    const bool isNull = argc > 0 && args[0].kind == ValueKind::Null;
    if (!isNull && !RequireObjectArg(argc, args)) return;
    VXObjectBase* made = JS_NewOrdinaryObject();
    made->prototype = isNull ? nullptr : args[0].obj;
    if (argc > 1 && !DefineAll(made, &args[1])) return;
    SetObjectResult(result, made);
}

void DefineProperty(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    VXObjectBase* O = RequireObjectArg(argc, args);
    if (!O) return;
    ScriptValue name, desc;
    ScriptValue_InitUndefined(&name);
    ScriptValue_InitUndefined(&desc);
    if (NameArg(argc, args, 1, &name, "NoMessage")) {
        if (JS_ToPropertyDescriptor(&desc, JS_Arg(argc, args, 2)) != 0) {
            JS_ThrowTypeError("NoMessage");
        } else if (JS_DefineOwnProperty(O, ScriptValue_GetText(&name), &desc, true) == JS_DEFINE_REJECT_THROW) {
            JS_ThrowTypeError("NoMessage");
        } else if (!JS_ExceptionPending()) {
            SetObjectResult(result, O);
        }
    }
    ScriptValue_Free(&desc);
    ScriptValue_Free(&name);
}

void DefineProperties(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    VXObjectBase* O = RequireObjectArg(argc, args);
    if (!O || !DefineAll(O, JS_Arg(argc, args, 1))) return;
    SetObjectResult(result, O);
}

// seal (clear configurable) and freeze (configurable and writable).
void Restrict(ScriptValue* result, int argc, ScriptValue* args, uint32_t cleared) {
    VXObjectBase* O = RequireObjectArg(argc, args);
    if (!O) return;
    ScriptValue property;
    ScriptValue_InitUndefined(&property);
    for (const std::string& name : OwnNames(O, 0)) {
        JS_SetUnset(&property);
        JS_GetOwnProperty(O, &property, name.c_str());
        if (JS_ExceptionPending()) break;
        if (property.kind == ValueKind::Unset) continue;
        // The ordinary hook answers an accessor with its getter's result,
        // which is defined again as data.
        property.flags &= ~cleared;
        if (JS_DefineOwnPropertyOrdinary(O, name.c_str(), &property, true) == JS_DEFINE_REJECT_THROW) {
            ScriptValue_Free(&property);
            JS_ThrowTypeError("NoMessage");
            return;
        }
    }
    ScriptValue_Free(&property);
    if (JS_ExceptionPending()) return;
    O->flags &= ~1u;
    SetObjectResult(result, O);
}

void Seal(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    Restrict(result, argc, args, VALUE_FLAG_CONFIGURABLE);
}
void Freeze(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    Restrict(result, argc, args, VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE);
}

void PreventExtensions(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    VXObjectBase* O = RequireObjectArg(argc, args);
    if (!O) return;
    O->flags &= ~1u;
    SetObjectResult(result, O);
}

void IsExtensible(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    if (VXObjectBase* O = RequireObjectArg(argc, args)) ScriptValue_SetBool(result, O->IsExtensible());
}

void Examine(ScriptValue* result, int argc, ScriptValue* args, bool frozen) {
    VXObjectBase* O = RequireObjectArg(argc, args);
    if (!O) return;
    ScriptValue property;
    ScriptValue_InitUndefined(&property);
    bool answer = true;
    for (const std::string& name : OwnNames(O, VALUE_FLAG_ENUMERABLE)) {
        JS_SetUnset(&property);
        JS_GetOwnProperty(O, &property, name.c_str());
        if (JS_ExceptionPending()) {
            ScriptValue_Free(&property);
            return;
        }
        if (property.flags & VALUE_FLAG_CONFIGURABLE) answer = false;
        if (frozen && property.kind != ValueKind::Unset && !JS_IsAccessorPair(&property) &&
            (property.flags & VALUE_FLAG_WRITABLE))
            answer = false;
        if (!answer) break;
    }
    ScriptValue_Free(&property);
    ScriptValue_SetBool(result, answer && !O->IsExtensible());
}

void IsSealed(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    Examine(result, argc, args, false);
}
void IsFrozen(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    Examine(result, argc, args, true);
}

void ProtoToString(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    VXObjectBase* obj = JS_AsObject(self);
    std::string text = "[object ";
    text += obj && obj->class_name ? obj->class_name : "";
    text += "]";
    ScriptValue_SetString(result, text.c_str());
}

void ProtoToLocaleString(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    VXObjectBase* obj = JS_AsObject(self);
    ScriptValue method;
    ScriptValue_InitUndefined(&method);
    JS_LookupProperty(obj, &method, "toString");
    if (!JS_IsCallable(&method)) JS_ThrowTypeError("NoMessage");
    else JS_CallFunction(obj, result, method.obj, 0, nullptr);
    ScriptValue_Free(&method);
}

void ProtoValueOf(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    SetObjectResult(result, JS_AsObject(self));
}

void ProtoIsPrototypeOf(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    bool found = false;
    if (argc > 0 && JS_IsObjectValue(&args[0]))
        for (VXObjectBase* r = args[0].obj->prototype; r && !found; r = r->prototype) found = r == JS_AsObject(self);
    ScriptValue_SetBool(result, found);
}

}  // namespace

void JS_PutProperty(VXObjectBase* O, const ScriptValue* V, const char* P, bool throwFlag) {
    // An accessor, own or inherited, takes the write through its setter.
    for (VXObjectBase* r = O; r; r = r->prototype) {
        ScriptValue* raw = JS_FindRawProperty(r, P);
        if (!raw) continue;
        if (!JS_IsAccessorPair(raw)) break;
        if (JS_IsUndefinedOrUnset(JS_AccessorSlot(raw->obj, 1))) {
            if (throwFlag) JS_ThrowTypeError("NoMessage");
            return;
        }
        const ScriptValue pair = *raw;
        JS_CallSetter(O, V, &pair);
        return;
    }
    if (!JS_CanPut(O, P)) {
        if (throwFlag) JS_ThrowTypeError("NoMessage");
        return;
    }
    ScriptValue own;
    ScriptValue_InitUnset(&own);
    JS_GetOwnProperty(O, &own, P);
    ScriptValue value = *V;
    const bool exists = own.kind != ValueKind::Unset;
    value.flags = exists ? own.flags : VALUE_FLAGS_NEW_VARIABLE;
    ScriptValue_Free(&own);
    if (JS_ClassIs(O, "Array")) JS_ArrayPutByName(O, &value, P);
    else if (exists && JS_ClassIs(O, "Arguments")) JS_ArgumentsPutByName(O, &value, P);
    else JS_DefineOwnProperty(O, P, &value, throwFlag);
}

bool JS_DeleteProperty(VXObjectBase* O, const char* P, bool throwFlag) {
    ScriptValue result;
    ScriptValue_InitBool(&result, false);
    void* entry = nullptr;
    for (VXObjectBase* r = O; r && !entry; r = r->prototype) entry = JS_InternalPointer(r, "[[Delete]]");
    if (entry) reinterpret_cast<DeleteEntry>(entry)(O, &result, P, throwFlag);
    else JS_Object_Delete(O, &result, P, throwFlag);
    return result.real != 0;
}

bool JS_HasProperty(VXObjectBase* O, const char* P) {
    for (VXObjectBase* r = O; r; r = r->prototype) {
        if (JS_ClassIs(r, "Array") || JS_ClassIs(r, "Arguments")) {
            int32_t index;
            VXObjectBase* store = JS_ElementStore(r);
            if (*P && store && JS_DigitName(P, &index)) {
                if (index < store->slot_count && store->GetSlot(index)->kind != ValueKind::Unset) return true;
                continue;
            }
        }
        if (JS_FindRawProperty(r, P)) return true;
        if (JS_ClassIs(r, "String")) {
            ScriptValue own;
            ScriptValue_InitUnset(&own);
            JS_GetOwnProperty(r, &own, P);
            const bool found = own.kind != ValueKind::Unset;
            ScriptValue_Free(&own);
            if (found) return true;
        }
    }
    return false;
}

void JS_InitObjectObject() {
    VXObjectBase* constructor = JS_MakeNativeFunction(CallEntry, 0);
    VXObjectBase* prototype = JS_NewOrdinaryObject();
    prototype->prototype = nullptr;
    prototype->class_name = "Object";
    prototype->flags |= 1;
    JS_StoreObjectProperty(prototype, "constructor", constructor, 6);
    static const struct {
        const char* name;
        BuiltinFunction entry;
    } kProtoMethods[] = {
        {"toString", ProtoToString},
        {"toLocaleString", ProtoToLocaleString},
        {"valueOf", ProtoValueOf},
        {"hasOwnProperty", JS_Object_HasOwnProperty},
        {"isPrototypeOf", ProtoIsPrototypeOf},
        {"propertyIsEnumerable", JS_Object_PropertyIsEnumerable},
    };
    for (const auto& m : kProtoMethods) JS_AddMethod(prototype, m.name, m.entry, 0, 6);
    g_JSPrototypes.object = prototype;
    if (g_JSPrototypes.function) g_JSPrototypes.function->prototype = prototype;
    ScriptValue length;
    ScriptValue_InitReal(&length, 1);
    JS_StoreProperty(constructor, "length", &length, 0);
    static const struct {
        const char* name;
        BuiltinFunction entry;
        int length;
    } kFunctions[] = {
        {"getPrototypeOf", GetPrototypeOf, 1}, {"getOwnPropertyDescriptor", GetOwnPropertyDescriptor, 2},
        {"getOwnPropertyNames", GetOwnPropertyNames, 1}, {"create", Create, 2},
        {"defineProperty", DefineProperty, 3}, {"defineProperties", DefineProperties, 2},
        {"seal", Seal, 1}, {"freeze", Freeze, 1}, {"preventExtensions", PreventExtensions, 1},
        {"isSealed", IsSealed, 1}, {"isFrozen", IsFrozen, 1}, {"isExtensible", IsExtensible, 1},
        {"keys", Keys, 1},
    };
    for (const auto& f : kFunctions) JS_AddMethod(constructor, f.name, f.entry, f.length, 6);
    JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(&ConstructEntry));
    JS_SetPrototypeProperty(constructor, prototype, 6);
    JS_SetGlobalProperty("Object", constructor, 0);
}
