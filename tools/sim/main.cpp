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
// --net plays online over UDP (NetPlay.h): "host" or "host:port" hosts (port
// 0 or none: the system picks one, printed on the standard error as
// "gorvath-sim: hosting on port N"), "join:address:port" joins. The session
// is made before the scenario's room; the scenario's steps then count flow
// frames from the flow's start, each side's "player1" buttons drive its own
// local player, and "set" entries change this side only. Each flow frame
// prints one line: the frame, its seed in hex, each slot's state and the
// state hash. The run ends after the scenario's frames (the host then ends
// the flow for both) or when the flow ends; --net-timeout s (default 60)
// ends a stuck run with code 4; --flow-timeout ms sets how long the flow
// waits for a silent peer before it drops it. "hub:address:port" goes
// through the matchmaking hub there in the role --hub names: host-public,
// join-public (the first listed game with a free slot), host-private:NAME
// or join-private:NAME; "steam" plays those roles through Steam lobbies
// (the Steam broker that KESTRUNE_STEAM_BROKER names). --ready takes the lobby's road to the flow: each
// side says "/ready 1" in the lobby and the host's lobby handler starts
// the game once both are ready (without it the host starts the flow itself
// once its joiner is in). --say TEXT sends one lobby line once both
// players are in. Online, the chat log goes to the standard error as
// "gorvath-sim: chat: <line>" lines when the flow starts and when the run
// ends, and a flow that ended before the scenario's last step ends the run
// once the game has entered the room it goes to ("gorvath-sim: the flow
// ended; room <name>").
//   gorvath-sim [--window] [--audio] [--print Object[n].var,global.var,...]
//               [--write-playback file] [--first n]
//               [--net host[:port]|join:address:port|hub:address:port|steam] [--hub role]
//               [--net-timeout s] [--flow-timeout ms] [--ready] [--say text] [scenario.json]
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

// "host", "host:port", "join:address:port", "hub:address:port" or "steam".
bool ParseNet(const std::string& text, sim::NetOptions* net) {
    if (text == "steam") {
        net->role = sim::NetOptions::Role::Hub;
        net->steam = true;
        return true;
    }
    if (text == "host") {
        net->role = sim::NetOptions::Role::Host;
        net->port = 0;
        return true;
    }
    const size_t last = text.rfind(':');
    if (last == std::string::npos) return false;
    char* end = nullptr;
    const long port = std::strtol(text.c_str() + last + 1, &end, 10);
    if (*end != '\0' || port < 0 || port > 65535 || last + 1 == text.size()) return false;
    if (text.compare(0, last, "host") == 0) {
        net->role = sim::NetOptions::Role::Host;
    } else if (text.compare(0, 5, "join:") == 0 && last > 5 && port > 0) {
        net->role = sim::NetOptions::Role::Join;
        net->address = text.substr(5, last - 5);
    } else if (text.compare(0, 4, "hub:") == 0 && last > 4 && port > 0) {
        net->role = sim::NetOptions::Role::Hub;
        net->address = text.substr(4, last - 4);
    } else {
        return false;
    }
    net->port = int(port);
    return true;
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
        } else if (std::strcmp(argv[i], "--net") == 0 && i + 1 < argc && ParseNet(argv[i + 1], &options.net)) {
            ++i;
        } else if (std::strcmp(argv[i], "--hub") == 0 && i + 1 < argc && sim::Net_ParseHubRole(argv[i + 1], &options.net)) {
            ++i;
        } else if (std::strcmp(argv[i], "--net-timeout") == 0 && i + 1 < argc && std::atof(argv[i + 1]) > 0) {
            options.net.timeoutSeconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--flow-timeout") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            options.net.flowTimeoutMs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--ready") == 0) {
            options.net.ready = true;
        } else if (std::strcmp(argv[i], "--say") == 0 && i + 1 < argc) {
            options.net.say = argv[++i];
        } else if (argv[i][0] != '-' && path.empty()) {
            path = argv[i];
        } else {
            std::fprintf(stderr, "usage: gorvath-sim [--window] [--audio] [--print Object[n].var,...] "
                                 "[--write-playback file] [--first n] "
                                 "[--net host[:port]|join:address:port|hub:address:port|steam] [--hub role] [--net-timeout s] [--flow-timeout ms] [--ready] [--say text] [scenario.json]\n");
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
    const bool online = options.net.role != sim::NetOptions::Role::None;
    options.afterStep = [out, perturbedFrom, online](const sim::SimStep& s) {
        const uint64_t hash = perturbedFrom >= 0 && s.step >= perturbedFrom ? ~s.hash : s.hash;
        for (const std::string& met : s.met) std::fprintf(stderr, "gorvath-sim: %s\n", met.c_str());
        if (online) {
            if (!s.flowLine.empty()) std::fprintf(out, "%s\n", s.flowLine.c_str());
            std::fflush(out);
            return;
        }
        std::fprintf(out, "%d %.17g %016" PRIx64 "%s%s\n", s.step, s.frame, hash,
                     s.printed.empty() ? "" : " ", s.printed.c_str());
    };
    std::string error;
    int code = sim::Sim_Run(scenario, options, &error);
    // The engine ignores SIGPIPE: steps that could not be written (a reader
    // that went away) fail the run here.
    if (std::fclose(out) != 0 && code == 0) {
        error = "the steps could not be written";
        code = 2;
    }
    // One line per failed expectation.
    for (size_t at = 0; code != 0 && at <= error.size();) {
        size_t end = std::min(error.find('\n', at), error.size());
        std::fprintf(stderr, "gorvath-sim: %s\n", error.substr(at, end - at).c_str());
        at = end + 1;
    }
    return code;
}
