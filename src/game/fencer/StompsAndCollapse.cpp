/*
 * Picks out when a fencer may stomp and starts the collapse of a beaten one. A stomp needs two
 * tests to pass, one of distance and one of the opponent's state. Stomp and collapse are both
 * requested through set_nextState, and the answer of tryToStomp tells the caller whether its next
 * state is already taken.
 */
#include "fencer/StompsAndCollapse.h"

#include "ai/BrainCore.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "match/PlayerQueries.h"

namespace ksl {

namespace {

constexpr double kStompReach = 20;
constexpr double kKnockedDown = 47, kStomp = 69;  // states 47 and 69

}  // namespace

// Measured between the two fencers' feet, whoever asks.
bool closeEnoughToStomp(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_closeEnoughToStomp");
    for (int32_t fencer : {obj::YellowPlayer, obj::OrangePlayer}) {
        if (!Exists(self, other, fencer)) return false;
    }
    double distance = Call(kslFunc_point_distance, self, other, RealOf(obj::YellowPlayer, kslVar_x),
                           RealOf(obj::YellowPlayer, kslVar_y), RealOf(obj::OrangePlayer, kslVar_x),
                           RealOf(obj::OrangePlayer, kslVar_y))
                          .Real();
    // The bound is strict: feet at (100, 50) and (112, 66) are exactly 20 apart, which is too far.
    return Lt(distance, kStompReach);
}

bool otherPlayerStompable(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_otherPlayerStompable");
    double opponent = findManByPlayerIndex(self, other, findOppositeIndex(Real(self, kslVar_playerIndex)));
    if (!True(opponent)) return false;
    return Eq(RealOf(opponent, kslVar_state), kKnockedDown);
}

bool tryToStomp(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_tryToStomp");
    // The distance test comes first and also establishes that both fencers exist. When either test
    // fails nothing is requested, so the caller is free to choose another move.
    if (!closeEnoughToStomp(self, other) || !otherPlayerStompable(self, other)) return false;
    set_nextState(self, other, kStomp);
    return true;
}

void collapsePlayer(CInstance* self, CInstance* other, double man) {
    ScriptTraceScope trace("ksl_Script_collapsePlayer");
    // Inside the loop self is the collapsing man, so the frame, the ground test and the ducking
    // test are his and not the caller's.
    for (With w(self, other, man); w.Next();) {
        Set(self, kslVar_frame, 0);
        double state = st::fallingDead;
        if (Is(self, kslVar_onGround)) {
            state = isDucking(self, other, Id(self)) ? st::stabbedDucking : st::stabbedStanding;
        }
        set_nextState(self, other, state);
    }
}

}  // namespace ksl

KSL_SCRIPT(closeEnoughToStomp)
KSL_SCRIPT(otherPlayerStompable)
KSL_SCRIPT(tryToStomp)
KSL_SCRIPT(collapsePlayer)
