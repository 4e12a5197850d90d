#include "fencer/RisingStabAndStomp.h"

#include <cmath>

#include "fencer/Camera.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateBodyKit.h"
#include "fencer/StateChange.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "input/ButtonQueries.h"
#include "match/PlayerQueries.h"
#include "modes/GameVariants.h"
#include "modes/MatchStartAndComputerPlayers.h"
#include "modes/PositionAndContactQueries.h"
#include "presentation/SoundEffectScripts.h"

namespace ksl {

namespace {

constexpr double kStabbedAt = 7;         // the rising stab holds its opponent this far in front
constexpr double kStompedDepth = -9, kStomperDepth = -10;  // the stomper drawn over its victim
constexpr double kSwordFromFrame = 10;   // with spine swords, the stomper holds one after this frame
constexpr double kSnapFrame = 8;
constexpr double kStomped = 68;
constexpr double kStompClose = 0.2;

}  // namespace

void risingStab(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManStandNStab);
    const double opponent =
        findManByPlayerIndex(self, other, otherPlayerIndex(Get(self, kslVar_playerIndex)));
    if (!Eq(opponent, kNoone)) tweenFromPlayerForPlayerMinDistPercent(self, other, Id(self), opponent, kStabbedAt, 1);
    if (!frameSpeedLoop(self, other, 0.6, false)) return;
    Set(self, kslVar_stance, st::loStance);
    set_nextState(self, other, st::fencing);
}

// Nothing here ends it but its own animation: the state lets no request
// but evaporating through.
void stomped(CInstance* self, CInstance* other, StateCall&) {
    setRumble(Real(self, kslVar_playerIndex), 0.5);
    Set(self, kslVar_depth, kStompedDepth);
    setFleshSprite(self, other, spr::sManStomped);
    if (!frameSpeedLoop(self, other, 0.6, false)) return;
    body::TurnAbout(self);
    set_nextState(self, other, st::evaporate);
}

// Closes in on a victim lying level with it and stamps on it, facing the
// way the victim lies.
void stomping(CInstance* self, CInstance* other, StateCall&) {
    Set(self, kslVar_depth, kStomperDepth);
    if (Gt(Real(self, kslVar_frame), kSwordFromFrame) && spineSwordsEnabled(self, other)) {
        SetOf(Real(self, kslVar_weapon), kslVar_type, swordWeapon);
    }
    setFleshSprite(self, other, spr::sManStomping);
    if (Eq(std::floor(Real(self, kslVar_frame)), kSnapFrame)) {
        playSoundAtLoopEffect(self, other, snd::sndSnap, Real(self, kslVar_x), Real(self, kslVar_y), 0);
    }
    const double me = Id(self);
    const double victim = playerGetOtherPlayer(self, other, me);
    if (!Eq(victim, kNoone) && isYDistPlayerOpponentClose(self, other, me, victim)) {
        tweenFromPlayerForPlayerDistPercent(self, other, victim, me, 0, kStompClose);
        if (!AlreadyStabbedOrCollapsing(self, other, victim)) {
            set_nextStateOf(self, other, victim, kStomped);
        }
        Set(self, kslVar_facingXScale, -RealOf(victim, kslVar_facingXScale));
    }
    if (frameSpeedLoop(self, other, 0.3, false)) set_nextState(self, other, st::crawl);
}

}  // namespace ksl
