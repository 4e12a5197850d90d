#include "Runner/ErrorDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Code/Code_Constant.h"
#include "Code/Error.h"
#include "IO/Window_Main.h"
#include "Code/ErrorReport.h"
#include "Platform/MemoryManager.h"
#include "Run/Run_Main.h"
#include "Runner/Runner_Services.h"
#include "engine/Runner/RunnerTestGame.h"

using namespace runnertest;

namespace {

std::string DialogText(const char* text) {
    char* built = Error_BuildDialogText(text);
    std::string result = built;
    MemFree(built);
    return result;
}

const std::string kRule = "\r\n___________________________________________\r\n";

TEST(ErrorDialog, TheTextIsShownLineByLineWithOneLineEndForEachPair) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"one\ntwo", "one\r\ntwo"},
        {"one\n\ntwo", "one\r\ntwo"},   // an empty line between two lines is not shown
        {"one\r\ntwo", "one\r\ntwo"},
        {"one\n\rtwo", "one\r\ntwo"},
        {"one\r\rtwo", "one\r\ntwo"},
        {"one\n\n\ntwo", "one\r\n\r\ntwo"},
        {"a\tb", "a       b"},
        {"last\n", "last\r\n"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DialogText(c.text), kRule + c.shown) << c.text;
}

// Answers the dialog from a script and records what it was shown.
std::vector<ErrorDialogChoice>& Script() {
    static std::vector<ErrorDialogChoice> script;
    return script;
}
std::vector<std::string>& Shown() {
    static std::vector<std::string> shown;
    return shown;
}
std::vector<bool>& IgnoreOffered() {
    static std::vector<bool> offered;
    return offered;
}
std::vector<std::string>& Clipboard() {
    static std::vector<std::string> clipboard;
    return clipboard;
}

ErrorDialogChoice ScriptedDialog(const char*, const char* text, bool allowIgnore) {
    Shown().push_back(text);
    IgnoreOffered().push_back(allowIgnore);
    if (Script().empty()) return allowIgnore ? ErrorDialogChoice::Ignore : ErrorDialogChoice::Abort;
    const ErrorDialogChoice next = Script().front();
    Script().erase(Script().begin());
    return next;
}

class ErrorDialogTest : public ::testing::Test {
protected:
    RunnerTestState state;
    void SetUp() override {
        Runner_InstallServices();
        g_ErrorDialogPresenter = ScriptedDialog;
        g_ErrorClipboardSetText = [](const char* text) { Clipboard().push_back(text); };
        Script().clear();
        Shown().clear();
        IgnoreOffered().clear();
        Clipboard().clear();
        g_ErrorDialogsEnabled = true;
        g_ErrorAbortAlways = false;
        ::testing::internal::CaptureStdout();  // the error log
    }
    void TearDown() override {
        ::testing::internal::GetCapturedStdout();
        g_ErrorClipboardSetText = nullptr;
    }
};

TEST_F(ErrorDialogTest, CopyPutsTheTextOnTheClipboardButNotAfterClear) {
    Script() = {ErrorDialogChoice::Copy, ErrorDialogChoice::Clear, ErrorDialogChoice::Copy, ErrorDialogChoice::Ignore};
    EXPECT_FALSE(Error_FormatAndShowDialog("boom", true));
    ASSERT_EQ(Clipboard().size(), 1u);
    EXPECT_EQ(Clipboard()[0], kRule + "boom");
    ASSERT_EQ(Shown().size(), 4u);
    EXPECT_EQ(Shown()[2], " ") << "a cleared dialog shows a single blank";
}

TEST_F(ErrorDialogTest, AnAbortingErrorOffersNoIgnoreAndStopsTheGame) {
    GameRunning = true;
    Script() = {ErrorDialogChoice::Ignore, ErrorDialogChoice::Abort};  // Ignore is not on offer
    Error_Show("fatal", true);
    EXPECT_EQ(IgnoreOffered(), (std::vector<bool>{false, false}));
    EXPECT_TRUE(g_ErrorAborting);
    EXPECT_EQ(PendingRoomCode, ROOM_CODE_ABORT);
    Runner_ProcessMessages();
    EXPECT_FALSE(GameRunning) << "the quit request reached the run";

    // A second error while the first aborts is neither shown nor kept.
    Error_Show("second", false);
    EXPECT_EQ(Shown().size(), 2u);
    EXPECT_EQ(std::string(Error_LastText()).find("second"), std::string::npos);
}

TEST_F(ErrorDialogTest, TheUserMayTurnAnErrorIntoAnAbort) {
    Script() = {ErrorDialogChoice::Abort};
    Error_Show("not fatal", false);
    EXPECT_EQ(IgnoreOffered(), (std::vector<bool>{true}));
    EXPECT_TRUE(g_ErrorAborting);
}

TEST_F(ErrorDialogTest, AFailedAssertionInDebugModeIsAnErrorTheGameSurvivesWithIgnore) {
    Error_InstallDebugCallback();
    ASSERT_EQ(g_PhysicsAssertionHook, Error_DebugCallback);
    g_PhysicsAssertionHook(true, L"b2IsValid(x)");
    EXPECT_TRUE(Shown().empty()) << "a condition that holds is no error";
    Script() = {ErrorDialogChoice::Ignore};
    g_PhysicsAssertionHook(false, L"b2IsValid(x)");
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find("b2IsValid(x)"), std::string::npos);
    EXPECT_TRUE(g_ErrorOccurred);
    EXPECT_FALSE(g_ErrorAborting);
    EXPECT_EQ(PendingRoomCode, ROOM_CODE_NONE);
    g_PhysicsAssertionHook = nullptr;
}

TEST_F(ErrorDialogTest, WithoutADisplayTheErrorGoesToStandardError) {
    g_ErrorDialogPresenter = [](const char*, const char*, bool) { return ErrorDialogChoice::Unavailable; };
    ErrorForm form{nullptr, true};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Error_ShowErrorDialog(&form), 0);
    form.allowIgnore = false;
    EXPECT_EQ(Error_ShowErrorDialog(&form), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Code Error"), std::string::npos);
}

// Every road to a box honours "-headless": nothing reaches the dialog sink
// and each text goes to the standard error stream.
TEST_F(ErrorDialogTest, HeadlessMessageBoxesGoToStandardError) {
    g_HeadlessMode = true;
    ShownDialogs().clear();
    ::testing::internal::CaptureStderr();
    Win32_ShowMessageBox("Unable to find game!!: x");
    Win32_ShowInfoMessage("an information box");
    Runner_ShowMessageBox("Caption", "a warning", MessageBoxKind::Warning);
    EXPECT_FALSE(Constant_AddFromText("9lives", "0"));
    Error_Show("an error", false);
    const std::string err = ::testing::internal::GetCapturedStderr();
    g_HeadlessMode = false;
    EXPECT_TRUE(ShownDialogs().empty());
    for (const char* text : {"Unable to find game!!: x", "an information box", "Caption: a warning",
                             "Constant name 9lives  is not valid."})
        EXPECT_NE(err.find(text), std::string::npos) << text << "\n" << err;
}

}  // namespace
