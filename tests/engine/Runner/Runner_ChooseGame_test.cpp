// With neither compiled-in data nor a game file the start asks the user for
// one; here a stand-in "zenity" on PATH answers.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <string>

#include "Core/RunFlags.h"
#include "Runner/Runner_Load.h"
#include "Variable/BuiltinVar_Global.h"
#include "platform/MessageBox.h"
#include "support/StandInProgram.h"
#include "support/TempSandbox.h"

namespace {

class ChooseGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A display to ask on (the stand-in needs none), and no test sink
        // answering in the person's place.
        const char* display = getenv("DISPLAY");
        oldDisplay = display != nullptr ? display : "";
        setenv("DISPLAY", ":4242", 1);
        sink = Platform_GetDialogSink();
        Platform_SetDialogSink(nullptr);
        g_HeadlessMode = false;
    }
    void TearDown() override {
        Platform_SetDialogSink(sink);
        if (oldDisplay.empty()) unsetenv("DISPLAY");
        else setenv("DISPLAY", oldDisplay.c_str(), 1);
        Runner_ReleaseGame();
        RunState_Free();
    }
    bool LoadWithoutGame() {
        error.clear();
        LoadRequest request;
        request.executablePath = sandbox.program + "gorvath";
        return RunnerLoadGame(request, &error);
    }
    TempSandbox sandbox;
    StandInPrograms programs;
    std::string oldDisplay, error;
    DialogSink sink = nullptr;
};

TEST_F(ChooseGameTest, TheChosenFileIsLoaded) {
    std::string game = sandbox.root + "/chosen/my game.kdat";
    TempSandbox::WriteFile(game, "FORM1234");
    programs.Add("zenity", "echo '" + game + "'");
    ASSERT_TRUE(LoadWithoutGame()) << error;
    EXPECT_EQ(g_LoadedGame.gamePath, game);
    EXPECT_EQ(g_LoadedGame.programDirectory, sandbox.root + "/chosen/");
    EXPECT_EQ(g_LoadedGame.size, 8u);
}

TEST_F(ChooseGameTest, ACancelKeepsTheMessage) {
    programs.Add("zenity", "exit 1");
    EXPECT_FALSE(LoadWithoutGame());
    EXPECT_EQ(error, "Unable to find game!!: ");
    // Headless runs never ask.
    programs.Add("zenity", "echo /should/not/ask; exit 0");
    g_HeadlessMode = true;
    EXPECT_FALSE(LoadWithoutGame());
    g_HeadlessMode = false;
}

}  // namespace
