/*
 * Counts down to the next respawn check and, when a fencer is missing, creates it outside the view
 * and then settles it on a respawn point with a weapon. manageRespawns runs with the Match as self
 * and works in two passes: spawn_player creates the missing fencers, then a loop hands those in
 * the entering state to Enter. The timer, its delay and the leading player index live on the Match
 * and carry over between frames. The other scripts create a warping fencer, a sword or a pick-up
 * container.
 */
#include "match/RespawnsAndSpawning.h"

#include <algorithm>
#include <cmath>

#include "fencer/Camera.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "match/GeneralUtilities.h"
#include "match/PlayerQueries.h"
#include "modes/MatchStartAndComputerPlayers.h"
#include "presentation/SoundEffectScripts.h"

namespace ksl {

namespace {

constexpr double kOutside = 64;       // new fencers start this far beyond the view's edge
constexpr double kSpawnY = 300;
constexpr double kTooClose = 160;     // a new fencer this near the survivor starts on the other side
constexpr double kDefaultDelay = 120;
constexpr double kThrowHeight = 25;   // a thrown sword leaves this far above the thrower's feet

double Count(CInstance* self, CInstance* other, double object) {
    return Call(kslFunc_instance_number, self, other, object).Real();
}

// A fencer still entering: away from a survivor that stands too close,
// onto the nearest respawn point, armed and announced.
void Enter(CInstance* self, CInstance* other) {
    if (Eq(howManyPlayersLeft(self, other), 2)) {
        const double x = Real(self, kslVar_x);
        // The search includes this fencer itself, at distance 0, so with two fencers the furthest
        // one is the other.
        const double far = Call(kslFunc_instance_furthest, self, other, x, Real(self, kslVar_y), obj::Man).Real();
        if (Lt(std::fabs(RealOf(far, kslVar_x) - x), kTooClose)) {
            const double centre = cameraCenterX(self, other);
            // Both tests use the x read before the move; reading it again would send a fencer just
            // moved right straight back to the left. With a view from 1000 to 1600, a newcomer at
            // 936 and a survivor at 1050 are 114 apart, so the newcomer goes to 1664.
            if (Lt(x, centre)) Set(self, kslVar_x, cameraRight(self, other) + kOutside);
            if (Gt(x, centre)) Set(self, kslVar_x, cameraLeft(self, other) - kOutside);
        }
    }
    // The position is read again because the side may have changed, and the nearest point must be
    // the one for the new side. manageRespawns has already made sure that a respawn point exists.
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    const double point = Call(kslFunc_instance_nearest, self, other, x, y, obj::RespawnPoint).Real();
    Set(self, kslVar_x, RealOf(point, kslVar_x));
    Set(self, kslVar_y, RealOf(point, kslVar_y));
    set_weapon_type(self, other, getSpawnWeapon(self, other));
    playSoundAtLoopEffect(self, other, snd::sndSpawn, Real(self, kslVar_x), Real(self, kslVar_y), 0);
}

}  // namespace

// Nobody comes back in sudden death, in the tutorial, in an end room or
// in a room without respawn points; a fencer lying dead still counts.
void manageRespawns(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_manageRespawns");
    if (Is(self, kslVar_sudden_death) || Exists(self, other, obj::Tutorial)) return;
    const double survivor = isOnePlayerLeft(self, other);
    // Runs before the timer test, so the lead passes to a lone survivor at once and not at the
    // next spawn check.
    if (!Eq(survivor, kNoone)) Set(self, kslVar_leadingPlayerIndex, RealOf(survivor, kslVar_playerIndex));

    Add(self, kslVar_spawnTimer, -1);
    if (Gt(Real(self, kslVar_spawnTimer), 0)) return;
    // Rearmed before the remaining checks, so a check that brings nobody back still waits out the
    // whole delay before the next one.
    reset_spawn_timer(self, other, Real(self, kslVar_spawnDelay));
    if (!Exists(self, other, obj::RespawnPoint)) return;
    if (inVictoryLap(self, other)) return;

    const double fencers = Count(self, other, obj::Man);
    if (Gt(fencers, 1)) return;
    if (Eq(fencers, 1)) {
        // With one instance left, reading through the object gives that fencer. If it is player 1,
        // player 2 starts beyond the right edge; otherwise player 1 starts beyond the left.
        Set(self, kslVar_leadingPlayerIndex, RealOf(obj::Man, kslVar_playerIndex));
        if (Eq(Real(self, kslVar_leadingPlayerIndex), 1)) {
            spawn_player(self, other, cameraRight(self, other) + kOutside, kSpawnY, 2);
        } else {
            spawn_player(self, other, cameraLeft(self, other) - kOutside, kSpawnY, 1);
        }
    } else {
        Set(self, kslVar_leadingPlayerIndex, 0);
        Set(self, kslVar_yellowSword, getSpawnWeapon(self, other));
        Set(self, kslVar_orangeSword, getSpawnWeapon(self, other));
        spawn_player(self, other, cameraLeft(self, other) - kOutside, kSpawnY, 1);
        spawn_player(self, other, cameraRight(self, other) + kOutside, kSpawnY, 2);
    }
    // Comes after all creation so that Enter's distance test can see both newcomers. A survivor is
    // in the loop too; the state test passes over a fencer that is not entering.
    for (With w(self, other, obj::Man); w.Next();) {
        if (Eq(Real(self, kslVar_state), st::enteringScreen)) Enter(self, other);
    }
}

double reset_spawn_timer(CInstance* self, CInstance* other, double delay) {
    ScriptTraceScope trace("ksl_Script_reset_spawn_timer");
    if (!Exists(self, other, obj::Match)) {
        Call(kslFunc_show_debug_message, self, other, "error no Match..");
        return 0;
    }
    SetEach(self, other, obj::Match, kslVar_spawnTimer, Gt(delay, 0) ? delay : kDefaultDelay);
    return 1;
}

double spawn_player(CInstance* self, CInstance* other, double x, double y, double type) {
    ScriptTraceScope trace("ksl_Script_spawn_player");
    if (!Eq(type, 1) && !Eq(type, 2)) {
        Call(kslFunc_show_debug_message, self, other, "bad player type");
        return kNoone;
    }
    return Call(kslFunc_instance_create, self, other, x, y, Eq(type, 1) ? obj::YellowPlayer : obj::OrangePlayer).Real();
}

void warp_in_player(CInstance* self, CInstance* other, double x, double y, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_warp_in_player");
    double fencer = Call(kslFunc_instance_create, self, other, x, y,
                         Eq(playerIndex, 1) ? obj::YellowPlayer : obj::OrangePlayer).Real();
    for (With w(self, other, fencer); w.Next();) {
        SetOf(Real(self, kslVar_weapon), kslVar_type, getSpawnWeapon(self, other));
        Set(self, kslVar_state, -1);
        set_nextState(self, other, 79);
    }
}

double spawn_DroppedWeapon(CInstance* self, CInstance* other, double x, double y, double hspd, double vspd,
                           double facing) {
    ScriptTraceScope trace("ksl_Script_spawn_DroppedWeapon");
    const double sword = Call(kslFunc_instance_create, self, other, x, y, obj::DroppedWeapon).Real();
    SetOf(sword, kslVar_hspd, hspd);
    SetOf(sword, kslVar_vspd, vspd);
    SetOf(sword, kslVar_image_xscale, std::min(1.0, std::max(-1.0, facing)));
    return sword;
}

// The moved-back sword may still overlap the wall.
double spawn_FlyingWeapon(CInstance* self, CInstance* other, double hspd, double type) {
    ScriptTraceScope trace("ksl_Script_spawn_FlyingWeapon");
    // A wrong thrower is only logged here; whether a sword is made depends on playerIndex below.
    const int32_t thrower = Int(Real(self, kslVar_object_index));
    if (thrower != obj::OrangePlayer && thrower != obj::YellowPlayer) {
        Value line("------------------WRONG WAY TO THROW WEAPON ");
        line += get_name_from_id(Id(self));
        Call(kslFunc_show_debug_message, self, other, line);
    }
    // Only player 1 and player 2 have a sword object to throw.
    const Value player = Get(self, kslVar_playerIndex);
    if (!NumberIs(player, 1) && !NumberIs(player, 2)) return kNoone;
    const double sword = Call(kslFunc_instance_create, self, other, lookup_weapon_x_pos(self, other),
                              Real(self, kslVar_y) - kThrowHeight,
                              NumberIs(player, 1) ? obj::YellowFlyingWeapon : obj::OrangeFlyingWeapon)
                             .Real();
    SetOf(sword, kslVar_hspd, hspd);
    SetOf(sword, kslVar_type, type);
    // Needs hspd already stored on the sword, since the step back is taken from it. At x 500
    // inside a Block, a speed of 12 puts the sword at 488 and a speed of -12 at 512.
    if (!Eq(Call(kslFunc_collision_point, self, other, Of(sword, kslVar_x), Of(sword, kslVar_y), obj::Block, 0, 0)
                 .Real(),
            kNoone)) {
        SetOf(sword, kslVar_x, RealOf(sword, kslVar_x) - RealOf(sword, kslVar_hspd));
    }
    return sword;
}

double spawn_PickupContainer(CInstance* self, CInstance* other, double x, double y, double facing) {
    ScriptTraceScope trace("ksl_Script_spawn_PickupContainer");
    const double container = Call(kslFunc_instance_create, self, other, x, y, obj::PickupContainer).Real();
    SetOf(container, kslVar_image_xscale, facing);
    // Inside the loop self is the Match, so the list read is the Match's own. Without a Match the
    // container is still created and returned, but listed nowhere.
    for (With w(self, other, obj::Match); w.Next();) {
        Call(kslFunc_ds_list_add, self, other, Get(self, kslVar_pickupContainers), container);
    }
    return container;
}

}  // namespace ksl

KSL_SCRIPT(spawn_player)
KSL_SCRIPT(warp_in_player)
KSL_SCRIPT(manageRespawns)
KSL_SCRIPT(reset_spawn_timer)
KSL_SCRIPT(spawn_DroppedWeapon)
KSL_SCRIPT(spawn_FlyingWeapon)
KSL_SCRIPT(spawn_PickupContainer)
