#include <gtest/gtest.h>

#include <string>

#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Code/ScriptTraceFrame.h"
#include "Core/PendingRoom.h"
#include "Core/RunFlags.h"

namespace {

// The service lambdas capture nothing, so they report through these file-level counters.
int quitRequests = 0;
int inputClears = 0;
// Tests edit this location before raising an error; the reporter receives a copy through
// DescribeRunningCode.
ErrorLocation runningCode;

bool DescribeRunningCode(ErrorLocation* out) {
    *out = runningCode;
    return true;
}

class ErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No dialogs in tests; the report still goes to the console.
        g_ErrorDialogsEnabled = false;
        // Must be cleared first of all for a test to mean anything: while it is set, errors are
        // dropped without a new report.
        g_ErrorAborting = false;
        g_ErrorAbortAlways = false;
        g_ErrorsSuppressed = false;
        g_ErrorOccurred = false;
        g_ExitGamePending = false;
        PendingRoomCode = ROOM_CODE_NONE;
        quitRequests = 0;
        inputClears = 0;
        runningCode = ErrorLocation{};
        runningCode.eventName = "Step Event";
        runningCode.ownerName = "oFencer";
        runningCode.codeName = "ksl_Object_oFencer_Step_0";
        // Starting from an empty set leaves showDialog unset, so only a test that installs one can
        // have a dialog answer.
        g_ErrorServices = ErrorServices{};
        g_ErrorServices.describeRunningCode = DescribeRunningCode;
        g_ErrorServices.postQuit = [] { ++quitRequests; };
        g_ErrorServices.clearInput = [] { ++inputClears; };
    }
    void TearDown() override {
        PendingRoomCode = ROOM_CODE_NONE;
        g_ErrorServices = ErrorServices{};
        g_ErrorDialogsEnabled = true;
        g_ErrorAborting = false;
        g_ExitGamePending = false;
        g_ErrorOccurred = false;
        // Frames live on the stack of the code that made them, so the list must not keep a pointer
        // to one after the test.
        g_ScriptTraceHead = nullptr;
    }
};

const std::string kHashes = std::string(92, '#') + "\n";
const std::string kDashes = std::string(92, '-') + "\n";

TEST_F(ErrorTest, ReportNamesEventObjectAndEveryFrameInnermostFirst) {
    ScriptTraceScope event("ksl_Object_oFencer_Step_0");
    event.SetLine(12);
    {
        ScriptTraceScope script("ksl_Script_updateMatchFrame");
        script.SetLine(3);
        // This frame is linked by hand, as the new head with the old head as its previous. Its
        // line of -1 means no line is known, and the report then leaves out the "(line n)" part.
        ScriptTraceFrame builtin{g_ScriptTraceHead, "ds_list_add", -1};
        g_ScriptTraceHead = &builtin;

        ::testing::internal::CaptureStdout();
        Error_ReportRuntime("boom", false);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        // A hand-made frame has no scope to unlink it. The head must move back before builtin goes
        // out of scope and before the script scope closes.
        g_ScriptTraceHead = builtin.previous;

        const std::string report = kHashes +
                                   "ERROR in\naction number 1\nof Step Event\nfor object oFencer:\n\n\nboom\n" +
                                   "at ksl_Object_oFencer_Step_0\n" + kHashes + kDashes +
                                   "called from - ds_list_add\n"
                                   "called from - ksl_Script_updateMatchFrame (line 3)\n"
                                   "called from - ksl_Object_oFencer_Step_0 (line 12)\n";
        // The console adds a prefix and one more line end; Error_LastText returns the bare report.
        EXPECT_EQ(printed, "ERROR!!! :: " + report + "\n");
        EXPECT_EQ(Error_LastText(), report);
    }
    // Leaving the inner block closed the script scope, which put the event's frame back at the
    // head.
    EXPECT_EQ(g_ScriptTraceHead, &event.Frame());
    EXPECT_TRUE(g_ErrorOccurred);
    EXPECT_EQ(inputClears, 1);
    EXPECT_FALSE(g_ErrorAborting);  // not fatal, no dialog: the game goes on
    EXPECT_EQ(PendingRoomCode, -1);
}

