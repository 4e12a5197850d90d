/*
 * Scales the chance of an action by the brain's personality before the single draw that decides
 * it. The personality comes from the running instance, the pair is looked up in a fixed table, and
 * the product goes to prob. A caller's percentage is therefore only a base, which a table row can
 * cancel, lower or raise. No result is remembered, so asking twice about the same action draws
 * twice.
 */
#include "ai/PersonalityWeightedActionChoice.h"

#include "ai/BrainCore.h"
#include "match/GeneralUtilities.h"

namespace ksl {

using namespace ai;

namespace {

// One table row. The multiplier scales a percentage: 0 rules the action out, 1 would change
// nothing, and large values such as 10000 turn even a chance of 6 into far more than 100.
struct Weight {
    double personality, action, multiplier;
};

// What each personality makes of an action; any pair not listed weighs 1.
const Weight kWeights[] = {
    {aiCharBrawlOnly, acFindWeapon, 0},
    {aiCharBrawlOnly, acThrowSword, 10000},
    {aiCharDiveKicksALot, acDiveKick, 6},
    {aiCharNeverLunge, acLunge, 0},
    {aiCharNoDiveKick, acBunnyHopTaunt, 0},
    {aiCharNoDiveKick, acDiveKick, 0},
    {aiCharNoDiveKick, acFindWeapon, 0.3},
    {aiCharNoDiveKick, acGuard, 0.5},
    {aiCharNoDiveKick, acLunge, 0.5},
    {aiCharNoDiveKick, acThrowSword, 0.1},
    {aiCharNoThrow, acThrowSword, 0},
    {aiCharParryMaster, acBackOffGuarded, 0},
    {aiCharParryMaster, acFindWeapon, 10},
    {aiCharParryMaster, acGuard, 6},
    {aiCharParryMaster, acLookForOpening, 0.5},
    {aiCharParryMaster, acLunge, 0.1},
    {aiCharParryMaster, acThrowSword, 0.1},
    {aiCharRunNLunge, acBackOff, 10},
    {aiCharRunNLunge, acFindWeapon, 10},
    {aiCharRunNLunge, acGuard, 0.25},
    {aiCharRunNLunge, acLookForOpening, 0.25},
    {aiCharRunNLunge, acLunge, 10},
    {aiCharRunNLunge, acThrowSword, 0.25},
    {aiCharStaredown, acBunnyHopTaunt, 6},
    {aiCharStaredown, acPause, 6},
    {aiCharThrowsALot, acFindWeapon, 3},
    {aiCharThrowsALot, acThrowSword, 10},
    {aiCharTutorialGetPunched, acBackOff, 5},
    {aiCharTutorialGetPunched, acBackOffGuarded, 4},
    {aiCharTutorialGetPunched, acBunnyHopTaunt, 0.25},
    {aiCharTutorialGetPunched, acDiveKick, 0},
    {aiCharTutorialGetPunched, acFindWeapon, 0},
    {aiCharTutorialGetPunched, acFinishHim, 0},
    {aiCharTutorialGetPunched, acLunge, 0},
    {aiCharTutorialGetPunched, acPunch, 0},
    {aiCharTutorialGetPunched, acRunToGoal, 0},
    {aiCharTutorialGetPunched, acSweepKick, 0},
    {aiCharTutorialGetPunched, acThrowSword, 0},
    {aiCharTutorialJustThrow, acBackOff, 10000},
    {aiCharTutorialJustThrow, acBackOffGuarded, 10000},
    {aiCharTutorialJustThrow, acBunnyHopTaunt, 0.25},
    {aiCharTutorialJustThrow, acDiveKick, 0},
    {aiCharTutorialJustThrow, acFindWeapon, 1000},
    {aiCharTutorialJustThrow, acGetRatherClose, 0},
    {aiCharTutorialJustThrow, acGuard, 0},
    {aiCharTutorialJustThrow, acLookForOpening, 0},
    {aiCharTutorialJustThrow, acLunge, 0},
    {aiCharTutorialJustThrow, acPause, 2},
    {aiCharTutorialJustThrow, acRunToGoal, 0},
    {aiCharTutorialJustThrow, acRunTowardOpponent, 0},
    {aiCharTutorialJustThrow, acThrowSword, 100000000},
};

// Both are cut toward zero first, so 9.7 is aiCharRunNLunge and 19.9 acLunge.
double Multiplier(double personality, double action) {
    const int32_t who = Int(personality), what = Int(action);
    // The first matching row wins, so a pair belongs in the table once; a second row for it would
    // never be reached.
    for (const Weight& w : kWeights) {
        if (Int(w.personality) == who && Int(w.action) == what) return w.multiplier;
    }
    return 1;
}

}  // namespace

// In an end room the run to the goal is always taken, without a draw.
double charBasedProbActionDefault(CInstance* self, CInstance*, double action, double chance) {
    ScriptTraceScope trace("ksl_Script_charBasedProbActionDefault");
    const Value roomCode = Global(kslVar_roomCode);
    // Checked before the table, so room codes 4 and 7 override even a personality whose multiplier
    // for acRunToGoal is 0.
    if (Eq(action, acRunToGoal) && (NumberIs(roomCode, 4) || NumberIs(roomCode, 7))) return 1;
    // A lunge asked at 30 becomes 300 for aiCharRunNLunge, 3 for aiCharParryMaster and 0 for
    // aiCharNeverLunge, and stays 30 for a personality with no row for it.
    return prob(chance * Multiplier(Real(self, kslVar_personality), action));
}

}  // namespace ksl

KSL_SCRIPT(charBasedProbActionDefault)
