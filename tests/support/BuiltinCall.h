#pragma once
// Calling a built-in by name as compiled code does, with a self instance
// (also other) when one is given; a name that is not registered fails the
// test.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Code/BuiltinTable.h"
#include "support/ScriptCall.h"

inline Val CallAs(CInstance* self, const char* name, const std::vector<Val>& args) {
    int32_t id = Builtin_FindIndex(name);
    EXPECT_GE(id, 0) << name;
    std::vector<ScriptValue*> pointers;
    for (const Val& a : args) pointers.push_back(const_cast<ScriptValue*>(&a.v));
    Val result;
    Builtin_CallById(self, self, &result.v, static_cast<int>(pointers.size()), id, pointers.data(), name);
    return result;
}

inline Val CallAs(CInstance* self, const char* name, std::initializer_list<Val> args = {}) {
    return CallAs(self, name, std::vector<Val>(args));
}
