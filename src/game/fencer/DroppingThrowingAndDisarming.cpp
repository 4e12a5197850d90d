/*
 * Takes the sword out of a fencer's hand in three ways. Dropping and throwing both spawn a new
 * weapon object carrying the old sword's type and turn the hand to fistWeapon. The disarm compares
 * the two fencers' swords, picks a disarmer and a victim, and goes through drop_weapon before it
 * overrides the fallen sword's speed and requests the victim's disarmed state. The type has to be
 * read before the hand is emptied, since the held weapon is where it is stored.
 */
#include "fencer/DroppingThrowingAndDisarming.h"

#include <cmath>

#include "fencer/Facing.h"
#include "fencer/FencerCollisionWithTheLevel.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "match/GeneralUtilities.h"
#include "match/RespawnsAndSpawning.h"
#include "modes/ChallengeMode.h"
#include "modes/StatisticsDatabase.h"
#include "presentation/DrawingEffectScripts.h"
#include "presentation/SoundEffectScripts.h"

namespace ksl {

namespace {

constexpr double kVariedPitch = 2;
constexpr double kDisarmEvent = 12, kDisarmMove = 6;
// Multiples of the victim's sword sprite width, not pixels.
constexpr double kReach = 1.65, kReachOfLunge = 1.75;
constexpr double kThrowSpeed = 4, kRecoil = 1.5;

// The sword moved up or down in its fencer's latest placement.
bool SwordMoved(double fencer) {
    // Only a change of height counts; its direction and size are ignored, and so is sideways
    // movement.
    return !Eq(RealOf(RealOf(fencer, kslVar_weapon), kslVar_y), RealOf(fencer, kslVar_weaponYPrevious));
}

}  // namespace

double drop_weapon(CInstance* self, CInstance* other, double fencer) {
    ScriptTraceScope trace("ksl_Script_drop_weapon");
    if (!Exists(self, other, fencer)) {
        Call(kslFunc_show_debug_message, self, other, "probably didn't mean 0");
        return 0;
    }
    // An object is not its own ancestor, so a plain Man is turned away here and only its children
    // pass.
    if (!Call(kslFunc_object_is_ancestor, self, other, Of(fencer, kslVar_object_index), obj::Man).True()) {
        ShowMessage(self, other, "not a player obj!!");
        return 0;
    }
    const double weapon = RealOf(fencer, kslVar_weapon);
    // Bare fists leave before anything is spawned, so callers must expect noone as well as an
    // instance.
    if (Eq(RealOf(weapon, kslVar_type), fistWeapon)) return kNoone;
    // The sword keeps its fencer's speed with 2 taken off vspd, which is upward: falling at 1, the
    // fencer lets go of a sword that starts at -1.
    const double dropped =
        spawn_DroppedWeapon(self, other, RealOf(weapon, kslVar_x), RealOf(weapon, kslVar_y),
                            RealOf(fencer, kslVar_hspd), RealOf(fencer, kslVar_vspd) - 2,
                            RealOf(weapon, kslVar_image_xscale));
    SetOf(dropped, kslVar_type, Of(weapon, kslVar_type));
    SetOf(dropped, kslVar_image_xscale, Of(weapon, kslVar_image_xscale));
    // set_weapon_type works on self, so it is run as the fencer, who need not be the caller.
    for (With w(self, other, fencer); w.Next();) set_weapon_type(self, other, fistWeapon);
    return dropped;
}

void throwSword(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_throwSword");
    const double type = RealOf(Real(self, kslVar_weapon), kslVar_type);
    // The type was saved just above because this call empties the hand.
    set_weapon_type(self, other, fistWeapon);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    SetGlobal(kslVar_nextSoundVolume, 0.8);
    playSoundAtLoopEffect(self, other, snd::sfxThrowSword, x, y, 0, kVariedPitch);
    playSoundAtLoopEffect(self, other, snd::sfxThrowBreath, x, y, 0, kVariedPitch);
    faceOpponent(self, other);
    // Read after faceOpponent, so sword and recoil both follow the new facing.
    const double facing = Real(self, kslVar_facingXScale);
    // Running right at 2, the sword leaves at 0.5 + 4 = 4.5. The push of 1.5 is added afterwards,
    // so it raises the thrower's speed to 3.5 but not the sword's.
    spawn_FlyingWeapon(self, other, Real(self, kslVar_hspd) * 0.25 + kThrowSpeed * facing, type);
    Add(self, kslVar_hspd, Eq(facing, 1) ? kRecoil : -kRecoil);
}

void try_to_disarm(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_try_to_disarm");
    const double yellow = Real(self, kslVar_yellowInstance), orange = Real(self, kslVar_orangeInstance);
    double disarmer = kNoone, victim = kNoone;
    if (SwordMoved(yellow)) {
        disarmer = yellow;
        victim = orange;
    }
    if (SwordMoved(orange)) {
        if (!Eq(disarmer, kNoone)) return;  // both moved: nobody loses the sword
        disarmer = orange;
        victim = yellow;
    }
    if (Eq(disarmer, kNoone)) return;

    const double disarmerSword = RealOf(disarmer, kslVar_weapon), victimSword = RealOf(victim, kslVar_weapon);
    const double distance = std::fabs(RealOf(disarmerSword, kslVar_x) - RealOf(victimSword, kslVar_x));
    // A lunging victim can be reached from a little further: with a sword sprite 20 wide the limit
    // is 35 instead of 33, so at a distance of 34 only a lunger is disarmed.
    const double factor = Eq(RealOf(victim, kslVar_state), st::lunging) ? kReachOfLunge : kReach;
    if (isOnStairs(self, other, victim) || isOnStairs(self, other, disarmer)) return;
    const double reach = std::fabs(RealOf(victimSword, kslVar_sprite_width) * factor);
    // The distance must be smaller than the reach. Sound, events and state changes come after this
    // last test, so a failed attempt leaves no trace.
    if (!Lt(distance, reach)) return;

    if (Eq(RealOf(victim, kslVar_playerIndex), 2)) SetEach(self, other, obj::Tutorial, kslVar_COMPLETED_MOVE, 1);
    database_add_event(self, other, kDisarmEvent);
    const double dx = RealOf(disarmer, kslVar_x), dy = RealOf(disarmer, kslVar_y);
    challengeMode_move_completed(self, other, RealOf(disarmer, kslVar_playerIndex), kDisarmMove, dx, dy - 32);
    playSoundAtLoopEffect(self, other, snd::sfxDisarm, RealOf(victim, kslVar_x), RealOf(victim, kslVar_y), 0,
                          kVariedPitch);
    clashXY(self, other, dx, dy);
    flash_screen(self, other);
    const double dropped = drop_weapon(self, other, victim);
    // Replaces the speed drop_weapon gave: a disarmer facing right sends the sword left at 2, back
    // past itself, and up at 4.
    SetOf(dropped, kslVar_hspd, -2 * RealOf(disarmer, kslVar_facingXScale));
    SetOf(dropped, kslVar_vspd, -4);
    set_nextStateOf(self, other, victim, st::disarmed);
}

}  // namespace ksl

// The script form says when it was called without the fencer.
ScriptValue* ksl_Script_drop_weapon(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                    ScriptValue** args) {
    if (argc < 1) ksl::ShowMessage(self, other, "need to say who drops!!");
    return ksl::Return(result, ksl::drop_weapon(self, other, ksl::ArgReal(argc, args, 0)));
}

KSL_SCRIPT(throwSword)
KSL_SCRIPT(try_to_disarm)
