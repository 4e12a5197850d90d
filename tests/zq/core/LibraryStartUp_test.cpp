// The netplay library's start: the registry of classes and enums, every
// global with its default, records tagged with their class, the callback
// slots, and the hub endpoint from configuration.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Base/IniFile.h"
#include "game/GameRun.h"
#include "support/ConsoleCapture.h"
#include "support/ScriptSwap.h"
#include "zq/core/ArraysVectorsAndIterators.h"
#include "zq/core/DirectPlayEndpoint.h"
#include "zq/core/HubEndpoint.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/StateEvents.h"

namespace {

using namespace ksl;

// What a global is expected to hold decides how the test checks it. Number and Text compare the
// value itself, Undefined only the absence of one. List, Map and Buffer hold handles whose number
// says nothing useful, so what the handle refers to is examined instead. Array and Event are
// records, recognised by their class tag.
enum class Is { Number, Text, Undefined, List, Map, Array, Buffer, Event };
// Only the fields that the kind needs are read: number for Number and Event, text for Text. The
// others keep their defaults, so a row for a list or an undefined global names nothing but its
// cell.
struct Expected {
    // A reference, so that each row refers to the library's own cell, both for reading the value
    // and for printing the name. The cell must outlive the table.
    const CompiledNameCell& global;
    Is is;
    double number = 0;
    const char* text = "";
};
Expected N(const CompiledNameCell& g, double d) { return {g, Is::Number, d}; }
Expected T(const CompiledNameCell& g, const char* s) { return {g, Is::Text, 0, s}; }
Expected U(const CompiledNameCell& g) { return {g, Is::Undefined}; }
// The number matters here only for Event, where it is the expected first field: 2 for
// g_zq_input_StateEvent_OwnerChangeRe and 0 for g_zq_input_StateEvent_Leaving.
Expected Of(const CompiledNameCell& g, Is is, double number = 0) { return {g, is, number}; }

// The defaults as the library documents them, written apart from zq_init's
// own table.
std::vector<Expected> Defaults() {
    // A global is checked only if it has a row here, so a new one needs its own row. The order of
    // rows is free, because each value is looked up through its own cell. Keep T with "" apart
    // from U: g_zq_hub_motd must be an empty string, while g_zq_hub_gameName must be undefined.
    return {
        N(kslVar_g_zq_debug_packets, 0), N(kslVar_g_zq_debug_warnings, 1), N(kslVar_g_zq_debug_state, 1),
        N(kslVar_g_zq_debug_frames, 0), N(kslVar_g_zq_debug_rel, 0), N(kslVar_g_zq_debug_steam, 0),
        Of(kslVar_g_zq_out, Is::Buffer), Of(kslVar_g_zq_printBufferBuffer, Is::Buffer), N(kslVar_g_zq_timeOffset, 0),
        N(kslVar_g_zq_flow_is_active, 0), N(kslVar_g_zq_flow_delay, 3), N(kslVar_g_zq_flow_detect_desyncs, 0),
        N(kslVar_g_zq_flow_drop_on_desync, 1), N(kslVar_g_zq_flow_current_seed, 0), N(kslVar_g_zq_flow_initial_seed, 0),
        Of(kslVar_g_zq_flow_stackedSeeds, Is::List), U(kslVar_g_zq_flow_hash_buffer), N(kslVar_g_zq_flow_timeout, 7000),
        N(kslVar_g_zq_flow_sync_start, 0), N(kslVar_g_zq_flow_deactivationMode, 1),
        Of(kslVar_g_zq_flow_deactivationList, Is::List), N(kslVar_g_zq_flow_pausePhysics, 0),
        N(kslVar_g_zq_flow_gameIsActivated, 1), U(kslVar_g_zq_flow_on_start), U(kslVar_g_zq_flow_on_end),
        U(kslVar_g_zq_flow_on_frame), U(kslVar_g_zq_flow_on_input), U(kslVar_g_zq_flow_on_state_hash),
        U(kslVar_g_zq_flow_on_desync), U(kslVar_g_zq_flow_on_resync), U(kslVar_g_zq_flow_on_message),
        N(kslVar_g_zq_flow_syncStartFlag, 0), N(kslVar_g_zq_flow_forceSend, 0), N(kslVar_g_zq_flow_timeNext, 0),
        N(kslVar_g_zq_hub_is_active, 0), U(kslVar_g_zq_hub_link), N(kslVar_g_zq_hub_localUID, 0), T(kslVar_g_zq_hub_motd, ""),
        N(kslVar_g_zq_hub_players_total, 0), N(kslVar_g_zq_hub_players_seeking, 0), N(kslVar_g_zq_hub_distance_filter, 3),
        U(kslVar_g_zq_hub_gameName), U(kslVar_g_zq_hub_on_start), N(kslVar_g_zq_hub_refreshingEntries, 0),
        N(kslVar_g_zq_lobby_isActive, 0), N(kslVar_g_zq_lobby_isLocked, 0), N(kslVar_g_zq_lobby_allow_empty_slots, 1),
        N(kslVar_g_zq_lobby_allow_viewers, 0), U(kslVar_g_zq_lobby_on_start), U(kslVar_g_zq_lobby_on_arrival),
        U(kslVar_g_zq_lobby_on_departure), U(kslVar_g_zq_lobby_on_message), U(kslVar_g_zq_lobby_on_buffer),
        U(kslVar_g_zq_lobby_on_error), N(kslVar_g_zq_lobby_auto_input_delay, 1),
        N(kslVar_g_zq_lobby_autoInputDelayDisabled, 0), N(kslVar_g_zq_lobby_max_input_delay, 10),
        N(kslVar_g_zq_lobby_slot_count_min, 1), N(kslVar_g_zq_lobby_slot_count_max, 2),
        N(kslVar_g_zq_lobby_slot_count_default, 2), N(kslVar_g_zq_has_network, 1), T(kslVar_g_zq_game_name, ""),
        N(kslVar_g_zq_game_version, 0), N(kslVar_g_zq_screen_width, 1024), N(kslVar_g_zq_screen_height, 768),
        N(kslVar_g_zq_framerate, 30), N(kslVar_g_zq_frequency, 5), N(kslVar_g_zq_framerate_cap, 0),
        N(kslVar_g_zq_current_frame, 0), N(kslVar_g_zq_current_time, 0), N(kslVar_g_zq_time_scale, 1),
        U(kslVar_g_zq_random_next), U(kslVar_g_zq_random_set_seed), N(kslVar_g_zq_local_uid, 0), N(kslVar_g_zq_chatting, 0),
        T(kslVar_g_zq_hub_url, "127.0.0.1"), N(kslVar_g_zq_hub_port, 5394), N(kslVar_g_zq_net_is_online, 0),
        N(kslVar_g_zq_net_is_server, 0), U(kslVar_g_zq_net_server_socket), N(kslVar_g_zq_net_server_port, -1),
        U(kslVar_g_zq_net_server_link), T(kslVar_g_zq_net_password, ""), T(kslVar_g_zq_player_local_alias, "Player"),
        U(kslVar_g_zq_player_on_departure), U(kslVar_g_zq_player_on_swap), U(kslVar_g_zq_player_on_reset),
        N(kslVar_g_zq_axis_count, 0), Of(kslVar_g_zq_axis_map, Is::Map), Of(kslVar_g_zq_axis_ids, Is::Array),
        Of(kslVar_g_zq_axis_names, Is::Array), Of(kslVar_g_zq_axis_namesLq, Is::Array), Of(kslVar_g_zq_axis_nodes, Is::Array),
        Of(kslVar_g_zq_axis_steps, Is::Array), Of(kslVar_g_zq_axis_deadzones, Is::Array),
        Of(kslVar_g_zq_axis_isAsync, Is::Array), N(kslVar_g_zq_button_count, 0), Of(kslVar_g_zq_button_map, Is::Map),
        Of(kslVar_g_zq_button_ids, Is::Array), Of(kslVar_g_zq_button_names, Is::Array),
        Of(kslVar_g_zq_button_namesLq, Is::Array), Of(kslVar_g_zq_button_nodes, Is::Array),
        Of(kslVar_g_zq_button_isAsync, Is::Array), N(kslVar_g_zq_gamepad_is_enabled, 1),
        N(kslVar_g_zq_keyboard_is_enabled, 1), U(kslVar_g_zq_input_error), N(kslVar_g_zq_input_longNames, 0),
        N(kslVar_g_zq_mouse_is_enabled, 1), N(kslVar_g_zq_mouse_pos_x, 0), N(kslVar_g_zq_mouse_pos_y, 0),
        U(kslVar_g_zq_mouse_on_vec_x), U(kslVar_g_zq_mouse_on_vec_y), N(kslVar_g_zq_mouse_moved, 0),
        N(kslVar_g_zq_mouse_wheelDelta, 0), N(kslVar_g_zq_mouse_wheelDeltaNext, 0), N(kslVar_g_zq_pos_count, 0),
        Of(kslVar_g_zq_pos_map, Is::Map), Of(kslVar_g_zq_pos_ids, Is::Array), Of(kslVar_g_zq_pos_names, Is::Array),
        Of(kslVar_g_zq_pos_namesLq, Is::Array), Of(kslVar_g_zq_pos_nodes, Is::Array), Of(kslVar_g_zq_pos_steps, Is::Array),
        Of(kslVar_g_zq_pos_min, Is::Array), Of(kslVar_g_zq_pos_max, Is::Array), Of(kslVar_g_zq_pos_isAsync, Is::Array),
        Of(kslVar_g_zq_pos_delta, Is::Array), N(kslVar_g_zq_replay_is_recording, 0), N(kslVar_g_zq_replay_is_playing, 0),
        N(kslVar_g_zq_replay_isReading, 0), U(kslVar_g_zq_replay_buffer), T(kslVar_g_zq_replay_path, ""),
        N(kslVar_g_zq_replay_view_uid, 0), N(kslVar_g_zq_replay_frames, 0), N(kslVar_g_zq_replay_framesPos, 0),
        N(kslVar_g_zq_replay_fileDelay, 0), N(kslVar_g_zq_replay_postDelay, 0), N(kslVar_g_zq_replay_prevPos, 0),
        U(kslVar_g_zq_replay_on_complete), U(kslVar_g_zq_replay_on_takeover), N(kslVar_g_zq_replay_takeoverState, 0),
        Of(kslVar_g_zq_input_StateEvent_OwnerChangeRe, Is::Event, 2), Of(kslVar_g_zq_input_StateEvent_Leaving, Is::Event, 0),
        N(kslVar_g_zq_text_mode, -1), Of(kslVar_g_zq_input_ast_InFuncDef_map1, Is::Map),
        Of(kslVar_g_zq_input_ast_InFuncDef_map2, Is::Map), Of(kslVar_g_zq_input_ast_InFuncDef_map3, Is::Map),
        Of(kslVar_g_zq_input_ast_InFuncDef_mapx, Is::Map), U(kslVar_g_zq_input_parse_error_text),
        Of(kslVar_g_zq_link_list, Is::List), Of(kslVar_g_zq_link_map, Is::Map), U(kslVar_g_zq_link_on_ping), N(kslVar_g_zq_net_netlink_ATT_MAX, 10),
        N(kslVar_g_zq_net_netlink_CTR_NONE, 0), N(kslVar_g_zq_net_netlink_CTR_CURRENT, 1),
        N(kslVar_g_zq_net_netlink_CTR_HUB, 2), N(kslVar_g_zq_net_netlink_CTR_PRE, 3),
        N(kslVar_g_zq_net_server_start_offset, 0), N(kslVar_g_zq_net_adapters_AdpSteam_lobbySlots, 0),
        N(kslVar_g_zq_net_adapters_AdpSteam_lobbyPlayers, 0), N(kslVar_g_zq_net_adapters_AdpSteam_lobbyViewers, 0),
        N(kslVar_g_zq_net_adapters_AdpSteam_lobbyOpen, 0), N(kslVar_g_zq_steam_SteamLobby_creatingLobby, 0),
        T(kslVar_g_zq_steam_SteamLobby_lobbyTitle, "Someone's game"), N(kslVar_g_zq_steam_SteamLobby_lobbyType, 0),
        Of(kslVar_g_zq_type_url_u2i, Is::Map), Of(kslVar_g_zq_type_url_i2u, Is::Map),
    };
}

// A record keeps its fields in the array's first row and its class at index ARRAY_ROW_STRIDE,
// outside that row. The comparison is by array pointer, so a separate array with the same id and
// name would not pass. The kind is tested first, so that the array pointer is read only from a tag
// that really is an array.
bool Tagged(const Value& record, const CompiledNameCell& metatype) {
    Value tag = zq_field(record, ARRAY_ROW_STRIDE), global = Global(metatype);
    return tag.v.kind == ValueKind::Array && tag.v.arr == global.v.arr;
}

// zq_init run afresh in the game makes every global with its default.
TEST(ZqStartUp, EveryGlobalHasItsDefault) {
    gametest::InGame("", [](CInstance* self) {
        // This has to come before zq_init, so that a value inherited from the shell cannot have a
        // say in the debug defaults expected below.
        unsetenv("KESTRUNE_ZQ_DEBUG");
        zq_init(self, self);
        for (const Expected& e : Defaults()) {
            // Names the global in every failure inside the loop, since the checks themselves only
            // show the local v and e.
            SCOPED_TRACE(e.global.name);
            Value v = Global(e.global);
            switch (e.is) {
                case Is::Number: EXPECT_TRUE(NumberIs(v, e.number)) << v.Real(); break;
                // The kind is checked as well as the characters, so that an expected empty text
                // must still be a string.
                case Is::Text: EXPECT_TRUE(v.IsString()); EXPECT_STREQ(v.Text(), e.text); break;
                case Is::Undefined: EXPECT_TRUE(v.IsUndefined()); break;
                // The second argument of ds_exists names the kind of structure, 2 for a list and 1
                // for a map. It is needed because a handle is a bare number that does not tell its
                // kind.
                case Is::List: EXPECT_TRUE(gametest::Builtin("ds_exists", v, 2).True()); break;
                case Is::Map: EXPECT_TRUE(gametest::Builtin("ds_exists", v, 1).True()); break;
                case Is::Array:
                    // An empty library array is still a record with a tag, so both the class and
                    // the length of zero are required. A bare engine array would fail the first
                    // check.
                    EXPECT_TRUE(Tagged(v, kslVar_mt_zq_array));
                    EXPECT_EQ(zq_array_length(v), 0);
                    break;
                case Is::Buffer:
                    // A grow buffer gets larger when it is written past its end, so 1024 is its
                    // starting size and is read here straight after zq_init.
                    EXPECT_EQ(gametest::Builtin("buffer_get_size", v).Real(), 1024);
                    EXPECT_EQ(gametest::Builtin("buffer_get_type", v).Real(), 1) << "grow";
                    break;
                case Is::Event:
                    // The tag is that of the enum as a whole, so it cannot tell one event from
                    // another. The first field does that.
                    EXPECT_TRUE(Tagged(v, kslVar_mt_zq_input_StateEvent));
                    EXPECT_EQ(zq_field(v, 0).Real(), e.number);
                    break;
            }
        }
        // The Buffer case would pass for both globals even if they shared one buffer, so their
        // handles are compared here.
        EXPECT_NE(GlobalReal(kslVar_g_zq_out), GlobalReal(kslVar_g_zq_printBufferBuffer));
        // The expression language's shared leaves and scratch node, and the
        // input adapter.
        Value current = Global(kslVar_g_zq_input_leaf_InCurrent), zero = Global(kslVar_g_zq_input_node_zeroLeaf);
        EXPECT_TRUE(Tagged(current, kslVar_mt_zq_input_leaf));
        // The first field of a leaf tells which variant it is: 0 for the current-value leaf, 1 for
        // the constant leaf. The constant leaf carries its value in the next field, here 0.
        EXPECT_EQ(zq_field(current, 0).Real(), 0);
        EXPECT_TRUE(Tagged(zero, kslVar_mt_zq_input_leaf));
        EXPECT_EQ(zq_field(zero, 0).Real(), 1);
        EXPECT_EQ(zq_field(zero, 1).Real(), 0);
        Value scratch = Global(kslVar_g_zq_input_node_usesInput_node);
        EXPECT_TRUE(Tagged(scratch, kslVar_mt_zq_input_node));
        // Compared by pointer: the scratch node must hold the shared zero leaf itself, not another
        // leaf with equal contents.
        EXPECT_EQ(zq_field(scratch, 0).v.arr, zero.v.arr);
        EXPECT_STREQ(zq_field(scratch, 1).Text(), "");
        EXPECT_TRUE(Tagged(Global(kslVar_g_zq_input_adapter), kslVar_mt_zq_input_adapter));
        Value user = Global(kslVar_g_zq_steam_localUser);
        EXPECT_TRUE(Tagged(user, kslVar_mt_zq_array));
        // The two zeros are elements of the library array, so they are read with zq_array_wget.
        // zq_field would read the fields of the wrapping record instead.
        EXPECT_EQ(zq_array_length(user), 2);
        EXPECT_EQ(zq_array_wget(user, 0).Real(), 0);
        EXPECT_EQ(zq_array_wget(user, 1).Real(), 0);
    });
}

// The registry's ids, names and metatypes; records share their class's
// record; callback slots.
TEST(ZqStartUp, RegistryRecordsAndCallbackSlots) {
    // zq_init is not called in this test, so the class records must already be in place when the
    // body runs.
    gametest::InGame("", [](CInstance* self) {
        struct Entry {
            const CompiledNameCell& global;
            double id;
            const char* name;
            // The id of the entry that describes this one: 107, zq_trelk_class, for a class and
            // 108, zq_trelk_enum, for an enum. So zq_input_StateEvent expects 108. zq_trelk_enum
            // is itself a class and expects 107, and zq_trelk_class expects its own id.
            double metatype;
        } const registry[] = {
            {kslVar_mt_zq_array, 0, "zq_array", 107},
            {kslVar_mt_zq_net_adapter, 20, "zq_net_adapter", 107},
            {kslVar_mt_zq_net_adapters_AdpSteamWrap, 21, "zq_net_adapters_AdpSteamWrap", 107},
            {kslVar_mt_zq_hub_link, 37, "zq_hub_link", 107},
            {kslVar_mt_zq_player, 41, "zq_player", 107},
            {kslVar_mt_zq__Player_ActivePlayerIterator, 42, "zq__Player_ActivePlayerIterator", 107},
            {kslVar_mt_zq_input_adapter, 52, "zq_input_adapter", 107},
            {kslVar_mt_zq_scheme, 57, "zq_scheme", 107},
            {kslVar_mt_zq_state, 59, "zq_state", 107},
            {kslVar_mt_zq_input_StateEvent, 60, "zq_input_StateEvent", 108},
            {kslVar_mt_zq_input_leaf, 64, "zq_input_leaf", 108},
            {kslVar_mt_zq_input_node, 66, "zq_input_node", 107},
            {kslVar_mt_zq_net_netlink, 70, "zq_net_netlink", 107},
            {kslVar_mt_zq_link_relpacket, 71, "zq_link_relpacket", 107},
            {kslVar_mt_zq_net_adapters_AdpKsl, 79, "zq_net_adapters_AdpKsl", 107},
            {kslVar_mt_zq_net_adapters_AdpSteam, 80, "zq_net_adapters_AdpSteam", 107},
            {kslVar_mt_zq_trelk_class, 107, "zq_trelk_class", 107},
            {kslVar_mt_zq_trelk_enum, 108, "zq_trelk_enum", 107},
            {kslVar_mt_ksl_ds__ArrayList_ListIterator, 112, "ksl_ds__ArrayList_ListIterator", 107},
        };
        for (const Entry& e : registry) {
            Value record = Global(e.global);
            EXPECT_EQ(zq_field(record, 0).Real(), e.id) << e.name;
            EXPECT_STREQ(zq_field(record, 1).Text(), e.name);
            // A class record keeps a plain number at the index where an ordinary record keeps its
            // class's array. Tagged would therefore return false for it, and the number is
            // compared directly.
            EXPECT_EQ(zq_field(record, ARRAY_ROW_STRIDE).Real(), e.metatype) << e.name;
            // A class record has a third, undefined field; an enum record has two.
            EXPECT_EQ(record.v.arr->rows[0].length, e.metatype == 107 ? 3 : 2) << e.name;
        }
        EXPECT_TRUE(zq_field(Global(kslVar_mt_zq_player), 2).IsUndefined());

        // Each constructor's record holds its class's very record.
        EXPECT_TRUE(Tagged(zq_array_decl(0, nullptr), kslVar_mt_zq_array));
        // The argument 7 belongs to the event and has no effect on the tag: an event built by a
        // constructor function shares the enum's record just as the ready-made event globals do.
        EXPECT_TRUE(Tagged(zq_input_StateEvent_OwnerChange(7), kslVar_mt_zq_input_StateEvent));
        EXPECT_TRUE(Tagged(ksl_ds__ArrayList_ListIterator_create(Value(0)), kslVar_mt_ksl_ds__ArrayList_ListIterator));
        EXPECT_TRUE(Tagged(zq_record_new(kslVar_mt_zq_player, 3), kslVar_mt_zq_player));

        // Validity is not truth: 0 is a usable script index and must be accepted, while -1 and
        // undefined mean that no script is set. A number given as text, "3", is accepted too.
        struct Slot {
            Value value;
            bool valid;
        } const slots[] = {{Value(), false}, {Value(-1), false}, {Value(0), true}, {Value(12), true}, {Value("3"), true}};
        // The streamed Real() is evaluated only when the check fails, so the undefined and text
        // values are not converted in a passing run.
        for (const Slot& s : slots) EXPECT_EQ(zq_funcValid(s.value), s.valid) << s.value.Real();

        // A slot calls its script with the arguments; an empty slot, and one
        // beyond the script table, call nothing.
        zqtest::ScriptSwap swap([](CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
            // The result proves both the count and the order of the arguments. Called with 4 and 2
            // it gives 4 * 10 + 2 = 42; swapped arguments would give 24, and any other count gives
            // -1.
            ScriptValue_SetReal(result, argc == 2 ? args[0]->real * 10 + args[1]->real : -1);
            return result;
        });
        // A slot holds the index of a script, not a function pointer, so the swapped-in script is
        // reached through its index. The swap object stays in scope for all the calls below.
        SetGlobal(kslVar_g_zq_flow_on_frame, swap.index);
        EXPECT_EQ(zq_slot_call(self, self, kslVar_g_zq_flow_on_frame, 4, 2).Real(), 42);
        // Emptied only after the successful call, so the undefined result comes from the slot's
        // new value and not from a script that was never reachable.
        SetGlobal(kslVar_g_zq_flow_on_frame, Value());
        EXPECT_TRUE(zq_slot_call(self, self, kslVar_g_zq_flow_on_frame, 4, 2).IsUndefined());
        // One million is a well-formed, non-negative index, so this covers the limit of the script
        // table rather than the form of the value.
        SetGlobal(kslVar_g_zq_flow_on_frame, 1e6);
        EXPECT_TRUE(zq_slot_call(self, self, kslVar_g_zq_flow_on_frame, 4, 2).IsUndefined());
    });
}

// The hub's endpoint: the defaults, options.ini's "Netplay" keys, and
// "-hub" over both; a malformed value keeps what was there, with its line.
TEST(ZqStartUp, HubEndpointFromConfiguration) {
    struct Case {
        // Null stands for having no options file at all, which differs from a file without a
        // "Netplay" section. Both end in the defaults without a refusal.
        const char* ini;
        std::vector<std::string> arguments;
        const char* address;
        int port;
        // The number of refused values, not of bad rows. An empty HubAddress and a HubPort of 0
        // are refused separately and give 2, whereas a bad "-hub" value gives 1. Port 65536 is one
        // above the highest port, and "12ab" is refused rather than read as 12.
        int refusals;
    } const cases[] = {
        {nullptr, {}, "127.0.0.1", 5394, 0},
        {"[Netplay]\nHubAddress=10.0.0.7\nHubPort=6000\n", {}, "10.0.0.7", 6000, 0},
        {"[Netplay]\nHubAddress=10.0.0.7\n", {"game", "-hub", "192.168.1.2"}, "192.168.1.2", 5394, 0},
        {"[Netplay]\nHubPort=6000\n", {"-hub", "hub.example:7000"}, "hub.example", 7000, 0},
        {"[Netplay]\nHubAddress=\"\"\nHubPort=0\n", {}, "127.0.0.1", 5394, 2},
        {"[Netplay]\nHubPort=65536\n", {}, "127.0.0.1", 5394, 1},
        {"[Netplay]\nHubPort=12ab\n", {}, "127.0.0.1", 5394, 1},
        {"[Netplay]\nHubAddress=10.0.0.7\n", {"-hub", ":6000"}, "10.0.0.7", 5394, 1},
        {nullptr, {"-hub", "10.1.1.1:99999"}, "127.0.0.1", 5394, 1},
        {nullptr, {"-hub"}, "127.0.0.1", 5394, 1},
        {"[Other]\nHubPort=6000\n", {}, "127.0.0.1", 5394, 0},
    };
    for (const Case& c : cases) {
        // The trace needs a real string, so the null of a row without a file is replaced by a
        // label.
        SCOPED_TRACE(c.ini ? c.ini : "no file");
        IniFile* ini = c.ini ? IniFile::OpenFromText(c.ini) : nullptr;
        // Must exist before the configuration is read, because the refusal lines are printed
        // during that call. Each row has its own capture, so the counts do not add up across rows.
        ConsoleCapture console;
        ZqHubEndpoint hub = ZqHubEndpoint_Configured(ini, c.arguments);
        EXPECT_EQ(hub.address, c.address);
        EXPECT_EQ(hub.port, c.port);
        int lines = 0;
        // Counts each occurrence of the prefix. The increment moves past the start of the last
        // match, so that the next search cannot find the same one again; the loop ends when find
        // returns npos.
        for (size_t at = 0; (at = console.text.find("Netplay: ", at)) != std::string::npos; ++at) ++lines;
        EXPECT_EQ(lines, c.refusals) << console.text;
        // The file object belongs to this loop and is released after the endpoint has been
        // checked. For a row without a file the pointer is null, and delete does nothing.
        delete ini;
    }
}

}  // namespace

