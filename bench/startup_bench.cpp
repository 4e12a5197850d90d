// Start-up. The program as a user starts it, `gorvath -headless` (which
// ends at its first room), run from its file: its loading and linking
// included; goal: 100 ms of CPU and 120 ms wall. Then the same start run
// in a child process forked from the benchmark, which leaves the program's
// loading out. Then the texture pages alone: what start-up does with them
// (measures them), and what decoding every one of them costs (which
// start-up used to pay, and which now falls to the workers of a windowed
// start or to each page's first draw). With a display, the windowed start
// to the first presented frame.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Base/FileSystem.h"
#include "Code/CompiledGameLink.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/TexturesM.h"
#include "Platform/Timing.h"
#include "Run/Run_Main.h"
#include "Runner/Runner_Form.h"
#include "Runner/Runner_Main.h"
#include "support/BuildPaths.h"

namespace {

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// Each run's mean figures; the summary gives the median run.
struct StartFigures {
    std::vector<double> cpuMs, wallMs;
    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
};
StartFigures g_program, g_whole;

// A child that reports the moment it measures writes its processor time
// so far (all its threads) here, and the figures end there: what comes
// after it (the process's end, whose freeing of its memory is charged to
// it) is no part of the start.
int g_reportFd = -1;
void ReportNow() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const double seconds = static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9;
    if (write(g_reportFd, &seconds, sizeof seconds) != sizeof seconds) _exit(126);
}

// Runs `child` (which ends the child process) once per iteration in a
// child with its own save area and no output; CPU from the child's usage,
// or from its report (ReportNow).
template <typename Child>
void TimeChildren(benchmark::State& state, StartFigures* figures, Child child) {
    char home[] = "/tmp/kestrune-startup-XXXXXX";
    if (!mkdtemp(home)) return state.SkipWithError("no temporary folder");
    // Removed however the benchmark ends (the children leave by _exit).
    struct RemovedAtEnd {
        const char* path;
        ~RemovedAtEnd() { File_RemoveDirectoryTree(path); }
    } removed{home};
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        int report[2];
        if (pipe(report) != 0) return state.SkipWithError("no pipe");
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            close(report[0]);
            g_reportFd = report[1];
            setenv("XDG_DATA_HOME", home, 1);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            child();
            _exit(127);
        }
        close(report[1]);
        double reported = 0;
        const bool reports = read(report[0], &reported, sizeof reported) == sizeof reported;
        const auto reportedAt = std::chrono::steady_clock::now();
        close(report[0]);
        int status = 0;
        rusage use{};
        wait4(pid, &status, 0, &use);
        const double seconds =
            std::chrono::duration<double>((reports ? reportedAt : std::chrono::steady_clock::now()) - start).count();
        state.SetIterationTime(seconds);
        wall += seconds;
        cpu += reports ? reported : Seconds(use.ru_utime) + Seconds(use.ru_stime);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return state.SkipWithError("the start failed");
    }
    const double n = static_cast<double>(state.iterations());
    figures->cpuMs.push_back(cpu / n * 1e3);
    figures->wallMs.push_back(wall / n * 1e3);
    state.counters["cpu_ms"] = cpu / n * 1e3;
}

void BM_ProgramStart(benchmark::State& state) {
    static const std::string program = BinaryDir() + "/bin/gorvath";
    if (access(program.c_str(), X_OK) != 0) return state.SkipWithError("build/bin/gorvath is not built");
    TimeChildren(state, &g_program, [] {
        char name[] = "gorvath", headless[] = "-headless";
        char* argv[] = {name, headless, nullptr};
        execv(program.c_str(), argv);
    });
}
BENCHMARK(BM_ProgramStart)->Name("Startup/program")->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WholeStart(benchmark::State& state) {
    TimeChildren(state, &g_whole, [] {
        CompiledGameLink_SetBuild(Game_CompiledGameLink());
        char program[] = "gorvath", headless[] = "-headless";
        char* argv[] = {program, headless, nullptr};
        _exit(Runner_Main(2, argv));
    });
}
BENCHMARK(BM_WholeStart)->Name("Startup/whole")->UseManualTime()->Unit(benchmark::kMillisecond);

