#pragma once
// A test fixture with the ds_* built-ins registered once and every data
// structure destroyed after each test, so that ids start from 0.

#include <gtest/gtest.h>

#include "Function/Function_Data_Structures.h"
#include "support/ScriptCall.h"

// Registers when missing: other tests of the same binary may empty the table.
inline void Ds_RegisterOnce() {
    if (Builtin_FindIndex("ds_exists") < 0) DS_RegisterFunctions();
}

template <class T>
void Ds_DestroyAll(DsIdTable<T>& table) {
    for (int32_t i = 0; i < table.count; ++i) {
        T* s = table.slots[i];
        table.slots[i] = nullptr;
        delete s;
    }
    table.count = 0;
}

inline void Ds_ResetAll() {
    Ds_DestroyAll(g_DsMaps);
    Ds_DestroyAll(g_DsLists);
    Ds_DestroyAll(g_DsGrids);
    Ds_DestroyAll(g_DsStacks);
    Ds_DestroyAll(g_DsQueues);
    Ds_DestroyAll(g_DsPriorities);
    Compare_SetEpsilon(1e-8);
}

class DsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Ds_RegisterOnce();
        Ds_ResetAll();
    }
    void TearDown() override { Ds_ResetAll(); }
    ErrorCatcher errors;
};
