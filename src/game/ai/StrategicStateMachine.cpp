#include "ai/StrategicStateMachine.h"

#include "ai/BrainQueries.h"
#include "ai/FightingStates.h"
#include "ai/GroundAndGoalStates.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "match/GeneralUtilities.h"
#include "match/PlayerQueries.h"
#include "modes/MatchStartAndComputerPlayers.h"

namespace ksl {

using namespace ai;

namespace {

constexpr double kStrikingDistance = 64;  // the leader's and the chaser's "close"
constexpr double kDiveKickRange = 100;    // an airborne opponent nearer than this is a dive kick coming
constexpr double kJumpPeriod = 120;       // waiting for a new player, a hop every so many frames

// What one call reads of the brain and the match, and the beat tests.
struct Tick {
    CInstance* self;
    CInstance* other;
    double frame, stateCounter, beat;
    double playerIndex, player, opponent, opponentDist, leader;

    // The remainder of (stateCounter + offset) by round(beat * k) is zero: a
    // beat counted from the state's entry. Counted on the frame as well, the
    // sum would rise by two a step, and with an even period a state entered
    // on an odd frame would never reach it.
    bool Beat(double k = 1, double offset = 0) const { return OnBeat(stateCounter + offset, beat * k); }
    bool Gone(double fencer) const { return AlreadyStabbedOrCollapsing(self, other, fencer); }
};

// The goal and pursuit rules, in the beat of 1.75.
void GoalAndPursuit(const Tick& t) {
    CInstance* self = t.self;
    CInstance* other = t.other;
    if (!True(t.opponent) || t.Gone(t.opponent)) {
        Request(self, other, stRunToGoal);
        return;
    }
    // A dive kick coming: parry it armed, else kick back.
    if (Lt(t.opponentDist, kDiveKickRange) && !True(Field(t.opponent, kslVar_onGround)) &&
        !Eq(Field(t.opponent, kslVar_state), st::crouchJumpUp) &&
        !Eq(Field(t.opponent, kslVar_state), st::crouchDropDown)) {
        if (Armed(t.player)) {
            setAction(self, other, acBlockDiveKick);
        } else if (Chance(self, other, acDiveKick, 100)) {
            setAction(self, other, acDiveKick);
        }
    }
    // The leader runs for the goal unless the opponent is close or in the
    // way, with no log between them.
    if (Eq(t.leader, t.playerIndex)) {
        const bool log = menSeparatedByLog(self, other, t.player, t.opponent);
        const bool close = !Gt(t.opponentDist, kStrikingDistance) && !log;
        const bool inTheWay = manInFrontOfMan(self, other, t.opponent, t.player) && !log;
        if (!close && !inTheWay) Request(self, other, stRunToGoal);
    }
    // The opponent leads and gets away: a throw, else the run to death.
    if (Eq(t.leader, otherPlayerIndex(Value(t.playerIndex))) && Gt(t.opponentDist, kStrikingDistance) &&
        !manInFrontOfMan(self, other, t.player, t.opponent) && manRunningTowardsGoalSide(self, other, t.opponent)) {
        if (Armed(t.player) && Chance(self, other, acThrowSword, 100)) {
            setAction(self, other, acThrowSword);
        } else {
            Request(self, other, stSuicide);
        }
    }
    // Catching up: a throw after a runner.
    if (!Eq(t.leader, 0) || Int(Field(obj::Match, kslVar_sudden_death)) >= 1) {
        if (!playerIndexIsLeading(self, other, t.playerIndex) && !manInFrontOfMan(self, other, t.player, t.opponent) &&
            Gt(t.opponentDist, kStrikingDistance) && manRunningTowardsGoalSide(self, other, t.opponent) &&
            Armed(t.player) && Chance(self, other, acThrowSword, 100)) {
            setAction(self, other, acThrowSword);
        }
    }
}

// The rules of every state while the brain has a fencer, each on its beat.
void PlayerRules(const Tick& t) {
    CInstance* self = t.self;
    CInstance* other = t.other;
    const double px = Field(t.player, kslVar_x), py = Field(t.player, kslVar_y);
    // A cloud under the feet more than half gone: jump back to safety.
    if (t.Beat()) {
        const double cloud = Call(kslFunc_instance_position, self, other, px, py + 16, obj::NewCloudBlock).Real();
        if (!Eq(cloud, kNoone) &&
            Lt(1 - Field(cloud, kslVar_frame) / (Field(cloud, kslVar_image_number) - 1), 0.5)) {
            setAction(self, other, acJumpBackToSafety);
        }
    }
    if (t.Beat() && playerHoldingHighGround(self, other, t.player)) Request(self, other, stHoldTheHighGround);
    if (t.Beat(1, 15) && True(t.opponent)) {
        if (playerStuckInLowGround(self, other, t.player)) Request(self, other, stTakeTheHighGround);
        if (Eq(t.leader, t.playerIndex) && menSeparatedByLog(self, other, t.player, t.opponent))
            Request(self, other, stRunToGoal);
    }
    if (t.Beat() && Eq(Field(t.player, kslVar_state), kKnockedDown)) setAction(self, other, acGetUp);
    if (t.Beat(1.5) && !Eq(Real(self, kslVar_flyingSword), kNoone)) setAction(self, other, acBlockThrownSword);
    if (t.Beat() && playerIsOnWall(self, other, t.player)) setAction(self, other, acClimbWall);
    if (!Exists(self, other, obj::ChallengeMode) && t.Beat(1.75)) GoalAndPursuit(t);
    if (t.Beat() && !Eq(Field(t.player, kslVar_state), kKnockedDown) && True(t.opponent) &&
        Eq(Field(t.opponent, kslVar_state), kKnockedDown) && Chance(self, other, acFinishHim, 100)) {
        setAction(self, other, acFinishHim);
    }
    // The long shot: one in a hundred thousand before the personality.
    if (t.Beat() && Armed(t.player) && Chance(self, other, acThrowSword, 0.001)) setAction(self, other, acThrowSword);
}

// Inside a log with the opponent on it and without the right of way, once
// the action has ended: out of the log.
void LogRule(const Tick& t) {
    if (Int(t.player) < 1 || Int(t.opponent) < 1) return;
    if (Int(Real(t.self, kslVar_actionCompleted)) < 1 && Int(Real(t.self, kslVar_actionFailed)) < 1) return;
    if (True(Field(t.player, kslVar_inLog)) && True(Field(t.opponent, kslVar_onLog)) && !Eq(t.leader, t.playerIndex))
        setAction(t.self, t.other, acRunOutOfLog);
}

// Now and then a pause, the more often the easier the brain; never while
// running to the goal.
void PauseRule(const Tick& t) {
    if (Eq(Real(t.self, kslVar_state), stRunToGoal)) return;
    if (OnBeat(t.frame, t.beat) && Eq(prob((1 - Real(t.self, kslVar_difficulty)) * 90), 1))
        setAction(t.self, t.other, acPause);
}

// The two waiting states clear the action first, so nothing set above
// survives while the brain waits.
void WaitForControl(const Tick& t) {
    clearAction(t.self, t.other);
    if (True(t.player) && !Eq(Field(t.player, kslVar_state), st::enteringScreen) && !t.Gone(t.player))
        Request(t.self, t.other, stCloseTheGap);
}

// A hop every 120 frames, held for one step.
void WaitForNewPlayer(const Tick& t) {
    clearAction(t.self, t.other);
    if (OnBeat(t.frame, kJumpPeriod)) press(t.self, t.other, t.playerIndex, kJump);
    if (True(t.opponent) && !t.Gone(t.opponent)) Request(t.self, t.other, stCloseTheGap);
}

}  // namespace

void aiStateMachine(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_aiStateMachine");
    const Tick t{self,
                 other,
                 RealOf(obj::System, kslVar_frame),
                 Real(self, kslVar_stateCounter),
                 Real(self, kslVar_beat),
                 Real(self, kslVar_playerIndex),
                 Real(self, kslVar_player),
                 Real(self, kslVar_opponent),
                 Real(self, kslVar_opponentDist),
                 Field(obj::Match, kslVar_leadingPlayerIndex)};
    if (True(t.player)) PlayerRules(t);
    LogRule(t);
    PauseRule(t);
    // A state outside the table runs no logic.
    switch (Int(Real(self, kslVar_state))) {
    case Case(stBrawl): Brawl(self, other); break;
    case Case(stCloseTheGap): CloseTheGap(self, other); break;
    case Case(stFence): Fence(self, other); break;
    case Case(stHoldTheHighGround): HoldTheHighGround(self, other); break;
    case Case(stRunToGoal): RunToGoal(self, other); break;
    case Case(stSuicide): Suicide(self, other); break;
    case Case(stTakeTheHighGround): TakeTheHighGround(self, other); break;
    case Case(stWaitForControl): WaitForControl(t); break;
    case Case(stWaitForNewPlayer): WaitForNewPlayer(t); break;
    default: break;
    }
}

}  // namespace ksl

KSL_SCRIPT(aiStateMachine)
