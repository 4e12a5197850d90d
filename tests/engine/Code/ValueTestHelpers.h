#pragma once
// Small helpers for value tests: a value slot that releases itself, and
// builders for strings and arrays.

#include <initializer_list>
#include <string>

#include "Code/ScriptValue.h"

// A value slot at a fixed address (ownership of arrays is by address).
struct Slot {
    ScriptValue v;
    Slot() { ScriptValue_InitUndefined(&v); }
    explicit Slot(double d) { ScriptValue_InitReal(&v, d); }
    explicit Slot(const char* s) {
        v.flags = 0;
        ScriptValue_InitString(&v, s);
    }
    ~Slot() { ScriptValue_Free(&v); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ScriptValue* operator->() { return &v; }
    ScriptValue* p() { return &v; }
};

inline ScriptValue Int32Value(int32_t i) { ScriptValue v; ScriptValue_InitInt32(&v, i); return v; }
inline ScriptValue Int64Value(int64_t i) { ScriptValue v; ScriptValue_InitInt64(&v, i); return v; }
inline ScriptValue RealValue(double d) { ScriptValue v; ScriptValue_InitReal(&v, d); return v; }
inline ScriptValue BoolValue(double d) { ScriptValue v; ScriptValue_InitReal(&v, d); v.kind = ValueKind::Bool; return v; }
inline ScriptValue UndefinedValue() { ScriptValue v; ScriptValue_InitUndefined(&v); return v; }
inline ScriptValue UnsetValue() { ScriptValue v; ScriptValue_InitUnset(&v); return v; }

// Fills row 0 of the slot's array with reals.
inline void FillRow(Slot& s, std::initializer_list<double> values) {
    int32_t i = 0;
    for (double d : values) {
        ScriptValue e = RealValue(d);
        ScriptValue_SetIndexed(s.p(), &e, i++);
    }
}

inline std::string TextOf(ScriptValue* v) {
    ValueTextBuffer b;
    ValueTextBuffer_Init(&b, 16);
    ScriptValue_ToText(&b, v);
    std::string s(b.start);
    ValueTextBuffer_Free(&b);
    return s;
}

inline double ElementReal(Slot& s, int32_t index) {
    Slot out;
    ScriptValue_GetIndexed(out.p(), s.p(), index);
    return out->real;
}