TEST_F(ErrorTest, TimeLineAndSourceLineForms) {
    runningCode.eventType = kErrorEventTimeLine;
    runningCode.ownerName = "tlIntro";
    runningCode.timeLineStep = 30;
    // The index counts from 0 and the report from 1, so 1 is printed as action number 2. The
    // source line below is printed unchanged as 4.
    runningCode.actionIndex = 1;
    runningCode.hasLineInfo = true;
    runningCode.sourceName = "ksl_Timeline_tlIntro_30";
    runningCode.sourceLine = 4;
    runningCode.sourceLineText = "x = y;";
    g_HeadlessMode = true;  // keep the report off the test's output
    Error_ReportRuntime("bad", true);
    g_HeadlessMode = false;
    // With line information the "at" line starts with a space and carries the line number and
    // source text. No frames are open, so nothing follows the dashes.
    EXPECT_EQ(std::string(Error_LastText()),
              kHashes + "FATAL ERROR in\naction number 2\nat time step30\nof time line tlIntro:\n\n\nbad\n" +
                  " at ksl_Timeline_tlIntro_30 (line 4) - x = y;\n" + kHashes + kDashes);
}

TEST_F(ErrorTest, CompiledObjectEventTakesItsActionNumberFromItsName) {
    // An index of 0 would print as action number 1; the expected 12 can come only from the end of
    // the source name.
    runningCode.actionIndex = 0;
    runningCode.hasLineInfo = true;
    runningCode.sourceName = "ksl_Object_oSword_Other_12";
    runningCode.sourceLine = 0;
    g_HeadlessMode = true;
    Error_ReportRuntime("x", false);
    g_HeadlessMode = false;
    EXPECT_NE(std::string(Error_LastText()).find("action number 12\n"), std::string::npos);
}

TEST_F(ErrorTest, AbortStopsTheGameAndDropsLaterErrors) {
    g_HeadlessMode = true;
    Error_Show("first", true);
    EXPECT_TRUE(g_ErrorAborting);
    // An abort sets this room code and posts one quit. The two later errors change neither the
    // last text nor the quit count, even though the third is fatal.
    EXPECT_EQ(PendingRoomCode, -400);
    EXPECT_EQ(quitRequests, 1);
    Error_Show("second", false);
    Error_ReportRuntime("third", true);
    g_HeadlessMode = false;
    EXPECT_STREQ(Error_LastText(), "first");
    EXPECT_EQ(quitRequests, 1);
}

TEST_F(ErrorTest, OptionMakesEveryErrorAbort) {
    g_HeadlessMode = true;
    g_ErrorAbortAlways = true;
    Error_Show("minor", false);
    g_HeadlessMode = false;
    EXPECT_TRUE(g_ErrorAborting);
    EXPECT_EQ(PendingRoomCode, -400);
}

TEST_F(ErrorTest, DialogChoiceCanTurnAnErrorIntoAnAbort) {
    g_ErrorDialogsEnabled = true;
    static bool offeredIgnore = false;
    // Returning true from the dialog means abort. The flag it receives is true here because the
    // error is not fatal; offeredIgnore is static so that a lambda without captures can write it.
    g_ErrorServices.showDialog = [](const char*, bool allowIgnore) {
        offeredIgnore = allowIgnore;
        return true;
    };
    ::testing::internal::CaptureStdout();
    Error_Show("choose", false);
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(offeredIgnore);
    EXPECT_TRUE(g_ErrorAborting);
}

