/*
 * Sends text through the console objects and compares what reaches standard output, the log files
 * and the debugger sink. Global switches decide the route: headless mode silences standard output,
 * a file name turns on a log, and LayerMode changes how line ends are printed. The fixture puts
 * these globals back after a test, so a test sets just the ones it needs. The error stream console
 * is tested without the fixture, since it collects its text in memory.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Code/Console.h"
#include "Core/RunFlags.h"
#include "support/TempPath.h"

namespace {

std::string ReadFile(const std::string& path) {
    // Binary mode keeps line ends as written. A file that cannot be opened reads as an empty
    // string, so a missing log fails the comparison with its expected text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string sink;
// The text is appended, so one string can show several calls; tests that read the sink clear it
// first.
void CollectDebuggerOutput(const char* text) { sink += text; }

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        outputPath = TempPath("console_output.txt");
        debugPath = TempPath("console_debug.txt");
        std::remove(outputPath.c_str());
        std::remove(debugPath.c_str());
    }
    // The file name globals point into this fixture's strings through c_str(), so they must be
    // null before the strings are destroyed.
    void TearDown() override {
        g_HeadlessMode = false;
        LayerMode = false;
        g_OutputFileName = nullptr;
        g_DebugOutputFileName = nullptr;
        g_ConsoleDebuggerSink = nullptr;
        std::remove(outputPath.c_str());
        std::remove(debugPath.c_str());
    }
    std::string outputPath, debugPath;
};

TEST_F(ConsoleTest, PrintsFormattedTextToStandardOutput) {
    ::testing::internal::CaptureStdout();
    g_OutputConsole.Output("value %d of %s\n", 7, "x");
    g_OutputConsole.Output(nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "value 7 of x\n");
}

TEST_F(ConsoleTest, TheDebugConsolePrintsOnlyWhenDebugOutputWasAskedFor) {
    g_ConsoleDebuggerSink = CollectDebuggerOutput;
    sink.clear();
    ::testing::internal::CaptureStdout();
    g_DebugConsole.Output("engine detail\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // The debugger sink gets the text even though standard output does not; setting the debug file
    // name below is what lets the same console print.
    EXPECT_EQ(sink, "engine detail\n");
    g_DebugOutputFileName = debugPath.c_str();
    ::testing::internal::CaptureStdout();
    g_DebugConsole.Output("now shown\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "now shown\n");
}

TEST_F(ConsoleTest, HeadlessPrintsNothingButStillWritesTheFile) {
    g_HeadlessMode = true;
    g_OutputFileName = outputPath.c_str();
    ::testing::internal::CaptureStdout();
    g_OutputConsole.Output("quiet\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(ReadFile(outputPath), "quiet\n");
}

TEST_F(ConsoleTest, EachConsoleAppendsToItsOwnFile) {
    g_HeadlessMode = true;
    g_OutputFileName = outputPath.c_str();
    g_DebugOutputFileName = debugPath.c_str();
    g_OutputConsole.Output("one ");
    g_OutputConsole.Output("two");
    g_DebugConsole.Output("script = %s\n", "ksl_Script_a");
    EXPECT_EQ(ReadFile(outputPath), "one two");
    EXPECT_EQ(ReadFile(debugPath), "script = ksl_Script_a\n");
}

TEST_F(ConsoleTest, FileAndDebuggerGetAtMost4095Bytes) {
    g_HeadlessMode = true;
    g_OutputFileName = outputPath.c_str();
    g_ConsoleDebuggerSink = CollectDebuggerOutput;
    sink.clear();
    const std::string longText(5000, 'z');
    g_OutputConsole.Output("%s", longText.c_str());
    EXPECT_EQ(ReadFile(outputPath), std::string(4095, 'z'));
    // Both routes are cut alike: of the 5000 bytes the last 905 are dropped.
    EXPECT_EQ(sink, std::string(4095, 'z'));
}

TEST_F(ConsoleTest, LayerModeFoldsLineEndPairsAndEndsWithOneLineEnd) {
    LayerMode = true;
    struct Case { const char* text; const char* printed; };
    const Case cases[] = {
        {"a\r\nb\n", "a\nb\n"},
        {"a\n\rb\r\n", "a\nb\n"},
        {"", "\n"},
        // A text without a closing line end keeps its last character.
        {"abc", "abc\n"},
    };
    // Either order of the pair counts as one line end: "a\n\rb\r\n" prints as "a\nb\n". A text
    // that already ends its line gets no second line end, while an empty one still prints one.
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        g_OutputConsole.Output("%s", c.text);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed) << c.text;
    }
}

TEST(ErrStreamConsole, CollectsAllTextGrowingByEachTextPlus1024) {
    TErrStreamConsole console;
    EXPECT_EQ(console.capacity, 102400);
    EXPECT_STREQ(console.text, "");
    const std::string piece(1000, 'q');
    int expectedCapacity = 102400;
    size_t length = 0;
    for (int i = 0; i < 150; ++i) {
        // Mirrors the growth rule, with 2 bytes kept spare. The 102nd piece needs 102002 and fits
        // in 102400; the 103rd needs 103002, so the capacity becomes 102400 + 1000 + 1024 =
        // 104424.
        if (static_cast<int>(length + piece.size() + 2) >= expectedCapacity) expectedCapacity += 1000 + 1024;
        console.Output("%s", piece.c_str());
        length += piece.size();
        ASSERT_EQ(console.capacity, expectedCapacity) << i;
    }
    EXPECT_EQ(std::string(console.text), std::string(length, 'q'));
    // Guards the loop itself: if nothing had grown, the comparisons above would have tested only
    // the starting size.
    EXPECT_GT(console.capacity, 102400 + 1000);
}

TEST(ErrStreamConsole, CutsOneTextAt16383Bytes) {
    TErrStreamConsole console;
    const std::string longText(20000, 'w');
    console.Output("%s", longText.c_str());
    console.Output("!");
    // The limit holds for a single text, not for the collected total, so the "!" lands right after
    // the cut.
    EXPECT_EQ(std::string(console.text), std::string(16383, 'w') + "!");
}

TEST(DummyConsole, WritesNothing) {
    ::testing::internal::CaptureStdout();
    g_SilentConsole.Output("progress %d\n", 1);
    EXPECT_TRUE(g_SilentConsole.Probe(0, 0));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

}  // namespace
