#include "zq/core/InputStates.h"

#include <algorithm>
#include <cmath>

#include "Code/KslGridRow.h"
#include "zq/core/ArraysVectorsAndIterators.h"
#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/StateEvents.h"
#include "zq/expressions/InputNodes.h"

namespace ksl {

namespace {

// A vector: a one-row grid of `width` zeros. States are made every frame:
// a whole width goes straight to the grids, any other to the built-in,
// which reports it.
Value Vector(CInstance* self, CInstance* other, double width) {
    const double grid = Ds_GridCreate(width, 1);
    return grid >= 0 ? Value(grid) : Call(kslFunc_ds_grid_create, self, other, width, 1);
}

// The three kinds of input a state holds, with the tables of their
// definitions (net: the field of the quantised values; none for buttons).
struct Kind {
    int field;
    int net;
    const CompiledNameCell& count;
    const CompiledNameCell& nodes;
    const CompiledNameCell& map;
    const CompiledNameCell& names;
};
const Kind kButtons{kStateButtons, -1, kslVar_g_zq_button_count, kslVar_g_zq_button_nodes, kslVar_g_zq_button_map,
                    kslVar_g_zq_button_names};
const Kind kAxes{kStateAxes, kStateNetAxes, kslVar_g_zq_axis_count, kslVar_g_zq_axis_nodes, kslVar_g_zq_axis_map,
                 kslVar_g_zq_axis_names};
const Kind kPositions{kStatePositions, kStateNetPositions, kslVar_g_zq_pos_count, kslVar_g_zq_pos_nodes,
                      kslVar_g_zq_pos_map, kslVar_g_zq_pos_names};
const Kind* const kKinds[] = {&kButtons, &kAxes, &kPositions};

// The scripts' round: the nearest integer, halves to even; past the
// 32-bit range the lowest 32-bit number.
double Round(double x) {
    double r = std::nearbyint(x);
    return r >= -2147483648.0 && r <= 2147483647.0 ? r : -2147483648.0;
}

double At(const CompiledNameCell& table, double i) { return Global(table, ksl::At(i)).Real(); }

// The row copied at once when both vectors hold the n cells and every
// source cell is a number, the case the cell-by-cell copy takes in place
// for each cell; false (nothing copied) otherwise. Only under a DsLock.
bool CopyRowInPlace(const Value& to, const Value& from, double n) {
    if (!to.IsNumber() || !from.IsNumber() || n < 0 || n != std::floor(n)) return false;
    int32_t toWidth = 0, fromWidth = 0;
    ScriptValue* target = Ds_GridRow(to.Real(), 0, &toWidth);
    const ScriptValue* cells = Ds_GridRow(from.Real(), 0, &fromWidth);
    if (!target || !cells || n > toWidth || n > fromWidth) return false;
    const int32_t count = int32_t(n);
    for (int32_t i = 0; i < count; ++i) {
        if (cells[i].kind != ValueKind::Real) return false;
    }
    for (int32_t i = count - 1; i >= 0; --i) ScriptValue_SetReal(&target[i], cells[i].real);
    return true;
}

// Copies n cells of one vector field from source to destination.
void CopyCells(CInstance* self, CInstance* other, const Value& destination, const Value& source, int field, double n) {
    if (n <= 0) return;  // the game defines no axes nor positions: every step copies nothing of them
    Value to = zq_field(destination, field), from = zq_field(source, field);
    DsLock lock;  // once for the row, not for every cell
    if (CopyRowInPlace(to, from, n)) return;
    for (double i = n - 1; i >= 0; --i) zq_vector_set(self, other, to, i, zq_vector_get(self, other, from, i));
}

// Deletes every buffer of the list, from the last, and empties it.
void DeleteBuffers(CInstance* self, CInstance* other, const Value& list) {
    for (double j = Call(kslFunc_ds_list_size, self, other, list).Real() - 1; j >= 0; --j) {
        Call(kslFunc_buffer_delete, self, other, Call(kslFunc_ds_list_find_value, self, other, list, j));
        Call(kslFunc_ds_list_delete, self, other, list, j);
    }
}

// The index of the input with that key, or -1.
double IndexOf(CInstance* self, CInstance* other, const Kind& kind, const Value& name) {
    Value map = Global(kind.map);
    if (!Call(kslFunc_ds_map_exists, self, other, map, name).True()) return -1;
    return Call(kslFunc_ds_map_find_value, self, other, map, name).Real();
}

double GetNamed(CInstance* self, CInstance* other, const Kind& kind, const Value& state, const Value& name) {
    double i = IndexOf(self, other, kind, name);
    return i < 0 ? 0 : zq_vector_get(self, other, zq_field(state, kind.field), i);
}

void SetNamed(CInstance* self, CInstance* other, const Kind& kind, const Value& state, const Value& name, double value) {
    double i = IndexOf(self, other, kind, name);
    if (i >= 0) zq_vector_set(self, other, zq_field(state, kind.field), i, value);
}

}  // namespace

// The update copies and polls every button of every slot each step: a cell
// holding a number is read and written in place; anything else (another
// kind, a missing grid or cell) goes through the built-ins, which report.
double zq_vector_get(CInstance* self, CInstance* other, const Value& vector, double i) {
    const ScriptValue* cell = vector.IsNumber() ? Ds_GridCell(vector.Real(), i, 0) : nullptr;
    if (cell && cell->kind == ValueKind::Real) return cell->real;
    return Call(kslFunc_ds_grid_get, self, other, vector, i, 0).Real();
}

void zq_vector_set(CInstance* self, CInstance* other, const Value& vector, double i, double value) {
    if (!vector.IsNumber() || !Ds_GridSetReal(vector.Real(), i, 0, value)) {
        Call(kslFunc_ds_grid_set, self, other, vector, i, 0, value);
    }
}

int zq_state_axis_width(double steps) { return steps < 127 ? 1 : steps < 32767 ? 2 : 4; }

int zq_state_pos_width(double minimum, double maximum, double steps) {
    double c = std::ceil((maximum - minimum) * steps + 1);
    return c <= 255 ? 1 : c <= 65535 ? 2 : 4;
}

// The structures from the last field down, as their ids have always been
// given; the record is written once, with every field.
Value zq_state_create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_state_create");
    Value fields[kStateFields];
    fields[kStateDestroyed] = 0;
    fields[kStateSeed] = 0;
    fields[kStateEvents] = Ds_ListCreate();
    fields[kStateSeq] = Ds_ListCreate();
    fields[kStateText] = "";
    const double positions = GlobalReal(kslVar_g_zq_pos_count), axes = GlobalReal(kslVar_g_zq_axis_count);
    fields[kStateNetPositions] = Vector(self, other, positions);
    fields[kStateNetAxes] = Vector(self, other, axes);
    fields[kStatePositions] = Vector(self, other, positions);
    fields[kStateAxes] = Vector(self, other, axes);
    fields[kStateButtons] = Vector(self, other, GlobalReal(kslVar_g_zq_button_count));
    return zq_record_new(kslVar_mt_zq_state, kStateFields, fields);
}

