/*
 * Chooses between thrust and hilt by ruling out, one after another, the opponents the hilt is not
 * meant for; whatever fails a test gets the lunge.
 */
#include "fencer/LungeOrSwordButt.h"

#include <cmath>

#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "match/PlayerQueries.h"
#include "modes/MatchStartAndComputerPlayers.h"

namespace ksl {

namespace {

constexpr double kButtReach = 16;

// Whether the opponent is crouched, as it would answer itself.
bool Crouched(CInstance* self, CInstance* other, double opponent) {
    bool crouched = false;
    // Inside the loop self is the opponent, so isCrouched looks at its state and not at the
    // attacker's.
    for (With w(self, other, opponent); w.Next();) crouched = isCrouched(self, other);
    return crouched;
}

}  // namespace

double lungeOrSwordButt(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_lungeOrSwordButt");
    const double opponent = findManByPlayerIndex(self, other, otherPlayerIndex(Get(self, kslVar_playerIndex)));
    // Must come before the reads below, which need a real instance.
    if (Eq(opponent, kNoone)) return st::lunging;
    const double distance = std::fabs(Real(self, kslVar_x) - RealOf(opponent, kslVar_x));
    if (Crouched(self, other, opponent)) return st::lunging;
    if (AlreadyStabbedOrCollapsing(self, other, opponent)) return st::lunging;
    if (!IsOf(opponent, kslVar_onGround)) return st::lunging;
    // Only the horizontal distance counts: 15 gives the punch, 16 the lunge.
    return Lt(distance, kButtReach) ? st::punching : st::lunging;
}

}  // namespace ksl

KSL_SCRIPT(lungeOrSwordButt)