namespace {

// Direct play by address: "-host [port]" and "-join address[:port]", the
// port from options.ini's "HostPort" or 5395; a malformed value is not used.
TEST(ZqStartUp, DirectPlayFromTheCommandLine) {
    struct Case {
        const char* ini;
        std::vector<std::string> arguments;
        // A refused "-join" leaves the mode at None with an empty address. A refused HostPort only
        // affects the port: with 70000 in the file, "-host" still hosts, on 5395.
        ZqDirectPlay::Mode mode;
        const char* address;
        int port;
        int refusals;
    } const cases[] = {
        {nullptr, {}, ZqDirectPlay::None, "", 5395, 0},
        {nullptr, {"-host"}, ZqDirectPlay::Host, "", 5395, 0},
        {nullptr, {"-host", "0"}, ZqDirectPlay::Host, "", 0, 0},
        {nullptr, {"-host", "-hub", "127.0.0.1"}, ZqDirectPlay::Host, "", 5395, 0},
        {"[Netplay]\nHostPort=6100\n", {"-host"}, ZqDirectPlay::Host, "", 6100, 0},
        {"[Netplay]\nHostPort=6100\n", {"-join", "127.0.0.1"}, ZqDirectPlay::Join, "127.0.0.1", 6100, 0},
        {nullptr, {"-join", "127.0.0.1:7000"}, ZqDirectPlay::Join, "127.0.0.1", 7000, 0},
        {nullptr, {"-join", "127.0.0.1:0"}, ZqDirectPlay::None, "", 5395, 1},
        {nullptr, {"-join"}, ZqDirectPlay::None, "", 5395, 1},
        {"[Netplay]\nHostPort=70000\n", {"-host"}, ZqDirectPlay::Host, "", 5395, 1},
    };
    for (const Case& c : cases) {
        // back() may not be called on an empty vector, so the row without arguments gets its own
        // label.
        SCOPED_TRACE(c.arguments.empty() ? "no arguments" : c.arguments.back());
        IniFile* ini = c.ini ? IniFile::OpenFromText(c.ini) : nullptr;
        ConsoleCapture console;
        ZqDirectPlay play = ZqDirectPlay_Configured(ini, c.arguments);
        EXPECT_EQ(play.mode, c.mode);
        // Only an accepted "-join" fills the address, so the host rows expect it to be empty.
        EXPECT_EQ(play.address, c.address);
        EXPECT_EQ(play.port, c.port);
        int lines = 0;
        for (size_t at = 0; (at = console.text.find("Netplay: ", at)) != std::string::npos; ++at) ++lines;
        // The captured text is printed on a mismatch, which shows which value was refused or
        // wrongly let through.
        EXPECT_EQ(lines, c.refusals) << console.text;
        delete ini;
    }
}

}  // namespace
