#include "Javascript/JS_Json.h"

#include <json-c/json.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "Javascript/JS_Array.h"
#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Create.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Function.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Property.h"
#include "Variable/CVariableList.h"

json_object* (*g_JSValueToJson)(const ScriptValue* value) = nullptr;

namespace {

void JsonArrayToValue(json_object* node, ScriptValue* result) {
    const size_t n = json_object_array_length(node);
    ScriptValue made;
    ScriptValue_InitUndefined(&made);
    ScriptValue* elements = JS_NewArrayObject(&made, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        ScriptValue_InitUndefined(&elements[i]);
        JS_JsonToValue(json_object_array_get_idx(node, i), &elements[i]);
        elements[i].flags = VALUE_FLAGS_NEW_VARIABLE;
    }
    ScriptValue_Free(result);
    ScriptValue_CopyFields(result, made);
}

void JsonObjectToValue(json_object* node, ScriptValue* result) {
    VXObjectBase* obj = JS_NewOrdinaryObject();
    ScriptValue member;
    ScriptValue_InitUndefined(&member);
    json_object_object_foreach(node, key, value) {
        ScriptValue_SetUndefined(&member);
        JS_JsonToValue(value, &member);
        JS_StoreProperty(obj, key, &member, VALUE_FLAGS_NEW_VARIABLE);
    }
    ScriptValue_Free(&member);
    ScriptValue_Free(result);
    JS_InitObject(result, obj);
}

void Parse(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue text;
    ScriptValue_InitUndefined(&text);
    const int status = JS_ToString(&text, JS_Arg(argc, args, 0));
    if (status != JS_STATUS_OK) {
        if (status == JS_STATUS_FAILED)
            JS_ThrowTypeError("Could not convert JSON.parse argument to string before parsing");
        ScriptValue_Free(&text);
        return;
    }
    const char* t = ScriptValue_GetText(&text);
    JS_JsonParseText(t ? t : "", text.str ? text.str->length : 0, result);
    ScriptValue_Free(&text);
}

void Stringify(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    json_object* node = g_JSValueToJson ? g_JSValueToJson(JS_Arg(argc, args, 0)) : nullptr;
    if (!node) {
        ScriptValue_SetUndefined(result);
        return;
    }
    ScriptValue_SetString(result, json_object_to_json_string_ext(node, JSON_C_TO_STRING_PLAIN));
    json_object_put(node);
}

}  // namespace

void JS_JsonToValue(json_object* node, ScriptValue* result) {
    switch (node ? json_object_get_type(node) : json_type_null) {
    case json_type_null: ScriptValue_SetUndefined(result); break;
    case json_type_boolean: ScriptValue_SetReal(result, json_object_get_boolean(node) ? 1 : 0); break;
    case json_type_double: ScriptValue_SetReal(result, json_object_get_double(node)); break;
    case json_type_int: {
        // An integer outside the 32-bit range is kept as a real, not cut to
        // the range's end.
        const int64_t i = json_object_get_int64(node);
        ScriptValue_SetReal(result, i >= INT32_MIN && i <= INT32_MAX ? static_cast<double>(static_cast<int32_t>(i))
                                                                     : static_cast<double>(i));
        break;
    }
    case json_type_string: ScriptValue_SetString(result, json_object_get_string(node)); break;
    case json_type_array: JsonArrayToValue(node, result); break;
    case json_type_object: JsonObjectToValue(node, result); break;
    }
}

bool JS_JsonParseText(const char* text, int32_t length, ScriptValue* result) {
    json_tokener* tok = json_tokener_new();
    json_object* root = json_tokener_parse_ex(tok, text, length);
    size_t end = json_tokener_get_parse_end(tok);
    // A text that may go on (a number at the very end) is ended by its zero.
    if (!root && json_tokener_get_error(tok) == json_tokener_continue) {
        root = json_tokener_parse_ex(tok, "", 1);
        end = static_cast<size_t>(length);
    }
    const json_tokener_error error = json_tokener_get_error(tok);
    json_tokener_free(tok);
    if (root && end < static_cast<size_t>(length)) {
        char message[128];
        std::snprintf(message, sizeof message, "JSON.parse - unexpected non-whitespace character at pos %d of input",
                      static_cast<int>(end));
        json_object_put(root);
        JS_ThrowSyntaxError(message);
        return false;
    }
    if (error != json_tokener_success || !root) {
        // A complete "null" is the one text with no node.
        if (!(error == json_tokener_success && !root)) {
            if (root) json_object_put(root);
            JS_ThrowSyntaxError("JSON.parse - error parsing input data");
            return false;
        }
    }
    JS_JsonToValue(root, result);
    json_object_put(root);
    return true;
}

void JS_InitRegExpObject() {
    ScriptValue made;
    ScriptValue_InitUndefined(&made);
    JS_NewPlainObject(&made, nullptr, nullptr, 0, nullptr);
    VXObjectBase* prototype = made.obj;
    ScriptValue v;
    ScriptValue_InitUndefined(&v);
    ScriptValue_SetString(&v, "RegExp");
    JS_StoreProperty(prototype, "[[Class]]", &v, 0);
    ScriptValue_Free(&v);
    JS_StoreObjectProperty(prototype, "[[Prototype]]", g_JSPrototypes.object, 0);
    ScriptValue_InitBool(&v, true);
    JS_StoreProperty(prototype, "[[Extensible]]", &v, 0);
    for (const char* name : {"toString", "exec", "test"}) JS_AddMethod(prototype, name, JS_UnimplementedFunction, 0, 6);
    VXObjectBase* constructor = JS_MakeNativeFunction(JS_UnimplementedFunction, 0);
    JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(&JS_UnimplementedFunction));
    JS_StoreObjectProperty(prototype, "constructor", constructor, 0);
    JS_SetPrototypeProperty(constructor, prototype, 6);
    JS_SetGlobalProperty("RegExp", constructor, 0);
}

void JS_InitJsonObject() {
    VXObjectBase* json = JS_NewOrdinaryObject();
    const struct {
        const char* name;
        BuiltinFunction entry;
    } kFunctions[] = {{"parse", Parse}, {"stringify", Stringify}};
    for (const auto& fn : kFunctions) {
        VXObjectBase* f = JS_AddMethod(json, fn.name, fn.entry, 0, 6);
        // Made like the other native functions, but without "[[HasInstance]]".
        if (CVariableNode* node = f->named_variables->FindByName("[[HasInstance]]")) {
            f->named_variables->Remove(node);  // frees the node
        }
    }
    JS_SetGlobalProperty("JSON", json, 0);
}