void zq_state_destroy(CInstance* self, CInstance* other, const Value& state) {
    ScriptTraceScope trace("ksl_Script_zq_state_destroy");
    if (True(zq_field(state, kStateDestroyed).Real())) return;
    zq_wset(state, kStateDestroyed, 1);
    for (int field : {kStateButtons, kStateAxes, kStatePositions, kStateNetAxes, kStateNetPositions}) {
        Call(kslFunc_ds_grid_destroy, self, other, zq_field(state, field));
        zq_wset(state, field, Value());
    }
    zq_wset(state, kStateText, Value());
    Value seq = zq_field(state, kStateSeq);
    for (double j = 0, n = Call(kslFunc_ds_list_size, self, other, seq).Real(); j < n; ++j) {
        Call(kslFunc_buffer_delete, self, other, Call(kslFunc_ds_list_find_value, self, other, seq, j));
    }
    for (int field : {kStateSeq, kStateEvents}) {
        Call(kslFunc_ds_list_destroy, self, other, zq_field(state, field));
        zq_wset(state, field, Value());
    }
}

void zq_state_clear(CInstance* self, CInstance* other, const Value& state) {
    ScriptTraceScope trace("ksl_Script_zq_state_clear");
    for (int field : {kStateButtons, kStateAxes, kStatePositions, kStateNetAxes, kStateNetPositions}) {
        Value cells = zq_field(state, field);
        for (double i = 0, n = Call(kslFunc_ds_grid_width, self, other, cells).Real(); i < n; ++i) {
            zq_vector_set(self, other, cells, i, 0);
        }
    }
    zq_wset(state, kStateText, "");
    DeleteBuffers(self, other, zq_field(state, kStateSeq));
    Call(kslFunc_ds_list_clear, self, other, zq_field(state, kStateEvents));
    zq_wset(state, kStateSeed, -1);
}

