/*
 * Turns a variable name into its id, passes the value through a temporary ScriptValue and frees
 * that where it may hold text. The lookups need a filled table, so a VariableTable has to be alive
 * while the helpers are used.
 */
#pragma once
// Reads and writes built-in variables by name through the variable table,
// as compiled code does by id.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Code/ScriptValue.h"
#include "Variable/BuiltinVar.h"

namespace bvtest {

inline int Id(const char* name) {
    // An unknown name marks the test as failed, but the negative id is still returned and used.
    int id = BuiltinVar_Find(name);
    EXPECT_GE(id, 0) << name;
    return id;
}

inline double Get(CInstance* self, const char* name, int32_t index = ARRAY_INDEX_NONE) {
    ScriptValue out;
    ScriptValue_InitUndefined(&out);
    EXPECT_TRUE(Variable_GetValue(self, Id(name), index, &out)) << name;
    // Kinds other than real and bool, an Int64 among them, come back as NAN. That equals no
    // number, so a comparison with an expected value fails.
    double d = out.kind == ValueKind::Real || out.kind == ValueKind::Bool ? out.real : NAN;
    ScriptValue_Free(&out);
    return d;
}

inline std::string GetText(CInstance* self, const char* name) {
    ScriptValue out;
    ScriptValue_InitUndefined(&out);
    Variable_GetValue(self, Id(name), ARRAY_INDEX_NONE, &out);
    // The text is copied before the value is freed, because the pointer belongs to the value.
    std::string text = ScriptValue_GetText(&out) ? ScriptValue_GetText(&out) : "";
    ScriptValue_Free(&out);
    return text;
}

inline bool Set(CInstance* self, const char* name, double value, int32_t index = ARRAY_INDEX_NONE) {
    ScriptValue v;
    ScriptValue_InitReal(&v, value);
    return Variable_SetValue(self, Id(name), index, &v);
}

inline bool SetText(CInstance* self, const char* name, const char* text) {
    ScriptValue v;
    ScriptValue_InitUndefined(&v);
    ScriptValue_SetString(&v, text);
    bool ok = Variable_SetValue(self, Id(name), ARRAY_INDEX_NONE, &v);
    ScriptValue_Free(&v);
    return ok;
}

// The engine's table for the test's lifetime.
struct VariableTable {
    VariableTable() {
        BuiltinVar_Clear();
        BuiltinVar_Init();
    }
    ~VariableTable() { BuiltinVar_Clear(); }
};

}  // namespace bvtest
