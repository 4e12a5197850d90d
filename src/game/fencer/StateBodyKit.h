#pragma once
// What the state bodies share: the player's buttons as a body reads them
// (held in this frame, pressed in this frame, the throw combination, a
// direction held against the motion), turning about, the standing run
// counter, the steering in the air, the two tests of a fencer's weapon and
// the stance the hand allows, leaving the ground, an animation played out
// on the ground, the sprite chosen by the stance, and a sound played where
// the fencer is.

#include <cmath>

#include "GameCode.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/LedgesAndLandings.h"
#include "fencer/RunningAndStepping.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateChange.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "input/ButtonChecks.h"
#include "presentation/SoundEffectScripts.h"

namespace ksl::body {

// Forward is the way the fencer faces, back the other.
enum Button { kLeft = 0, kRight = 1, kUp = 2, kDown = 3, kJump = 4, kAttack = 5, kForward = 8, kBack = 9 };

inline bool Held(CInstance* self, CInstance* other, Button button) {
    return checkPlayerIndexButtonDown(self, other, Real(self, kslVar_playerIndex), button);
}
inline bool Pressed(CInstance* self, CInstance* other, Button button) {
    return checkPlayerIndexButtonPressed(self, other, Real(self, kslVar_playerIndex), button);
}
inline bool ThrowCombo(CInstance* self, CInstance* other) {
    return checkPlayerIndexCombo(self, other, Real(self, kslVar_playerIndex), 0);
}
inline bool NoDirectionHeld(CInstance* self, CInstance* other) {
    return !Held(self, other, kLeft) && !Held(self, other, kRight);
}
// A direction held against the horizontal motion.
inline bool HeldAgainstMotion(CInstance* self, CInstance* other) {
    const double hspd = Real(self, kslVar_hspd);
    return (Gt(hspd, 0) && Held(self, other, kLeft)) || (Lt(hspd, 0) && Held(self, other, kRight));
}

// Faces the other way.
inline void TurnAbout(CInstance* self) { Set(self, kslVar_facingXScale, -Real(self, kslVar_facingXScale)); }

// The standing footwork's run counter: frames a direction has been held,
// each also asking to turn toward the opponent; none held starts it again.
inline void CountRunButtonHeld(CInstance* self, CInstance* other) {
    if (NoDirectionHeld(self, other)) {
        Set(self, kslVar_runButtonHeldCounter, 0);
        return;
    }
    Set(self, kslVar_turnAroundFlag, 1);
    Add(self, kslVar_runButtonHeldCounter, 1);
}

// Steering in the air (and in the crawl) by the direction held.
inline void Steer(CInstance* self, CInstance* other) { moveLeftAndRightAccelFric(self, other, 0.25, 0.1); }

// Anything but an empty hand, by get_weapon_type.
inline bool HasWeapon(CInstance* self, CInstance* other) {
    return !Eq(get_weapon_type(self, other), fistWeapon);
}
// The stance the hand allows: fencing with a weapon, unarmed without.
inline double StanceForHand(CInstance* self, CInstance* other) {
    return HasWeapon(self, other) ? st::fencing : st::unarmedStance;
}
// Off the ground the body grabs a ledge or falls, and its frame ends
// there (true); on the ground, false.
inline bool Airborne(CInstance* self, CInstance* other) {
    if (Is(self, kslVar_onGround)) return false;
    grabLedgeOrFall(self, other);
    return true;
}
// On the ground the animation plays at `speed` and its end asks for
// `next`; off it, a ledge or the fall, the animation held where it stood.
inline void PlayOutOnTheGround(CInstance* self, CInstance* other, double speed, double next) {
    if (Airborne(self, other)) return;
    if (frameSpeedLoop(self, other, speed, false)) set_nextState(self, other, next);
}
// The held weapon's own type is a sword: the stricter test a few bodies
// make, false for any other type and for a missing weapon instance.
inline bool HoldsSword(CInstance* self) {
    return Eq(RealOf(Real(self, kslVar_weapon), kslVar_type), swordWeapon);
}

// Shows the stance's sprite (high, low, middle); any other stance keeps
// the sprite shown.
struct StanceSprites {
    double hi, lo, med;
};
inline void SpriteByStance(CInstance* self, CInstance* other, const StanceSprites& sprites) {
    const double stance = Real(self, kslVar_stance);
    if (Eq(stance, st::hiStance)) {
        setFleshSprite(self, other, sprites.hi);
    } else if (Eq(stance, st::loStance)) {
        setFleshSprite(self, other, sprites.lo);
    } else if (Eq(stance, st::medStance)) {
        setFleshSprite(self, other, sprites.med);
    }
}

inline double Speed(CInstance* self) { return std::fabs(Real(self, kslVar_hspd)); }

// Once, at the fencer, with the varied pitch.
inline void PlayAtFencer(CInstance* self, CInstance* other, double sound) {
    playSoundAtLoopEffect(self, other, sound, Real(self, kslVar_x), Real(self, kslVar_y), 0, 2);
}

}  // namespace ksl::body
