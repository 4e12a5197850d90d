// Every registered built-in, family by family, called with odd values in a
// running game on the null device: with no arguments, with each of its
// positions given each value (the others 0), and with two more than it
// takes, each value in them. Each family
// runs in a child process of its own; the child fails on a crash or a
// sanitizer's report (the sanitizer build ends the process on its first),
// and reports every call that took more than a second of processor time, save the built-ins
// that wait by design. `make test` gives each position four values
// (NaN, 2^31, "x", undefined); FULL=1 gives the whole table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Code/Error.h"
#include "Room/Room_Main.h"
#include "engine/Runner/RunnerTestGame.h"
#include "kdat/Kdat.h"
#include "support/BuildPaths.h"
#include "support/ScriptCall.h"
#include "support/TempSandbox.h"

// A named namespace: the files of a folder may be compiled as one unit.
namespace hostile_arguments {

// The families as start-up registers them: each is the step of that name.
const char* const kFamilies[] = {"Camera_RegisterBuiltins", "Game..", "Math..", "Graphic..", "Action..", "File..",
                                 "Resource..", "Interaction..", "3D..", "Particle..", "Misc..", "DS..", "Sound..",
                                 "Physics..", "Gamepad..", "Buffers..", "Networking..", "Shaders..", "Vexo.."};
// Built-ins registered by any other step.
const char* const kTheRest = "the rest";

// Built-ins that wait by design: their calls may take longer than a second.
const std::map<std::string, const char*> kWaitByDesign = {
    {"sleep", "waits the milliseconds it is given, up to 3 s a call"},
    {"action_sleep", "waits the milliseconds it is given, up to 3 s a call"},
};
// Built-ins not called at all: they wait for a person.
const std::map<std::string, const char*> kNotCalled = {
    {"keyboard_wait", "waits until a key is pressed"},
    {"mouse_wait", "waits until a mouse button is pressed"},
};

// A call's own processor time past this is a stall. Processor time, not
// the clock's: on a loaded machine a call that takes 0.7 s alone can take
// twice that on the clock (game_save under a build), and the stalls this
// looks for (a walk that never ends, a text built a unit at a time) spend
// the processor; a call that waits without end is the watch's, below.
constexpr double kSlowSeconds = 1.0;
constexpr int kStuckSeconds = 60;  // the child gives up on a call this long
constexpr int kVariadicPositions = 3;

std::vector<Val> OddValues(bool full) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    Val array;
    const int32_t length = 2;
    ScriptValue_InitArray(&array.v, 1, &length);
    if (!full) return {Val(nan), Val(2147483648.0), Val("x"), Val()};
    return {Val(0),           Val(1),          Val(-1),  Val(2.5), Val(1e9), Val(-1e9), Val(2147483647.0),
            Val(2147483648.0), Val(4294967296.0), Val(nan), Val(inf), Val(-inf), Val("x"), Val(""),
            Val(),            array};
}

std::string Describe(const char* name, const std::vector<Val>& args) {
    std::string text = std::string(name) + "(";
    for (size_t i = 0; i < args.size(); i++) {
        if (i) text += ", ";
        const Val& a = args[i];
        if (a.IsString()) text += "\"" + a.Text() + "\"";
        else if (a.Kind() == ValueKind::Undefined) text += "undefined";
        else if (a.Kind() == ValueKind::Array) text += "[array]";
        else text += std::to_string(a.Real());
    }
    return text + ")";
}

// ---- The child -------------------------------------------------------------------------

struct Registration {
    std::string step;
    int32_t from;  // the built-in count when the step began
};
std::vector<Registration> g_Steps;

struct Watch {
    std::mutex lock;
    std::string call;
    std::atomic<int64_t> since{0};  // steady-clock nanoseconds, 0 between calls
};
Watch g_Watch;
// The call the child is in, shared with the parent, which names it when
// the child ends without a word of its own (a failed allocation, a signal).
constexpr size_t kLastCallBytes = 512;
char* g_LastCall = nullptr;

