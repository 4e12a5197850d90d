#pragma once
// The file, ini, JSON and data-structure built-ins registered once, inside
// a private sandbox per test.

#include "Function/Function_File.h"
#include "support/DsFixture.h"
#include "support/TempSandbox.h"

inline void File_RegisterOnce() {
    Ds_RegisterOnce();
    if (Builtin_FindIndex("file_text_open_read") < 0) File_RegisterFunctions();
}

class FileTest : public DsTest {
protected:
    void SetUp() override {
        File_RegisterOnce();
        DsTest::SetUp();
    }
    void TearDown() override {
        File_CloseAll();
        Call("ini_close");
        DsTest::TearDown();
    }
    TempSandbox box;
};
