#include "ai/GroundAndGoalStates.h"

#include "ai/BrainQueries.h"
#include "ai/StrategicStateMachine.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "match/GeneralUtilities.h"
#include "match/PlayerQueries.h"
#include "modes/MatchStartAndComputerPlayers.h"

namespace ksl::ai {

namespace {

double Choose(CInstance* self, CInstance* other, auto... values) {
    return Call(kslFunc_choose, self, other, values...).Real();
}

}  // namespace

// Up there: edge approaches between pauses, guarded retreats and steps back
// from the ledge; a sweep kick for an opponent on the wall.
void HoldTheHighGround(CInstance* self, CInstance* other) {
    const double player = Real(self, kslVar_player);
    if (!playerHoldingHighGround(self, other, player)) {
        Request(self, other, stCloseTheGap);
        return;
    }
    if (!ActionOver(self)) return;
    if (Int(Real(self, kslVar_action)) == Case(acApproachEdge)) {
        if (Is(self, kslVar_actionFailed)) {
            clearAction(self, other);
            return;
        }
        setAction(self, other, Choose(self, other, acPause, acBackOffGuarded, acStepBackFromLedge));
        if (playerIsOnWall(self, other, Real(self, kslVar_opponent)) && Chance(self, other, acSweepKick, 100))
            setAction(self, other, acSweepKick);
        return;
    }
    const double candidate = BareHanded(player)
                                 ? Choose(self, other, acDiveKick, acApproachEdge, acFindWeapon)
                                 : Choose(self, other, acPause, acApproachEdge, acStepBackFromLedge, acBackOffGuarded);
    if (Chance(self, other, candidate, 100)) setAction(self, other, candidate);
}

// Down below: backs off, runs at walls, kicks, throws and fetches swords
// until it stands on ground no longer below the opponent.
void TakeTheHighGround(CInstance* self, CInstance* other) {
    const double player = Real(self, kslVar_player);
    if (True(Field(player, kslVar_onGround)) && !playerStuckInLowGround(self, other, player)) {
        Request(self, other, stCloseTheGap);
        return;
    }
    if (!ActionOver(self)) return;
    const bool bare = BareHanded(player);
    switch (Int(Real(self, kslVar_action))) {
    case Case(acBackOff):
        if (prob(25)) setAction(self, other, acRunAtWall);
        else if (Chance(self, other, acDiveKick, 30)) setAction(self, other, acDiveKick);
        else if (bare) {
            if (Chance(self, other, acFindWeapon, 100)) setAction(self, other, acFindWeapon);
        } else if (Chance(self, other, acThrowSword, 100)) {
            setAction(self, other, acThrowSword);
        }
        break;
    case Case(acClimbWall):
        // The roll of 50 is made only when armed.
        if (Armed(player) && Eq(prob(50), 1)) {
            if (Chance(self, other, acLunge, 40)) setAction(self, other, acLunge);
            else if (Chance(self, other, acGuard, 70)) setAction(self, other, acGuard);
            else setAction(self, other, acLookForOpening);
        } else if (Chance(self, other, acSweepKick, 100)) {
            setAction(self, other, acSweepKick);
        }
        break;
    case Case(acDiveKick): setAction(self, other, acBackOff); break;
    case Case(acFindWeapon):
        if (Is(self, kslVar_actionFailed)) setAction(self, other, acBackOff);
        else if (Chance(self, other, acThrowSword, 100)) setAction(self, other, acThrowSword);
        break;
    case Case(acThrowSword): setAction(self, other, acWaitUntilOnGround); break;
    case Case(acWaitUntilOnGround):
        if (bare) setAction(self, other, acFindWeapon);
        else if (Chance(self, other, acThrowSword, 30)) setAction(self, other, acThrowSword);
        else if (prob(50)) setAction(self, other, acBackOff);
        else setAction(self, other, acRunAtWall);
        break;
    default: {
        clearAction(self, other);
        const double candidate = Choose(self, other, acBackOff, acBackOffGuarded, acPause, acDiveKick);
        if (Chance(self, other, candidate, 100)) setAction(self, other, candidate);
        break;
    }
    }
}

// With the right of way: runs for the goal (now and then a taunt) until the
// opponent stands in the way or takes the right of way. An opponent going
// down changes nothing.
void RunToGoal(CInstance* self, CInstance* other) {
    if (Exists(self, other, obj::ChallengeMode)) {
        Request(self, other, stWaitForNewPlayer);
        return;
    }
    const double player = Real(self, kslVar_player), opponent = Real(self, kslVar_opponent);
    if (True(opponent) && !AlreadyStabbedOrCollapsing(self, other, opponent)) {
        if (manInFrontOfMan(self, other, opponent, player) && !menSeparatedByLog(self, other, opponent, player)) {
            Request(self, other, FenceOrBrawl(self));
            return;
        }
        if (!playerIndexIsLeading(self, other, Real(self, kslVar_playerIndex))) {
            Request(self, other, stCloseTheGap);
            return;
        }
    }
    if (!ActionOver(self)) return;
    clearAction(self, other);
    setAction(self, other, acRunToGoal);
    if (Chance(self, other, acBunnyHopTaunt, 10)) setAction(self, other, acBunnyHopTaunt);
}

// The opponent leads and runs away: runs to its death, so that the fight
// starts again nearer the opponent.
void Suicide(CInstance* self, CInstance* other) {
    if (Exists(self, other, obj::ChallengeMode) ||
        !Eq(Field(obj::Match, kslVar_leadingPlayerIndex), otherPlayerIndex(Get(self, kslVar_playerIndex)))) {
        Request(self, other, stCloseTheGap);
        return;
    }
    if (!ActionOver(self)) return;
    if (manRunningTowardsGoalSide(self, other, Real(self, kslVar_opponent))) setAction(self, other, acRunToDeath);
    else Request(self, other, stCloseTheGap);
}

}  // namespace ksl::ai
