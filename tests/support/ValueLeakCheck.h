#pragma once
// A test environment that fails the run when shared strings or arrays are
// still alive after every test: each reference taken must be given back.
// The pooled memory manager hides such leaks from the sanitizer, so the
// holders are counted instead.

#include <gtest/gtest.h>

#include "Code/ScriptValue.h"

class ValueLeakCheck : public ::testing::Environment {
public:
    void TearDown() override {
        SharedString_ForgetRealTexts();  // a cache's, not a leak
        EXPECT_EQ(SharedString_LiveCount(), 0) << "shared strings still referenced after the tests";
        EXPECT_EQ(ScriptArray_LiveCount(), 0) << "arrays still referenced after the tests";
    }
};

// Registers the check once per test binary that includes this header.
inline const ::testing::Environment* const kValueLeakCheck =
    ::testing::AddGlobalTestEnvironment(new ValueLeakCheck);
