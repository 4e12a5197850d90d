#include "match/RespawnsAndSpawning.h"

#include "fencer/StatePredicatesAndStateRequests.h"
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

}  // namespace ksl

KSL_SCRIPT(spawn_player)
KSL_SCRIPT(warp_in_player)
KSL_SCRIPT(manageRespawns)
KSL_SCRIPT(reset_spawn_timer)
