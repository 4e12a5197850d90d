#pragma once
// Steam with the stand-in client library of the tests: a copy of the
// library in a private program folder, opened by the test too so that it
// can script the client and read what the engine asked of it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "Code/BuiltinTable.h"

#include "Core/GameData.h"
#include "Steam/Steam_Main.h"
#include "platform/ExternalLibrary.h"
#include "support/AsyncEvents.h"
#include "support/BuildPaths.h"
#include "support/ConsoleCapture.h"
#include "support/TempSandbox.h"
#include "support/steamstub/SteamStub.h"

inline std::string StubLibrary() { return BinaryDir() + "/tests/libsteam_api.so"; }
inline std::string StubLackingAnExport() { return BinaryDir() + "/tests/steamstub-lacking/libsteam_api.so"; }

class SteamTest : public ::testing::Test {
public:
    void SetUp() override {
        // A game run by the runner leaves the table without them.
        if (Builtin_FindIndex("steam_initialised") < 0) Steam_RegisterBuiltins();
        savedAppId_ = GameData_EditHeader().steamAppId;
    }
    void TearDown() override {
        Steam_Shutdown();
        Steam_ForgetFailedStart();
        GameData_EditHeader().steamAppId = savedAppId_;
        ExternalLibrary_Close(library_);
    }

    // Puts a copy of `library` into the program folder as the client
    // library and gives its scripted state, reset.
    SteamStubState* Install(const std::string& library = StubLibrary()) {
        // A new file, never the loaded one rewritten in place.
        ExternalLibrary_Close(library_);
        library_ = nullptr;
        const std::string path = box.program + kSteamLibraryName;
        unlink(path.c_str());
        TempSandbox::WriteFile(path, TempSandbox::ReadFile(library));
        std::string error;
        library_ = ExternalLibrary_Open(path.c_str(), &error);
        EXPECT_NE(library_, nullptr) << error;
        auto state = reinterpret_cast<SteamStubState* (*)()>(ExternalLibrary_Symbol(library_, "SteamStub_State"));
        stub = state ? state() : nullptr;
        EXPECT_NE(stub, nullptr);
        if (stub) {
            *stub = SteamStubState{};
            state();  // fills the hooks again
        }
        return stub;
    }

    // Starts Steam for a game with this application id.
    bool Start(int32_t appId = 480) {
        GameData_EditHeader().steamAppId = appId;
        Steam_Init();
        return Steam_IsInitialised();
    }

    // Installs the stand-in, starts Steam and lets the statistics arrive.
    void StartWithStats() {
        Install();
        ASSERT_TRUE(Start());
        Steam_StepUpdate();
    }

    // One game step's Steam work: the callback pump, then the asynchronous
    // pass that raises the events.
    static void Step() {
        Steam_StepUpdate();
        Async_ProcessRequests();
    }

    TempSandbox box;
    ConsoleCapture log;
    AsyncEventLog events;
    SteamStubState* stub = nullptr;

private:
    void* library_ = nullptr;
    int32_t savedAppId_ = 0;
};
