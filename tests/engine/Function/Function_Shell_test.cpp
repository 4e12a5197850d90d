// execute_program, execute_shell and the temporary folder.
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Function/Function_File.h"
#include "Function/Function_Shell.h"
#include "support/ScriptCall.h"
#include "support/StandInProgram.h"
#include "support/TempSandbox.h"

namespace {

// These tests start real child processes and judge them by what they leave behind: the return
// value, the console text, a file the child writes, and whether the child was reaped. Each test
// begins with a table that holds only the shell functions. The started programs are small shell
// scripts that record their arguments, which shows exactly how a command line was split and passed
// on.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        Builtin_FreeTable();
        File_RegisterShellFunctions();
    }
    void TearDown() override { Builtin_FreeTable(); }
    TempSandbox sandbox;
    StandInPrograms programs;
    ConsoleCapture console;
};

// Children of this process that have ended but were not reaped.
int Zombies() {
    int count = 0;
    DIR* proc = opendir("/proc");
    while (struct dirent* e = readdir(proc)) {
        // A /proc entry that is no process has no such file, and a process may end during the
        // scan; in both cases no line is read and the entry is skipped.
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The program name stands in parentheses and may itself contain blanks or a closing
        // parenthesis, so the fields are read from behind the last one.
        size_t close = line.rfind(')');
        // The entry "." leads to /proc/stat, whose first line has no parenthesis.
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == getpid() &&
            state == 'Z')
            ++count;
    }
    closedir(proc);
    return count;
}

// Looks every 10 milliseconds and returns as soon as no zombie is left, so 5 seconds means at most
// 500 looks. Polling is needed because a program that is not waited for is reaped some time after
// it ends.
bool NoZombieWithin(int seconds) {
    for (int i = 0; i < seconds * 100; ++i) {
        if (Zombies() == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(CommandLine, BlanksSeparateAndQuotesGroup) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
    };
    // A quote may open in the middle of a word and does not end it, so a"b c"d is the one argument
    // ab cd. An empty pair still counts as an argument, and an unclosed quote runs to the end of
    // the text.
    const Case cases[] = {
        {"prog a  b", {"prog", "a", "b"}},
        {"\"/opt/my games/prog\" \"two words\" x", {"/opt/my games/prog", "two words", "x"}},
        {"  padded\t", {"padded"}},
        {"a\"b c\"d", {"ab cd"}},
        {"empty \"\" last", {"empty", "", "last"}},
        {"$HOME *.txt ;rm `x` \\n", {"$HOME", "*.txt", ";rm", "`x`", "\\n"}},  // nothing is expanded
        {"\"unclosed quote", {"unclosed quote"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(File_SplitCommandLine(c.text), c.args) << c.text;
}

TEST_F(ShellTest, ProgramsStartFromAnArgumentVector) {
    std::string folder = sandbox.root + "/with space/";
    File_CreateDirectoryTree(folder);
    std::string program = folder + "prog";
    // The script writes one argument per line under a temporary name and then renames the file, so
    // a reader never finds it half written.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n";
    chmod(program.c_str(), 0755);

    // With 1.0 the call returns after the program has ended, which is why the file can be read
    // straight away.
    EXPECT_EQ(Call("execute_program", {"\"" + program + "\"", "one \"two three\" $HOME", 1.0}).Real(), 0);
    EXPECT_EQ(TempSandbox::ReadFile(program + ".args"), "one\ntwo three\n$HOME\n");
    // Unquoted, the blank splits the path: another program, which is missing.
    EXPECT_EQ(Call("execute_program", {program, "", 1.0}).Real(), -1);
    EXPECT_TRUE(console.Contains("Cannot execute " + program + "\n"));

    // Not waited for: it runs on its own and is reaped when it ends.
    unlink((program + ".args").c_str());
    // The file of the first run was removed just before, so whatever WaitForFile finds was written
    // by this run.
    EXPECT_EQ(Call("execute_program", {"\"" + program + "\"", "later", 0.0}).Real(), 0);
    EXPECT_EQ(StandInPrograms::WaitForFile(program + ".args"), "later\n");
    EXPECT_TRUE(NoZombieWithin(5));
}

TEST_F(ShellTest, WaitingEndsWithTheProgramWhateverItsExitCode) {
    // 259 is what a still-running program reports where exit codes are polled.
    EXPECT_EQ(Call("execute_program", {"/bin/sh", "-c \"exit 259\"", 1.0}).Real(), 0);
    // The quotes keep the command together as the single argument that -c takes, and the started
    // shell fills in its own process id. Death by a signal still gives 0: the result tells that
    // the program started, not how it ended.
    EXPECT_EQ(Call("execute_program", {"/bin/sh", "-c \"kill -9 $$\"", 1.0}).Real(), 0);
    // Programs that were waited for must be reaped by the time the call returns, so no grace
    // period is given here.
    EXPECT_EQ(Zombies(), 0);
    EXPECT_EQ(Call("execute_program", {"kestrune-no-such-program", "x", 1.0}).Real(), -1);
    EXPECT_EQ(Call("execute_program", {Val(), "x", 1.0}).Real(), -1);
}

// execute_shell hands xdg-open exactly one argument: a web address, or the
// absolute path of a file that exists.
TEST_F(ShellTest, TheShellOpensWebAddressesAndExistingFilesOnly) {
    std::string record = sandbox.root + "/opened";
    programs.Add("xdg-open", "printf '%s\\n' \"$#\" \"$@\" > '" + record + ".tmp' && mv '" + record + ".tmp' '" +
                                 record + "'");
    EXPECT_EQ(Call("execute_shell", {"https://example.com/a b?x=1;reboot", "--dry-run"}).Real(), 0);
    EXPECT_EQ(StandInPrograms::WaitForFile(record), "1\nhttps://example.com/a b?x=1;reboot\n");
    // The second argument is dropped with a message; the recorded count of 1 shows that it was not
    // passed on.
    EXPECT_TRUE(console.Contains("are ignored"));

    unlink(record.c_str());
    // The file name starts with a dash, so passed on as it stands it could be taken for an option.
    // The absolute path prevents that.
    TempSandbox::WriteFile(sandbox.program + "-readme.txt", "text");
    EXPECT_EQ(Call("execute_shell", {"-readme.txt", Val()}).Real(), 0);
    EXPECT_EQ(StandInPrograms::WaitForFile(record), "1\n" + sandbox.program + "-readme.txt\n");

    unlink(record.c_str());
    for (const char* refused : {"javascript:alert(1)", "missing.txt", "file:///etc/passwd", ""}) {
        console.Clear();
        EXPECT_EQ(Call("execute_shell", {refused, ""}).Real(), -1) << refused;
        EXPECT_TRUE(console.Contains(std::string("Cannot execute ") + refused + "\n")) << refused;
    }
    EXPECT_EQ(Call("execute_shell", {Val(), ""}).Real(), 0);  // nothing to open
    // An opener started by mistake would need a moment to write its record, so the check for an
    // empty one waits first.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(TempSandbox::ReadFile(record), "");
    EXPECT_TRUE(NoZombieWithin(5));
}

}  // namespace
