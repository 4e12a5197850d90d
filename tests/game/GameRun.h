#pragma once
// Runs the game in the test's process through the simulation runner's core:
// the embedded game data on the null device, a scenario given as JSON
// text, and the test's code at the start and after each engine step.
// Stand-in calls are recorded while a run lasts.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Graphics_API/Image_Decode.h"
#include "GameCode.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Object/Object_Class.h"
#include "Particle/Particle_Main.h"
#include "Room/Room_Main.h"
#include "sim/Scenario.h"
#include "sim/SimRun.h"
#include "support/BuildPaths.h"
#include "support/WindowChoice.h"

namespace gametest {

struct Run {
    std::vector<std::string> log;      // stand-in calls of the whole run
    std::vector<sim::SimStep> steps;   // their hashes are 0 (RunGame computes none)
    int code = -1;
    std::string error;
};

// The first instance of an object in the running room (null: none).
inline CInstance* First(int32_t object) {
    for (CInstance* inst = RunningRoom ? RunningRoom->instances.head : nullptr; inst; inst = inst->next) {
        if (!inst->destroyed && (inst->object_index == object || (inst->object && inst->object->HasAncestor(object))))
            return inst;
    }
    return nullptr;
}
inline CInstance* System() { return First(obj::System); }
// Every instance of exactly this object (not of its children), in the
// running room's order.
inline std::vector<CInstance*> All(int32_t object) {
    std::vector<CInstance*> all;
    for (CInstance* inst = RunningRoom ? RunningRoom->instances.head : nullptr; inst; inst = inst->next) {
        if (!inst->destroyed && inst->object_index == object) all.push_back(inst);
    }
    return all;
}
// The live particles of a particle system, oldest first (none for an id
// that names no system).
inline const std::vector<Particle>& LiveParticles(double system) {
    static const std::vector<Particle> none;
    const ParticleSystem* ps = ParticleSystem_Get(static_cast<int>(system));
    return ps ? ps->particles : none;
}
// A new instance of the object at (x, y), made by the System; its events
// have run.
inline CInstance* Create(int32_t object, double x, double y) {
    return Instance_FindById(ksl::Call(kslFunc_instance_create, System(), System(), x, y, object).Int());
}
inline double SystemVar(const CompiledNameCell& var) { return ksl::RealOf(obj::System, var); }
inline double MatchVar(const CompiledNameCell& var) { return ksl::RealOf(obj::Match, var); }

// What a run draws on and plays through: the null device and no sound,
// unless a real window (under the tests' display; support/WindowChoice.h
// says when the sanitizer step gives one) or sound on OpenAL Soft's null
// back end is asked for.
struct Devices {
    bool window = false;
    bool audio = false;
};

// Runs a scenario; `start` runs before the first step, `step` after each.
inline Run RunGame(const sim::Scenario& scenario, std::function<void()> start = {},
                   std::function<void(const sim::SimStep&)> step = {}, Devices devices = {}) {
    Run run;
    Image_KeepDecoded(true);  // the same texture pages, run after run
    g_StandInLog = &run.log;
    sim::SimOptions options;
    options.gameFolder = BinaryDir() + "/bin";  // a scenario's "game", such as the test game
    options.window = devices.window && WindowGiven();
    // No test here reads a step's state hash (gorvath-sim prints them and
    // `make determinism` compares them); hashing every step was a tenth or
    // more of a run's processor time.
    options.hash = false;
    options.audio = devices.audio;
    options.beforeFirstStep = std::move(start);
    options.afterStep = [&](const sim::SimStep& s) {
        run.steps.push_back(s);
        if (step) step(s);
    };
    run.code = sim::Sim_Run(scenario, options, &run.error);
    g_StandInLog = nullptr;
    return run;
}

// The same for a scenario given as JSON text. Fails the test on a scenario
// the game refuses.
inline Run RunGame(const std::string& scenario, std::function<void()> start = {},
                   std::function<void(const sim::SimStep&)> step = {}, Devices devices = {}) {
    return RunGame(sim::Scenario_Parse("scenario", scenario), std::move(start), std::move(step), devices);
}

// Runs the body inside the game, once its room has started: the runtime,
// the game data and the scenario's instances are there. Run-time errors
// are reported to the catcher instead of ending the process.
inline void InGame(const std::string& room, std::function<void(CInstance* self)> body) {
    std::string scenario = "{\"frames\": 1" + (room.empty() ? std::string() : ", \"room\": \"" + room + "\"") + "}";
    Run run = RunGame(scenario, [&] { body(System()); });
    EXPECT_EQ(run.code, 0) << run.error;
}

// A built-in by its name, for those the game's code does not name.
template <class... A>
inline ksl::Value Builtin(const char* name, const A&... args) {
    CompiledNameCell cell{name, Builtin_FindIndex(name)};
    return ksl::Call(cell, System(), System(), args...);
}

// A sprite's box (left, top, right, bottom) drawn at (x, y).
inline std::vector<double> SpriteBox(int32_t sprite, double x, double y) {
    const double left = x - Builtin("sprite_get_xoffset", sprite).Real();
    const double top = y - Builtin("sprite_get_yoffset", sprite).Real();
    return {left, top, left + Builtin("sprite_get_width", sprite).Real() - 1,
            top + Builtin("sprite_get_height", sprite).Real() - 1};
}

// The number of instances of `object` and of the objects that inherit it.
inline int InstanceCount(int32_t object) { return Builtin("instance_number", object).Int(); }

// Counts the lines of a log (stand-in or built-in calls) whose text starts
// with `name`.
inline int Count(const std::vector<std::string>& log, const std::string& name) {
    int n = 0;
    for (const std::string& line : log) n += line.rfind(name, 0) == 0;
    return n;
}

}  // namespace gametest
