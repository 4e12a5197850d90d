#pragma once
// The extension tests' fixture: the EXTN reader registered, and the package
// table, the library table and the game data released after each test.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "Code/ErrorReport.h"
#include "Extension/Extension_Main.h"
#include "Function/Function_External.h"
#include "Runner/Runner_Form.h"

class ExtensionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GameData_ResetChunkReaders();
        Extension_Install();
    }
    void TearDown() override {
        Extension_FreeAll();
        DLL_FreeAll();
        GameData_ResetChunkReaders();
        GameData_Release();
    }
    // Walks the chunks of a game data block, which this fixture keeps. The
    // game's options would switch the error dialogs back on.
    bool Load(std::vector<uint8_t> data) {
        bytes = std::move(data);
        bool dialogs = g_ErrorDialogsEnabled;
        bool ok = GameData_LoadChunks(bytes.data(), static_cast<uint32_t>(bytes.size()));
        g_ErrorDialogsEnabled = dialogs;
        return ok;
    }
    std::vector<uint8_t> bytes;
};
