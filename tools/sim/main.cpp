// gorvath-sim: runs the game headless on scripted input and prints, for
// every engine step, the step, System.frame and the state hash.
//   gorvath-sim [--window] [--audio] [scenario.json]
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "Scenario.h"
#include "SimRun.h"
#include "kdat/Json.h"

int main(int argc, char** argv) {
    sim::SimOptions options;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) {
            options.window = true;
        } else if (std::strcmp(argv[i], "--audio") == 0) {
            options.audio = true;
        } else if (argv[i][0] != '-' && path.empty()) {
            path = argv[i];
        } else {
            std::fprintf(stderr, "usage: gorvath-sim [--window] [--audio] [scenario.json]\n");
            return 2;
        }
    }
    sim::Scenario scenario;
    try {
        if (!path.empty()) scenario = sim::Scenario_Load(path);
    } catch (const kdat::Error& e) {
        std::fprintf(stderr, "gorvath-sim: %s\n", e.what());
        return 2;
    }
    // The steps go to the standard output; whatever the game prints goes to
    // the standard error.
    std::FILE* out = fdopen(dup(STDOUT_FILENO), "w");
    dup2(STDERR_FILENO, STDOUT_FILENO);
    options.afterStep = [out](const sim::SimStep& s) {
        std::fprintf(out, "%d %.17g %016" PRIx64 "\n", s.step, s.frame, s.hash);
    };
    std::string error;
    int code = sim::Sim_Run(scenario, options, &error);
    std::fclose(out);
    if (code != 0) std::fprintf(stderr, "gorvath-sim: %s\n", error.c_str());
    return code;
}
