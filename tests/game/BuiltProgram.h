#pragma once
// Runs a program of the build (bin/gorvath, bin/gorvath-sim) as a user
// starts it, its output going to files, and reports how it ended.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace gametest {

struct Outcome {
    bool exited = false;  // false: ended by a signal
    int code = -1;
    std::string out, err;
    std::chrono::steady_clock::time_point ended;  // when the run was seen to end
};

struct RunLimits {
    int terminateAfterMs = -1;  // a run still going then is sent SIGTERM
    int killAfterMs = 30000;    // a run that does not end by itself is a fault too
    std::function<void(pid_t)> whileRunning = nullptr;  // called about every 10 ms while it runs
    // Environment entries "NAME=value" that replace the test's own; "NAME"
    // alone leaves that variable out.
    std::vector<std::string> environment = {};
};

// Runs build/bin/<program> with these arguments; its output goes to
// stdout.txt and stderr.txt in `dir`.
inline Outcome RunBuilt(const std::string& program, const std::string& dir, const std::vector<std::string>& args,
                        const RunLimits& limits = {}) {
    Outcome outcome;
    testsupport::ChildProcess child(program, args, dir + "/stdout.txt", dir + "/stderr.txt", limits.environment);
    if (!child.Started()) {
        ADD_FAILURE() << "cannot start " << program;
        return outcome;
    }
    for (int waited = 0; child.Running(); ++waited) {
        if (limits.terminateAfterMs >= 0 && waited == limits.terminateAfterMs / 10) child.Signal(SIGTERM);
        if (waited == limits.killAfterMs / 10) {
            child.Signal(SIGKILL);
            child.Wait(10000);
            ADD_FAILURE() << program << " did not end";
            break;
        }
        if (limits.whileRunning) limits.whileRunning(child.Pid());
        usleep(10000);
    }
    outcome.ended = std::chrono::steady_clock::now();
    const int status = child.RawStatus();
    outcome.exited = WIFEXITED(status);
    outcome.code = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    outcome.out = child.Out();
    outcome.err = child.Err();
    return outcome;
}

}  // namespace gametest
