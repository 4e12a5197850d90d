// The physics step of the game's bodies: 100 bodies the size of a fencer
// moving 8 pixels per step along a level of 258 blocks (a floor with walls
// and one-pixel lips) and one-way platforms, each step a begin step and an
// end step per body. The goal is
// 8 us per body-step or less, so that two fencers take under a tenth of the
// 166 us frame of 6,000 match frames per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "Function/Function_Game.h"
#include "GameCode.h"
#include "Object/Instance_Main.h"
#include "Room/Room_Main.h"
#include "fencer/PhysicsStep.h"
#include "sim/Scenario.h"
#include "sim/SimRun.h"

namespace {

constexpr int kBodies = 100;
constexpr int kBlocks = 258;
constexpr double kSpeed = 8;
constexpr double kFloor = 160;

CInstance* Make(int32_t object, double x, double y, double w, double h) {
    CInstance* inst = Instance_FindById(Instance_Create(static_cast<float>(x), static_cast<float>(y), object));
    ksl::Set(inst, kslVar_image_xscale, w / 64);
    ksl::Set(inst, kslVar_image_yscale, h / 64);
    return inst;
}

// 258 blocks: a floor of 160 blocks 32 wide, and along it 98 walls and lips
// of one pixel, taking turns every 52 pixels; and a platform above every
// other piece.
void BuildLevel() {
    int blocks = 0;
    for (int i = 0; i < 160; ++i, ++blocks) Make(obj::Block, i * 32, kFloor, 32, 40);
    for (int i = 0; blocks < kBlocks; ++i, ++blocks) {
        double x = 40 + i * 52;
        if (i % 2) {
            Make(obj::Block, x, kFloor - 1, 24, 1);
            Make(obj::PassThroughBlock, x, kFloor - 30, 40, 6);
        } else {
            Make(obj::Block, x, kFloor - 48, 16, 48);
        }
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    sim::SimOptions options;
    options.hash = false;
    options.beforeFirstStep = [&] {
        BuildLevel();
        std::vector<CInstance*> bodies;
        for (int i = 0; i < kBodies; ++i) {
            // A body the size of a standing fencer.
            CInstance* body = Make(obj::PhysicsObject, 20 + i * 51, kFloor, 64, 64);
            ksl::Set(body, kslVar_mask_index, spr::sManMask);
            ksl::Set(body, kslVar_hspd, i % 2 ? kSpeed : -kSpeed);
            bodies.push_back(body);
        }
        for (auto _ : state) {
            for (CInstance* body : bodies) {
                ksl::grandmaPhysicsBeginStep(body, body);
                double before = body->x;
                ksl::grandmaPhysicsEndStep(body, body);
                // Blocked: turn around (a body without a user event 0 keeps its speed).
                if (std::fabs(body->x - before) < kSpeed) ksl::Set(body, kslVar_hspd, -ksl::Real(body, kslVar_hspd));
            }
        }
        // Seconds per body-step (shown with a prefix: "6.3u" is 6.3 us).
        state.counters["per_body_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBodies,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    };
    std::string error;
    if (sim::Sim_Run(sim::Scenario_Parse("bench", "{\"room\": \"rPlayground\", \"frames\": 1}"), options, &error) != 0) {
        state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
