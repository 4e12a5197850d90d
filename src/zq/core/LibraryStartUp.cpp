/*
 * Builds the library's global state at start-up and supplies the record and callback primitives
 * that the rest of the library leans on. zq_init walks two tables: the registry first, since
 * zq_record_new reads a class's metatype from its registry global, then the defaults, which are
 * made one by one in table order. Only after both do the modules' initialisers run. Records are
 * plain arrays, so the field helpers differ in who sees a write: one goes through the given
 * holder, the other reaches the array that all holders share. Callback slots hold script indices,
 * checked once for being set and again for naming an existing script before a call.
 */
#include "zq/core/LibraryStartUp.h"

#include "Script/Script_Main.h"
#include "zq/core/ArraysVectorsAndIterators.h"
#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "zq/core/HubEndpoint.h"
#include "zq/core/StateEvents.h"
#include "zq/expressions/ExpressionTree.h"
#include "zq/expressions/InputNodes.h"
#include "zq/inputs/InputLayerStartUpAndUpdate.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/transport/adapters/AdpSteamWrap.h"

namespace ksl {

namespace {

// A class record carries this plain number at [1][0], not a reference to the record with id 107.
// The registry entries therefore don't depend on each other and can be made in one pass, the entry
// for zq_trelk_class included.
constexpr double kClassOfClasses = 107;  // zq_trelk_class, element [1][0] of a class record
constexpr double kClassOfEnums = 108;    // zq_trelk_enum, element [1][0] of an enum record
// A flat index: one whole row stride past the start is row 1, column 0. That lets the metatype be
// written with the same single-index setter as the fields of row 0.
constexpr int32_t kMetatype = ARRAY_ROW_STRIDE;  // element [1][0]

// The registry, in the order zq_init makes it.
struct RegistryEntry {
    // A reference to the name cell and not a copy, so the cell has to outlive the table.
    const CompiledNameCell& global;
    double id;
    const char* name;
    // Picks the maker in zq_init: true gives an enum record of two fields with 108 at [1][0],
    // false a class record of three fields with 107.
    bool isEnum;
};
// The ids are written out and have gaps (0, 20, 21, 37 and so on), so a position in this table is
// never an id. A new entry needs its own unused number, and isEnum must match the kind of type.
const RegistryEntry kRegistry[] = {
    {kslVar_mt_zq_array, 0, "zq_array", false},
    {kslVar_mt_zq_net_adapter, 20, "zq_net_adapter", false},
    {kslVar_mt_zq_net_adapters_AdpSteamWrap, 21, "zq_net_adapters_AdpSteamWrap", false},
    {kslVar_mt_zq_hub_link, 37, "zq_hub_link", false},
    {kslVar_mt_zq_player, 41, "zq_player", false},
    {kslVar_mt_zq__Player_ActivePlayerIterator, 42, "zq__Player_ActivePlayerIterator", false},
    {kslVar_mt_zq_input_adapter, 52, "zq_input_adapter", false},
    {kslVar_mt_zq_scheme, 57, "zq_scheme", false},
    {kslVar_mt_zq_state, 59, "zq_state", false},
    {kslVar_mt_zq_input_StateEvent, 60, "zq_input_StateEvent", true},
    {kslVar_mt_zq_input_leaf, 64, "zq_input_leaf", true},
    {kslVar_mt_zq_input_node, 66, "zq_input_node", false},
    {kslVar_mt_zq_net_netlink, 70, "zq_net_netlink", false},
    {kslVar_mt_zq_link_relpacket, 71, "zq_link_relpacket", false},
    {kslVar_mt_zq_net_adapters_AdpKsl, 79, "zq_net_adapters_AdpKsl", false},
    {kslVar_mt_zq_net_adapters_AdpSteam, 80, "zq_net_adapters_AdpSteam", false},
    {kslVar_mt_zq_trelk_class, 107, "zq_trelk_class", false},
    {kslVar_mt_zq_trelk_enum, 108, "zq_trelk_enum", false},
    {kslVar_mt_ksl_ds__ArrayList_ListIterator, 112, "ksl_ds__ArrayList_ListIterator", false},
};

// How a global gets its default.
enum class Make { Number, Text, Undefined, List, Map, Array, Buffer, Call };
using Maker = Value (*)(CInstance* self, CInstance* other);
// One row of the defaults table. Only the member that belongs to `make` is read: number for
// Number, text for Text, maker for Call; the other kinds need nothing but the global. The
// reference member also makes rows copyable but not assignable, so a vector of them can't be
// sorted or have rows erased.
struct GlobalDefault {
    const CompiledNameCell& global;
    Make make;
    double number = 0;
    // Borrowed, not owned: the table passes string literals, which live as long as the program.
    const char* text = nullptr;
    Maker maker = nullptr;
};
// One-letter makers keep the table readable. Each fills just the members its kind uses and leaves
// the others at their initialisers.
GlobalDefault N(const CompiledNameCell& g, double d) { return {g, Make::Number, d}; }
GlobalDefault T(const CompiledNameCell& g, const char* s) { return {g, Make::Text, 0, s}; }
GlobalDefault U(const CompiledNameCell& g) { return {g, Make::Undefined}; }
GlobalDefault L(const CompiledNameCell& g) { return {g, Make::List}; }
GlobalDefault M(const CompiledNameCell& g) { return {g, Make::Map}; }
GlobalDefault A(const CompiledNameCell& g) { return {g, Make::Array}; }
GlobalDefault B(const CompiledNameCell& g) { return {g, Make::Buffer}; }
// The zero and the null only fill the two members in front of maker, because aggregate
// initialisation goes by position.
GlobalDefault C(const CompiledNameCell& g, Maker maker) { return {g, Make::Call, 0, nullptr, maker}; }

// These wrappers give calls with other parameter lists the Maker signature, so that the table can
// hold them as plain function pointers.
Value InCurrentLeaf(CInstance*, CInstance*) { return zq_input_leaf_InCurrent_new(); }
Value ZeroLeaf(CInstance*, CInstance*) { return zq_input_leaf_InConst(0); }
Value ScratchNode(CInstance* self, CInstance* other) { return zq_input_node_create(self, other); }

// Fills two globals from one lookup: the port is stored here as a side effect, while the address
// is returned for zq_init to store. The hub_url row must therefore stay ahead of the hub_port row
// in the table, or HubPort would hand back whatever that global held before.
Value HubAddress(CInstance*, CInstance*) {
    ZqHubEndpoint hub = ZqHubEndpoint_OfRunningGame();
    SetGlobal(kslVar_g_zq_hub_port, hub.port);
    return Value(hub.address.c_str());
}
// Set with the address, which reads the configuration once.
Value HubPort(CInstance*, CInstance*) { return Global(kslVar_g_zq_hub_port); }

// An array of two zeros, built at start and not shared with another default.
Value SteamUserNone(CInstance*, CInstance*) {
    Value parts[] = {Value(0), Value(0)};
    return zq_array_decl(2, parts);
}

// Every global of the library with its default, in the order zq_init makes
// them: the data structures get their ids in this order.
std::vector<GlobalDefault> Defaults() {
    // The rows only describe what to make. No list, map or buffer exists until zq_init reaches its
    // row, which is what ties the ids to this order and lets a maker read globals set by earlier
    // rows. Inserting, moving or deleting an L or M row shifts the ids of the lists or maps after
    // it.
    return {
        // The debug switches.
        N(kslVar_g_zq_debug_packets, 0), N(kslVar_g_zq_debug_warnings, 1), N(kslVar_g_zq_debug_state, 1),
        N(kslVar_g_zq_debug_frames, 0), N(kslVar_g_zq_debug_rel, 0), N(kslVar_g_zq_debug_steam, 0),
        C(kslVar_g_zq_adapter, zq_net_adapters_AdpSteamWrap_create),
        B(kslVar_g_zq_out), B(kslVar_g_zq_printBufferBuffer), N(kslVar_g_zq_timeOffset, 0),
        // The flow.
        N(kslVar_g_zq_flow_is_active, 0), N(kslVar_g_zq_flow_delay, 3), N(kslVar_g_zq_flow_detect_desyncs, 0),
        N(kslVar_g_zq_flow_drop_on_desync, 1), N(kslVar_g_zq_flow_current_seed, 0), N(kslVar_g_zq_flow_initial_seed, 0),
        L(kslVar_g_zq_flow_stackedSeeds), U(kslVar_g_zq_flow_hash_buffer), N(kslVar_g_zq_flow_timeout, 7000),
        N(kslVar_g_zq_flow_sync_start, 0), N(kslVar_g_zq_flow_deactivationMode, 1), L(kslVar_g_zq_flow_deactivationList),
        N(kslVar_g_zq_flow_pausePhysics, 0), N(kslVar_g_zq_flow_gameIsActivated, 1),
        U(kslVar_g_zq_flow_on_start), U(kslVar_g_zq_flow_on_end), U(kslVar_g_zq_flow_on_frame), U(kslVar_g_zq_flow_on_input),
        U(kslVar_g_zq_flow_on_state_hash), U(kslVar_g_zq_flow_on_desync), U(kslVar_g_zq_flow_on_resync),
        U(kslVar_g_zq_flow_on_message),
        N(kslVar_g_zq_flow_syncStartFlag, 0), N(kslVar_g_zq_flow_forceSend, 0), N(kslVar_g_zq_flow_timeNext, 0),
        // The hub.
        N(kslVar_g_zq_hub_is_active, 0), U(kslVar_g_zq_hub_link), N(kslVar_g_zq_hub_localUID, 0), T(kslVar_g_zq_hub_motd, ""),
        N(kslVar_g_zq_hub_players_total, 0), N(kslVar_g_zq_hub_players_seeking, 0), N(kslVar_g_zq_hub_distance_filter, 3),
        U(kslVar_g_zq_hub_gameName), U(kslVar_g_zq_hub_on_start), N(kslVar_g_zq_hub_refreshingEntries, 0),
        // The lobby.
        N(kslVar_g_zq_lobby_isActive, 0), N(kslVar_g_zq_lobby_isLocked, 0), N(kslVar_g_zq_lobby_allow_empty_slots, 1),
        N(kslVar_g_zq_lobby_allow_viewers, 0), U(kslVar_g_zq_lobby_on_start), U(kslVar_g_zq_lobby_on_arrival),
        U(kslVar_g_zq_lobby_on_departure), U(kslVar_g_zq_lobby_on_message), U(kslVar_g_zq_lobby_on_buffer),
        U(kslVar_g_zq_lobby_on_error), N(kslVar_g_zq_lobby_auto_input_delay, 1),
        N(kslVar_g_zq_lobby_autoInputDelayDisabled, 0), N(kslVar_g_zq_lobby_max_input_delay, 10),
        N(kslVar_g_zq_lobby_slot_count_min, 1), N(kslVar_g_zq_lobby_slot_count_max, 2),
        N(kslVar_g_zq_lobby_slot_count_default, 2),
        // General switches, the game's identity, the flow's clock and pacing.
        N(kslVar_g_zq_has_network, 1), N(kslVar_g_zq_has_steam, 1), T(kslVar_g_zq_game_name, ""),
        N(kslVar_g_zq_game_version, 0), N(kslVar_g_zq_screen_width, 1024), N(kslVar_g_zq_screen_height, 768),
        N(kslVar_g_zq_framerate, 30), N(kslVar_g_zq_frequency, 5), N(kslVar_g_zq_framerate_cap, 0),
        N(kslVar_g_zq_current_frame, 0), N(kslVar_g_zq_current_time, 0), N(kslVar_g_zq_time_scale, 1),
        U(kslVar_g_zq_random_next), U(kslVar_g_zq_random_set_seed), N(kslVar_g_zq_local_uid, 0),
        N(kslVar_g_zq_chatting, 0), C(kslVar_g_zq_hub_url, HubAddress), C(kslVar_g_zq_hub_port, HubPort),
        // The network and the players.
        N(kslVar_g_zq_net_is_online, 0), N(kslVar_g_zq_net_is_server, 0), U(kslVar_g_zq_net_server_socket),
        N(kslVar_g_zq_net_server_port, -1), U(kslVar_g_zq_net_server_link), T(kslVar_g_zq_net_password, ""),
        T(kslVar_g_zq_player_local_alias, "Player"), U(kslVar_g_zq_player_on_departure),
        U(kslVar_g_zq_player_on_swap), U(kslVar_g_zq_player_on_reset),
        // Named axes, buttons and positions.
        N(kslVar_g_zq_axis_count, 0), M(kslVar_g_zq_axis_map), A(kslVar_g_zq_axis_ids), A(kslVar_g_zq_axis_names),
        A(kslVar_g_zq_axis_namesLq), A(kslVar_g_zq_axis_nodes), A(kslVar_g_zq_axis_steps), A(kslVar_g_zq_axis_deadzones),
        A(kslVar_g_zq_axis_isAsync),
        N(kslVar_g_zq_button_count, 0), M(kslVar_g_zq_button_map), A(kslVar_g_zq_button_ids),
        A(kslVar_g_zq_button_names), A(kslVar_g_zq_button_namesLq), A(kslVar_g_zq_button_nodes),
        A(kslVar_g_zq_button_isAsync),
        N(kslVar_g_zq_pos_count, 0), M(kslVar_g_zq_pos_map), A(kslVar_g_zq_pos_ids), A(kslVar_g_zq_pos_names),
        A(kslVar_g_zq_pos_namesLq), A(kslVar_g_zq_pos_nodes), A(kslVar_g_zq_pos_steps), A(kslVar_g_zq_pos_min),
        A(kslVar_g_zq_pos_max), A(kslVar_g_zq_pos_isAsync), A(kslVar_g_zq_pos_delta),
        // Devices, the input adapter and the library's mouse.
        N(kslVar_g_zq_gamepad_is_enabled, 1), N(kslVar_g_zq_keyboard_is_enabled, 1), U(kslVar_g_zq_input_error),
        C(kslVar_g_zq_input_adapter, zq_input_adapter_create), N(kslVar_g_zq_input_longNames, 0), N(kslVar_g_zq_mouse_is_enabled, 1),
        N(kslVar_g_zq_mouse_pos_x, 0), N(kslVar_g_zq_mouse_pos_y, 0), U(kslVar_g_zq_mouse_on_vec_x),
        U(kslVar_g_zq_mouse_on_vec_y), N(kslVar_g_zq_mouse_moved, 0), N(kslVar_g_zq_mouse_wheelDelta, 0),
        N(kslVar_g_zq_mouse_wheelDeltaNext, 0),
        // Replays, the two kept state events, chat.
        N(kslVar_g_zq_replay_is_recording, 0), N(kslVar_g_zq_replay_is_playing, 0), N(kslVar_g_zq_replay_isReading, 0),
        U(kslVar_g_zq_replay_buffer), T(kslVar_g_zq_replay_path, ""), N(kslVar_g_zq_replay_view_uid, 0),
        N(kslVar_g_zq_replay_frames, 0), N(kslVar_g_zq_replay_framesPos, 0), N(kslVar_g_zq_replay_fileDelay, 0),
        N(kslVar_g_zq_replay_postDelay, 0), N(kslVar_g_zq_replay_prevPos, 0), U(kslVar_g_zq_replay_on_complete),
        U(kslVar_g_zq_replay_on_takeover), N(kslVar_g_zq_replay_takeoverState, 0),
        C(kslVar_g_zq_input_StateEvent_OwnerChangeRe, zq_input_StateEvent_OwnerChangeRe_new),
        C(kslVar_g_zq_input_StateEvent_Leaving, zq_input_StateEvent_Leaving_new), N(kslVar_g_zq_text_mode, -1),
        // The expression language.
        M(kslVar_g_zq_input_ast_InFuncDef_map1), M(kslVar_g_zq_input_ast_InFuncDef_map2),
        M(kslVar_g_zq_input_ast_InFuncDef_map3), M(kslVar_g_zq_input_ast_InFuncDef_mapx),
        C(kslVar_g_zq_input_leaf_InCurrent, InCurrentLeaf), C(kslVar_g_zq_input_node_zeroLeaf, ZeroLeaf),
        C(kslVar_g_zq_input_node_usesInput_node, ScratchNode), U(kslVar_g_zq_input_parse_error_text),
        // Links, the server's start offset, Steam.
        U(kslVar_g_zq_link_list), U(kslVar_g_zq_link_map), U(kslVar_g_zq_link_on_ping), N(kslVar_g_zq_net_netlink_ATT_MAX, 10),
        N(kslVar_g_zq_net_netlink_CTR_NONE, 0), N(kslVar_g_zq_net_netlink_CTR_CURRENT, 1),
        N(kslVar_g_zq_net_netlink_CTR_HUB, 2), N(kslVar_g_zq_net_netlink_CTR_PRE, 3),
        N(kslVar_g_zq_net_server_start_offset, 0), N(kslVar_g_zq_net_adapters_AdpSteam_lobbySlots, 0),
        N(kslVar_g_zq_net_adapters_AdpSteam_lobbyPlayers, 0), N(kslVar_g_zq_net_adapters_AdpSteam_lobbyViewers, 0),
        N(kslVar_g_zq_net_adapters_AdpSteam_lobbyOpen, 0), C(kslVar_g_zq_steam_localUser, SteamUserNone),
        N(kslVar_g_zq_steam_SteamLobby_creatingLobby, 0), T(kslVar_g_zq_steam_SteamLobby_lobbyTitle, "Someone's game"),
        N(kslVar_g_zq_steam_SteamLobby_lobbyType, 0),
        // The address caches.
        M(kslVar_g_zq_type_url_u2i), M(kslVar_g_zq_type_url_i2u),
        // The input layer's tables, which its start builds, and the parser's
        // cursor, which each parse sets.
        U(kslVar_g_zq_input_key_names), U(kslVar_g_zq_input_key_codes), U(kslVar_g_zq_input_key_listLq),
        U(kslVar_g_zq_input_parse_inputMap), T(kslVar_g_zq_input_parse_string, ""), N(kslVar_g_zq_input_parse_length, 0),
        N(kslVar_g_zq_input_parse_offset, 0),
    };
}

// Turns one row into a value. It is called once per row, so two rows of the same kind get separate
// structures: the four InFuncDef maps, for instance, are four different maps.
Value MakeDefault(CInstance* self, CInstance* other, const GlobalDefault& d) {
    switch (d.make) {
        case Make::Number: return Value(d.number);
        case Make::Text: return Value(d.text);
        // The slot stays undefined until someone sets it. For callbacks that reads as "not set",
        // because zq_funcValid rejects undefined.
        case Make::Undefined: return Value();
        case Make::List: return Call(kslFunc_ds_list_create, self, other);
        case Make::Map: return Call(kslFunc_ds_map_create, self, other);
        // An array of length 0 and not undefined, so code that takes its length or appends to it
        // finds an array from the start.
        case Make::Array: return zq_array_alloc(self, other, 0, Value());
        case Make::Buffer: return Value(zq_makeBuffer(self, other, 1024));
        case Make::Call: return d.maker(self, other);
    }
    // Reached only by a value outside the enum, since each case above returns. It keeps a defined
    // result on every path.
    return Value();
}

}  // namespace

// Records are made every frame (input states): the array is made at its
// size and filled, as writing each field into a new record would leave it.
Value zq_record_new(const CompiledNameCell& metatype, int fields, const Value* values) {
    Value record;
    // Row 0 gets the fields and row 1 a single cell for the metatype. An input state with its 11
    // fields (kStateFields) becomes rows of 11 and 1 cells.
    const int32_t lengths[] = {fields, 1};
    ScriptArray* a = ScriptValue_InitArray(&record.v, 2, lengths);
    // Read at the moment of the call, so the registry global must be set by then. A record made
    // earlier would carry whatever the global held.
    const Value type = Global(metatype);
    ScriptValue_CopyNew(&a->rows[1].values[0], &type.v);
    // Each cell of row 0 is initialised on one branch or the other. When values is given it must
    // point to at least `fields` entries, because no length comes with it.
    for (int i = 0; i < fields; ++i) {
        if (values) ScriptValue_CopyNew(&a->rows[0].values[i], &values[i].v);
        else ScriptValue_InitUndefined(&a->rows[0].values[i]);
    }
    return record;
}

Value zq_field(const Value& record, int i) {
    // Lets callers chain lookups without testing first: a field of an undefined player or link
    // simply reads as undefined.
    if (record.v.kind != ValueKind::Array) return Value();
    // A field that exists, of a record with its writer: read in place.
    if (ScriptArray* a = record.v.arr; a && a->owner) {
        // The quick path returns only for an element that exists. A null here falls through to the
        // general read below, which also serves arrays without an owner.
        if (const ScriptValue* e = ScriptArray_ExistingElement(a, i)) return Value(e);
    }
    Value out;
    ScriptValue_GetIndexed(&out.v, const_cast<ScriptValue*>(&record.v), i);
    return out;
}

// Takes the holder by non-const reference because the write may change what it holds. The two
// record makers below rely on this: they start from an undefined Value, and the first write turns
// it into an array.
void zq_set_field(Value& record, int i, const Value& value) { ScriptValue_SetIndexed(&record.v, &value.v, i); }

void zq_wset(const Value& record, int i, const Value& value) {
    // A write to something that is no array is dropped silently, the counterpart of zq_field
    // reading undefined there.
    if (record.v.kind != ValueKind::Array) return;
    Value held = value;  // the value may live in the record it goes into
    // The const holder itself is not replaced, only the array behind it. A player fetched into a
    // local variable can thus be updated without being stored back in its slot.
    ScriptArray_SetElement(const_cast<ScriptValue*>(&record.v), &held.v, i);
}

Value zq_trelk_class_create(double id, const Value& name) {
    Value record;
    zq_set_field(record, kMetatype, kClassOfClasses);
    // The highest field goes first, so row 0 already has its three cells when 0 and 1 are filled.
    // The field stays undefined but counts towards the record's length.
    zq_set_field(record, 2, Value());
    zq_set_field(record, 0, id);
    zq_set_field(record, 1, name);
    return record;
}

Value zq_trelk_enum_create(double id, const Value& name) {
    Value record;
    zq_set_field(record, kMetatype, kClassOfEnums);
    // Writing field 1 before field 0 brings the row to its two cells at once. Unlike a class
    // record, an enum record has no third field.
    zq_set_field(record, 1, name);
    zq_set_field(record, 0, id);
    return record;
}

// Index 0 counts as a script, so the test is "not below 0" and not "above 0"; -1 fails. Undefined
// is tested first, so Real() is not asked of it. Whether a script with that index exists is
// checked later, in zq_script_call_args.
bool zq_funcValid(const Value& f) { return !f.IsUndefined() && !Lt(f.Real(), 0); }

Value zq_script_call_args(CInstance* self, CInstance* other, int32_t index, int argc, ScriptValue** args) {
    // An index that names no script calls nothing (the plain call would
    // index past the script table).
    if (!Script_Exists(index)) return Value();
    // The script writes its return value straight into this cell, which starts out undefined.
    Value result;
    Script_CallByIndex(self, other, result.Raw(), argc, index, args);
    return result;
}

Value zq_slot_call_args(CInstance* self, CInstance* other, const CompiledNameCell& slot, int argc, ScriptValue** args) {
    // Looked up on every call, so a slot set or replaced while the game runs takes effect at the
    // next call. With the slot still undefined the call costs one global read and returns
    // undefined.
    Value f = Global(slot);
    if (!zq_funcValid(f)) return Value();
    return zq_script_call_args(self, other, f.Int(), argc, args);
}

// The registry, every global with its default, then the modules'
// initialisers; the debug switches that KESTRUNE_ZQ_DEBUG names last.
void zq_init(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_init");
    // Comes before the defaults because some of those are made by calls that may build records,
    // and zq_record_new copies the metatype out of these globals.
    for (const RegistryEntry& entry : kRegistry) {
        SetGlobal(entry.global, entry.isEnum ? zq_trelk_enum_create(entry.id, entry.name)
                                             : zq_trelk_class_create(entry.id, entry.name));
    }
    // Making and storing alternate row by row, so when a maker runs, the globals of all earlier
    // rows already have their values.
    for (const GlobalDefault& d : Defaults()) SetGlobal(d.global, MakeDefault(self, other, d));
    // The initialisers run on a complete set of globals and may replace defaults, such as the
    // tables left undefined for the input layer. Run earlier, their results would be overwritten
    // by the loop above.
    zq_init_func(self, other);
    // Must follow the defaults, which set the debug switches themselves (warnings and state to 1,
    // the others to 0) and would undo a choice from the environment.
    zq_debug_switches_from_environment();
}

}  // namespace ksl

ScriptValue* ksl_Script_zq_funcValid(CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
    // Script code gets the answer as the number 1 or 0.
    return ksl::Return(result, ksl::zq_funcValid(ksl::Value(ksl::Arg(argc, args, 0))) ? 1.0 : 0.0);
}

KSL_SCRIPT(zq_init)
