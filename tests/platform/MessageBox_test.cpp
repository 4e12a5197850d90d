/*
 * Checks where message boxes and error dialogs go without a display, with a dialog sink installed,
 * and on a real screen. The sink and the display variables belong to the whole process, so a test
 * that changes them puts them back: NoDisplay does so in its destructor, the sink test by hand.
 * The last test works in a forked child, whose changes do not reach the suite.
 */
#include "platform/MessageBox.h"
#include "platform/ErrorDialog.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/DialogCapture.h"

namespace {

// Hides the display and the suite's dialog sink for one test and restores
// them afterwards.
class NoDisplay {
public:
    // The suite's sink is read here, before the body replaces it with null.
    NoDisplay() : sink_(Platform_GetDialogSink()) {
        Save("DISPLAY", display_);
        Save("WAYLAND_DISPLAY", wayland_);
        Platform_SetDialogSink(nullptr);
    }
    ~NoDisplay() {
        Restore("DISPLAY", display_);
        Restore("WAYLAND_DISPLAY", wayland_);
        Platform_SetDialogSink(sink_);
    }

private:
    // Tells a variable that was unset from one set to an empty text, so that Restore does not
    // create it.
    struct Saved {
        bool had = false;
        std::string value;
    };
    // The value is copied before unsetenv, after which the pointer from getenv may no longer be
    // valid.
    static void Save(const char* name, Saved& saved) {
        if (const char* v = std::getenv(name)) saved = {true, v};
        unsetenv(name);
    }
    static void Restore(const char* name, const Saved& saved) {
        if (saved.had) setenv(name, saved.value.c_str(), 1);
    }
    DialogSink sink_;
    Saved display_, wayland_;
};

}  // namespace

TEST(MessageBox, WithoutADisplayTheMessageGoesToStandardError) {
    NoDisplay hidden;
    testing::internal::CaptureStderr();
    Platform_ShowMessageBox("Fatal Memory Error", "Out of Memory!", MessageBoxKind::Error);
    // Null caption and text print as empty, leaving only the separator and the newline.
    Platform_ShowMessageBox(nullptr, nullptr, MessageBoxKind::Info);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fatal Memory Error: Out of Memory!\n: \n");
}

TEST(MessageBox, WithoutADisplayTheErrorDialogIsUnavailable) {
    NoDisplay hidden;
    EXPECT_EQ(PlatformErrorDialog_Show("Code Error", "text", true), ErrorDialogChoice::Unavailable);
}

// The suite's sink stands in for the screen: it gets every box, display or
// not, and its answer is the dialog's.
TEST(MessageBox, TheDialogSinkReceivesEveryBoxAndAnswersForThePerson) {
    // The list is shared by the whole suite, so boxes from earlier tests must go before the count
    // below means anything.
    ShownDialogs().clear();
    testing::internal::CaptureStderr();
    Platform_ShowMessageBox("Caption", "Body", MessageBoxKind::Warning);
    EXPECT_EQ(PlatformErrorDialog_Show("Code Error", "report", false), ErrorDialogChoice::Unavailable);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption: Body\n") << "not shown: the text goes to stderr";
    ASSERT_EQ(ShownDialogs().size(), 2u);
    EXPECT_EQ(ShownDialogs()[0].kind, DialogKind::Message);
    EXPECT_EQ(ShownDialogs()[0].icon, MessageBoxKind::Warning);
    EXPECT_EQ(ShownDialogs()[0].caption, "Caption");
    EXPECT_EQ(ShownDialogs()[1].kind, DialogKind::ErrorDialog);
    EXPECT_EQ(ShownDialogs()[1].text, "report");
    EXPECT_FALSE(ShownDialogs()[1].allowIgnore);

    const DialogSink suite = Platform_GetDialogSink();
    Platform_SetDialogSink([](const DialogRequest&) { return static_cast<int>(ErrorDialogChoice::Copy); });
    EXPECT_EQ(PlatformErrorDialog_Show("Code Error", "report", true), ErrorDialogChoice::Copy);
    // 99 is an answer outside the dialog's choices and must come back as Unavailable, not as a
    // cast number.
    Platform_SetDialogSink([](const DialogRequest&) { return 99; });
    EXPECT_EQ(PlatformErrorDialog_Show("Code Error", "report", true), ErrorDialogChoice::Unavailable);
    Platform_SetDialogSink(suite);
}

namespace {

// A child process of `parent`, or 0 when it has none.
pid_t ChildOf(pid_t parent) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // Only the entries of /proc with all-digit names are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The command name stands in parentheses and may itself hold spaces or a closing one, so
        // the fields are read after the last. From "42 (a) b) S 7" this gives state S and parent
        // 7.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            return pid_t(std::stol(name));
    }
    return 0;
}

}  // namespace

// SDL shows a box in a process of its own: a signal that ends the game
// while the box is up ends that process too, rather than leave it (and its
// box) on screen, adopted by init.
TEST(MessageBox, ABoxOnScreenEndsWithTheGame) {
    ASSERT_TRUE(Platform_HasDisplay()) << "the tests run with a display (scripts/run-tests starts one)";
    // Without this the orphaned box would go to another process, and the waitpid on it below would
    // fail instead of reporting its end.
    prctl(PR_SET_CHILD_SUBREAPER, 1);  // orphans of the game come to this process
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        // The child inherits the suite's sink, which would take the box and leave nothing on
        // screen.
        Platform_SetDialogSink(nullptr);
        Platform_ShowMessageBox("A box", "that waits for its OK", MessageBoxKind::Info);
        // Leaves at once, so that the forked copy does not run the test program's exit handlers or
        // go on with its tests.
        _exit(0);
    }
    pid_t box = 0;
    // Polls for up to about 20 seconds, 400 rounds of 50 ms, since the box's process appears some
    // time after the fork.
    for (int i = 0; i < 400 && box == 0; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        box = ChildOf(game);
    }
    // The game is ended and reaped before the check that a box was found, so a failure there
    // leaves no child behind.
    kill(game, SIGTERM);
    int status = 0;
    waitpid(game, &status, 0);
    ASSERT_NE(box, 0) << "no box was shown";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    pid_t reaped = 0;
    for (int i = 0; i < 200 && reaped == 0; i++) {
        // With WNOHANG the result is 0 while the box still runs, its pid once it has ended and -1
        // on an error, which also ends the loop. The wait lasts about 5 seconds at most.
        reaped = waitpid(box, &status, WNOHANG);
        if (reaped == 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(reaped, box) << "the box's process outlived the game";
    if (reaped != box) {
        kill(box, SIGKILL);
        waitpid(box, &status, 0);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}
