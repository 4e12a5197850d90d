// FlyingWeapon: a thrown sword, parent of YellowFlyingWeapon and
// OrangeFlyingWeapon. It flies level and spinning until a wall, a body, a
// blade or its lifetime stops it, listed meanwhile in the Match's
// flyingWeapons for the match's checks.
#include <cmath>

#include "GameCode.h"
#include "fencer/MotionUtilities.h"
#include "fencer/PhysicsStep.h"
#include "fencer/PickingUpSwords.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "match/GeneralUtilities.h"
#include "match/RespawnsAndSpawning.h"
#include "modes/ChallengeMode.h"
#include "modes/GameVariants.h"
#include "objects/Match.h"
#include "presentation/SoundEffectScripts.h"

using namespace ksl;

namespace {

constexpr double kLifetime = 360, kBoomerangTurn = 30, kBoomerangEase = 0.2;
constexpr double kFollow = 1, kVariedPitch = 2;
constexpr double kSwordStopped = 8;  // the challenge move

// Past the step that spins it, the lower end of the blade and one step of
// travel on either side of it: the segment that sweeps what the spin and
// the move pass over.
void SweptSegment(CInstance* self, CInstance* other) {
    const double half = Real(self, kslVar_sprite_width) * 0.5, angle = Real(self, kslVar_image_angle);
    double a = angle;
    while (Lt(a, 0)) a += 360;
    while (Gt(a, 360)) a -= 360;
    const double side = Gt(a, 180) ? 1 : -1;
    const double hspd = Real(self, kslVar_hspd);
    Set(self, kslVar_bottomLineY,
        Real(self, kslVar_y) + Call(kslFunc_lengthdir_y, self, other, half * side, angle).Real());
    const double front = Real(self, kslVar_x) + Call(kslFunc_lengthdir_x, self, other, half * side, angle).Real() + hspd;
    Set(self, kslVar_bottomLineX1, front);
    Set(self, kslVar_bottomLineX2, front - 2 * hspd);
}

}  // namespace

void ksl_Object_FlyingWeapon_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_type, swordWeapon);
    Set(self, kslVar_playerIndex, 0);
    Set(self, kslVar_previousAngle, -1);
    Set(self, kslVar_head, -1);
    pick_droppedWeapon_graphic(self, other);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    Set(self, kslVar_bottomLineY, y);
    Set(self, kslVar_bottomLineX1, x);
    Set(self, kslVar_bottomLineX2, x);
    const double sound = Call(kslFunc_choose, self, other, snd::sfxFlyingSword1, snd::sfxFlyingSword2).Real();
    playSoundAtLoopEffect(self, other, sound, x, y, 1, kFollow, Id(self));
    Set(self, kslVar_timer, kLifetime);
    Set(self, kslVar_counter, 0);
    Match_List(self, other, kslVar_flyingWeapons, Id(self));
    Set(self, kslVar_reverseTimer, kBoomerangTurn);
    Set(self, kslVar_reverse, 0);
    Set(self, kslVar_startHSpd, 0);
}

// The flight, sent by the match frame once per step.
void ksl_Object_FlyingWeapon_Other_12(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Add(self, kslVar_counter, 1);
    pick_droppedWeapon_graphic(self, other);
    Set(self, kslVar_previousAngle, Get(self, kslVar_image_angle));
    Set(self, kslVar_image_angle, Real(self, kslVar_image_angle) - Real(self, kslVar_hspd) * 10);
    SweptSegment(self, other);
    // The last step of its life still moves it, and a wall met then still
    // drops it: the engine's destroyed instance meets no wall, so the kill
    // waits for the move (a wall hit's own kill then comes first).
    Add(self, kslVar_timer, -1);
    const bool expired = !True(Real(self, kslVar_timer));
    grandmaPhysicsEndStep(self, other);
    if (expired) kill(self, other, Id(self));
    if (!boomerangSwordsEnabled(self, other)) return;
    Add(self, kslVar_reverseTimer, -1);
    if (Eq(Real(self, kslVar_reverseTimer), 0)) {
        Set(self, kslVar_playerIndex, 0);
        Set(self, kslVar_reverse, 1);
        Set(self, kslVar_startHSpd, Get(self, kslVar_hspd));
    }
    if (Is(self, kslVar_reverse)) {
        Set(self, kslVar_hspd, approach(Real(self, kslVar_hspd), -Real(self, kslVar_startHSpd), kBoomerangEase));
    }
}

// A wall: the sword drops back from where the step began.
void ksl_Object_FlyingWeapon_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y), player = Real(self, kslVar_playerIndex);
    SetGlobal(kslVar_nextSoundVolume, 0.8);
    playSoundAtLoopEffect(self, other, snd::sfxFlyingSwordHitWall, x, y, 0, kVariedPitch);
    spawn_DroppedWeapon(self, other, Real(self, kslVar_xprevious), y, Real(self, kslVar_hspd) * -0.25, -1,
                        Real(self, kslVar_image_xscale));
    if (Exists(self, other, obj::ChallengeMode)) {
        const double challenger = RealOf(obj::ChallengeMode, kslVar_playerIndex);
        if (!Eq(player, challenger)) challengeMode_move_completed(self, other, challenger, kSwordStopped, x, y);
    }
    // In the tutorial: player 1 is credited when the other side's sword
    // strikes the wall at about the height of player 1's entry.
    if (Exists(self, other, obj::Tutorial) && !Eq(player, 1)) {
        const double entry = RealOf(obj::YellowPlayerRoomEntryPoint, kslVar_y);
        if (Lt(std::abs(y - entry - 13), 41)) challengeMode_move_completed(self, other, 1, kSwordStopped, x, y);
    }
    kill(self, other, Id(self));
}

void ksl_Object_FlyingWeapon_Other_11(CInstance* self, CInstance*) { ScriptTraceScope trace(__func__); }

void ksl_Object_FlyingWeapon_Other_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_instance_destroy, self, other);
}

void ksl_Object_FlyingWeapon_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Match_Unlist(self, other, kslVar_flyingWeapons, Id(self));
}
