/*
 * Runs one frame of a fencer's state: the state value picks a function from a table built at
 * compile time, that function does the work, and then stateCounter moves on. The bodies are handed
 * the fencer and a StateCall made afresh for each call, through which a body can hold the counter
 * back. The state comes in as an argument and is looked up once, so a body that requests another
 * state does not bring a second body into the same call.
 */
#include "fencer/StateBehavior.h"

#include "fencer/CrawlAndCraneStance.h"
#include "fencer/DiveKick.h"
#include "fencer/DropsAndCrouchJumps.h"
#include "fencer/DyingAndEntering.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/FencingStance.h"
#include "fencer/HitsFallsAndRecovery.h"
#include "fencer/JumpingUp.h"
#include "fencer/KnockDownsAndRecoveries.h"
#include "fencer/LungePunchAndHighKick.h"
#include "fencer/RisingStabAndStomp.h"
#include "fencer/Running.h"
#include "fencer/SlidesWallSlideAndSplits.h"
#include "fencer/StabbedStates.h"
#include "fencer/StairStates.h"
#include "fencer/StateTable.h"
#include "fencer/SwordSpinAndSabreStance.h"
#include "fencer/ThrowingTheSword.h"
#include "fencer/TripsAndWarpIn.h"
#include "fencer/UnarmedStanceSecondPunchAndSweepKick.h"
#include "fencer/WallsAndLedges.h"

namespace ksl {

namespace {

// The bodies by state value; a value without a row does nothing but count
// its frame.
constexpr StateTable<StateBody> kBodies = ByState<StateBody>({
    {1, backflip},
    {2, batman},
    {3, bounceOffGround},
    {4, catchFalling},
    {5, caughtFalling},
    {st::craneStance, craneStance},
    {st::craneStanceKicking, craneStanceKicking},
    {st::crawl, crawl},
    {st::crouchDropDown, crouchDropDown},
    {st::crouchJumpUp, crouchJumpUp},
    {st::disarmed, disarmed},
    {st::diveKick, diveKick},
    {st::diveKickOver, diveKickOver},
    {st::DiveKickSkid, DiveKickSkid},
    {st::dizzy, dizzy},
    {st::dropDown, dropDown},
    {st::dropDownWeaponCocked, dropDownWeaponCocked},
    {st::duckingCollapse, duckingCollapse},
    {22, edgeJump},
    {st::enteringScreen, enteringScreen},
    {st::evaporate, evaporate},
    {st::fallingDead, fallingDead},
    {st::fallingHeadFirst, fallingHeadFirst},
    {28, fallingOver},
    {st::fencing, fencing},
    {30, downStairs},
    {31, upStairs},
    {32, swordDrawnBack},
    {st::gettingUp, gettingUp},
    {35, groundPound},
    {st::hangingOnEdge, hangingOnEdge},
    {37, hitByFlyingMidAir},
    {st::hitInFace, hitInFace},
    {39, hitByFlying},
    {40, hitSpinning},
    {st::hitUpwards, hitUpwards},
    {st::jumpUp, jumpUp},
    {st::jumpUpWeaponCocked, jumpUpWeaponCocked},
    {45, highKick},
    {st::killWithNoCorpse, killWithNoCorpse},
    {47, lyingOnTheBack},
    {st::lunging, lunging},
    {st::punching, punching},
    {st::pushoff, pushoff},
    {51, rollLanding},
    {st::run, run},
    {st::runUpWall, runUpWall},
    {st::runWeaponCocked, runWeaponCocked},
    {st::secondPunching, secondPunching},
    {st::slide, slide},
    {59, slideCancel},
    {61, slideIntro},
    {62, slideDownWall},
    {st::stabbedDucking, stabbedDucking},
    {st::stabbedMidAir, stabbedMidAir},
    {st::stabbedStanding, stabbedStanding},
    {st::standingCollapse, standingCollapse},
    {67, risingStab},
    {68, stomped},
    {69, stomping},
    {st::sweepKick, sweepKick},
    {st::throwingWeapon, throwingWeapon},
    {st::throwingWeaponMidAir, throwingWeaponMidAir},
    {st::trippingBackward, trippingBackward},
    {st::trippingForward, trippingForward},
    {st::unarmedStance, unarmedStance},
    {79, warpIn},
    {90, splits},
    {91, spinSword},
    {92, sabreStance},
});

}  // namespace

void stateBehavior(CInstance* self, CInstance* other, double state) {
    ScriptTraceScope trace("ksl_Script_stateBehavior");
    // Made anew here with countFrame true, so a body that clears it stops the counter for this
    // call only and must clear it again in the next.
    StateCall call;
    // A null entry means the state has no body. An early return inside a body leaves only that
    // body, so the counting below still happens, even when the body has just requested another
    // state.
    if (StateBody body = InState(kBodies, state)) body(self, other, call);
    // Counting after the body means a body sees the number of frames counted before this one. A
    // stabbed body that reads 10 sheds no blood, since its test wants more than 10; the counter
    // then becomes 11 and the next call may bleed.
    if (call.countFrame) Add(self, kslVar_stateCounter, 1);
}

}  // namespace ksl

KSL_SCRIPT(stateBehavior)
