#include "match/RespawnsAndSpawning.h"

#include <algorithm>

#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "match/GeneralUtilities.h"
#include "modes/MatchStartAndComputerPlayers.h"

namespace ksl {

// A stand-in until the right of way lands.
void manageRespawns(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_manageRespawns");
    StandIn_Note("manageRespawns");
}

// A stand-in until the right of way lands, as stated whole.
void reset_spawn_timer(CInstance* self, CInstance* other, double delay) {
    ScriptTraceScope trace("ksl_Script_reset_spawn_timer");
    if (!Call(kslFunc_instance_exists, self, other, obj::Match).True()) {
        Call(kslFunc_show_debug_message, self, other, "error no Match..");
        return;
    }
    SetEach(self, other, obj::Match, kslVar_spawnTimer, Gt(delay, 0) ? delay : 120);
}

// A stand-in until the right of way lands, as stated whole.
double spawn_player(CInstance* self, CInstance* other, double x, double y, double type) {
    ScriptTraceScope trace("ksl_Script_spawn_player");
    if (!Eq(type, 1) && !Eq(type, 2)) {
        Call(kslFunc_show_debug_message, self, other, "bad player type");
        return kNoone;
    }
    return Call(kslFunc_instance_create, self, other, x, y, Eq(type, 1) ? obj::YellowPlayer : obj::OrangePlayer).Real();
}

// A stand-in until the right of way lands, as stated whole.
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

// Stand-ins until the right of way lands, as stated whole.
double spawn_DroppedWeapon(CInstance* self, CInstance* other, double x, double y, double hspd, double vspd,
                           double facing) {
    ScriptTraceScope trace("ksl_Script_spawn_DroppedWeapon");
    const double sword = Call(kslFunc_instance_create, self, other, x, y, obj::DroppedWeapon).Real();
    SetOf(sword, kslVar_hspd, hspd);
    SetOf(sword, kslVar_vspd, vspd);
    SetOf(sword, kslVar_image_xscale, std::min(1.0, std::max(-1.0, facing)));
    return sword;
}

double spawn_FlyingWeapon(CInstance* self, CInstance* other, double hspd, double type) {
    ScriptTraceScope trace("ksl_Script_spawn_FlyingWeapon");
    const int32_t thrower = Int(Real(self, kslVar_object_index));
    if (thrower != obj::OrangePlayer && thrower != obj::YellowPlayer) {
        Value line("------------------WRONG WAY TO THROW WEAPON ");
        line += get_name_from_id(Id(self));
        Call(kslFunc_show_debug_message, self, other, line);
    }
    const double player = Real(self, kslVar_playerIndex);
    if (!Eq(player, 1) && !Eq(player, 2)) return kNoone;
    constexpr double kThrowHeight = 25;
    const double sword =
        Call(kslFunc_instance_create, self, other, lookup_weapon_x_pos(self, other),
             Real(self, kslVar_y) - kThrowHeight, Eq(player, 1) ? obj::YellowFlyingWeapon : obj::OrangeFlyingWeapon)
            .Real();
    SetOf(sword, kslVar_hspd, hspd);
    SetOf(sword, kslVar_type, type);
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
