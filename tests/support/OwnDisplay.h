#pragma once
// Window tests that run a match: the test runs again in a child of itself
// under a display of its own (scripts/on-private-display), so that its window takes the
// focus from no other test's window and no other window takes it from this
// one (a match without the focus pauses). Start such a test with
//
//     if (!OnOwnDisplay("Suite.Name")) return;
//
// In the test as ctest starts it, this runs the child and expects it to
// pass (its output is the failure's message) and answers false; in the
// child it answers true, and the test goes on. A case that gets no window
// (support/WindowChoice.h) needs no display: it goes on at once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/BuildPaths.h"
#include "support/WindowChoice.h"

// The command line that runs `command` on an Xvfb of its own, which takes
// a free display number itself (scripts/on-private-display): xvfb-run -a
// guesses one from the lock files, so two tests starting at once could
// both take the same one, and one of them found no display.
inline std::string OnPrivateDisplay(const std::string& command) {
    return SourceDir() + "/scripts/on-private-display " + command;
}

inline bool OnOwnDisplay(const char* test) {
    if (std::getenv("KESTRUNE_OWN_DISPLAY") || !WindowGiven()) return true;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        ADD_FAILURE() << "the test program cannot be found";
        return false;
    }
    self[n] = 0;
    const std::string command =
        OnPrivateDisplay(std::string("env KESTRUNE_OWN_DISPLAY=1 ") + self + " --gtest_filter=" + test) + " 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    return false;
}
