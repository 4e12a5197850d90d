#pragma once
// A program of the build (bin/udprelay, bin/gorvath-sim, bin/gorvath)
// started in the background, its output going to files, so that a test can drive several
// at once: read what one printed, signal it, wait for its end. Every wait
// is bounded; a child still running when its holder goes is killed (by its
// own id).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/BuildPaths.h"

extern char** environ;

namespace testsupport {

// The test's environment with `changes` applied: "NAME=value" replaces the
// test's own, "NAME" alone leaves that variable out.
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

class ChildProcess {
public:
    // Starts build/bin/<program>; its output goes to <dir>/<name>.out and .err.
    ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                 const std::string& name)
        : ChildProcess(program, args, dir + "/" + name + ".out", dir + "/" + name + ".err", {}) {}
    // Its output goes to these two files; `environment` changes the test's
    // own (as ChangedEnvironment).
    ChildProcess(const std::string& program, const std::vector<std::string>& args, std::string out, std::string err,
                 const std::vector<std::string>& environment)
        : outPath(std::move(out)), errPath(std::move(err)) {
        const std::string path = BinaryDir() + "/bin/" + program;
        std::vector<std::string> all{path};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> entries = ChangedEnvironment(environment);
        std::vector<char*> envp;
        for (std::string& e : entries) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (Running()) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }

    bool Started() const { return pid > 0; }
    pid_t Pid() const { return pid; }
    bool Running() {
        if (pid <= 0 || ended) return false;
        if (waitpid(pid, &status, WNOHANG) == pid) ended = true;
        return !ended;
    }
    void Signal(int signal) {
        if (Running()) kill(pid, signal);
    }
    // Waits at most `ms` for the end: its exit code, -1 when still running,
    // 128 + the signal when a signal ended it.
    int Wait(int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (Running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!ended) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // How it ended, as waitpid reports it (once Running() is false).
    int RawStatus() const { return status; }
    std::string Out() const { return Read(outPath); }
    std::string Err() const { return Read(errPath); }
    // Waits at most `ms` for a line of stdout (the first) or stderr that
    // starts with `prefix`; the rest of that line, or "" when none came.
    std::string WaitForLine(bool fromStdout, const std::string& prefix, int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            std::istringstream text(fromStdout ? Out() : Err());
            for (std::string line; std::getline(text, line);)
                if (line.compare(0, prefix.size(), prefix) == 0 && !text.eof()) return line.substr(prefix.size());
            if (std::chrono::steady_clock::now() >= end || !Running()) return "";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string outPath, errPath;
    pid_t pid = -1;
    int status = 0;
    bool ended = false;
};

}  // namespace testsupport