Value zq_state_clone(CInstance* self, CInstance* other, const Value& state, bool net) {
    ScriptTraceScope trace("ksl_Script_zq_state_clone");
    Value copy = zq_state_create(self, other);
    zq_state_setTo(self, other, copy, state, net);
    return copy;
}

void zq_state_setTo(CInstance* self, CInstance* other, const Value& destination, const Value& source, bool net) {
    ScriptTraceScope trace("ksl_Script_zq_state_setTo");
    CopyCells(self, other, destination, source, kStateButtons, GlobalReal(kslVar_g_zq_button_count));
    const Kind* pair[] = {&kAxes, &kPositions};
    for (const Kind* kind : pair) {
        CopyCells(self, other, destination, source, net ? kind->net : kind->field, GlobalReal(kind->count));
    }
    if (net) zq_state_netRead(self, other, destination);
    else zq_state_netSet(self, other, destination);
    zq_wset(destination, kStateSeed, zq_field(source, kStateSeed));
}

void zq_state_netSet(CInstance* self, CInstance* other, const Value& state) {
    ScriptTraceScope trace("ksl_Script_zq_state_netSet");
    if (GlobalReal(kslVar_g_zq_axis_count) <= 0 && GlobalReal(kslVar_g_zq_pos_count) <= 0) return;
    DsLock lock;
    Value axes = zq_field(state, kStateAxes), netAxes = zq_field(state, kStateNetAxes);
    for (double i = GlobalReal(kslVar_g_zq_axis_count) - 1; i >= 0; --i) {
        double v = zq_vector_get(self, other, axes, i) * At(kslVar_g_zq_axis_steps, i);
        zq_vector_set(self, other, netAxes, i, Round(v));
    }
    Value positions = zq_field(state, kStatePositions), netPositions = zq_field(state, kStateNetPositions);
    for (double i = GlobalReal(kslVar_g_zq_pos_count) - 1; i >= 0; --i) {
        double v = (zq_vector_get(self, other, positions, i) - At(kslVar_g_zq_pos_min, i)) * At(kslVar_g_zq_pos_steps, i);
        zq_vector_set(self, other, netPositions, i, Round(v));
    }
}

void zq_state_netRead(CInstance* self, CInstance* other, const Value& state) {
    ScriptTraceScope trace("ksl_Script_zq_state_netRead");
    DsLock lock;
    Value axes = zq_field(state, kStateAxes), netAxes = zq_field(state, kStateNetAxes);
    for (double i = GlobalReal(kslVar_g_zq_axis_count) - 1; i >= 0; --i) {
        zq_vector_set(self, other, axes, i, zq_vector_get(self, other, netAxes, i) / At(kslVar_g_zq_axis_steps, i));
    }
    Value positions = zq_field(state, kStatePositions), netPositions = zq_field(state, kStateNetPositions);
    for (double i = GlobalReal(kslVar_g_zq_pos_count) - 1; i >= 0; --i) {
        double low = At(kslVar_g_zq_pos_min, i), high = At(kslVar_g_zq_pos_max, i);
        double v = zq_vector_get(self, other, netPositions, i) / At(kslVar_g_zq_pos_steps, i) + low;
        if (Lt(v, low)) v = low;
        if (Gt(v, high)) v = high;
        zq_vector_set(self, other, positions, i, v);
    }
}

// Buttons, then axes, then positions: each defined input's node (the
// scheme's, when a scheme is given) evaluated for the player slot with the
// input's present value as current. A button stores 1 above 0.5, an axis
// the value clamped to -1..1, a position its present value plus the
// result, clamped to its range. An input without a node keeps its value.
void zq_state_poll(CInstance* self, CInstance* other, const Value& state, const Value& scheme, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_state_poll");
    ZqPoll poll;
    for (int k = 0; k < 3; ++k) {
        const Kind& kind = *kKinds[k];
        Value cells = zq_field(state, kind.field);
        Value schemeNodes = scheme.IsUndefined() ? Value() : zq_field(scheme, k);
        for (double i = 0, n = GlobalReal(kind.count); i < n; ++i) {
            Value node = scheme.IsUndefined() ? Global(kind.nodes, ksl::At(i)) : zq_array_wget(schemeNodes, i);
            if (node.IsUndefined()) continue;
            double present = zq_vector_get(self, other, cells, i);
            if (&kind == &kButtons) present = present > 0.5 ? 1 : 0;
            double value = zq_input_node_exec(self, other, node, present, slot).Real();
            if (&kind == &kButtons) {
                value = value > 0.5 ? 1 : 0;
            } else if (&kind == &kAxes) {
                value = std::clamp(value, -1.0, 1.0);
            } else {
                value = std::max(At(kslVar_g_zq_pos_min, i), std::min(present + value, At(kslVar_g_zq_pos_max, i)));
            }
            zq_vector_set(self, other, cells, i, value);
        }
    }
    zq_state_netSet(self, other, state);
}

