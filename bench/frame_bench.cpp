// The frame of the real game in its window, as a player without a graphics
// card gets it: the game at its default window size (960 x 600) on Mesa's
// software rasteriser, on one core (the rasteriser's own threads off,
// LP_NUM_THREADS=0, and the process on one processor). Per room the
// processor time of each whole frame (the step, the drawing and the
// present) over 200 frames; goal: a median of at most 14 ms in a match in
// the castle's great hall, in the mines' machine hall and on the title.
//
// Without a display the benchmark runs itself again under an Xvfb of its
// own (xvfb-run); without LP_NUM_THREADS it sets it to 0, and on more than
// one processor it keeps to the last of them, as `taskset -c N` would.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "sim/Scenario.h"
#include "sim/SimRun.h"

namespace {

constexpr double kGoalMs = 14;
constexpr int kFrames = 200;

struct RoomCase {
    const char* name;
    std::string scenario;
    int from;  // the first engine step timed
};

// A match as the menus start one: both fencers walk toward each other once
// the face-off is over and stand before a blow falls.
std::string Match(int level) {
    return R"({"startMatch": true, "frames": 400, "system": {"flow": 4, "level": )" + std::to_string(level) +
           R"(, "time_limit": 1200},
              "input": [{"step": 125, "player1": [0, 1, 0, 0, 0, 0], "player2": [1, 0, 0, 0, 0, 0]},
                        {"step": 138, "player1": [0, 0, 0, 0, 0, 0], "player2": [0, 0, 0, 0, 0, 0]}]})";
}

const RoomCase kRooms[] = {
    {"castle-hall", Match(20), 140},
    {"mines", Match(21), 140},
    // The start-up logos skipped: the menu's first screen.
    {"title", R"({"frames": 400, "input": [{"step": 130, "player1": [0, 0, 0, 0, 1, 0, 0, 0]}, {"step": 131}]})", 180},
};

struct Summary {
    const char* name;
    double medianMs, meanMs;
};
std::vector<Summary> g_summaries;

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The game's console lines go nowhere while it runs.
template <class Body>
int Quietly(Body body) {
    std::fflush(stdout);
    std::fflush(stderr);
    const int out = dup(1), err = dup(2), quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    const int result = body();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(out, 1);
    dup2(err, 2);
    for (int fd : {out, err, quiet}) close(fd);
    return result;
}

void BM_Frame(benchmark::State& state, const RoomCase* room) {
    for (auto _ : state) {
        std::vector<double> frames;
        double last = 0;
        sim::SimOptions options;
        options.window = true;
        options.hash = false;
        options.afterStep = [&](const sim::SimStep& s) {
            const double now = ProcessSeconds();
            if (s.step > room->from && s.step <= room->from + kFrames) frames.push_back((now - last) * 1e3);
            last = now;
        };
        std::string error;
        const int code = Quietly([&] { return sim::Sim_Run(sim::Scenario_Parse(room->name, room->scenario), options, &error); });
        if (code != 0 || frames.size() != kFrames)
            return state.SkipWithError(error.empty() ? "the run ended early" : error.c_str());
        double sum = 0;
        for (double ms : frames) sum += ms;
        std::sort(frames.begin(), frames.end());
        const Summary s{room->name, frames[frames.size() / 2], sum / static_cast<double>(frames.size())};
        state.SetIterationTime(s.medianMs * 1e-3);
        state.counters["median_ms"] = s.medianMs;
        state.counters["mean_ms"] = s.meanMs;
        state.counters["p90_ms"] = frames[frames.size() * 9 / 10];
        g_summaries.push_back(s);
    }
}

// One core: the last processor this process may run on.
void KeepToOneProcessor() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) <= 1) return;
    int last = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) last = cpu;
    CPU_ZERO(&set);
    CPU_SET(last, &set);
    sched_setaffinity(0, sizeof set, &set);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        // Again, under an Xvfb of its own.
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return 1;
        self[n] = 0;
        std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                   const_cast<char*>("-screen 0 1280x1024x24"), self};
        for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::fprintf(stderr, "frame_bench: no display, and xvfb-run cannot be started\n");
        return 1;
    }
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    KeepToOneProcessor();
    for (const RoomCase& room : kRooms)
        benchmark::RegisterBenchmark((std::string("Frame/") + room.name).c_str(), BM_Frame, &room)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cpu_set_t set;
    sched_getaffinity(0, sizeof set, &set);
    int cpu = -1;
    for (int i = 0; i < CPU_SETSIZE && cpu < 0; ++i)
        if (CPU_ISSET(i, &set)) cpu = i;
    std::printf("\nprocessor time per frame over %d frames, on processor %d, LP_NUM_THREADS=%s:\n", kFrames, cpu,
                std::getenv("LP_NUM_THREADS"));
    for (const Summary& s : g_summaries)
        std::printf("%-12s median %6.2f ms, mean %6.2f ms (goal %.0f ms)%s\n", s.name, s.medianMs, s.meanMs, kGoalMs,
                    s.medianMs <= kGoalMs ? "" : "  MISSED");
    return 0;
}
