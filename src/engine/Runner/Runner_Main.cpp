#include "Runner/Runner_Main.h"

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "Base/LoadSave.h"
#include "Code/Error.h"
#include "Core/RunFlags.h"
#include "Core/ShellServices.h"
#include "Platform/ServiceTable.h"
#include "Run/Room_Switch.h"
#include "Run/Run_Main.h"
#include "Runner/EngineGlobals.h"
#include "Runner/ErrorDialog.h"
#include "Runner/Runner_Form.h"
#include "Runner/Runner_Load.h"
#include "Runner/Runner_Restart.h"
#include "Runner/Runner_Services.h"
#include "Runner/Runner_Shutdown.h"
#include "Runner/Runner_Startup.h"
#include "Runner/Startup_Options.h"
#include "Runner/Startup_Unflatten.h"

namespace {

// The areas below reach the message pump through g_ShellServices.
const ServiceInstaller s_shellServices([] { g_ShellServices.processMessages = Runner_ProcessMessages; });

std::string s_executablePath;
bool s_firstRun = true;
bool s_gameNamed = false;
bool s_quitPosted = false;
// The terminating signal that asked the game to quit (0: none yet).
volatile sig_atomic_t s_quitSignalled = 0;
// Set while frames run.
bool s_framesRunning = false;

// How long a game asked to quit by a signal may take to end.
constexpr int kQuitGraceMicros = 500000;
// SIGALRM is claimed only while a quit deadline runs: until then it stays
// whoever hosts the engine's (a fuzzing driver times its inputs with it).
struct sigaction s_hostAlarm {};
volatile sig_atomic_t s_alarmClaimed = 0;

// The pass's settings from its argument vector. "game.kdat" beside the
// executable is the game unless the command line names another. False
// (reported) when the command line exceeds what the parser takes.
bool ParseCommandLine() {
    const std::string known = Runner_FindGameFile(Win32_GetExecutablePath());
    std::string error;
    if (!Startup_ParseOptions(Runner_GetCommandLine(), known, &error)) {
        Win32_ShowMessageBox(error.c_str());
        return false;
    }
    Startup_ApplyOptions();
    s_gameNamed = !g_RunOptions.gamePath.empty() && g_RunOptions.gamePath != known;
    Runner_SetGameFilePath(g_RunOptions.gamePath.empty() ? nullptr : g_RunOptions.gamePath.c_str());
    return true;
}

// Taken once frames run, at every message pump (the first frame's wait,
// modal loops inside a frame) and after each frame: a quit asked for
// during start-up would otherwise be undone when the first room starts the
// run, so it waits for the first pump of the frames, as a window closed
// during start-up does.
void TakeQuitSignal() {
    if (s_quitSignalled != 0 && s_framesRunning) Runner_OnQuit();
}

void SetQuitDeadline(int micros) {
    itimerval timer{};
    timer.it_value.tv_sec = micros / 1000000;
    timer.it_value.tv_usec = micros % 1000000;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

void MainLoop() {
    s_framesRunning = true;
    while (GameRunning) {
        if (g_RunnerHooks.copyPendingPointers != nullptr) g_RunnerHooks.copyPendingPointers();
        Frame_Run();
        Runner_ProcessMessages();
        TakeQuitSignal();
        // A game change ends this game at the end of its frame.
        if (Runner_GameChangeRequested()) GameRunning = false;
    }
    s_framesRunning = false;
}

// One complete run of one game. True when the game was started.
bool RunPass() {
    Runner_ClearRestart();
    const bool parsed = ParseCommandLine();
    if (g_HeadlessMode) Headless_InstallHooks();
    if (const char* game = Runner_GetGameFilePath()) {
        const std::string full = LoadSave_MakeAbsolute(game);
        Runner_SetGameFilePath(full.c_str());
    }
    Startup_Init();
    const bool started = parsed && Startup_Run();
    Runner_RunStep("SetFocus", g_RunnerHooks.windowFocus);
    MainLoop();

    Runner_EndGame();
    Runner_DumpProfile();
    Runner_PostQuit();
    Runner_Shutdown();
    Runner_PrepareRestart();
    Runner_FreeRunState();
    return started;
}

// Only what is safe inside a signal handler: one write, then the exit.
[[noreturn]] void ReportCrashAndExit() {
    static const char kText[] = "Exception detected during the unit tests!\n";
    if (write(STDOUT_FILENO, kText, sizeof kText - 1) < 0) {
        // Nothing more can be said.
    }
    _exit(1);
}

extern "C" void OnFatalSignal(int) { ReportCrashAndExit(); }

// Ctrl+C, a terminal's end or a request to terminate asks the game to quit
// as closing its window does, so the game's end events and the shutdown
// still run. Whatever the program is doing then (starting, waiting in a
// box, running frames, stuck), it ends within the grace time: the deadline
// ends it by the same signal. A second signal ends it at once.
extern "C" void OnQuitDeadline(int);

extern "C" void OnQuitSignal(int signal) {
    ::signal(signal, SIG_DFL);
    if (s_quitSignalled != 0) return;
    s_quitSignalled = signal;
    struct sigaction deadline {};
    deadline.sa_handler = OnQuitDeadline;
    sigemptyset(&deadline.sa_mask);
    sigaction(SIGALRM, &deadline, &s_hostAlarm);
    s_alarmClaimed = 1;
    SetQuitDeadline(kQuitGraceMicros);
}

extern "C" void OnQuitDeadline(int) {
    const int signal = s_quitSignalled != 0 ? int(s_quitSignalled) : SIGTERM;
    ::signal(signal, SIG_DFL);
    raise(signal);
}

// A write to a connection whose other end is gone (the X server, a peer, a
// closed pipe) must fail where it is made, so that the code that made it
// ends its own way (a lost display: its message and failure status), not
// end the program by SIGPIPE first. Programs the engine starts get the
// default back (platform/Process).
void IgnoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace

int Runner_Main(int argc, char** argv) {
    EngineGlobals_Init();
    Runner_InstallServices();
    Runner_ResetRestartState();
    s_firstRun = true;
    s_quitPosted = false;
    s_quitSignalled = 0;
    Runner_InstallQuitSignals();
    IgnoreBrokenPipes();

    std::vector<std::string> args;
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) args.emplace_back(argv[i]);
    if (args.empty()) args.emplace_back(Win32_GetExecutablePath());
    Runner_SetCommandLine(std::move(args));

    Startup_UnflattenFiles(LoadSave_GetWorkingDirectory());

    bool started = false;
    do {
        started = RunPass();
        s_firstRun = false;
    } while (Runner_RestartRequested() && s_quitSignalled == 0);
    // Ended in time: the deadline is called off and the alarm given back.
    SetQuitDeadline(0);
    if (s_alarmClaimed != 0) {
        sigaction(SIGALRM, &s_hostAlarm, nullptr);
        s_alarmClaimed = 0;
    }
    return started ? 0 : 1;
}

void Runner_ProcessMessages() {
    if (g_RunnerHooks.processMessages != nullptr) g_RunnerHooks.processMessages();
    TakeQuitSignal();
    if (s_quitPosted) {
        s_quitPosted = false;
        Runner_OnQuit();
    }
}

void Runner_PostQuit() {
    // Without a window there is no queue to carry the request.
    const RunnerHooks& h = g_RunnerHooks;
    if (h.postQuit != nullptr && h.windowExists != nullptr && h.windowExists()) {
        h.postQuit();
        return;
    }
    s_quitPosted = true;
}

void Runner_OnQuit() { GameRunning = false; }

const char* Win32_GetExecutablePath() {
    if (s_executablePath.empty()) s_executablePath = Runner_ExecutablePath();
    return s_executablePath.c_str();
}

const char* Win32_GetSaveDirectory() {
    const char* name = GameData_Header().gameName;
    if (name == nullptr || name[0] == '\0') return "";
    return LoadSave_GetSaveDirectory().c_str();
}

bool Runner_IsFirstRun() { return s_firstRun; }
bool Runner_GameNamedOnCommandLine() { return s_gameNamed; }

void Headless_OnException() {
    std::fflush(stdout);
    ReportCrashAndExit();
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define KESTRUNE_UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KESTRUNE_UNDER_SANITIZER 1
#endif

void Headless_InstallHooks() {
#ifndef KESTRUNE_UNDER_SANITIZER
    std::set_terminate(Headless_OnException);
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(signal, &action, nullptr);
#endif
}

void Runner_InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

