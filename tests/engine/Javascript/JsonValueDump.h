#pragma once
// A text naming everything JSON.parse builds, so that two ways of reading
// one text can be compared whole: each value's kind and flags, exact
// numbers, texts byte for byte, an array's elements, and an object's
// members in their list order with their flags. Members the runtime adds
// itself (its internal entries, "length") are named, not followed.

#include <cstdio>
#include <string>

#include "Code/ScriptValue.h"
#include "Javascript/JS_Object.h"
#include "Object/VXObjectBase.h"
#include "Variable/CVariableList.h"

inline void DumpJsonValue(const ScriptValue& v, std::string& out) {
    char head[48];
    std::snprintf(head, sizeof head, "<%d,%u>", static_cast<int>(v.kind), static_cast<unsigned>(v.flags));
    out += head;
    if (v.kind == ValueKind::Real) {
        std::snprintf(head, sizeof head, "%a", v.real);
        out += head;
    } else if (v.kind == ValueKind::String) {
        out += '"';
        if (v.str) out.append(v.str->text, static_cast<size_t>(v.str->length));
        out += '"';
    } else if (JS_IsObjectValue(&v)) {
        VXObjectBase* obj = v.obj;
        out += obj->class_name ? obj->class_name : "?";
        if (VXObjectBase* store = JS_ElementStore(obj)) {
            out += '[';
            for (int32_t i = 0; i < store->slot_count; ++i) {
                DumpJsonValue(*store->GetSlot(i), out);
                out += ',';
            }
            out += ']';
        }
        out += '{';
        for (CVariableNode* n = obj->named_variables ? obj->named_variables->head : nullptr; n; n = n->listNext) {
            const char* key = ScriptValue_GetText(&n->key);
            out += key ? key : "?";
            out += ':';
            if (n->value.flags == VALUE_FLAGS_NEW_VARIABLE) DumpJsonValue(n->value, out);
            else out += std::to_string(static_cast<int>(n->value.kind));
            out += ',';
        }
        out += '}';
    }
}

inline std::string JsonValueDump(const ScriptValue& v) {
    std::string out;
    DumpJsonValue(v, out);
    return out;
}
