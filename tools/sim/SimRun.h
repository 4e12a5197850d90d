#pragma once
// The simulation runner's core: runs the game on its embedded data as a
// scenario says, on the null device (or in a window under SDL and OpenGL),
// sound off (or on a sound device that plays nowhere) and without frame
// waits, and reports every engine step.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "NetPlay.h"
#include "Scenario.h"

namespace sim {

struct SimStep {
    int step;        // engine steps run in the scenario, from 0
    double frame;    // System.frame after the step
    uint64_t hash;   // StateHash after the step
    std::string printed;  // the values of SimOptions::print, "name=value" each
    // The "by" expectations first met at this step, "<where> met at step n" each.
    std::vector<std::string> met;
    // Online: the flow frame this step ran, as a line (Net_FrameLine);
    // empty when it ran none.
    std::string flowLine;
};

struct SimOptions {
    bool window = false;
    // Sound on, on OpenAL Soft's null back end unless ALSOFT_DRIVERS names
    // another; the match hashes alike either way.
    bool audio = false;
    // Above 0, a scenario marked "long" runs only its first `firstSteps`
    // steps (expectations of later steps are not checked); others run whole.
    int firstSteps = 0;
    bool hash = true;  // off: steps report hash 0 (benchmarks of the step itself)
    // A file that receives the input of every step as the game's "-playback"
    // reads it (one frame record per engine step), so that the game itself
    // can be run on the scenario's input; empty: none is written.
    std::string writePlayback;
    std::vector<SimVarRef> print;  // variables each step reports
    // Where a scenario's "game" lies; empty: the folder of the program.
    std::string gameFolder;
    // Once the scenario's room has started (its instances are made),
    // before the first step; tests look at the start here.
    std::function<void()> beforeFirstStep;
    // After every engine step.
    std::function<void(const SimStep&)> afterStep;
    // Compiled functions of the game put in place of its own, by name
    // ("ksl_Object_Brain_Other_10"): a benchmark times one by wrapping it.
    std::vector<std::pair<std::string, void (*)()>> replace;
    // Online play: the session is made before the scenario's room, whose
    // steps then count the flow's frames; the run ends with the flow too.
    NetOptions net;
};

// 0 after the scenario's steps; 3 when expectations failed (`error` holds
// one line per failure); 2 when the scenario does not fit the game (`error`
// names the field), or an online session cannot be made; 1 when the game
// could not be started; kNetTimedOut when an online run passed its limit.
int Sim_Run(const Scenario& scenario, const SimOptions& options, std::string* error);

}  // namespace sim
