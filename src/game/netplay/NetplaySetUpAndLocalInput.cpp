#include "modes/Flows.h"
#include "netplay/NetplaySetUpAndLocalInput.h"

#include "input/ButtonQueries.h"
#include "modes/WinCountReset.h"
#include "input/keyweave/PadSlotsAndManagerLookup.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/expressions/FunctionTable.h"
#include "zq/inputs/NamedInputs.h"

namespace ksl {

void zq_setup(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_setup");
    zq_init(self, other);
    for (int constant = 0; constant <= 10; ++constant) {
        Value name(input_constant_to_string(constant));
        if (name.Text()[0] == 0) continue;
        Value function("id_");
        function += name;
        zq_input_define(self, other, function, scr::zq_handle_id_input, name);
        zq_button_define(self, other, constant, name, function);
    }
    for (int slot : {0, 1}) zq_player_async_enable(self, other, slot);
}

namespace {

// Whether the manager holds the named input: its value above the
// manager's own threshold (a name it does not define is not held).
bool Holds(double manager, const Value& name) {
    const ScriptValue* value = Ds_MapFind(RealOf(manager, kslVar_inputsDown), name);
    return value && Gt(Num(value), RealOf(manager, kslVar_analogDownDeadzone));
}

}  // namespace

double zq_handle_id_input(CInstance* self, CInstance* other, double, double slot, const Value& name) {
    ScriptTraceScope trace("ksl_Script_zq_handle_id_input");
    if (!IsGlobal(kslVar_g_zq_keyboard_is_enabled)) return 0;
    bool online =
        Int(GlobalReal(kslVar_g_zq_flow_is_active)) > 0 && Eq(zq_player_count_local(self, other), 1);
    if (Lt(slot, 0) || online) {
        for (With w(self, other, obj::InputManager); w.Next();) {
            if (Holds(Id(self), name)) return 1;
        }
        return 0;
    }
    double manager = keyweave_find_inputmanager_child_by_player(self, other, slot + 1);
    // Player 1 without a manager of its own reads the first manager.
    if (Lt(manager, 0) && Eq(slot, 0)) manager = obj::InputManager;
    if (Lt(manager, 0) || !Exists(self, other, manager)) return 0;
    return Holds(manager, name) ? 1 : 0;
}

// A stand-in until netplay lands: the versus flow and a new series; the
// match itself is left to the stage map, which starts it.
void zq_handle_flow_start(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_handle_flow_start");
    SetOf(obj::System, kslVar_flow, kLocalFlow);
    clearWins(self, other);
    Call(kslFunc_ds_list_clear, self, other, Of(obj::System, kslVar_winningPlayerHistory));
}

}  // namespace ksl

KSL_SCRIPT(zq_setup)
KSL_SCRIPT(zq_handle_id_input)
KSL_SCRIPT(zq_handle_flow_start)
