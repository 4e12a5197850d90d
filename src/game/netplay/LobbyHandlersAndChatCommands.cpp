#include "netplay/LobbyHandlersAndChatCommands.h"

#include <cstring>

#include "match/GeneralUtilities.h"
#include "netplay/ChatLog.h"
#include "presentation/SoundEffectScripts.h"
#include "presentation/StringUtilities.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/sessions/Lobby.h"
#include "zq/sessions/SessionQueriesAndSettings.h"
#include "zq/transport/hub/HubConnection.h"
#include "zq/transport/net/NetworkCore.h"

namespace ksl {

namespace {

// The settings the lobby carries, in the order an arrival republishes
// them; each is the System variable of the same name.
struct Setting {
    const char* name;
    const CompiledNameCell* var;
};
const Setting kSettings[] = {
    {"level", &kslVar_level},
    {"trails", &kslVar_trails},
    {"boomerangSwords", &kslVar_boomerangSwords},
    {"throwsOnly", &kslVar_throwsOnly},
    {"spineSwords", &kslVar_spineSwords},
    {"suddenDeathOnly", &kslVar_suddenDeathOnly},
    {"lowGravity", &kslVar_lowGravity},
    {"divekicks", &kslVar_divekicks},
    {"noSwords", &kslVar_noSwords},
};

bool IsReady(CInstance* system, double slot) { return Get(system, kslVar_isReady, At(slot)).True(); }
bool AnyReady(CInstance* system) { return IsReady(system, 0) || IsReady(system, 1); }

// Whether a player slot is one of the two that can be ready.
bool ReadySlot(double slot) { return Eq(slot, 0) || Eq(slot, 1); }

// A scream at the listener, for each listener.
void Scream(CInstance* self, CInstance* other) {
    for (With w(self, other, obj::Ear); w.Next();)
        playSoundAtLoopEffect(self, other, randomScream(self, other), Real(self, kslVar_x), Real(self, kslVar_y), 0, 2);
}

void Send(CInstance* self, CInstance* other, const char* form, const Value& value) {
    ScriptValue* values[] = {const_cast<ScriptValue*>(value.Raw())};
    zq_lobby_send_message(self, other, sfmt(self, other, Value(form), 1, values));
}

Value AliasOf(CInstance* self, CInstance* other, double slot) {
    const Value alias = zq_player_get_alias(self, other, slot);
    return alias.IsString() ? alias : Call(kslFunc_string, self, other, alias);
}

// A setting's value applied to the System: a flag becomes 1 or 0; the
// stage only when it is one the lobby page offers. False (nothing
// applied) for another name or stage.
bool ApplySetting(CInstance* system, const std::string& name, double value) {
    for (const Setting& s : kSettings) {
        if (name != s.name) continue;
        if (s.var != &kslVar_level) {
            Set(system, *s.var, Gt(value, 0) ? 1 : 0);
            return true;
        }
        for (double level = kFirstLobbyLevel; level <= kLastLobbyLevel; level += 1) {
            if (!Eq(value, level)) continue;
            Set(system, kslVar_level, level);
            return true;
        }
        return false;
    }
    return false;
}

}  // namespace

LobbyCommand ParseLobbyCommand(const char* text) {
    LobbyCommand c;
    const size_t n = std::strlen(text);
    // "/mode:" and "/ready" are six single-byte characters, so byte and
    // character positions agree up to the first space.
    if (n < 2 || text[0] != '/' || n <= 6) return c;
    if (std::strncmp(text, "/mode:", 6) == 0) {
        const char* space = std::strchr(text, ' ');
        if (!space) return c;
        c.kind = LobbyCommand::kSetting;
        c.name.assign(text + 6, space);
        c.value = space + 1;
    } else if (std::strncmp(text, "/ready", 6) == 0) {
        c.kind = LobbyCommand::kReady;
        c.value = text + 6;
    }
    return c;
}

// A command changes the System as the lobby agreed; anything else, and a
// setting this lobby does not offer, is shown as the sender's chat line.
void zq_handle_lobby_message(CInstance* self, CInstance* other, const Value& text, double slot, double) {
    ScriptTraceScope trace("ksl_Script_zq_handle_lobby_message");
    const Value line = text.IsString() ? text : Call(kslFunc_string, self, other, text);
    const LobbyCommand command = ParseLobbyCommand(line.Text());
    bool handled = command.kind != LobbyCommand::kChat;
    const double value = handled ? Call(kslFunc_real, self, other, Value(command.value.c_str())).Real() : 0;
    if (command.kind == LobbyCommand::kSetting) {
        for (With w(self, other, obj::System); w.Next();) {
            // No setting changes while a player is ready.
            if (AnyReady(self)) continue;
            if (!ApplySetting(self, command.name, value)) handled = false;
        }
    } else if (command.kind == LobbyCommand::kReady && ReadySlot(slot)) {
        const double flag = Gt(value, 0) ? 1 : 0;
        for (With w(self, other, obj::System); w.Next();) {
            Set(self, kslVar_isReady, flag, At(slot));
            Value said = AliasOf(self, other, slot);
            said += Value(flag == 1 ? " is now ready." : " is now not ready.");
            addToChatLog(self, other, said, Value());
            if (IsReady(self, 0) && IsReady(self, 1) && zq_get_is_server(self, other)) zq_start(self, other);
        }
    }
    if (!handled) addToChatLog(self, other, line, slot);
}

// While matchmaking, errors are not shown.
// While matchmaking the error is not shown; a refusal from the hub still
// tells the matchmaking that the hub answers.
void zq_handle_lobby_error(CInstance* self, CInstance* other, const Value& name, const Value& address, const Value& port) {
    ScriptTraceScope trace("ksl_Script_zq_handle_lobby_error");
    const bool fromHub = address.IsString() && !Same(name, Value("connection_timeout")) &&
                         Same(address, zq_net_peer_address(Global(kslVar_g_zq_hub_url))) &&
                         Eq(port.Real(), GlobalReal(kslVar_g_zq_hub_port));
    for (With w(self, other, obj::MultiMenu); w.Next();) {
        if (!Is(self, kslVar_mtmk_active)) Set(self, kslVar_menu_error, name);
        else if (fromHub) Set(self, kslVar_hub_heard, zq_getTimer(self, other));
    }
}

// A fresh lobby: an empty chat log and nobody ready. Unless a flow runs
// two steps on, the zq object goes back to the multiplayer menu.
void zq_handle_lobby_start(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_handle_lobby_start");
    for (With w(self, other, obj::zq); w.Next();) Set(self, kslVar_alarm, 2, At(0));
    for (With w(self, other, obj::System); w.Next();) {
        // All three lists, so that they stay of one length.
        for (const CompiledNameCell* list : {&kslVar_chatLog, &kslVar_chatTimes, &kslVar_chatColors})
            Call(kslFunc_ds_list_clear, self, other, Get(self, *list));
        Set(self, kslVar_isReady, 0, At(0));
        Set(self, kslVar_isReady, 0, At(1));
    }
    for (With w(self, other, obj::MultiMenu); w.Next();) {
        if (zq_get_is_server(self, other)) continue;
        Scream(self, other);
        if (Is(self, kslVar_mtmk_active)) {
            zq_hub_close(self, other);
            Set(self, kslVar_mtmk_active, 0);
        }
    }
}

// The newcomer starts not ready and hears this side's readiness and every
// setting.
void zq_handle_lobby_arrival(CInstance* self, CInstance* other, double) {
    ScriptTraceScope trace("ksl_Script_zq_handle_lobby_arrival");
    for (With w(self, other, obj::System); w.Next();) {
        const double local = zq_player_find_local(self, other);
        // A side without a player of its own (a viewer) speaks for no one.
        if (!ReadySlot(local)) continue;
        Set(self, kslVar_isReady, 0, At(1 - local));
        const Value ready = Get(self, kslVar_isReady, At(local));
        if (ready.True()) Send(self, other, "/ready %", ready);
        for (const Setting& s : kSettings) {
            const std::string form = std::string("/mode:") + s.name + " %";
            Send(self, other, form.c_str(), Get(self, *s.var));
        }
    }
    for (With w(self, other, obj::MultiMenu); w.Next();) {
        if (Is(self, kslVar_mtmk_active)) Set(self, kslVar_mtmk_active, 0);
    }
    Scream(self, other);
}

// The match ends at once; one step later the zq object leaves the online
// game for the multiplayer menu.
void zq_handle_player_departure(CInstance* self, CInstance* other, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_handle_player_departure");
    Value line = AliasOf(self, other, slot);
    line += Value(" has left the game.");
    addToChatLog(self, other, line, Value());
    SetEach(self, other, obj::System, kslVar_flow, 1);
    kill(self, other, obj::Match);
    kill(self, other, obj::Tournament);
    for (With w(self, other, obj::zq); w.Next();) Set(self, kslVar_alarm, 1, At(1));
}

}  // namespace ksl

KSL_SCRIPT(zq_handle_lobby_message)
KSL_SCRIPT(zq_handle_lobby_error)
KSL_SCRIPT(zq_handle_lobby_start)
KSL_SCRIPT(zq_handle_lobby_arrival)
KSL_SCRIPT(zq_handle_player_departure)