// This thread's processor time in nanoseconds.
int64_t ThreadProcessorTime() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The step that registered built-in `index`.
std::string FamilyOf(int32_t index) {
    std::string family;
    for (const Registration& r : g_Steps)
        if (r.from <= index) family = r.step;
    for (const char* f : kFamilies)
        if (family == f) return family;
    return kTheRest;
}

// Calls the family's built-ins; writes its summary and the faults (slow
// calls, listed built-ins that are not registered) to standard error; true
// when there are none.
bool CallFamily(const std::string& family, bool full) {
    CInstance* self = RunningRoom ? RunningRoom->instances.head : nullptr;
    const std::vector<Val> odd = OddValues(full);
    std::vector<std::string> faults;  // slow calls, stale lists
    int calls = 0, builtins = 0;
    auto call = [&](const char* name, int32_t id, const std::vector<Val>& args) {
        // The values side by side in a block of their own size, as compiled
        // code lays them, so that the sanitizer sees a read past them.
        auto* values = static_cast<ScriptValue*>(std::malloc(sizeof(ScriptValue) * args.size() + 1));
        for (size_t i = 0; i < args.size(); i++) ScriptValue_CopyNew(&values[i], &args[i].v);
        {
            std::lock_guard<std::mutex> hold(g_Watch.lock);
            g_Watch.call = Describe(name, args);
            std::snprintf(g_LastCall, kLastCallBytes, "%s", g_Watch.call.c_str());
        }
        g_Watch.since.store(Now());
        const int64_t spentBefore = ThreadProcessorTime();
        Val result;
        Builtin_InvokeInPlace(&BuiltinTable[id], self, self, &result.v, int(args.size()), values);
        for (size_t i = 0; i < args.size(); i++) ScriptValue_Free(&values[i]);
        std::free(values);
        g_Watch.since.store(0);
        const double seconds = double(ThreadProcessorTime() - spentBefore) / 1e9;
        g_ErrorOccurred = false;
        g_ErrorAborting = false;
        calls++;
        if (seconds > kSlowSeconds && !kWaitByDesign.count(name))
            faults.push_back(Describe(name, args) + " took " + std::to_string(seconds) + " s of processor time");
    };
    for (const auto* listed : {&kWaitByDesign, &kNotCalled})
        for (const auto& [name, why] : *listed)
            if (Builtin_FindIndex(name.c_str()) < 0) faults.push_back(name + " is listed (" + why + ") but not registered");
    const int32_t count = BuiltinCount;  // what the calls register is not called
    for (int32_t id = 0; id < count; id++) {
        const std::string name = BuiltinTable[id].name;
        if (FamilyOf(id) != family || kNotCalled.count(name)) continue;
        builtins++;
        const int32_t declared = BuiltinTable[id].argumentCount;
        const int positions = declared < 0 ? kVariadicPositions : declared;
        call(name.c_str(), id, {});
        for (int p = 0; p < positions; p++)
            for (const Val& v : odd) {
                std::vector<Val> args(size_t(positions), Val(0));
                args[size_t(p)] = v;
                call(name.c_str(), id, args);
            }
        for (const Val& v : odd) {  // too many: two more than it takes, the odd value in each
            std::vector<Val> args(size_t(positions), Val(0));
            args.insert(args.end(), 2, v);
            call(name.c_str(), id, args);
        }
    }
    std::fprintf(stderr, "hostile: %s: %d built-ins, %d calls\n", family.c_str(), builtins, calls);
    for (const std::string& f : faults) std::fprintf(stderr, "hostile: %s\n", f.c_str());
    return (builtins > 0 || family == kTheRest) && faults.empty();
}