// The windowed start as a player sees it: from the start to the first frame
// presented in the game's window (the second frame's wait begins once the
// first is presented), in a child forked from the benchmark. Needs a display
// (run under Xvfb: `xvfb-run -a build/bench/startup_bench`).
StartFigures g_window;
void BM_WindowStart(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return state.SkipWithError("no display");
    TimeChildren(state, &g_window, [] {
        CompiledGameLink_SetBuild(Game_CompiledGameLink());
        static int waits = 0;
        g_FrameHooks.wait = [](int64_t micros) {
            if (++waits == 2) {
                ReportNow();
                _exit(0);
            }
            Timing_WaitMicros(micros);
        };
        char program[] = "gorvath";
        char* argv[] = {program, nullptr};
        _exit(Runner_Main(1, argv));
    });
}
BENCHMARK(BM_WindowStart)->Name("Startup/window")->UseManualTime()->Unit(benchmark::kMillisecond);

// The game's own data, loaded once on the null device.
bool LoadGameOnce() {
    static bool loaded = [] {
        Gfx_SetBackend(GFXBACKEND_NULL);
        if (!Graphics_Init(nullptr, 640, 480, 0)) return false;
        GameData_ResetChunkReaders();
        Graphics_RegisterChunkReaders();
        const CompiledGameLink* game = Game_CompiledGameLink();
        static std::vector<uint8_t> block(game->gameData, game->gameData + game->gameDataSize);
        const uint32_t n = static_cast<uint32_t>(block.size());
        return GameData_PreScan(block.data(), n) && GameData_LoadChunks(block.data(), n);
    }();
    return loaded;
}

// decode: every page decoded too, as its first draw on a GPU does.
void BM_TexturePages(benchmark::State& state) {
    if (!LoadGameOnce()) return state.SkipWithError("the game's data did not load");
    const bool decode = state.range(0) != 0;
    for (auto _ : state) {
        Graphics_LoadTexturePages();
        if (decode)
            for (int i = 0; i < g_TPageCount; ++i) {
                DeviceTexture* page = Texture_GetDevice(g_TPageTextureIds[i]);
                DeviceTexture_Prefetch(page);
                // The null device decodes a page when its pixels are first read.
                GfxLockedRect pixels;
                if (page && page->texture && page->texture->LockRect(0, &pixels, nullptr, GFXLOCK_READONLY) == GFX_OK)
                    page->texture->UnlockRect(0);
            }
        state.PauseTiming();
        Texture_FreeAll();
        state.ResumeTiming();
    }
    state.counters["pages"] = g_TPageCount;
}
BENCHMARK(BM_TexturePages)->Name("Startup/pages")->ArgName("decoded")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_program.wallMs.empty()) {
        const double cpu = StartFigures::Median(g_program.cpuMs), wall = StartFigures::Median(g_program.wallMs);
        std::printf("\nprogram start (median of %zu runs): %.1f ms CPU (goal 100), %.1f ms wall (goal 120)%s\n",
                    g_program.cpuMs.size(), cpu, wall, cpu <= 100 && wall <= 120 ? "" : "  MISSED");
    }
    if (!g_window.wallMs.empty()) {
        const double cpu = StartFigures::Median(g_window.cpuMs), wall = StartFigures::Median(g_window.wallMs);
        std::printf("windowed start to the first frame (median of %zu runs): %.1f ms CPU (goal 260), %.1f ms wall (goal 450)%s\n",
                    g_window.cpuMs.size(), cpu, wall, cpu <= 260 && wall <= 450 ? "" : "  MISSED");
    }
    if (!g_whole.wallMs.empty()) {
        std::printf("start without the program's loading (median of %zu runs): %.1f ms CPU, %.1f ms wall\n",
                    g_whole.cpuMs.size(), StartFigures::Median(g_whole.cpuMs), StartFigures::Median(g_whole.wallMs));
    }
    return 0;
}