TEST_F(ErrorTest, SuppressedErrorOnlyRaisesTheFlag) {
    g_ErrorsSuppressed = true;
    ::testing::internal::CaptureStdout();
    // Error_Runtime returns here instead of ending the process, so a caller that suppresses errors
    // has to look at g_ErrorOccurred.
    Error_Runtime("unable to add a number to string");
    const std::string printed = ::testing::internal::GetCapturedStdout();
    g_ErrorsSuppressed = false;
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(g_ErrorOccurred);
    EXPECT_FALSE(g_ErrorAborting);
    EXPECT_EQ(PendingRoomCode, -1);
}

TEST_F(ErrorTest, WithAnExitGamePendingTheCallerGoesOnAndTheGameEnds) {
    // A pending exit makes Error_Runtime return after its report rather than end the process. The
    // room code becomes -100, not the -400 of an abort.
    g_ExitGamePending = true;
    g_HeadlessMode = true;
    bool wentOn = false;
    Error_Runtime("array_get :: Index [%d,%d] out of range [%d,%d]", 5, 0, 2, 1);
    wentOn = true;
    g_HeadlessMode = false;
    EXPECT_TRUE(wentOn);
    EXPECT_EQ(PendingRoomCode, -100);
    EXPECT_NE(std::string(Error_LastText()).find("FATAL ERROR in"), std::string::npos);
    EXPECT_NE(std::string(Error_LastText()).find("array_get :: Index [5,0] out of range [2,1]"), std::string::npos);
}

TEST_F(ErrorTest, MessageIsCutAt1023Bytes) {
    // Used here only so that Error_Runtime returns and the text can be read.
    g_ExitGamePending = true;
    g_HeadlessMode = true;
    const std::string longText(3000, 'm');
    Error_Runtime("%s", longText.c_str());
    g_HeadlessMode = false;
    const std::string last = Error_LastText();
    EXPECT_NE(last.find(std::string(1023, 'm') + "\n"), std::string::npos);
    // Both checks are needed: the one above would also match the tail of a longer run, and this
    // one rules that out.
    EXPECT_EQ(last.find(std::string(1024, 'm')), std::string::npos);
}

using ErrorDeathTest = ErrorTest;

TEST_F(ErrorDeathTest, FatalErrorEndsTheProcessWithCode1) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, so its frame and the exit leave this process untouched.
    // The empty pattern accepts whatever the child writes to stderr.
    EXPECT_EXIT(
        {
            ScriptTraceScope frame("ksl_Script_fail");
            frame.SetLine(7);
            Error_Runtime("unable to add a %s to %s", "number", "string");
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(ErrorDeathTest, FatalErrorLogsTheReportBeforeEnding) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The report goes to the output console, which stdout carries; the death
    // test matches stderr, so route the log through a file and read it back.
    const std::string path = ::testing::TempDir() + "fatal_report.txt";
    // The console appends, so an old file would put other text ahead of the report and break the
    // check on how the log begins.
    std::remove(path.c_str());
    // The flag and file name are set only in the child and need no reset here. The file is what
    // carries the report back across the process boundary.
    EXPECT_EXIT(
        {
            g_HeadlessMode = true;
            g_OutputFileName = path.c_str();
            ScriptTraceScope frame("ksl_Script_fail");
            frame.SetLine(7);
            Error_Runtime("unable to add a number to string");
        },
        ::testing::ExitedWithCode(1), "");
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Zero filling and reading one byte less than the size keep the text terminated at any length.
    char buffer[4096] = {};
    std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    std::remove(path.c_str());
    const std::string log = buffer;
    // rfind with start 0 can match only at the very beginning, so this is a prefix test.
    EXPECT_EQ(log.rfind("ERROR!!! :: " + kHashes + "FATAL ERROR in\n", 0), 0u) << log;
    EXPECT_NE(log.find("unable to add a number to string\n"), std::string::npos);
    EXPECT_NE(log.find("called from - ksl_Script_fail (line 7)\n"), std::string::npos);
}

}  // namespace