[[noreturn]] void RunChild(const std::string& game, const std::string& family, bool full) {
    // What the built-ins print goes nowhere; reports go to standard error.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            const int64_t since = g_Watch.since.load();
            if (since != 0 && Now() - since > int64_t(kStuckSeconds) * 1000000000) {
                std::lock_guard<std::mutex> hold(g_Watch.lock);
                std::fprintf(stderr, "hostile: %s still runs after %d s\n", g_Watch.call.c_str(), kStuckSeconds);
                std::fflush(stderr);
                _exit(3);
            }
        }
    }).detach();
    static bool ok = false, done = false;
    static std::string s_family;
    static bool s_full;
    s_family = family;
    s_full = full;
    {
        runnertest::RunnerTestState state;
        g_HeadlessMode = true;
        Builtin_FreeTable();
        g_RunnerStepObserver = [](const char* step) { g_Steps.push_back({step, BuiltinCount}); };
        g_FrameHooks.network_poll = [] {
            if (done) return;
            done = true;
            // Errors end neither the calls nor the process.
            g_ErrorDialogsEnabled = false;
            g_ExitGamePending = true;
            ok = CallFamily(s_family, s_full);
            PendingRoomCode = ROOM_CODE_END_GAME;
        };
        runnertest::RunMain({"-game", game});
    }
    if (!done) std::fprintf(stderr, "hostile: the game never ran a step\n");
    std::fflush(nullptr);
    _exit(done && ok ? 0 : 1);
}

// ---- The test --------------------------------------------------------------------------

struct ChildRun {
    int status = -1;
    std::string errors;
};

ChildRun RunFamilyInChild(const std::string& game, const std::string& family, bool full) {
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    void* shared = mmap(nullptr, kLastCallBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return run;
    g_LastCall = static_cast<char*>(shared);
    g_LastCall[0] = 0;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDERR_FILENO);
        RunChild(game, family, full);
    }
    close(fds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) run.errors.append(buffer, size_t(n));
    close(fds[0]);
    waitpid(pid, &run.status, 0);
    // A child that did not end by itself (1: slow calls) names where it was.
    if (!WIFEXITED(run.status) || (WEXITSTATUS(run.status) != 0 && WEXITSTATUS(run.status) != 1))
        run.errors += std::string("\nthe last call begun: ") + g_LastCall + "\n";
    munmap(shared, kLastCallBytes);
    g_LastCall = nullptr;
    return run;
}

class HostileArguments : public ::testing::TestWithParam<const char*> {};

TEST_P(HostileArguments, EveryCallEndsWithinASecondWithoutAReport) {
    const bool full = std::getenv("FULL") && std::string(std::getenv("FULL")) == "1";
    // A room with physics, a view and two instances of an object with a
    // precise sprite (resource 0 of each kind exists where it can).
    TempSandbox sandbox;
    const std::string game = sandbox.program + "hostile.kdat";
    const std::vector<uint8_t> bytes = kdat::BuildGameData(FixturesDir() + "/games/hostile");
    TempSandbox::WriteFile(game, std::string(bytes.begin(), bytes.end()));
    const ChildRun run = RunFamilyInChild(game, GetParam(), full);
    for (size_t at = run.errors.find("hostile: "); at != std::string::npos; at = run.errors.find("hostile: ", at + 1))
        std::printf("%s\n", run.errors.substr(at, run.errors.find('\n', at) - at).c_str());
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << GetParam() << (WIFSIGNALED(run.status) ? ": ended by signal " + std::to_string(WTERMSIG(run.status)) : "")
        << "\n"
        << (run.errors.size() > 20000 ? run.errors.substr(run.errors.size() - 20000) : run.errors);
}

std::vector<const char*> AllFamilies() {
    std::vector<const char*> all(std::begin(kFamilies), std::end(kFamilies));
    all.push_back(kTheRest);
    return all;
}

std::string TestName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name;
    for (const char* c = info.param; *c; c++)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Families, HostileArguments, ::testing::ValuesIn(AllFamilies()), TestName);

}  // namespace hostile_arguments
