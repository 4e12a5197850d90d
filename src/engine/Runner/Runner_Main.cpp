#include "Runner/Runner_Main.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "Base/LoadSave.h"
#include "Code/Console.h"
#include "Run/Room_Switch.h"
#include "Run/Run_Main.h"
#include "Runner/EngineGlobals.h"
#include "Runner/RunFlags.h"
#include "Runner/Runner_Form.h"
#include "Runner/Runner_Restart.h"
#include "Runner/Runner_Services.h"
#include "Runner/Runner_Shutdown.h"
#include "Runner/Runner_Startup.h"

namespace {

std::string s_executablePath;
std::string s_gameFilePath;
bool s_hasGameFilePath = false;
std::string s_gameDirectory;
bool s_firstRun = true;
bool s_quitPosted = false;

// Frame-rate samples: one per second of running, as the frame loop counts them.
int64_t s_fpsStamp = 0;
int32_t s_fpsMin = 0, s_fpsMax = 0, s_fpsSamples = 0;
int64_t s_fpsSum = 0;

void ResetFpsStats() {
    s_fpsStamp = FpsSecondStart;
    s_fpsMin = s_fpsMax = s_fpsSamples = 0;
    s_fpsSum = 0;
}

void SampleFps() {
    if (FpsSecondStart == s_fpsStamp) return;
    s_fpsStamp = FpsSecondStart;
    if (s_fpsSamples == 0 || Fps < s_fpsMin) s_fpsMin = Fps;
    if (s_fpsSamples == 0 || Fps > s_fpsMax) s_fpsMax = Fps;
    s_fpsSum += Fps;
    ++s_fpsSamples;
}

// "game.kdat" beside the executable is the game unless the command line
// names another.
void ProbeGameBesideExecutable() {
    std::string path = Win32_GetExecutablePath();
    const size_t slash = path.find_last_of('/');
    path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "game.kdat";
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fclose(file);
        Runner_SetGameFilePath(path.c_str());
    }
}

void ParseCommandLine() {
    const std::vector<std::string>& args = Runner_GetCommandLine();
    std::vector<const char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    if (g_RunnerHooks.parseOptions != nullptr) {
        g_RunnerHooks.parseOptions(static_cast<int>(args.size()), argv.data());
    }
}

void MainLoop() {
    ResetFpsStats();
    while (GameRunning) {
        if (g_RunnerHooks.copyPendingPointers != nullptr) g_RunnerHooks.copyPendingPointers();
        Frame_Run();
        Runner_ProcessMessages();
        SampleFps();
        // A game change ends this game at the end of its frame.
        if (Runner_GameChangeRequested()) GameRunning = false;
    }
}

// One complete run of one game. True when the game was started.
bool RunPass() {
    Runner_ClearRestart();
    ProbeGameBesideExecutable();
    ParseCommandLine();
    if (g_HeadlessMode) Headless_InstallHooks();
    if (const char* game = Runner_GetGameFilePath()) {
        const std::string full = LoadSave_MakeAbsolute(game);
        Runner_SetGameFilePath(full.c_str());
    }
    Startup_Init();
    const bool started = Startup_Run();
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

// Whether `name` can be a folder of its own below the directory.
bool IsSafeComponent(const std::string& name) { return !name.empty() && name != "." && name != ".."; }

// Moves one "a@b@c.txt" to a/b/c.txt below the open directory.
void UnflattenOne(int dir, const char* name) {
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '@') {
            parts.push_back(part);
            part.clear();
        } else {
            part += *p;
        }
    }
    parts.push_back(part);
    for (const std::string& each : parts)
        if (!IsSafeComponent(each)) return;

    std::string target;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        target += parts[i];
        if (mkdirat(dir, target.c_str(), 0777) != 0 && errno != EEXIST) return;
        // Only a real folder: a link could lead the file out of the directory.
        struct stat st;
        if (fstatat(dir, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) return;
        target += '/';
    }
    target += parts.back();
    // Never over an existing file.
    if (linkat(dir, name, dir, target.c_str(), 0) == 0) unlinkat(dir, name, 0);
}

extern "C" void OnFatalSignal(int) { Headless_OnException(); }

}  // namespace

int Runner_Main(int argc, char** argv) {
    EngineGlobals_Init();
    Runner_InstallServices();
    Runner_ResetRestartState();
    s_firstRun = true;
    s_quitPosted = false;

    std::vector<std::string> args;
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) args.emplace_back(argv[i]);
    if (args.empty()) args.emplace_back(Win32_GetExecutablePath());
    Runner_SetCommandLine(std::move(args));

    Startup_UnflattenFiles(LoadSave_GetWorkingDirectory().c_str());

    bool started = false;
    do {
        started = RunPass();
        s_firstRun = false;
    } while (Runner_RestartRequested());
    return started ? 0 : 1;
}

void Runner_ProcessMessages() {
    if (g_RunnerHooks.processMessages != nullptr) g_RunnerHooks.processMessages();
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
    if (s_executablePath.empty()) {
        char buffer[4096];
        const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        s_executablePath = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string("gorvath");
    }
    return s_executablePath.c_str();
}

const char* Win32_GetGameDirectory() {
    if (s_gameDirectory.empty()) {
        const std::string path = s_hasGameFilePath ? s_gameFilePath : std::string();
        size_t cut = path.find_last_of('/');
        if (cut == std::string::npos) cut = path.find_last_of('\\');
        s_gameDirectory = cut == std::string::npos ? std::string("/") : path.substr(0, cut) + "/";
    }
    return s_gameDirectory.c_str();
}

const char* Win32_GetSaveDirectory() {
    const char* name = GameData_Header().gameName;
    if (name == nullptr || name[0] == '\0') return "";
    return LoadSave_GetSaveDirectory().c_str();
}

const char* Runner_GetGameFilePath() { return s_hasGameFilePath ? s_gameFilePath.c_str() : nullptr; }

void Runner_SetGameFilePath(const char* path) {
    s_hasGameFilePath = path != nullptr;
    s_gameFilePath = path != nullptr ? path : "";
    s_gameDirectory.clear();
}

bool Runner_IsFirstRun() { return s_firstRun; }

void Startup_UnflattenFiles(const char* directory) {
    if (directory == nullptr || directory[0] == '\0') return;
    const int dir = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    // Names first: the directory changes while files move.
    std::vector<std::string> names;
    if (DIR* listing = fdopendir(dup(dir))) {
        while (dirent* entry = readdir(listing)) {
            const char* name = entry->d_name;
            if (name[0] == '.' || std::strchr(name, '@') == nullptr || std::strlen(name) > 2047) continue;
            names.emplace_back(name);
        }
        closedir(listing);
    }
    for (const std::string& name : names) {
        struct stat st;
        if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Plain files only, and none marked read-only.
        if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0) continue;
        UnflattenOne(dir, name.c_str());
    }
    close(dir);
}

void Headless_OnException() {
    static const char kText[] = "Exception detected during the unit tests!\n";
    std::fflush(stdout);
    if (write(STDOUT_FILENO, kText, sizeof kText - 1) < 0) {
        // Nothing more can be said.
    }
    _exit(1);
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

RunnerFpsStats Runner_GetFpsStats() {
    const int32_t average = s_fpsSamples > 0 ? static_cast<int32_t>(s_fpsSum / s_fpsSamples) : 0;
    return {s_fpsMin, s_fpsMax, average};
}
