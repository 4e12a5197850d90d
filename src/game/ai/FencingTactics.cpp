/*
 * Turns distances, stances and sword heights into button presses for the running brain's player.
 * The tactics keep no state of their own: they read the brain's fields and the two fencers on each
 * call, and what they press shows up as a changed stance or height in a later call. Except in
 * idealStance when the fencer is not fencing, buttons are not cleared first, so callers that want
 * a fresh step release them beforehand.
 */
#include "ai/FencingTactics.h"

#include <cmath>

#include "ai/BrainCore.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "input/ButtonChecks.h"
#include "match/GeneralUtilities.h"

namespace ksl {

using namespace ai;

namespace {

// The button goes to the brain's own playerIndex, whichever fencer a tactic was handed, so that
// fencer has to be the brain's.
void Press(CInstance* self, CInstance* other, double button) {
    press(self, other, Real(self, kslVar_playerIndex), button);
}
void Release(CInstance* self, CInstance* other, double button) {
    release(self, other, Real(self, kslVar_playerIndex), button);
}
double SwordY(double fencer) { return Field(Field(fencer, kslVar_weapon), kslVar_y); }

}  // namespace

bool footwork(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_footwork");
    // With a beat of 30 this passes on every 15th step; the 70 percent roll is drawn only on those
    // steps.
    if (!OnBeat(Real(self, kslVar_stateCounter), Real(self, kslVar_beat) / 2)) return false;
    if (!prob(70)) return false;
    const double distance = Real(self, kslVar_opponentDist);
    if (Lt(distance, 24)) {
        Press(self, other, kBack);
    } else if (Gt(distance, 64)) {
        Press(self, other, kForward);
    } else {
        Press(self, other, Call(kslFunc_choose, self, other, kBack, kForward).Real());
    }
    // Against an armed enemy the choice by distance stands alone; against a bare-handed one
    // forward is pressed as well. True means only that the beat and the roll passed, not which way
    // was chosen.
    if (Armed(Real(self, kslVar_opponent))) return true;
    Press(self, other, kForward);
    return true;
}

void idealStance(CInstance* self, CInstance* other, double fencer, double stance) {
    ScriptTraceScope trace("ksl_Script_idealStance");
    if (!Eq(Field(fencer, kslVar_state), st::fencing)) {
        ReleaseAll(self, other, Real(self, kslVar_playerIndex));
        return;
    }
    // Nothing is pressed when the wanted stance is already held. From high to medium takes down,
    // from low to medium takes up.
    const double now = Field(fencer, kslVar_stance);
    if (Eq(stance, st::hiStance) && (Eq(now, st::loStance) || Eq(now, st::medStance))) Press(self, other, kUp);
    if (Eq(stance, st::loStance) && (Eq(now, st::hiStance) || Eq(now, st::medStance))) Press(self, other, kDown);
    if (Eq(stance, st::medStance)) {
        if (Eq(now, st::hiStance)) Press(self, other, kDown);
        else if (Eq(now, st::loStance)) Press(self, other, kUp);
    }
}

// Both presses are tried on every call, also when the heights are close.
bool playerGuardAgainst(CInstance* self, CInstance* other, double fencer, double enemy) {
    ScriptTraceScope trace("ksl_Script_playerGuardAgainst");
    const double mine = SwordY(fencer), theirs = SwordY(enemy);
    // Height grows as y shrinks. With mine at 100 and theirs at 90, up is pressed and the gap of
    // 10 gives false; at 97 up is still pressed, but the gap of 3 gives true.
    if (Lt(theirs, mine)) Press(self, other, kUp);
    if (Gt(theirs, mine) && !Eq(Field(fencer, kslVar_stance), st::loStance)) Press(self, other, kDown);
    return Lt(std::fabs(theirs - mine), 4);
}

// While the enemy ducks, down is tapped on and off until the low stance.
bool playerLookForOpeningAgainst(CInstance* self, CInstance* other, double fencer, double enemy) {
    ScriptTraceScope trace("ksl_Script_playerLookForOpeningAgainst");
    const double mine = SwordY(fencer), theirs = SwordY(enemy);
    const double stance = Field(fencer, kslVar_stance);
    const bool ducking = isDucking(self, other, fencer), enemyDucking = isDucking(self, other, enemy);
    // Swords at different heights already count as an opening. Only a gap above 8 draws the 20
    // percent roll: with a gap of 12 and the roll won, the high stance presses down and still
    // reports the opening, while the low stance presses up and reports none.
    if (!Eq(theirs, mine) && !ducking && !enemyDucking) {
        if (Gt(std::fabs(theirs - mine), 8) && prob(20)) {
            if (Eq(stance, st::hiStance)) {
                Press(self, other, kDown);
                return true;
            }
            if (Eq(stance, st::loStance)) {
                Press(self, other, kUp);
                return false;
            }
        }
        return true;
    }
    if (enemyDucking) {
        if (ducking) {
            Release(self, other, kDown);
        } else if (!Eq(stance, st::loStance)) {
            // The button's present state decides, so successive calls alternate between pressing
            // and releasing down.
            if (!checkPlayerIndexButtonDown(self, other, Real(self, kslVar_playerIndex), kDown)) {
                Press(self, other, kDown);
            } else {
                Release(self, other, kDown);
            }
        }
        return false;
    }
    // Here the enemy is not ducking. A fencer who ducks gets up first; otherwise the heights are
    // equal, and the sword is moved off its stance, either way from medium. False is returned
    // because the new height can only be judged on a later call.
    if (ducking) {
        Release(self, other, kDown);
    } else if (Eq(stance, st::medStance)) {
        Press(self, other, NumberIs(Call(kslFunc_choose, self, other, 1, 0), 1) ? kDown : kUp);
    } else if (Eq(stance, st::loStance)) {
        Press(self, other, kUp);
    } else if (Eq(stance, st::hiStance)) {
        Press(self, other, kDown);
    }
    return false;
}

void randomMeleeAction(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_randomMeleeAction");
    // Clearing first lets the same action be picked again and start anew. The pick is even, one in
    // eight, and not weighed by personality here.
    clearAction(self, other);
    setAction(self, other,
              Call(kslFunc_choose, self, other, acDiveKick, acGetRatherClose, acSweepKick, acFindWeapon, acPunch,
                   acBackOffGuarded, acPause, acJumpOverOtherPlayer)
                  .Real());
}

}  // namespace ksl

KSL_SCRIPT(footwork)
KSL_SCRIPT(idealStance)
KSL_SCRIPT(playerGuardAgainst)
KSL_SCRIPT(playerLookForOpeningAgainst)
KSL_SCRIPT(randomMeleeAction)
