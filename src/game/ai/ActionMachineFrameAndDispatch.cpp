/*
 * Runs one step of the fencer's current action. actionStateMachine looks up the action number in
 * kBranches and hands the matching branch an ActionStep, which bundles the values read from the
 * instance with helpers for pressing buttons, choosing a direction and ending the action. A branch
 * reports its end through Succeed or Fail, and the flag they set on the instance stops later calls
 * from stepping the action again.
 */
#include "ai/ActionMachineFrameAndDispatch.h"

#include <utility>

#include "ai/AttackActions.h"
#include "ai/DefensiveActions.h"
#include "ai/DiveKickAndFinishingActions.h"
#include "ai/EvasiveActions.h"
#include "ai/FencingActions.h"
#include "ai/ObstacleJumping.h"
#include "ai/RunningActions.h"
#include "ai/SpacingActions.h"
#include "ai/WaitingActions.h"
#include "ai/WallWeaponAndTauntActions.h"
#include "input/ButtonChecks.h"
#include "match/GeneralUtilities.h"

namespace ksl::ai {

// The values are read once, when the step is built. A branch that changes actionCounter on the
// instance still sees the old number in counter until the next step.
ActionStep::ActionStep(CInstance* self, CInstance* other)
    : self(self),
      other(other),
      index(Real(self, kslVar_playerIndex)),
      player(Real(self, kslVar_player)),
      opponent(Real(self, kslVar_opponent)),
      dist(Real(self, kslVar_opponentDist)),
      counter(Real(self, kslVar_actionCounter)),
      beat(Real(self, kslVar_beat)) {}

void ActionStep::Press(double button) const { press(self, other, index, button); }
void ActionStep::Release(double button) const { release(self, other, index, button); }
void ActionStep::Release(std::initializer_list<double> buttons) const {
    for (double button : buttons) Release(button);
}
// The ai:: prefix is needed: inside the class the plain name would find this member, not the free
// function.
void ActionStep::ReleaseAll() const { ai::ReleaseAll(self, other, index); }
bool ActionStep::Down(double button) const { return checkPlayerIndexButtonDown(self, other, index, button); }
void ActionStep::Tap(double button) const {
    // Goes by the button's present state, so repeated calls give separate presses instead of one
    // long hold.
    if (Down(button)) Release(button);
    else Press(button);
}

void ActionStep::Succeed() const { Set(self, kslVar_actionCompleted, 1); }
void ActionStep::Fail() const {
    // A failed action is also marked completed, because actionStateMachine tests only that flag
    // before it steps.
    Set(self, kslVar_actionFailed, 1);
    Set(self, kslVar_actionCompleted, 1);
}

bool ActionStep::Roll(double percent) const { return True(prob(percent)); }

// With their x at 100 and mine at 300 this is left and Away is right. At equal x this gives right
// and Away gives left.
double ActionStep::Toward() const { return Lt(Theirs(kslVar_x), Mine(kslVar_x)) ? kLeft : kRight; }
double ActionStep::Away() const { return Lt(Theirs(kslVar_x), Mine(kslVar_x)) ? kRight : kLeft; }
// Differs from Toward only at equal x, where it gives left.
double ActionStep::TowardTieLeft() const { return Gt(Theirs(kslVar_x), Mine(kslVar_x)) ? kRight : kLeft; }
void ActionStep::JumpObstacles() const { aiPlayerJumpOverObstaclesAndGaps(self, other, player); }

namespace {

using Branch = void (*)(const ActionStep&);

// Every action and its branch; a number without one does nothing.
constexpr std::pair<int, Branch> kBranches[] = {
    {Case(acApproachEdge), ApproachEdge},
    {Case(acBackOff), BackOff},
    {Case(acStepBackFromLedge), StepBackFromLedge},
    {Case(acBackOffGuarded), BackOffGuarded},
    {Case(acBlockDiveKick), BlockDiveKick},
    {Case(acBlockThrownSword), BlockThrownSword},
    {Case(acBunnyHopTaunt), BunnyHopTaunt},
    {Case(acClimbWall), ClimbWall},
    {Case(acDiveKick), DiveKick},
    {Case(acFindWeapon), FindWeapon},
    {Case(acFinishHim), FinishHim},
    {Case(acGetOffWall), GetOffWall},
    {Case(acGetRatherClose), GetRatherClose},
    {Case(acGetUp), GetUp},
    {Case(acGuard), Guard},
    {Case(acJumpOverOtherPlayer), JumpOverOtherPlayer},
    {Case(acKick), Kick},
    {Case(acLookForOpening), LookForOpening},
    {Case(acLunge), Lunge},
    {Case(acPause), Pause},
    {Case(acPunch), Punch},
    {Case(acRollUnderOtherPlayer), RollUnderOtherPlayer},
    {Case(acRunAtWall), RunAtWall},
    {Case(acRunOutOfLog), RunOutOfLog},
    {Case(acRunToDeath), RunToDeath},
    {Case(acRunToGoal), RunToGoal},
    {Case(acRunTowardOpponent), RunTowardOpponent},
    {Case(acSweepKick), SweepKick},
    {Case(acThrowSword), ThrowSword},
    {Case(acWaitUntilOnGround), WaitUntilOnGround},
    {Case(acJumpBackToSafety), JumpBackToSafety},
};

}  // namespace

}  // namespace ksl::ai

namespace ksl {

using namespace ai;

// Without a fencer the action fails before anything else; a finished action
// is never stepped again, and its buttons stay as it left them.
void actionStateMachine(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_actionStateMachine");
    if (!Is(self, kslVar_player)) {
        Set(self, kslVar_actionFailed, 1);
        // Setting this flag also makes the test below return, so no branch runs without a player.
        Set(self, kslVar_actionCompleted, 1);
    }
    if (Is(self, kslVar_actionCompleted)) return;
    const int action = Int(Real(self, kslVar_action));
    for (const auto& [number, branch] : kBranches) {
        if (number == action) {
            // The step is built only after a match, so a number without a branch leaves the
            // instance untouched.
            branch(ActionStep(self, other));
            return;
        }
    }
}

}  // namespace ksl

KSL_SCRIPT(actionStateMachine)
