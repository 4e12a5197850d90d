#pragma once
// Brains and fencers made inside one running game, a table's rows one after
// another: each row makes what it needs and Clear() removes it again, so
// that a whole table shares one start of the game.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Random.h"
#include "ai/BrainCore.h"
#include "game/Level.h"

namespace aitest {

using namespace gametest;
using namespace ksl;

// The button grid of a brain: left, right, up, down, jump, attack.
using Grid = std::array<double, 6>;

// Runs the body once inside the game in the room (rPlayground: a match and
// no floor; a room of the test game gets a match first), with the match
// frame at 100 so that buttons can be let go of.
inline void InRoom(const std::string& room, const std::function<void()>& body, bool testGame = false) {
    std::string scenario =
        testGame ? TestFamily(room.c_str(), 1, {}) : "{\"frames\": 1, \"room\": \"" + room + "\"}";
    gametest::Run run = RunGame(scenario, [&] {
        SetOf(obj::System, kslVar_frame, 100);
        body();
    });
    EXPECT_EQ(run.code, 0) << run.error;
}
inline void InPlayground(const std::function<void()>& body) { InRoom("rPlayground", body); }

// Removes every brain, fencer and loose sword of the previous row.
inline void Clear() {
    for (int32_t object : {obj::Brain, obj::Man, obj::PickupContainer, obj::FlyingWeapon}) {
        for (CInstance* inst = First(object); inst; inst = First(object)) {
            Call(kslFunc_instance_destroy, inst, inst);
        }
    }
}

// A brain of the player with a known personality (3 weighs no action) and
// nothing held.
inline CInstance* MakeBrain(double playerIndex, double personality = ai::aiCharJumpy) {
    CInstance* brain = Create(obj::Brain, 0, 0);
    Set(brain, kslVar_playerIndex, playerIndex);
    Set(brain, kslVar_personality, personality);
    for (int b = 0; b < 6; ++b) Builtin("ds_grid_set", Get(brain, kslVar_grid), b, 0, 0);
    return brain;
}

// A fencer of the player at (x, y), fencing, bare-handed (1) or with a
// sword (2).
inline CInstance* MakeFencer(double playerIndex, double x, double y, double weaponType = 2) {
    CInstance* man = Create(playerIndex == 1 ? obj::YellowPlayer : obj::OrangePlayer, x, y);
    Set(man, kslVar_state, 29);
    SetOf(Real(man, kslVar_weapon), kslVar_type, weaponType);
    return man;
}

inline Grid Held(CInstance* brain) {
    Grid grid{};
    for (int b = 0; b < 6; ++b) grid[b] = Builtin("ds_grid_get", Get(brain, kslVar_grid), b, 0).Real();
    return grid;
}
inline void Hold(CInstance* brain, const Grid& grid) {
    for (int b = 0; b < 6; ++b) Builtin("ds_grid_set", Get(brain, kslVar_grid), b, 0, grid[b]);
}

// The numbers the body draws from the game's generator.
inline uint64_t DrawsOf(const std::function<void()>& body) {
    const uint64_t before = Random_DrawCount();
    body();
    return Random_DrawCount() - before;
}

// A seed after which the generator's next random(100) draws lie in the
// ranges [lo, hi) given, one after another: a chance test of p percent then
// passes exactly when p is above its draw. The generator is left seeded.
inline int32_t SeedDrawing(const std::vector<std::pair<double, double>>& draws) {
    for (int32_t seed = 1; seed < 4000000; ++seed) {
        Random_SetSeed(seed);
        bool fits = true;
        for (const auto& [lo, hi] : draws) {
            const double r = Random_Real(100);
            fits = fits && r >= lo && r < hi;
            if (!fits) break;
        }
        if (fits) {
            Random_SetSeed(seed);
            return seed;
        }
    }
    ADD_FAILURE() << "no seed draws the " << draws.size() << " ranges";
    return 0;
}
inline int32_t SeedDrawing(double lo, double hi) { return SeedDrawing({{lo, hi}}); }

}  // namespace aitest