double zq_state_get_button(CInstance* self, CInstance* other, const Value& state, const Value& name) {
    return GetNamed(self, other, kButtons, state, name);
}
double zq_state_get_axis(CInstance* self, CInstance* other, const Value& state, const Value& name) {
    return GetNamed(self, other, kAxes, state, name);
}
double zq_state_get_pos(CInstance* self, CInstance* other, const Value& state, const Value& name) {
    return GetNamed(self, other, kPositions, state, name);
}
void zq_state_set_button(CInstance* self, CInstance* other, const Value& state, const Value& name, double value) {
    SetNamed(self, other, kButtons, state, name, value);
}
void zq_state_set_axis(CInstance* self, CInstance* other, const Value& state, const Value& name, double value) {
    SetNamed(self, other, kAxes, state, name, value);
}
void zq_state_set_pos(CInstance* self, CInstance* other, const Value& state, const Value& name, double value) {
    SetNamed(self, other, kPositions, state, name, value);
}

Value zq_state_print(CInstance* self, CInstance* other, const Value& state) {
    ScriptTraceScope trace("ksl_Script_zq_state_print");
    Value text("{ seed: ");
    text += zq_string_hex(zq_field(state, kStateSeed).Real(), 8);
    for (const Kind* kind : kKinds) {
        Value cells = zq_field(state, kind->field);
        for (double i = 0, n = GlobalReal(kind->count); i < n; ++i) {
            text += Value(", ");
            text += Call(kslFunc_string, self, other, Global(kind->names, ksl::At(i)));
            text += Value(": ");
            text += Call(kslFunc_string, self, other, zq_vector_get(self, other, cells, i));
        }
    }
    text += Value(", text: \"");
    text += zq_field(state, kStateText);
    text += Value("\"");
    Value seq = zq_field(state, kStateSeq);
    if (double n = Call(kslFunc_ds_list_size, self, other, seq).Real(); n > 0) {
        text += Value(", seq: [");
        for (double j = 0; j < n; ++j) {
            Value buffer = Call(kslFunc_ds_list_find_value, self, other, seq, j);
            if (j > 0) text += Value(", ");
            text += zq_printBuffer(self, other, buffer, Call(kslFunc_buffer_get_size, self, other, buffer), 0);
        }
        text += Value("]");
    }
    Value events = zq_field(state, kStateEvents);
    if (double n = Call(kslFunc_ds_list_size, self, other, events).Real(); n > 0) {
        text += Value(", events: [");
        for (double j = 0; j < n; ++j) {
            Value event = Call(kslFunc_ds_list_find_value, self, other, events, j);
            if (j > 0) text += Value(", ");
            switch (zq_field(event, 0).Int()) {
            case kEventLeaving: text += Value("Leaving"); break;
            case kEventOwnerChange:
                text += Value("OwnerChange(");
                text += Call(kslFunc_string, self, other, zq_field(event, 1));
                text += Value(")");
                break;
            default: text += Value("OwnerChangeRe"); break;
            }
        }
        text += Value("]");
    }
    text += Value(" }");
    return text;
}

}  // namespace ksl

KSL_SCRIPT(zq_state_create)
KSL_SCRIPT(zq_state_destroy)
KSL_SCRIPT(zq_state_clear)
KSL_SCRIPT(zq_state_clone)
KSL_SCRIPT(zq_state_setTo)
KSL_SCRIPT(zq_state_netSet)
KSL_SCRIPT(zq_state_netRead)
KSL_SCRIPT(zq_state_get_button)
KSL_SCRIPT(zq_state_get_axis)
KSL_SCRIPT(zq_state_get_pos)
KSL_SCRIPT(zq_state_set_button)
KSL_SCRIPT(zq_state_set_axis)
KSL_SCRIPT(zq_state_set_pos)
KSL_SCRIPT(zq_state_print)

// The scheme and the slot are optional: the default nodes, no slot.
ScriptValue* ksl_Script_zq_state_poll(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                      ScriptValue** args) {
    using namespace ksl;
    zq_state_poll(self, other, Value(Arg(argc, args, 0)), Value(Arg(argc, args, 1)), argc > 2 ? ArgReal(argc, args, 2) : -1);
    return Return(result, 0);
}
