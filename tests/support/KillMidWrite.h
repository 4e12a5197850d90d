#pragma once
// Kills a process in the middle of writing a file: `write` runs over and
// over in a forked child, which is killed at moments spread over several
// rounds; after each kill `check` looks at what the child left behind.
// The child only writes files and never returns into the test framework.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

inline void KillWriterRepeatedly(int rounds, const std::function<void()>& write,
                                 const std::function<void(int round)>& check) {
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = fork();
        if (child == 0) {
            for (;;) write();
        }
        if (child < 0) return;
        // 1 to 40 ms in: early and late in a write, and between two writes.
        usleep(static_cast<useconds_t>(1000 + (round * 7919) % 39000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        check(round);
    }
}
