#pragma once
// The brain's core: what every computer-opponent script shares. The
// vocabulary (AI states, actions, personalities, buttons), the operations
// on a brain's state, action and buttons, and the few terms its machines
// test the match by.

#include <cmath>
#include <limits>

#include "GameCode.h"

namespace ksl::ai {

// AI states.
constexpr double stBrawl = 101, stCloseTheGap = 102, stFence = 103, stHoldTheHighGround = 104, stRunToGoal = 105,
                 stSuicide = 106, stTakeTheHighGround = 107, stWaitForControl = 108, stWaitForNewPlayer = 109;

// AI actions; -1 is none. Action 3 has no name of its own (its text is the
// number): it steps back from a nearby ledge.
constexpr double acNone = -1, acApproachEdge = 1, acBackOff = 2, acStepBackFromLedge = 3, acBackOffGuarded = 4,
                 acBlockDiveKick = 5, acBlockThrownSword = 6, acBunnyHopTaunt = 7, acClimbWall = 8, acDiveKick = 9,
                 acFindWeapon = 10, acFinishHim = 11, acGetOffWall = 12, acGetRatherClose = 13, acGetUp = 14,
                 acGuard = 15, acJumpOverOtherPlayer = 16, acKick = 17, acLookForOpening = 18, acLunge = 19,
                 acPause = 20, acPunch = 21, acRollUnderOtherPlayer = 22, acRunAtWall = 23, acRunOutOfLog = 24,
                 acRunToDeath = 25, acRunToGoal = 26, acRunTowardOpponent = 27, acSweepKick = 28,
                 acThrowSword = 29, acWaitUntilOnGround = 30, acJumpBackToSafety = 55;

// Personalities. The arcade ladder's last rungs hold 5646466, which has no
// name: the brain's step replaces it every 60 frames.
constexpr double aiCharBrawlOnly = 1, aiCharDiveKicksALot = 2, aiCharJumpy = 3, aiCharNeverLunge = 4,
                 aiCharNoDiveKick = 5, aiCharNoThrow = 6, aiCharPacifist = 7, aiCharParryMaster = 8,
                 aiCharRunNLunge = 9, aiCharStaredown = 10, aiCharThrowsALot = 11,
                 aiCharTutorialGetPunched = 4890894, aiCharTutorialJustThrow = 38968458, aiCharShifting = 5646466;

// Buttons: the six columns of a brain's grid, and forward and back by the
// fencer's facing (press only).
constexpr double kLeft = 0, kRight = 1, kUp = 2, kDown = 3, kJump = 4, kAttack = 5, kForward = 8, kBack = 9;

// The brain's own fencer knocked down on the ground: a state without a name.
constexpr double kKnockedDown = 47;

// A value of the vocabulary as a switch's case label.
constexpr int Case(double value) { return static_cast<int>(value); }

// ---- The terms the machines test by ---------------------------------------------------------

// A variable of another instance as the brain's tests compare it. A missing
// or destroyed instance gives the undefined value, here a NaN: equal to no
// number, neither less nor greater than one, and "different" from each.
inline double Field(double target, const CompiledNameCell& var) {
    Value v = Of(target, var);
    return v.IsNumber() ? v.Real() : std::numeric_limits<double>::quiet_NaN();
}
// The type of a fencer's held weapon: 1 bare hands, 2 a sword; NaN when the
// fencer or its weapon is missing (then it is neither armed nor bare-handed).
inline double WeaponType(double fencer) { return Field(Field(fencer, kslVar_weapon), kslVar_type); }
inline bool Armed(double fencer) { return Eq(WeaponType(fencer), 2); }
inline bool BareHanded(double fencer) { return Eq(WeaponType(fencer), 1); }

// The round built-in: the nearest whole number, halves to the even one.
inline double Round(double x) { return std::nearbyint(x); }
// A remainder that counts as zero (a NaN, from a period of 0, never does).
inline bool IsZero(double remainder) { return std::fabs(remainder) <= kEpsilon; }
// The remainder of a counter by round(period) is zero.
inline bool OnBeat(double counter, double period) { return IsZero(Mod(counter, Round(period))); }

}  // namespace ksl::ai

namespace ksl {

// The first Brain whose playerIndex equals the argument; noone when none.
double findBrainWithPlayerIndex(CInstance* self, CInstance* other, double playerIndex);
// 2 for 1, 1 for 2, -1 for anything else.
double findOppositeIndex(double playerIndex);
// Makes a Brain and gives it the player index; returns its id, which is
// also left in the caller's `b`.
double createBrainForPlayer(CInstance* self, CInstance* other, double playerIndex);
// Run by a Brain: no current action (-1), its counters and reports at 0,
// every button let go of.
void clearAction(CInstance* self, CInstance* other);
// Run by a Brain: asks for the AI state, entered by processNextAiState.
void set_nextAIState(CInstance* self, CInstance* other, double state);
// Run by a Brain: enters a new requested state; true when it did.
bool processNextAiState(CInstance* self, CInstance* other);
// Run by a Brain: holds down or lets go of a button (0 to 5; press also
// takes 8 forward and 9 back) in its own grid.
void press(CInstance* self, CInstance* other, double playerIndex, double button);
void release(CInstance* self, CInstance* other, double playerIndex, double button);
// Run by a Brain: the names its debug display shows.
Value getAIStateString(CInstance* self, CInstance* other);
Value getAIActionString(CInstance* self, CInstance* other);
Value getPersonalityString(CInstance* self, CInstance* other, double personality);
// An action's name as that display shows it; null for a number without one.
const char* aiActionName(double action);
// Run by a Brain: makes the action current, clearing first when it differs.
void setAction(CInstance* self, CInstance* other, double action);
// Sets the calling brain's personality.
void pickPersonality(CInstance* self, CInstance* other);

}  // namespace ksl

namespace ksl::ai {

// Run by a Brain: lets go of all six buttons.
void ReleaseAll(CInstance* self, CInstance* other, double playerIndex);

}  // namespace ksl::ai
