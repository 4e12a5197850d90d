#include "netplay/NetplaySetUpAndLocalInput.h"

#include "input/ButtonQueries.h"
#include "input/keyweave/PadSlotsAndManagerLookup.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/expressions/FunctionTable.h"
#include "zq/inputs/NamedInputs.h"
#include "zq/core/EngineEventEntryPoints.h"
#include "zq/sessions/SecondInstanceCommandLine.h"
#include "zq/sessions/SessionQueriesAndSettings.h"
#include "netplay/LobbyHandlersAndChatCommands.h"
#include "Buffer/IBuffer.h"

namespace ksl {

namespace {

// The library's callback slots and the game's handlers, in the order they
// are registered.
struct Handler {
    const CompiledNameCell* slot;
    int32_t script;
};

}  // namespace

void zq_setup(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_setup");
    zq_init(self, other);
    SetGlobal(kslVar_g_zq_game_name, "Gorvath");
    SetGlobal(kslVar_g_zq_game_version, 67);
    SetGlobal(kslVar_g_zq_framerate, 60);
    SetGlobal(kslVar_g_zq_frequency, 1);
    zq_set_deactivation_mode(self, other, 0);
    for (int constant = 0; constant <= 10; ++constant) {
        Value name(input_constant_to_string(constant));
        if (name.Text()[0] == 0) continue;
        Value function("id_");
        function += name;
        zq_input_define(self, other, function, scr::zq_handle_id_input, name);
        zq_button_define(self, other, constant, name, function);
    }
    SetGlobal(kslVar_g_zq_lobby_slot_count_min, 1);
    SetGlobal(kslVar_g_zq_lobby_slot_count_max, 2);
    SetGlobal(kslVar_g_zq_lobby_slot_count_default, 2);
    const Handler handlers[] = {
        {&kslVar_g_zq_lobby_on_message, scr::zq_handle_lobby_message},
        {&kslVar_g_zq_lobby_on_error, scr::zq_handle_lobby_error},
        {&kslVar_g_zq_lobby_on_start, scr::zq_handle_lobby_start},
        {&kslVar_g_zq_lobby_on_arrival, scr::zq_handle_lobby_arrival},
        {&kslVar_g_zq_flow_on_start, scr::zq_handle_flow_start},
        {&kslVar_g_zq_flow_on_frame, scr::zq_handle_flow_step},
        {&kslVar_g_zq_flow_on_end, scr::zq_handle_flow_end},
        {&kslVar_g_zq_flow_on_state_hash, scr::zq_handle_flow_hash},
        {&kslVar_g_zq_flow_on_desync, scr::zq_handle_flow_desync},
        {&kslVar_g_zq_player_on_departure, scr::zq_handle_player_departure},
        // The title, arcade and tournament read player 2 outside a flow:
        // every reset of the library gives back both local players.
        {&kslVar_g_zq_player_on_reset, scr::zq_handle_player_reset},
    };
    for (const Handler& h : handlers) SetGlobal(*h.slot, h.script);
    SetGlobal(kslVar_g_zq_flow_detect_desyncs, 1);
    SetGlobal(kslVar_g_zq_flow_drop_on_desync, 0);
    SetGlobal(kslVar_zq_state_buffer, Call(kslFunc_buffer_create, self, other, 1024, buffer_grow, 1));
    SetGlobal(kslVar_zq_sync_list, Call(kslFunc_ds_list_create, self, other));
    SetGlobal(kslVar_resync_after, 0);
    SetGlobal(kslVar_desync_dumps, 0);
    SetGlobal(kslVar_g_directPlayTried, 0);  // the multiplayer menu hosts or joins by address once
    zq_copy_path(self, other);
    zq_handle_player_reset(self, other);
    zq_event_update(self, other);
}

// Both local players, polled outside a flow.
void zq_handle_player_reset(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_handle_player_reset");
    for (int slot : {0, 1}) zq_player_async_enable(self, other, slot);
}

namespace {

// What a manager's held inputs are read from: its map of values and its
// own threshold.
struct IdInputControls {
    double inputs;
    double deadzone;
};

IdInputControls IdInputControlsOf(double manager) {
    return {RealOf(manager, kslVar_inputsDown), RealOf(manager, kslVar_analogDownDeadzone)};
}

// Whether the named input's value is above the threshold (a name the
// manager does not define is not held).
bool Holds(const IdInputControls& controls, const Value& name) {
    const ScriptValue* value = Ds_MapFind(controls.inputs, name);
    return value && Gt(Num(value), controls.deadzone);
}

// The slot's manager, found once a poll: a poll asks for every button of
// one slot in a row, and reading them changes no instance. False when the
// slot has no manager.
bool SlotIdInputControls(CInstance* self, CInstance* other, double slot, IdInputControls* controls) {
    static struct {
        uint64_t poll = 0;
        double slot = 0;
        IdInputControls controls{};
    } s_found;
    const uint64_t poll = zq_poll_serial();
    if (poll != 0 && poll == s_found.poll && slot == s_found.slot) {
        *controls = s_found.controls;
        return true;
    }
    double manager = keyweave_find_inputmanager_child_by_player(self, other, slot + 1);
    // Player 1 without a manager of its own reads the first manager.
    if (Lt(manager, 0) && Eq(slot, 0)) manager = obj::InputManager;
    if (Lt(manager, 0) || !Exists(self, other, manager)) return false;
    *controls = IdInputControlsOf(manager);
    s_found.poll = poll;
    s_found.slot = slot;
    s_found.controls = *controls;
    return true;
}

}  // namespace

double zq_handle_id_input(CInstance* self, CInstance* other, double, double slot, const Value& name) {
    ScriptTraceScope trace("ksl_Script_zq_handle_id_input");
    if (!IsGlobal(kslVar_g_zq_keyboard_is_enabled)) return 0;
    bool online =
        Int(GlobalReal(kslVar_g_zq_flow_is_active)) > 0 && Eq(zq_player_count_local(self, other), 1);
    if (Lt(slot, 0) || online) {
        for (With w(self, other, obj::InputManager); w.Next();) {
            if (Holds(IdInputControlsOf(Id(self)), name)) return 1;
        }
        return 0;
    }
    IdInputControls controls;
    return SlotIdInputControls(self, other, slot, &controls) && Holds(controls, name) ? 1 : 0;
}

}  // namespace ksl

KSL_SCRIPT(zq_setup)
KSL_SCRIPT(zq_handle_id_input)
KSL_SCRIPT(zq_handle_player_reset)
