/*
 * Runs the input layer's start, update and frame step, and evaluates expression texts outside any
 * binding. Key names are built before the parser's tables, which are made from them. An update
 * moves the four states of each listed player along in a fixed order and ends with the mouse.
 */
#include "zq/inputs/InputLayerStartUpAndUpdate.h"

#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/expressions/InputExpressionTables.h"
#include "zq/expressions/InputNodes.h"
#include "zq/inputs/Devices.h"
#include "zq/inputs/KeyNames.h"

namespace ksl {

void zq_input_init(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_input_init");
    zq_input_key_init(self, other);
    zq_input_parse_init(self, other);
}

// Each player is polled for its own slot, so that the game's input
// functions read that player's controls.
void zq_input_update(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_input_update");
    Value list = Global(kslVar_g_zq_player_async);
    double players = Call(kslFunc_ds_list_size, self, other, list).Real();
    for (double slot = 0; slot < players; ++slot) {
        Value player = Call(kslFunc_ds_list_find_value, self, other, list, slot);
        if (player.IsUndefined()) continue;
        Value previous = zq_field(player, kPlayerPolledPrevious), polled = zq_field(player, kPlayerPolled);
        // The old poll is saved before zq_state_poll overwrites it, and the plain pair is filled
        // last from the asynchronous pair. A button that was 0 and is now 1 thus ends as previous
        // 0 and current 1 in both pairs; polling first would leave 1 in both states and lose the
        // press.
        zq_state_setTo(self, other, previous, polled, false);
        zq_state_poll(self, other, polled, Value(), slot);
        zq_state_setTo(self, other, zq_field(player, kPlayerPrevious), previous, false);
        zq_state_setTo(self, other, zq_field(player, kPlayerCurrent), polled, false);
    }
    zq_mouse_update(self, other);
}

void zq_input_next(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_input_next");
    zq_mouse_next(self, other);
}

Value zq_input_exec(CInstance* self, CInstance* other, const Value& text, const Value& fallback) {
    ScriptTraceScope trace("ksl_Script_zq_input_exec");
    // This return leaves g_zq_input_error as an earlier evaluation set it, so a message found
    // there says nothing about an empty text.
    if (text.IsUndefined() || (text.IsString() && text.Text()[0] == 0)) return fallback;
    Value node = zq_input_node_create(self, other);
    SetGlobal(kslVar_g_zq_input_error, zq_input_node_set_expr(self, other, node, text));
    return zq_input_node_execLeaf(self, other, zq_field(node, kNodeLeaf), fallback, -1, 0);
}

Value zq_input_adapter_create(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_input_adapter_create");
    return zq_record_new(kslVar_mt_zq_input_adapter, 0);
}

}  // namespace ksl

KSL_SCRIPT(zq_input_init)
KSL_SCRIPT(zq_input_update)
KSL_SCRIPT(zq_input_next)
KSL_SCRIPT(zq_input_adapter_create)

// The fallback is 0 when only the text comes.
ScriptValue* ksl_Script_zq_input_exec(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                      ScriptValue** args) {
    using namespace ksl;
    // The argument count decides, not the value: a second argument passed as undefined stays the
    // fallback.
    return Return(result, zq_input_exec(self, other, Value(Arg(argc, args, 0)), argc > 1 ? Value(Arg(argc, args, 1)) : Value(0)));
}
