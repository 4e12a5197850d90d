/*
 * Starts programs and reaps them. Spawn is the one way to a new process; Process_Start then gives
 * the pid to the caller or leaves the waiting to a thread, while Process_Capture reads the child's
 * output to its end and waits itself. A child can be reaped only once, so each pid has a single
 * waiter.
 */
#include "platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace {

// Ties the action list to a scope, so that it is destroyed on early returns too.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

// The engine ignores SIGPIPE; an ignored signal stays ignored across exec,
// so the child is given the default a program started from a shell has.
struct DefaultBrokenPipe {
    posix_spawnattr_t attributes;
    DefaultBrokenPipe() {
        posix_spawnattr_init(&attributes);
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &pipe);
        // The signal set above has no effect without this flag.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    }
    ~DefaultBrokenPipe() { posix_spawnattr_destroy(&attributes); }
};

// Standard input, output and error only: every other descriptor closes in
// the child.
bool Spawn(const std::vector<std::string>& argv, FileActions& files, pid_t* pid) {
    if (argv.empty() || argv[0].empty()) return false;
    // File actions run in the order they were added, so a dup2 the caller added earlier still
    // finds its source open.
    posix_spawn_file_actions_addclosefrom_np(&files.actions, 3);
    std::vector<char*> args;
    // The pointers borrow the strings of argv, which outlives the call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    DefaultBrokenPipe signals;
    return posix_spawnp(pid, args[0], &files.actions, &signals.attributes, args.data(), environ) == 0;
}

// Exit status 3 gives 3; a child ended by SIGKILL (9) gives 137.
int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return ExitCode(status);
}

}  // namespace

bool Process_Start(const std::vector<std::string>& argv, int* pid) {
    FileActions files;
    pid_t child = 0;
    if (!Spawn(argv, files, &child)) return false;
    if (pid != nullptr) {
        *pid = child;
    } else {
        // Without a waiter the ended child would stay as a zombie. The pid is captured by value
        // because this function returns first.
        std::thread([child] { WaitFor(child); }).detach();
    }
    return true;
}

bool Process_HasEnded(int pid, int* exitCode) {
    int status = 0;
    // WNOHANG gives 0 while the child still runs. Once it has been reaped, the system may use the
    // pid again.
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == 0) return false;
    // An error means there is no such child left to wait for.
    *exitCode = done == pid ? ExitCode(status) : -1;
    return true;
}

bool Process_Capture(const std::vector<std::string>& argv, std::string* output, int* exitCode, void (*idle)()) {
    int pipeEnds[2];
    // Close-on-exec keeps both ends out of other programs; the copy dup2 makes on standard output
    // does not carry the flag.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    FileActions files;
    posix_spawn_file_actions_adddup2(&files.actions, pipeEnds[1], STDOUT_FILENO);
    pid_t child = 0;
    bool started = Spawn(argv, files, &child);
    // While this process held a write end, read would never report the end of the output.
    close(pipeEnds[1]);
    if (started) {
        char buffer[4096];
        for (;;) {
            if (idle != nullptr) {
                pollfd ready{pipeEnds[0], POLLIN, 0};
                // Zero means 16 ms passed in silence. Data, a hang-up or an error all go on to
                // read.
                if (poll(&ready, 1, 16) == 0) {
                    idle();
                    continue;
                }
            }
            ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
            if (n > 0) output->append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR) break;
        }
        *exitCode = WaitFor(child);
    }
    close(pipeEnds[0]);
    return started;
}
