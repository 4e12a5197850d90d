#pragma once
// Runs a program of the build (bin/gorvath, bin/gorvath-sim) as a user
// starts it, its output going to files, and reports how it ended.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/BuildPaths.h"
#include "support/TempSandbox.h"

extern char** environ;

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

// The test's environment with `changes` applied.
inline std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> all;
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** e = environ; *e != nullptr; ++e) {
        bool changed = false;
        for (const std::string& c : changes) changed = changed || nameOf(c) == nameOf(*e);
        if (!changed) all.emplace_back(*e);
    }
    for (const std::string& c : changes)
        if (c.find('=') != std::string::npos) all.push_back(c);
    return all;
}

// Runs build/bin/<program> with these arguments; its output goes to files
// in `dir`.
inline Outcome RunBuilt(const std::string& program, const std::string& dir, const std::vector<std::string>& args,
                        const RunLimits& limits = {}) {
    const std::string path = BinaryDir() + "/bin/" + program;
    const std::string outPath = dir + "/stdout.txt", errPath = dir + "/stderr.txt";
    std::vector<std::string> all{path};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> environment = ChangedEnvironment(limits.environment);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    Outcome outcome;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << path;
        return outcome;
    }
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
        if (limits.terminateAfterMs >= 0 && waited == limits.terminateAfterMs / 10) kill(pid, SIGTERM);
        if (waited == limits.killAfterMs / 10) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << program << " did not end";
            break;
        }
        if (limits.whileRunning) limits.whileRunning(pid);
        usleep(10000);
    }
    outcome.ended = std::chrono::steady_clock::now();
    outcome.exited = WIFEXITED(status);
    outcome.code = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    outcome.out = TempSandbox::ReadFile(outPath);
    outcome.err = TempSandbox::ReadFile(errPath);
    return outcome;
}

}  // namespace gametest
