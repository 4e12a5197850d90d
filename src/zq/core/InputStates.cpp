#include "zq/core/InputStates.h"

#include <algorithm>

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

// The three kinds of input a state holds.
struct Kind {
    int field;
    const CompiledNameCell& count;
    const CompiledNameCell& nodes;
};
const Kind kKinds[] = {{kStateButtons, kslVar_g_zq_button_count, kslVar_g_zq_button_nodes},
                       {kStateAxes, kslVar_g_zq_axis_count, kslVar_g_zq_axis_nodes},
                       {kStatePositions, kslVar_g_zq_pos_count, kslVar_g_zq_pos_nodes}};

}  // namespace

Value zq_state_create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_state_create");
    Value state = zq_record_new(kslVar_mt_zq_state, kStateFields);
    zq_set_field(state, kStateButtons, Vector(self, other, GlobalReal(kslVar_g_zq_button_count)));
    zq_set_field(state, kStateAxes, Vector(self, other, GlobalReal(kslVar_g_zq_axis_count)));
    zq_set_field(state, kStatePositions, Vector(self, other, GlobalReal(kslVar_g_zq_pos_count)));
    zq_set_field(state, kStateNetAxes, Vector(self, other, GlobalReal(kslVar_g_zq_axis_count)));
    zq_set_field(state, kStateNetPositions, Vector(self, other, GlobalReal(kslVar_g_zq_pos_count)));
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
    for (const Kind& kind : kKinds) {
        Value to = zq_field(destination, kind.field), from = zq_field(source, kind.field);
        for (double i = 0, n = GlobalReal(kind.count); i < n; ++i) {
            double value;
            if (ReadReal(from, i, &value)) SetCell(self, other, to, i, value);
            else Call(kslFunc_ds_grid_set, self, other, to, i, 0, Call(kslFunc_ds_grid_get, self, other, from, i, 0));
        }
    }
}

// Buttons, then axes, then positions: each defined input's node evaluated
// for the player with the input's present value as current. A button
// stores 1 above 0.5, an axis the value clamped to -1..1, a position its
// present value plus the result, clamped to its range.
void zq_state_poll(CInstance* self, CInstance* other, const Value& state, const Value&, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_state_poll");
    for (const Kind& kind : kKinds) {
        Value cells = zq_field(state, kind.field);
        for (double i = 0, n = GlobalReal(kind.count); i < n; ++i) {
            Value node = Global(kind.nodes, At(i));
            if (node.IsUndefined()) continue;
            double present = CellReal(self, other, cells, i);
            if (kind.field == kStateButtons) present = present > 0.5 ? 1 : 0;
            double value = zq_input_node_exec(self, other, node, present, slot).Real();
            if (kind.field == kStateButtons) {
                value = value > 0.5 ? 1 : 0;
            } else if (kind.field == kStateAxes) {
                value = std::clamp(value, -1.0, 1.0);
            } else {
                double low = Global(kslVar_g_zq_pos_min, At(i)).Real(), high = Global(kslVar_g_zq_pos_max, At(i)).Real();
                value = std::max(low, std::min(present + value, high));
            }
            SetCell(self, other, cells, i, value);
        }
    }
}

}  // namespace ksl

KSL_SCRIPT(zq_state_create)
KSL_SCRIPT(zq_state_destroy)
KSL_SCRIPT(zq_state_setTo)
KSL_SCRIPT(zq_state_poll)
