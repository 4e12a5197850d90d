#include "zq/core/InputStates.h"

#include "zq/core/LibraryStartUp.h"
#include "zq/expressions/InputNodes.h"

namespace ksl {

namespace {

// A vector: a one-row grid of `width` zeros.
Value Vector(CInstance* self, CInstance* other, double width) {
    return Call(kslFunc_ds_grid_create, self, other, width, 1);
}

// The update copies and polls every button of every slot each step: a cell
// holding a number is read and written in place; anything else (another
// kind, a missing grid or cell) goes through the built-ins, which report.
bool ReadReal(const Value& grid, double i, double* out) {
    const ScriptValue* cell = grid.IsNumber() ? Ds_GridCell(grid.Real(), i, 0) : nullptr;
    if (!cell || cell->kind != ValueKind::Real) return false;
    *out = cell->real;
    return true;
}

double CellReal(CInstance* self, CInstance* other, const Value& grid, double i) {
    double value;
    return ReadReal(grid, i, &value) ? value : Call(kslFunc_ds_grid_get, self, other, grid, i, 0).Real();
}

void SetCell(CInstance* self, CInstance* other, const Value& grid, double i, double value) {
    if (!grid.IsNumber() || !Ds_GridSetReal(grid.Real(), i, 0, value)) Call(kslFunc_ds_grid_set, self, other, grid, i, 0, value);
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
        double value;
        if (ReadReal(from, i, &value)) SetCell(self, other, to, i, value);
        else Call(kslFunc_ds_grid_set, self, other, to, i, 0, Call(kslFunc_ds_grid_get, self, other, from, i, 0));
    }
}

void zq_state_poll(CInstance* self, CInstance* other, const Value& state, const Value&, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_state_poll");
    Value buttons = zq_field(state, kStateButtons);
    for (double i = 0, n = GlobalReal(kslVar_g_zq_button_count); i < n; ++i) {
        double current = CellReal(self, other, buttons, i);
        double value = zq_input_node_exec(self, other, Global(kslVar_g_zq_button_nodes, At(i)), current, slot);
        SetCell(self, other, buttons, i, value > 0.5 ? 1 : 0);
    }
}

}  // namespace ksl

KSL_SCRIPT(zq_state_create)
KSL_SCRIPT(zq_state_destroy)
KSL_SCRIPT(zq_state_setTo)
KSL_SCRIPT(zq_state_poll)
