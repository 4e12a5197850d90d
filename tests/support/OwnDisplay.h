#pragma once
// Window tests that run a match: the test runs again in a child of itself
// under a display of its own (an Xvfb of its own), so that its window takes the
// focus from no other test's window and no other window takes it from this
// one (a match without the focus pauses). Start such a test with
//
//     if (!OnOwnDisplay("Suite.Name")) return;
//
// In the test as ctest starts it, this runs the child and expects it to
// pass (its output is the failure's message) and answers false; in the
// child it answers true, and the test goes on. A case that gets no window
// (support/WindowChoice.h) needs no display: it goes on at once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/WindowChoice.h"

// An Xvfb of its own for as long as this lives. The server takes a free
// display number itself and names it once it accepts connections
// (-displayfd): xvfb-run -a guesses a number from the lock files first, so
// two tests starting at once could both take the same one, and one of them
// found no display.
class PrivateXvfb {
public:
    PrivateXvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~PrivateXvfb() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;

    // "DISPLAY=:N " for a command line; empty when the server did not start.
    std::string Prefix() const { return display_.empty() ? "" : "DISPLAY=" + display_ + " "; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

inline bool OnOwnDisplay(const char* test) {
    if (std::getenv("KESTRUNE_OWN_DISPLAY") || !WindowGiven()) return true;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        ADD_FAILURE() << "the test program cannot be found";
        return false;
    }
    self[n] = 0;
    PrivateXvfb display;
    if (display.Prefix().empty()) {
        ADD_FAILURE() << "Xvfb did not start";
        return false;
    }
    const std::string command =
        display.Prefix() + "KESTRUNE_OWN_DISPLAY=1 " + self + " --gtest_filter=" + test + " 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    return false;
}
