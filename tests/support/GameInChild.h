#pragma once
// Plays a game file with the runner, headless on the null device, in a
// child process of the test: a run-time error ends the process as it ends
// the program, and the test reads what the run printed and how it ended.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "Code/BuiltinTable.h"
#include "engine/Runner/RunnerTestGame.h"

struct GameRun {
    bool exited = false;  // false: killed, or still running at the time limit
    int exitCode = -1;
    std::string output;   // standard output and error, interleaved
};

// The game ends after `frames` frames unless something ends it before.
inline GameRun RunGameInChild(const std::string& game, int frames, std::chrono::seconds limit = std::chrono::seconds(60)) {
    GameRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        int code = 3;
        {
            runnertest::RunnerTestState state;
            g_HeadlessMode = true;
            // As in a new program, the runner registers every built-in: none
            // a test registered earlier in this process answers for them.
            Builtin_FreeTable();
            static int left;
            left = frames;
            g_FrameHooks.network_poll = [] {
                if (--left == 0) PendingRoomCode = ROOM_CODE_END_GAME;
            };
            code = runnertest::RunMain({"-game", game});
        }
        std::fflush(nullptr);
        _exit(code);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    bool ended = false;  // the child closed its end: it is leaving
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) break;
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) run.output.append(buffer, size_t(n));
        else ended = true;
    }
    close(fds[0]);
    if (!ended) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!ended) return run;
    run.exited = WIFEXITED(status);
    run.exitCode = run.exited ? WEXITSTATUS(status) : -1;
    return run;
}
