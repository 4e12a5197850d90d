/*
 * Slows, limits or drops a fencer according to its state by running a short recipe of forces.
 * kRecipes maps a state to at most three steps, and stateFriction carries them out one after
 * another on the fencer's own speeds. The order within a recipe counts, since a limit before
 * friction gives a different speed from one after it. A state without a row gets an empty recipe
 * and passes through unchanged.
 */
#include "fencer/StateFriction.h"

#include <algorithm>

#include "fencer/FencerStatesAndStances.h"
#include "fencer/MotionUtilities.h"
#include "fencer/RunningAndStepping.h"
#include "fencer/StateTable.h"

namespace ksl {

namespace {

// None fills the unused places of a recipe and does nothing.
enum class Force { None, Friction, Gravity, RunLimit, Clamp, ClampByBlade, Stop };

struct Step {
    Force force = Force::None;
    // Its meaning depends on the force: a strength for friction and gravity, a top speed for
    // Clamp. RunLimit, ClampByBlade and Stop do not read it.
    double amount = 0;
};

constexpr Step Friction(double k) { return {Force::Friction, k}; }
constexpr Step Gravity(double k) { return {Force::Gravity, k}; }
constexpr Step Clamp(double a) { return {Force::Clamp, a}; }
constexpr Step kRunLimit{Force::RunLimit};
// Clamp 1 while an opponent's blade is in the body, else 3.
constexpr Step kClampByBlade{Force::ClampByBlade};
// Clears only the horizontal speed; a vertical one is left alone.
constexpr Step kStop{Force::Stop};

// Applied in the order written.
struct Recipe {
    // The defaults let a row name one, two or three steps, or none; the places left over become
    // None.
    constexpr Recipe(Step a = {}, Step b = {}, Step c = {}) : steps{a, b, c} {}
    Step steps[3];
};

constexpr double kAirGravity = 0.33;
// The run limit comes first, so friction takes its share from the speed already limited.
constexpr Recipe kAir{kRunLimit, Gravity(kAirGravity), Friction(0.02)};
// No run limit here: a body thrown by a blow may travel faster than the fencer could run.
constexpr Recipe kTumbling{Gravity(kAirGravity), Friction(0.02)};

// An empty row, as for the two tripping states, acts like no row at all. slide applies its limit
// after friction, while fencing limits first.
constexpr StateTable<Recipe> kRecipes = ByState<Recipe>({
    {st::craneStance, {Friction(0.2)}},
    {st::craneStanceKicking, {Gravity(kAirGravity), Friction(0.1)}},
    {st::crawl, {Clamp(1)}},
    {st::crouchDropDown, kAir},
    {st::crouchJumpUp, kAir},
    {st::diveKick, {Gravity(kAirGravity)}},
    {st::diveKickOver, {Gravity(kAirGravity), Friction(0.8)}},
    {st::DiveKickSkid, {Friction(0.13)}},
    {st::dizzy, {Friction(0.8)}},
    {st::dropDown, kAir},
    {st::dropDownWeaponCocked, kAir},
    {st::duckingCollapse, {kStop}},
    {22, kAir},
    {st::enteringScreen, {kRunLimit}},
    {st::evaporate, {kStop}},
    {st::fallingDead, {Gravity(kAirGravity)}},
    {st::fallingHeadFirst, kTumbling},
    {28, kTumbling},
    {st::fencing, {kClampByBlade, Friction(0.1)}},
    {32, {Clamp(3), Friction(0.1)}},
    {st::gettingUp, {kStop}},
    {st::hitInFace, {Friction(0.8)}},
    {st::hitUpwards, kTumbling},
    {st::jumpUp, kAir},
    {st::jumpUpWeaponCocked, kAir},
    {45, {Friction(0.2)}},
    {st::lunging, {Friction(0.1)}},
    {st::punching, {Friction(0.2)}},
    {51, {Friction(0.13)}},
    {st::run, {kRunLimit}},
    {st::runWeaponCocked, {kRunLimit}},
    {st::secondPunching, {Friction(0.2)}},
    {st::slide, {Friction(0.03), Clamp(3.3)}},
    {st::stabbedDucking, {Clamp(3), Friction(0.2)}},
    {st::stabbedMidAir, {Gravity(kAirGravity / 4)}},
    {st::stabbedStanding, {Clamp(3), Friction(0.2)}},
    {st::standingCollapse, {kStop}},
    {st::sweepKick, {Friction(0.2)}},
    {st::throwingWeapon, {Friction(0.3)}},
    {st::throwingWeaponMidAir, {Friction(0.13), kRunLimit, Gravity(kAirGravity)}},
    {st::trippingBackward, {}},
    {st::trippingForward, {}},
    {st::unarmedStance, {Clamp(2), Friction(0.1)}},
});

void ClampSpeed(CInstance* self, double limit) {
    // Holds for both directions: with limit 3, -4 becomes -3 and 2 stays 2. The limit must not be
    // negative, as std::clamp needs its lower bound at or below the upper.
    Set(self, kslVar_hspd, std::clamp(Real(self, kslVar_hspd), -limit, limit));
}

}  // namespace

// The state comes from the caller and is not read from the fencer here. In fencing, with no blade
// in the body, a speed of 5 is first cut to 3, and then friction of 0.1 is applied to that 3.
void stateFriction(CInstance* self, CInstance* other, double state) {
    ScriptTraceScope trace("ksl_Script_stateFriction");
    for (const Step& step : InState(kRecipes, state).steps) {
        switch (step.force) {
            case Force::None: break;
            case Force::Friction: applyHorizontalFriction(self, other, step.amount); break;
            case Force::Gravity: applyGravity(self, other, step.amount); break;
            case Force::RunLimit: clampHorizRunBasedOnWeapon(self, other); break;
            case Force::Clamp: ClampSpeed(self, step.amount); break;
            // The flag is read at each call, so the limit changes as soon as the flag does,
            // without a change of state.
            case Force::ClampByBlade: ClampSpeed(self, Is(self, kslVar_swordCollision) ? 1 : 3); break;
            case Force::Stop: Set(self, kslVar_hspd, 0); break;
        }
    }
}

}  // namespace ksl

KSL_SCRIPT(stateFriction)
