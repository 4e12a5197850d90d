/*
 * Answers what a player's button, axis or position reads, now or one update earlier. A slot query
 * goes through InState, which finds the player's record, picks one of its four states by field and
 * hands that state to a retriever. The retriever turns the id into an index through the kind's
 * global map and reads that column of the state's grid. Buttons first try a direct read under a
 * lock and fall back to the general path, and the edge queries compare two such reads. The states
 * themselves are filled elsewhere, among others by zq_input_update, so results change only when
 * those are updated.
 */
#include "zq/inputs/NamedInputQueries.h"

#include <cmath>

#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/InputStates.h"
#include "zq/core/PlayerSlotsAndRecords.h"

namespace ksl {

namespace {

// The button in one of the slot's four states.
using Retriever = double (*)(CInstance*, CInstance*, const Value&, const Value&);
// The default retriever serves the button queries; axes and positions pass their own. An empty
// slot returns before the id is looked up, so it gives no warning even for an unknown id.
double InState(CInstance* self, CInstance* other, double slot, const Value& id, int field,
               Retriever retrieve = zq_button_retrieve) {
    Value player = zq_player_get_trelk(self, other, slot);
    if (player.IsUndefined()) return 0;
    return retrieve(self, other, zq_field(player, field), id);
}

// What the three kinds' retrieves differ in.
struct Queried {
    const CompiledNameCell& map;
    // The field of the state record that holds this kind's grid.
    int field;
    const char* unknown;
    // Set for axes alone; with it, Retrieve also needs an entry in the dead zone table at the
    // input's index.
    bool deadzone;
};
const Queried kButtonQueries{kslVar_g_zq_button_map, kStateButtons, "\" is not a known button.", false};
const Queried kAxisQueries{kslVar_g_zq_axis_map, kStateAxes, "\" is not a known axis.", true};
const Queried kPositionQueries{kslVar_g_zq_pos_map, kStatePositions, "\" is not a known position.", false};

// The input's cell in the state; an axis reads 0 inside its dead zone. An
// unknown id reads 0, with a warning while warnings are on.
double Retrieve(CInstance* self, CInstance* other, const Queried& kind, const Value& state, const Value& id) {
    Value map = Global(kind.map);
    if (Call(kslFunc_ds_map_exists, self, other, map, id).True()) {
        Value index = Call(kslFunc_ds_map_find_value, self, other, map, id);
        // The grid has one column per input, and the value sits in row 0.
        double cell = Call(kslFunc_ds_grid_get, self, other, zq_field(state, kind.field), index, 0).Real();
        if (kind.deadzone) {
            double zone = Global(kslVar_g_zq_axis_deadzones, At(index.Real())).Real();
            // This is |cell| >= zone - 2 * kEpsilon, so a value right at the edge counts as
            // outside despite rounding. With a zone of 0.2, 0.1 gives 0 while -0.5 stays -0.5: the
            // sign is kept and the rest of the range is not rescaled.
            return std::fabs(cell) - zone + kEpsilon >= -kEpsilon ? cell : 0;
        }
        return cell;
    }
    if (IsGlobal(kslVar_g_zq_debug_warnings)) {
        Value message("\"");
        message += Call(kslFunc_string, self, other, id);
        message += Value(kind.unknown);
        zq_debug_log(self, other, "Warning", message);
    }
    return 0;
}

// Down means above 0.5, and exactly 0.5 is up. 0.8 after 0.3 gives 1, while 0.8 after 0.7 gives 0
// because the button was down already.
double Pressed(double now, double before) { return now > 0.5 && !(before > 0.5) ? 1 : 0; }

// A known button's number in the state, read in place: the queries run for
// every button of every player each step. False for anything the built-ins
// would have to report on, which then takes their path.
bool ReadKnownButton(const Value& map, const Value& state, const Value& id, double* out) {
    if (!map.IsNumber()) return false;
    // Held until the function returns, since `index` and `cell` point into the map and the grid;
    // the number is copied out before the lock ends.
    DsLock lock;
    const ScriptValue* index = Ds_MapFind(map.Real(), id);
    // A null pointer means the id is not in the map. Returning false sends it to Retrieve, which
    // does the warning.
    if (!index || index->kind != ValueKind::Real) return false;
    Value buttons = zq_field(state, kStateButtons);
    if (!buttons.IsNumber()) return false;
    const ScriptValue* cell = Ds_GridCell(buttons.Real(), index->real, 0);
    // `out` is written only after this last test, so a caller must not use it when the result is
    // false.
    if (!cell || cell->kind != ValueKind::Real) return false;
    *out = cell->real;
    return true;
}

}  // namespace

double zq_button_retrieve(CInstance* self, CInstance* other, const Value& state, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_button_retrieve");
    Value map = Global(kslVar_g_zq_button_map);
    // `value` is set only when the call succeeds, and it is used only then. Otherwise Retrieve
    // repeats the whole lookup through the built-ins.
    if (double value; ReadKnownButton(map, state, id, &value)) return value;
    return Retrieve(self, other, kButtonQueries, state, id);
}

double zq_axis_retrieve(CInstance* self, CInstance* other, const Value& state, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_axis_retrieve");
    return Retrieve(self, other, kAxisQueries, state, id);
}

double zq_pos_retrieve(CInstance* self, CInstance* other, const Value& state, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_pos_retrieve");
    return Retrieve(self, other, kPositionQueries, state, id);
}

double zq_button_check(CInstance* self, CInstance* other, double slot, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_button_check");
    return InState(self, other, slot, id, kPlayerCurrent);
}

double zq_button_previous(CInstance* self, CInstance* other, double slot, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_button_previous");
    return InState(self, other, slot, id, kPlayerPrevious);
}

// zq_input_update fills this state first and then copies it into the one zq_button_check reads.
double zq_button_check_async(CInstance* self, CInstance* other, double slot, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_button_check_async");
    return InState(self, other, slot, id, kPlayerPolled);
}

double zq_button_previous_async(CInstance* self, CInstance* other, double slot, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_button_previous_async");
    return InState(self, other, slot, id, kPlayerPolledPrevious);
}

// The previous state is read only when the button is down now.
double zq_button_pressed(CInstance* self, CInstance* other, double slot, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_button_pressed");
    double now = zq_button_check(self, other, slot, id);
    // For a button that is up, the answer is 0 whatever came before, so the second lookup is
    // saved.
    return now > 0.5 ? Pressed(now, zq_button_previous(self, other, slot, id)) : 0;
}

// Unlike zq_button_pressed, this returns the earlier number itself and not a plain 1: a button at
// 0 now and 0.8 before gives 0.8.
double zq_button_released(CInstance* self, CInstance* other, double slot, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_button_released");
    if (zq_button_check(self, other, slot, id) > 0.5) return 0;
    return zq_button_previous(self, other, slot, id);
}

double zq_button_pressed_async(CInstance* self, CInstance* other, double slot, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_button_pressed_async");
    double now = zq_button_check_async(self, other, slot, id);
    // Both numbers come from the asynchronous pair; mixing in a plain state would compare values
    // from different moments.
    return now > 0.5 ? Pressed(now, zq_button_previous_async(self, other, slot, id)) : 0;
}

double zq_button_released_async(CInstance* self, CInstance* other, double slot, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_button_released_async");
    if (zq_button_check_async(self, other, slot, id) > 0.5) return 0;
    return zq_button_previous_async(self, other, slot, id);
}

// Defines one slot query. The name is also pasted into the trace label, so it has to be the
// script's own name, and the retriever is always spelled out because InState would otherwise read
// the button grid.
#define ZQ_SLOT_QUERY(name, field, retrieve)                                  \
    double name(CInstance* self, CInstance* other, double slot, const Value& id) { \
        ScriptTraceScope trace("ksl_Script_" #name);                           \
        return InState(self, other, slot, id, field, retrieve);                \
    }

ZQ_SLOT_QUERY(zq_axis_value, kPlayerCurrent, zq_axis_retrieve)
ZQ_SLOT_QUERY(zq_axis_previous, kPlayerPrevious, zq_axis_retrieve)
ZQ_SLOT_QUERY(zq_axis_value_async, kPlayerPolled, zq_axis_retrieve)
ZQ_SLOT_QUERY(zq_axis_previous_async, kPlayerPolledPrevious, zq_axis_retrieve)
ZQ_SLOT_QUERY(zq_pos_value, kPlayerCurrent, zq_pos_retrieve)
ZQ_SLOT_QUERY(zq_pos_previous, kPlayerPrevious, zq_pos_retrieve)
ZQ_SLOT_QUERY(zq_pos_value_async, kPlayerPolled, zq_pos_retrieve)
ZQ_SLOT_QUERY(zq_pos_previous_async, kPlayerPolledPrevious, zq_pos_retrieve)

}  // namespace ksl

KSL_SCRIPT(zq_button_retrieve)
KSL_SCRIPT(zq_button_check)
KSL_SCRIPT(zq_button_previous)
KSL_SCRIPT(zq_button_check_async)
KSL_SCRIPT(zq_button_previous_async)
KSL_SCRIPT(zq_button_pressed)
KSL_SCRIPT(zq_button_released)
KSL_SCRIPT(zq_button_pressed_async)
KSL_SCRIPT(zq_button_released_async)
KSL_SCRIPT(zq_axis_retrieve)
KSL_SCRIPT(zq_pos_retrieve)
KSL_SCRIPT(zq_axis_value)
KSL_SCRIPT(zq_axis_previous)
KSL_SCRIPT(zq_axis_value_async)
KSL_SCRIPT(zq_axis_previous_async)
KSL_SCRIPT(zq_pos_value)
KSL_SCRIPT(zq_pos_previous)
KSL_SCRIPT(zq_pos_value_async)
KSL_SCRIPT(zq_pos_previous_async)
