#include "ai/FightingStates.h"

#include "ai/FencingTactics.h"
#include "ai/StrategicStateMachine.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"

namespace ksl::ai {

namespace {

constexpr double kFencingRange = 90;  // farther than this, the gap is closed again
constexpr double kThrowRange = 48;    // at an opponent higher up

}  // namespace

// Runs at the opponent until the run ends; a failed run starts afresh, a
// finished one (perhaps with a lunge held) leads to fencing or brawling.
void CloseTheGap(CInstance* self, CInstance* other) {
    if (!ActionOver(self)) return;
    if (Int(Real(self, kslVar_action)) == Case(acRunTowardOpponent)) {
        if (Is(self, kslVar_actionFailed)) {
            clearAction(self, other);
            setAction(self, other, acRunTowardOpponent);
            return;
        }
        if (Chance(self, other, acLunge, 30)) press(self, other, Real(self, kslVar_playerIndex), kAttack);
        Request(self, other, FenceOrBrawl(self));
        return;
    }
    clearAction(self, other);
    setAction(self, other, acRunTowardOpponent);
}

// Parries lunges off the half beat, throws and kicks on the beat, and
// between actions guards, looks for an opening, lunges and backs off.
void Fence(CInstance* self, CInstance* other) {
    const double player = Real(self, kslVar_player), opponent = Real(self, kslVar_opponent);
    if (!isOnGroundFencingInSomeWay(self, other, player) && !isDucking(self, other, player) && !Armed(player)) {
        Request(self, other, stBrawl);
        return;
    }
    const double distance = Real(self, kslVar_opponentDist);
    if (Gt(distance, kFencingRange)) {
        Request(self, other, stCloseTheGap);
        return;
    }
    const double counter = Real(self, kslVar_stateCounter), beat = Real(self, kslVar_beat);
    // Not zero exactly: a remainder that is no number counts as not zero.
    if (Mod(counter, Round(beat / 2)) != 0 && Eq(Field(opponent, kslVar_state), st::lunging) &&
        Chance(self, other, acGuard, 60)) {
        setAction(self, other, acGuard);
        return;
    }
    const bool onBeat = OnBeat(counter, beat);
    if (onBeat && Chance(self, other, acThrowSword, 6)) {
        const bool higher = Lt(Field(opponent, kslVar_y), Field(player, kslVar_y)) && Lt(distance, kThrowRange);
        if (Eq(Field(opponent, kslVar_stance), st::loStance) || higher) {
            setAction(self, other, acThrowSword);
            return;
        }
    }
    if (onBeat && Chance(self, other, acDiveKick, 4)) {
        setAction(self, other, acDiveKick);
        return;
    }
    if (onBeat && Chance(self, other, acSweepKick, 4)) {
        setAction(self, other, acSweepKick);
        return;
    }
    if (!ActionOver(self)) return;
    switch (Int(Real(self, kslVar_action))) {
    case Case(acGuard):
        if (Chance(self, other, acLookForOpening, 50)) setAction(self, other, acLookForOpening);
        else if (Chance(self, other, acGuard, 70)) setAction(self, other, acGuard);
        else setAction(self, other, acBackOffGuarded);
        break;
    case Case(acLookForOpening):
        // The lunge's chance is drawn before the distance rejects it.
        if (Chance(self, other, acLunge, 90) && Lt(distance, 64)) setAction(self, other, acLunge);
        else if (Chance(self, other, acGuard, 30)) setAction(self, other, acGuard);
        else setAction(self, other, acBackOffGuarded);
        break;
    case Case(acLunge): clearAction(self, other); break;
    default:
        if (Chance(self, other, acGuard, 40)) setAction(self, other, acGuard);
        else if (Chance(self, other, acLookForOpening, 60)) setAction(self, other, acLookForOpening);
        else if (Chance(self, other, acBackOffGuarded, 70)) setAction(self, other, acBackOffGuarded);
        else if (Chance(self, other, acPause, 85)) setAction(self, other, acPause);
        else setAction(self, other, acJumpOverOtherPlayer);
        break;
    }
}

// Bare-handed: kicks, punches and taunts, and a look for a sword.
void Brawl(CInstance* self, CInstance* other) {
    if (!BareHanded(Real(self, kslVar_player))) {
        Request(self, other, stFence);
        return;
    }
    if (!ActionOver(self)) return;
    const bool failed = Is(self, kslVar_actionFailed);
    switch (Int(Real(self, kslVar_action))) {
    case Case(acBackOff):
    case Case(acBackOffGuarded):
    case Case(acPause):
        if (Chance(self, other, acDiveKick, 70)) setAction(self, other, acDiveKick);
        else randomMeleeAction(self, other);
        if (Chance(self, other, acBunnyHopTaunt, 10)) setAction(self, other, acBunnyHopTaunt);
        break;
    case Case(acPunch):
    case Case(acGetRatherClose): randomMeleeAction(self, other); break;
    case Case(acFindWeapon):
        if (failed) setAction(self, other, acGetRatherClose);
        break;
    case Case(acDiveKick):
        if (failed) randomMeleeAction(self, other);
        else setAction(self, other, acWaitUntilOnGround);
        break;
    case Case(acWaitUntilOnGround): clearAction(self, other); break;
    default:
        if (Chance(self, other, acFindWeapon, 30)) setAction(self, other, acFindWeapon);
        else randomMeleeAction(self, other);
        break;
    }
}

}  // namespace ksl::ai
