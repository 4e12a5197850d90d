#include "fencer/StateBehavior.h"

#include "fencer/CrawlAndCraneStance.h"
#include "fencer/DiveKick.h"
#include "fencer/DropsAndCrouchJumps.h"
#include "fencer/DyingAndEntering.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/FencingStance.h"
#include "fencer/JumpingUp.h"
#include "fencer/KnockDownsAndRecoveries.h"
#include "fencer/LungePunchAndHighKick.h"
#include "fencer/Running.h"
#include "fencer/StabbedStates.h"
#include "fencer/StateTable.h"
#include "fencer/ThrowingTheSword.h"
#include "fencer/TripsAndWarpIn.h"
#include "fencer/UnarmedStanceSecondPunchAndSweepKick.h"

namespace ksl {

namespace {

// The bodies by state value; a value without a row does nothing but count
// its frame.
constexpr StateTable<StateBody> kBodies = ByState<StateBody>({
    {1, backflip},
    {4, catchFalling},
    {5, caughtFalling},
    {st::craneStance, craneStance},
    {st::craneStanceKicking, craneStanceKicking},
    {st::crawl, crawl},
    {st::crouchDropDown, crouchDropDown},
    {st::crouchJumpUp, crouchJumpUp},
    {st::diveKick, diveKick},
    {st::diveKickOver, diveKickOver},
    {st::DiveKickSkid, DiveKickSkid},
    {st::dropDown, dropDown},
    {st::dropDownWeaponCocked, dropDownWeaponCocked},
    {st::duckingCollapse, duckingCollapse},
    {22, edgeJump},
    {st::enteringScreen, enteringScreen},
    {st::evaporate, evaporate},
    {st::fallingDead, fallingDead},
    {st::fallingHeadFirst, fallingHeadFirst},
    {st::fencing, fencing},
    {32, swordDrawnBack},
    {st::jumpUp, jumpUp},
    {st::jumpUpWeaponCocked, jumpUpWeaponCocked},
    {45, highKick},
    {st::lunging, lunging},
    {st::punching, punching},
    {st::run, run},
    {st::runWeaponCocked, runWeaponCocked},
    {st::stabbedDucking, stabbedDucking},
    {st::stabbedMidAir, stabbedMidAir},
    {st::stabbedStanding, stabbedStanding},
    {st::standingCollapse, standingCollapse},
    {st::throwingWeapon, throwingWeapon},
    {st::throwingWeaponMidAir, throwingWeaponMidAir},
    {st::trippingBackward, trippingBackward},
    {st::trippingForward, trippingForward},
    {st::unarmedStance, unarmedStance},
    {79, warpIn},
});

}  // namespace

void stateBehavior(CInstance* self, CInstance* other, double state) {
    ScriptTraceScope trace("ksl_Script_stateBehavior");
    StateCall call;
    if (StateBody body = InState(kBodies, state)) body(self, other, call);
    if (call.countFrame) Add(self, kslVar_stateCounter, 1);
}

}  // namespace ksl

KSL_SCRIPT(stateBehavior)
