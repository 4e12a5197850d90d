#include "zq/core/InputStates.h"

#include "zq/core/LibraryStartUp.h"
#include "zq/expressions/InputNodes.h"

namespace ksl {

namespace {

// A vector: a one-row grid of `width` zeros.
Value Vector(CInstance* self, CInstance* other, double width) {
    return Call(kslFunc_ds_grid_create, self, other, width, 1);
}

}  // namespace

Value zq_state_create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_state_create");
    Value state = zq_record_new(kslVar_mt_zq_state, kStateFields);
    zq_set_field(state, kStateButtons, Vector(self, other, GlobalReal(kslVar_g_zq_button_count)));
    for (int field : {kStateAxes, kStatePositions, kStateNetAxes, kStateNetPositions}) {
        zq_set_field(state, field, Vector(self, other, 0));
    }
    zq_set_field(state, kStateText, "");
    zq_set_field(state, kStateSeq, Call(kslFunc_ds_list_create, self, other));
    zq_set_field(state, kStateEvents, Call(kslFunc_ds_list_create, self, other));
    zq_set_field(state, kStateSeed, 0);
    zq_set_field(state, kStateDestroyed, 0);
    return state;
}

void zq_state_destroy(CInstance* self, CInstance* other, const Value& state) {
    ScriptTraceScope trace("ksl_Script_zq_state_destroy");
    if (True(zq_field(state, kStateDestroyed).Real())) return;
    for (int field : {kStateButtons, kStateAxes, kStatePositions, kStateNetAxes, kStateNetPositions}) {
        Call(kslFunc_ds_grid_destroy, self, other, zq_field(state, field));
    }
    for (int field : {kStateSeq, kStateEvents}) Call(kslFunc_ds_list_destroy, self, other, zq_field(state, field));
}

void zq_state_setTo(CInstance* self, CInstance* other, const Value& destination, const Value& source, bool) {
    ScriptTraceScope trace("ksl_Script_zq_state_setTo");
    Value to = zq_field(destination, kStateButtons), from = zq_field(source, kStateButtons);
    for (double i = 0, n = GlobalReal(kslVar_g_zq_button_count); i < n; ++i) {
        Call(kslFunc_ds_grid_set, self, other, to, i, 0, Call(kslFunc_ds_grid_get, self, other, from, i, 0));
    }
}

void zq_state_poll(CInstance* self, CInstance* other, const Value& state, const Value&, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_state_poll");
    Value buttons = zq_field(state, kStateButtons);
    for (double i = 0, n = GlobalReal(kslVar_g_zq_button_count); i < n; ++i) {
        double current = Call(kslFunc_ds_grid_get, self, other, buttons, i, 0).Real();
        double value = zq_input_node_exec(self, other, Global(kslVar_g_zq_button_nodes, At(i)), current, slot);
        Call(kslFunc_ds_grid_set, self, other, buttons, i, 0, value > 0.5 ? 1 : 0);
    }
}

}  // namespace ksl

KSL_SCRIPT(zq_state_create)
KSL_SCRIPT(zq_state_destroy)
KSL_SCRIPT(zq_state_setTo)
KSL_SCRIPT(zq_state_poll)
