// gorvath-sim: runs the game headless on scripted input and prints, for
// every engine step, the step, System.frame and the state hash, then the
// variables --print names ("name=value" each; "-" when there is none).
// Failed expectations of the scenario go to the standard error and end the
// run with code 3. Scenario.h describes the scenario file. No dialog waits
// for a person: a box the game shows goes to the standard error, as
// without a display. --write-playback writes the input of every step to a
// file that `gorvath -playback <file>` plays, so that one scenario drives
// both the runner and the game in its window. --first n runs only the
// first n steps of a scenario marked "long" (Scenario.h), as `make
// determinism` does with a window; other scenarios run whole. The first
// step that met each "by" expectation goes to the standard error.
//   gorvath-sim [--window] [--audio] [--print Object[n].var,global.var,...]
//               [--write-playback file] [--first n] [scenario.json]
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Scenario.h"
#include "SimRun.h"
#include "kdat/Json.h"
#include "platform/MessageBox.h"

namespace {

// For the tests of `make determinism`, which must see a run that differs:
// GORVATH_SIM_PERTURB="window:n" changes the hash that runs with a window
// print from step n on, "O0:n" that of a runner built without
// optimisation, "all:n" that of every run. -1: no change.
int PerturbedFrom(const sim::SimOptions& options) {
    const char* value = std::getenv("GORVATH_SIM_PERTURB");
    const char* colon = value ? std::strchr(value, ':') : nullptr;
    if (!colon) return -1;
    const std::string runs(value, colon);
#ifdef __OPTIMIZE__
    const bool unoptimised = false;
#else
    const bool unoptimised = true;
#endif
    const bool applies = runs == "all" || (runs == "window" && options.window) || (runs == "O0" && unoptimised);
    return applies ? std::atoi(colon + 1) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    Platform_SetDialogSink([](const DialogRequest&) { return kDialogNotShown; });
    sim::SimOptions options;
    std::string path, print;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) {
            options.window = true;
        } else if (std::strcmp(argv[i], "--audio") == 0) {
            options.audio = true;
        } else if (std::strcmp(argv[i], "--print") == 0 && i + 1 < argc) {
            print += std::string(print.empty() ? "" : ",") + argv[++i];
        } else if (std::strcmp(argv[i], "--write-playback") == 0 && i + 1 < argc) {
            options.writePlayback = argv[++i];
        } else if (std::strcmp(argv[i], "--first") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            options.firstSteps = std::atoi(argv[++i]);
        } else if (argv[i][0] != '-' && path.empty()) {
            path = argv[i];
        } else {
            std::fprintf(stderr, "usage: gorvath-sim [--window] [--audio] [--print Object[n].var,...] "
                                 "[--write-playback file] [--first n] [scenario.json]\n");
            return 2;
        }
    }
    sim::Scenario scenario;
    try {
        if (!path.empty()) scenario = sim::Scenario_Load(path);
        for (size_t at = 0; at < print.size();) {
            size_t end = std::min(print.find(',', at), print.size());
            options.print.push_back(sim::Scenario_ParseVar(print.substr(at, end - at), "--print"));
            at = end + 1;
        }
    } catch (const kdat::Error& e) {
        std::fprintf(stderr, "gorvath-sim: %s\n", e.what());
        return 2;
    }
    // The steps go to the standard output; whatever the game prints goes to
    // the standard error.
    std::FILE* out = fdopen(dup(STDOUT_FILENO), "w");
    dup2(STDERR_FILENO, STDOUT_FILENO);
    const int perturbedFrom = PerturbedFrom(options);
    options.afterStep = [out, perturbedFrom](const sim::SimStep& s) {
        const uint64_t hash = perturbedFrom >= 0 && s.step >= perturbedFrom ? ~s.hash : s.hash;
        std::fprintf(out, "%d %.17g %016" PRIx64 "%s%s\n", s.step, s.frame, hash,
                     s.printed.empty() ? "" : " ", s.printed.c_str());
        for (const std::string& met : s.met) std::fprintf(stderr, "gorvath-sim: %s\n", met.c_str());
    };
    std::string error;
    int code = sim::Sim_Run(scenario, options, &error);
    std::fclose(out);
    // One line per failed expectation.
    for (size_t at = 0; code != 0 && at <= error.size();) {
        size_t end = std::min(error.find('\n', at), error.size());
        std::fprintf(stderr, "gorvath-sim: %s\n", error.substr(at, end - at).c_str());
        at = end + 1;
    }
    return code;
}
