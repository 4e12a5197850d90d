/*
 * Switches the game's instances, physics and drawing off and on again, with
 * g_zq_flow_gameIsActivated recording which state it is in. Freezing and unfreezing return at once
 * when already done. Unfreezing reads the mode afresh, so the mode must still be the one the game
 * was frozen under; zq_flow_changeDeactivationMode keeps to this by unfreezing before it stores
 * the new mode.
 */
#include "zq/core/FreezingTheGame.h"

#include "zq/core/LibraryStartUp.h"

namespace ksl {

namespace {

int Mode() {
    double mode = GlobalReal(kslVar_g_zq_flow_deactivationMode);
    return Eq(mode, 1) ? 1 : Eq(mode, 2) ? 2 : 0;
}

}  // namespace

void zq_flow_deactivateGame(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_flow_deactivateGame");
    // In mode 2 a second freeze would rebuild the list from the few instances still active and
    // lose the frozen ones.
    if (IsGlobal(kslVar_g_zq_has_steam) || !IsGlobal(kslVar_g_zq_flow_gameIsActivated)) return;
    if (int mode = Mode(); mode != 0) {
        if (mode == 2) {
            Value list = Global(kslVar_g_zq_flow_deactivationList);
            Call(kslFunc_ds_list_clear, self, other, list);
            // The loop moves self on to each instance it visits, so the caller is kept aside to be
            // found and taken out of the list afterwards; it is not deactivated itself.
            CInstance* caller = self;
            for (With w(self, other, -3); w.Next();) Call(kslFunc_ds_list_add, self, other, list, Id(self));
            double at = Call(kslFunc_ds_list_find_index, self, other, list, Id(caller)).Real();
            if (at >= 0) Call(kslFunc_ds_list_delete, self, other, list, at);
        }
        Call(kslFunc_instance_deactivate_all, self, other, 1);
        if (IsGlobal(kslVar_g_zq_flow_pausePhysics)) Call(kslFunc_physics_pause_enable, self, other, 1);
        Call(kslFunc_draw_enable_drawevent, self, other, 0);
    }
    SetGlobal(kslVar_g_zq_flow_gameIsActivated, 0);
}

void zq_flow_activateGame(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_flow_activateGame");
    if (IsGlobal(kslVar_g_zq_flow_gameIsActivated)) return;
    if (int mode = Mode(); mode != 0) {
        if (mode == 1) {
            // This also wakes instances that were already inactive before the freeze, whereas the
            // list of mode 2 holds just those that were active then.
            Call(kslFunc_instance_activate_all, self, other);
        } else {
            Value list = Global(kslVar_g_zq_flow_deactivationList);
            for (double i = 0, n = Call(kslFunc_ds_list_size, self, other, list).Real(); i < n; ++i) {
                Call(kslFunc_instance_activate_object, self, other, Call(kslFunc_ds_list_find_value, self, other, list, i));
            }
        }
        if (IsGlobal(kslVar_g_zq_flow_pausePhysics)) Call(kslFunc_physics_pause_enable, self, other, 0);
        Call(kslFunc_draw_enable_drawevent, self, other, 1);
    }
    SetGlobal(kslVar_g_zq_flow_gameIsActivated, 1);
}

void zq_flow_changeDeactivationMode(CInstance* self, CInstance* other, double mode) {
    ScriptTraceScope trace("ksl_Script_zq_flow_changeDeactivationMode");
    if (Eq(mode, GlobalReal(kslVar_g_zq_flow_deactivationMode))) return;
    const bool frozen = !IsGlobal(kslVar_g_zq_flow_gameIsActivated);
    if (frozen) zq_flow_activateGame(self, other);
    SetGlobal(kslVar_g_zq_flow_deactivationMode, mode);
    if (frozen) zq_flow_deactivateGame(self, other);
}

}  // namespace ksl

KSL_SCRIPT(zq_flow_deactivateGame)
KSL_SCRIPT(zq_flow_activateGame)
KSL_SCRIPT(zq_flow_changeDeactivationMode)
