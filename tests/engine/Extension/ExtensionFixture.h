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
#include "support/GameDataLoad.h"

class ExtensionFixture : public ::testing::Test, protected TestGameData {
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
    // Walks the chunks of a game data block, which this fixture keeps.
    bool Load(std::vector<uint8_t> data) { return LoadChunks(std::move(data)); }
};
