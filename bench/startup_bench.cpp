// Start-up. The whole of the game's start to its first room, as the
// executable runs it with -headless (which ends there), each run in a child
// process forked from the benchmark so that the program's loading is left
// out; goal: 100 ms of CPU and 120 ms wall. Then the texture pages alone:
// what start-up does with them (measures them), and what decoding every one
// of them costs (which start-up used to pay, and which now falls to each
// page's first draw).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "Base/FileSystem.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/TexturesM.h"
#include "Runner/CompiledGameLink.h"
#include "Runner/Runner_Form.h"
#include "Runner/Runner_Main.h"

namespace {

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

struct WholeStartFigures {
    double cpuMs = 0, wallMs = 0;
} g_whole;

void BM_WholeStart(benchmark::State& state) {
    char home[] = "/tmp/kestrune-startup-XXXXXX";
    if (!mkdtemp(home)) return state.SkipWithError("no temporary folder");
    // Removed however the benchmark ends (the children leave by _exit).
    struct RemovedAtEnd {
        const char* path;
        ~RemovedAtEnd() { File_RemoveDirectoryTree(path); }
    } removed{home};
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            setenv("XDG_DATA_HOME", home, 1);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            CompiledGameLink_SetBuild(Game_CompiledGameLink());
            char program[] = "gorvath", headless[] = "-headless";
            char* argv[] = {program, headless, nullptr};
            _exit(Runner_Main(2, argv));
        }
        int status = 0;
        rusage use{};
        wait4(child, &status, 0, &use);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        wall += seconds;
        cpu += Seconds(use.ru_utime) + Seconds(use.ru_stime);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return state.SkipWithError("the start failed");
    }
    const double n = static_cast<double>(state.iterations());
    g_whole = {cpu / n * 1e3, wall / n * 1e3};
    state.counters["cpu_ms"] = g_whole.cpuMs;
}
BENCHMARK(BM_WholeStart)->Name("Startup/whole")->UseManualTime()->Unit(benchmark::kMillisecond);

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

// decode: every page decoded too, as its first draw does.
void BM_TexturePages(benchmark::State& state) {
    if (!LoadGameOnce()) return state.SkipWithError("the game's data did not load");
    const bool decode = state.range(0) != 0;
    for (auto _ : state) {
        Graphics_LoadTexturePages();
        if (decode)
            for (int i = 0; i < g_TPageCount; ++i) DeviceTexture_Prefetch(Texture_GetDevice(g_TPageTextureIds[i]));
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
    if (g_whole.wallMs > 0) {
        const bool met = g_whole.cpuMs <= 100 && g_whole.wallMs <= 120;
        std::printf("\nwhole start: %.1f ms CPU (goal 100), %.1f ms wall (goal 120)%s\n", g_whole.cpuMs,
                    g_whole.wallMs, met ? "" : "  MISSED");
    }
    return 0;
}
