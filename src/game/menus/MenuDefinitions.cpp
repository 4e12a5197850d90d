// The online menus' definitions. Each declares its items in order with
// menu_add; for the item asked about it acts when given an action and
// returns the label, and past the last item a non-zero action is "back".
#include "menus/MenuDefinitions.h"

#include <cmath>

#include "match/GeneralUtilities.h"
#include "menus/MenuEngine.h"
#include "zq/core/DirectPlayEndpoint.h"
#include "presentation/Colours.h"
#include "presentation/StringUtilities.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/FlowEventsAndInputDelay.h"
#include "zq/core/SlotOwnershipOperations.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/sessions/Lobby.h"
#include "zq/sessions/SessionQueriesAndSettings.h"
#include "zq/transport/hub/HubConnection.h"
#include "zq/transport/hub/PublicGames.h"

namespace ksl {

namespace {

// The readiness line and the opponent's latency line share these three colours, so a change here
// shows in both.
constexpr double kReadyColour = 4259712, kNearColour = 4247807, kNotReadyColour = 4210943;
constexpr double kLatencyMargin = 8;      // ms either side of the input delay
constexpr double kFrameMs = 16.6666666666667;
constexpr int kRemoteTextLimit = 64;
constexpr double kSteamPlayersPage = 2;

// Enough for buttons, which the engine sends 1. Choices test action != 0 instead, because their
// step can be -1.
bool Acts(double action) { return True(action); }

// Numbers go through GameMaker's own string function, which writes whole numbers without decimals,
// so 1 is sent as "1".
Value Text(CInstance* self, CInstance* other, const Value& v) {
    return v.IsString() ? v : Call(kslFunc_string, self, other, v);
}

void Colour(CInstance* self, CInstance* other, double colour) {
    Call(kslFunc_draw_set_colour, self, other, colour);
}

// The sine swings the hue ten either side of 0 and cycle wraps the negative half to the top of the
// range. One full swing takes 2π × 60, about 377 counts of frame.
double PulsingColour(CInstance* self, CInstance* other) {
    const double hue = cycle(std::sin(RealOf(obj::System, kslVar_frame) / 60) * 10, 0, 255);
    return Call(kslFunc_make_color_hsv, self, other, hue, 180, 255).Real();
}

bool ReadyOf(double slot) { return Of(obj::System, kslVar_isReady, At(slot)).True(); }

// Fills the form's "%" with the value and sends it as a lobby message, so 23 in "/mode:level %"
// goes out as "/mode:level 23". The setting itself is not written here; labels keep reading it
// from obj::System.
void SendSetting(CInstance* self, CInstance* other, const char* form, const Value& value) {
    Value v = value;
    ScriptValue* values[] = {v.Raw()};
    zq_lobby_send_message(self, other, sfmt(self, other, Value(form), 1, values));
}

// The lobby's variants: a choice each while nobody is ready, sending the
// setting's negation whatever the step.
struct Variant {
    // The cell's address, followed only when the item is asked about, so building the table does
    // not depend on what the cell holds.
    const CompiledNameCell* var;
    const char* label;
    const char* message;
};
// The row order is the order of the items in the lobby, and a new row is a new item with no other
// change in mdef_lobby.
const Variant kVariants[] = {
    {&kslVar_trails, "Trails: ", "/mode:trails %"},
    {&kslVar_boomerangSwords, "Boomerang swords: ", "/mode:boomerangSwords %"},
    {&kslVar_throwsOnly, "Throws only: ", "/mode:throwsOnly %"},
    {&kslVar_spineSwords, "Spine swords: ", "/mode:spineSwords %"},
    {&kslVar_suddenDeathOnly, "Sudden death only: ", "/mode:suddenDeathOnly %"},
    {&kslVar_lowGravity, "Low gravity: ", "/mode:lowGravity %"},
    {&kslVar_divekicks, "Dive kicks: ", "/mode:divekicks %"},
    {&kslVar_noSwords, "No swords: ", "/mode:noSwords %"},
};

// Callers turn numbers into text first, so that += joins two strings.
Value Joined(const char* head, const Value& tail) {
    Value out(head);
    out += tail;
    return out;
}

Value ReadyItem(CInstance* self, CInstance* other, double action, bool online) {
    const double local = zq_player_find_local(self, other);
    // Without a local player there is nobody to ready up, but the item still counts and shows as a
    // blank row.
    if (Eq(local, -1)) return Value("");
    const bool ready = ReadyOf(local);
    // Sends the opposite of the flag just read: 1 when not ready, 0 to take it back. Offline,
    // "Start" sends the same message.
    if (Acts(action)) zq_lobby_send_message(self, other, Joined("/ready ", Text(self, other, Value(ready ? 0 : 1))));
    if (!online) return Value("Start");
    const bool opponent = zq_player_count_remote(self, other) > 0;
    if (opponent) Colour(self, other, ready ? kReadyColour : kNotReadyColour);
    if (!Is(self, kslVar_menu_selected)) return Value("Ready");
    if (!opponent) return Value("Waiting for player.");
    if (!ready) return Value("You are not ready");
    // Relies on there being just the slots 0 and 1: for local 1, the opponent is slot 0.
    return Value(ReadyOf(1 - local) ? "Starting..." : "Opponent is not ready");
}

// Declared inactive by mdef_lobby, then made a button where there is something to do: an empty
// place can be offered to a friend, and the server can drop the opponent. On a client with an
// opponent it stays inactive, so the engine never sends it an action.
Value OpponentItem(CInstance* self, CInstance* other, double action, bool server) {
    const double remote = zq_player_find_remote(self, other);
    const bool present = !Eq(remote, -1);
    if (Acts(action)) {
        if (present)
            zq_player_drop(self, other, remote);
        else
            CallIfPresent(kslFunc_steam_lobby_activate_invite_overlay, self, other);
        // The engine ignores the label of an action call, so none is built.
        return Value();
    }
    // The type set here replaces the one menu_add stored; the engine reads menu_type only after
    // the call returns.
    if (!present) {
        Set(self, kslVar_menu_type, kMenuButton);
        const bool selected = Is(self, kslVar_menu_selected);
        Colour(self, other, selected ? Call(kslFunc_make_color_hsv, self, other, 245, 180, 255).Real()
                                     : PulsingColour(self, other));
        return Value(selected ? "Invite player?" : "Waiting for player.");
    }
    if (server) Set(self, kslVar_menu_type, kMenuButton);
    // Half of the measured time is held against the input delay. With a delay of 50 ms, up to 42
    // gets the ready colour, 43 to 58 the near one and anything above 58 the not-ready one.
    const double latency = std::round(zq_player_get_att(self, other, remote) / 2);
    const double delay = zq_get_delay_ms(self, other);
    Colour(self, other, latency > delay + kLatencyMargin   ? kNotReadyColour
                        : latency > delay - kLatencyMargin ? kNearColour
                                                           : kReadyColour);
    Value label = menuRemoteText(self, other, zq_player_get_alias(self, other, remote));
    Value ms(latency);
    ScriptValue* values[] = {ms.Raw()};
    label += sfmt(self, other, Value(": %ms"), 1, values);
    return label;
}

// The delay is kept in frames and a step adds or takes one, while the label shows milliseconds: 3
// frames read as 50ms. It is read back after the change, so the label and the warning use the
// value now in force.
Value DelayItem(CInstance* self, CInstance* other, double action) {
    if (action != 0) zq_set_delay(self, other, zq_get_delay(self, other) + action);
    const double ms = std::round(zq_get_delay(self, other) * kFrameMs);
    Value label = Joined("Delay: ", Text(self, other, Value(ms)));
    label += Value("ms");
    if (zq_player_get_mtt(self, other, zq_player_find_remote(self, other)) > ms) label += Value(" (not enough!)");
    return label;
}

// The label is built from the level read before the message is sent, so a new choice shows only
// once obj::System holds it.
Value LevelItem(CInstance* self, CInstance* other, double action) {
    const Value level = Of(obj::System, kslVar_level);
    if (action != 0) {
        // The options are not in numeric order; select_delta steps through them as listed here.
        Value stages[] = {Value(20), Value(23), Value(21), Value(22)};
        ScriptValue* options[] = {stages[0].Raw(), stages[1].Raw(), stages[2].Raw(), stages[3].Raw()};
        SendSetting(self, other, "/mode:level %", select_delta(level.Raw(), action, 4, options));
    }
    return Joined("Level: ", Value(getLevelName(level.Real())));
}

Value CountLine(CInstance* self, CInstance* other, double n, const char* tail) {
    return Text(self, other, Value(n)) += Value(tail);
}

}  // namespace

// The cut comes before the escaping. The other way round it could split a "\#" pair and leave a
// lone backslash, and the added backslashes would use up the limit.
Value menuRemoteText(CInstance* self, CInstance* other, const Value& text) {
    const Value cut = Call(kslFunc_string_copy, self, other, Text(self, other, text), 1, kRemoteTextLimit);
    return Call(kslFunc_string_replace_all, self, other, cut, "#", "\\#");
}

// The item argument goes unused because menu_add compares against menu_item, which menu_call has
// set. Each call runs down the declarations until one matches; item -1 matches none and reaches
// the end, which serves both for counting and for "back".
Value mdef_main(CInstance* self, CInstance* other, double item, double action) {
    ScriptTraceScope trace("ksl_Script_mdef_main");
    (void)item;
    if (menu_add(self, other)) {
        if (Acts(action)) {
            Set(self, kslVar_mtmk_active, 1);
            Set(self, kslVar_mtmk_loading, 1);
            Set(self, kslVar_hub_refresh, 5);
            zq_join_hub(self, other);
        }
        return Value("Matchmaker");
    }
    if (menu_add(self, other)) {
        if (Acts(action)) {
            // Starts above the 5 at which mdef_hub begins to show a countdown, so the list opens
            // without one.
            Set(self, kslVar_hub_refresh, 15);
            zq_join_hub(self, other);
        }
        return Value("Game list");
    }
    if (menu_add(self, other)) {
        // Without Steam the friend joins by address: host on the game's port.
        if (Acts(action)) {
            if (IsGlobal(kslVar_g_zq_has_steam)) {
                zq_host(self, other, 1);
                CallIfPresent(kslFunc_steam_activate_overlay_raw, self, other, "LobbyInvite");
            } else {
                zq_host(self, other, ZqDirectPlay_HostPortOfRunningGame());
            }
        }
        return Value("Invite friend");
    }
    if (menu_add(self, other)) {
        if (Acts(action)) CallIfPresent(kslFunc_steam_activate_overlay, self, other, kSteamPlayersPage);
        return Value("Recent opponents");
    }
    // Counting also gets here, but with action 0, so only "back" resets the session and leaves the
    // room.
    if (Acts(action)) {
        zq_reset(self, other);
        Call(kslFunc_room_goto, self, other, rm::rMainMenu);
    }
    return Value();
}

// The item list depends on the session: twelve items online, ten offline. Counting, labelling and
// acting all run the same conditions, which keeps an item's number the same between those calls.
Value mdef_lobby(CInstance* self, CInstance* other, double item, double action) {
    ScriptTraceScope trace("ksl_Script_mdef_lobby");
    (void)item;
    const bool server = zq_get_is_server(self, other);
    const bool online = zq_get_is_online(self, other);
    if (menu_add(self, other)) return ReadyItem(self, other, action, online);
    if (online && menu_add(self, other, kMenuInactive)) return OpponentItem(self, other, action, server);
    // True when the next item to be declared is the one asked about: item 2 online, item 1
    // offline. It undoes the colour left by the rows above, since the draw colour carries over
    // from row to row.
    if (Eq(Real(self, kslVar_menu_item), Real(self, kslVar_menu_items))) Colour(self, other, kWhite);
    // online is tested first so that menu_add is not reached offline, where it would count an item
    // that is not shown.
    if (online && menu_add(self, other, kMenuChoice)) return DelayItem(self, other, action);

    // One ready player is enough to lock the level and the variants, as the engine sends no step
    // to inactive items. The delay above stays open to change.
    const double kind = ReadyOf(0) || ReadyOf(1) ? kMenuInactive : kMenuChoice;
    if (menu_add(self, other, kind)) return LevelItem(self, other, action);
    for (const Variant& v : kVariants) {
        if (!menu_add(self, other, kind)) continue;
        const bool on = Of(obj::System, *v.var).True();
        if (action != 0) SendSetting(self, other, v.message, Value(on ? 0 : 1));
        return Joined(v.label, Value(boolstr(on ? 1 : 0)));
    }
    if (Acts(action)) zq_lobby_close(self, other);
    return Value();
}

Value mdef_hub(CInstance* self, CInstance* other, double item, double action) {
    ScriptTraceScope trace("ksl_Script_mdef_hub");
    (void)item;
    const double n = zq_hub_get_entry_count(self, other);
    if (menu_add(self, other, kMenuCaption)) return CountLine(self, other, n, Eq(n, 1) ? " public game:" : " public games:");
    for (double i = 0; i < n; ++i) {
        // Full games are skipped before menu_add and take no row, so rows and entries can differ:
        // with entry 1 of three full, items 1 and 2 are entries 0 and 2. Joining therefore uses i,
        // not the item number.
        if (!Lt(zq_hub_get_entry_slots_taken(self, other, i), zq_hub_get_entry_slots_total(self, other, i))) continue;
        if (!menu_add(self, other)) continue;
        if (Acts(action)) zq_hub_join_public(self, other, i);
        return menuRemoteText(self, other, zq_hub_get_entry_title(self, other, i));
    }
    if (menu_add(self, other)) {
        if (Acts(action)) zq_hub_refresh_entries(self, other);
        if (zq_hub_is_loading_entries(self, other)) return Value("Refreshing...");
        const double left = Real(self, kslVar_hub_refresh);
        // Rounded up, so 4.2 left reads as 5.
        if (Le(left, 5)) return Joined("Refreshing in ", Text(self, other, Value(std::ceil(left))));
        return Value("Refresh");
    }
    if (menu_add(self, other)) {
        if (Acts(action)) zq_hub_host_public(self, other, Value());
        return Value("Host public");
    }
    if (Acts(action)) zq_hub_close(self, other);
    return Value();
}

// The first item is the only one that is not a caption, so the selection always comes to rest on
// it.
Value mdef_mtmk(CInstance* self, CInstance* other, double item, double action) {
    ScriptTraceScope trace("ksl_Script_mdef_mtmk");
    (void)item;
    if (menu_add(self, other, kMenuInactive)) return Value("Searching for players");
    if (menu_add(self, other, kMenuCaption)) return Value("");
    // One is added to the entries, so an empty list reads "1 online".
    if (menu_add(self, other, kMenuCaption)) return CountLine(self, other, zq_hub_get_entry_count(self, other) + 1, " online");
    if (menu_add(self, other, kMenuCaption)) return Value("");
    // Has to come before the menu_add below, which returns at once when it matches; the colour
    // then applies to that last row alone.
    if (Eq(Real(self, kslVar_menu_item), Real(self, kslVar_menu_items))) Colour(self, other, PulsingColour(self, other));
    if (menu_add(self, other, kMenuCaption)) return Get(self, kslVar_mtmk_rhyme);
    if (Acts(action)) {
        Set(self, kslVar_mtmk_active, 0);
        zq_lobby_close(self, other);
        zq_hub_close(self, other);
    }
    return Value();
}

// The selection starts on the message, a caption, and the engine moves it on to the button. The
// button and "back" both clear the error.
Value mdef_error(CInstance* self, CInstance* other, double item, double action) {
    ScriptTraceScope trace("ksl_Script_mdef_error");
    (void)item;
    if (menu_add(self, other, kMenuCaption)) return menuRemoteText(self, other, Get(self, kslVar_menu_error));
    if (menu_add(self, other)) {
        if (Acts(action)) Set(self, kslVar_menu_error, Value(""));
        return Value("Return to menu");
    }
    if (Acts(action)) Set(self, kslVar_menu_error, Value(""));
    return Value();
}

}  // namespace ksl

// The engine runs a definition through script_execute by its script number, not by its C++ name,
// so each one is listed here.
KSL_SCRIPT(mdef_main)
KSL_SCRIPT(mdef_lobby)
KSL_SCRIPT(mdef_hub)
KSL_SCRIPT(mdef_mtmk)
KSL_SCRIPT(mdef_error)
