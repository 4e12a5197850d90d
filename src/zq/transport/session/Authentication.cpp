/*
 * Writes the auth packet, judges one that arrives, and deals with refusals at both ends.
 * zq_net_packet__auth writes the fields in the order in which zq_net_queue_handle reads them, so
 * the two must change together. The judge works out one error code and one slot, then either hands
 * the link to the server's or the client's accept function or answers through
 * zq_net_packet__error_send. Replies are built in the one shared out buffer, so each is sent
 * before the next is begun.
 */
#include "zq/transport/session/Authentication.h"

#include <cstring>

#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerQueries.h"
#include "zq/sessions/Lobby.h"
#include "zq/sessions/SessionQueriesAndSettings.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/session/ClientSide.h"
#include "zq/transport/session/PacketLayouts.h"
#include "zq/transport/session/ServerSide.h"

namespace ksl {

namespace {

constexpr double kAuthPacket = 240, kProbeReplyPacket = 209, kErrorPacket = 229;
constexpr double kNewcomer = -1, kProbe = -2;

// The whole of both texts is looked at whatever they hold, so the time
// taken tells a sender nothing of how much of a guess was right.
bool SameSecret(const char* a, const char* b) {
    // The loop runs to the longer length and takes 0 past the end of the shorter text. For "ab"
    // against "abc", diff starts at 1 because the lengths differ, and no later step can clear it.
    size_t na = strlen(a), nb = strlen(b), n = na > nb ? na : nb;
    unsigned diff = unsigned(na != nb);
    for (size_t i = 0; i < n; ++i) diff |= unsigned(uint8_t(i < na ? a[i] : 0) ^ uint8_t(i < nb ? b[i] : 0));
    return diff == 0;
}

// The lowest free slot, or -1.
double FreeSlot(CInstance* self, CInstance* other) {
    for (double i = 0, n = zq_player_count_total(self, other); i < n; ++i)
        if (zq_player_is_empty(self, other, i)) return i;
    return -1;
}

}  // namespace

std::string zq_net_error_name(double code) {
    static const char* const names[] = {"game_mismatch", "version_mismatch", "password_mismatch", "auth_failure",
                                        "server_full",   "game_in_progress", "dropped_by_host"};
    // The names stand in the order of the enum from 230 up: 232 gives index 2,
    // "password_mismatch". 237 gives 7, outside the table, and becomes "error_237"; a fractional
    // code fails the Eq test and takes the same way out.
    int i = Int(code) - kZqGameMismatch;
    if (Eq(code, Int(code)) && i >= 0 && i < 7) return names[i];
    return "error_" + zq_net_text(code);
}

void zq_net_packet__auth(CInstance* self, CInstance* other, double buffer, const Value& uid) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__auth");
    // A UID passed in wins, even kProbe; the local UID counts only when none was given.
    double id = uid.IsUndefined() ? (Eq(GlobalReal(kslVar_g_zq_local_uid), 0) ? kNewcomer : GlobalReal(kslVar_g_zq_local_uid))
                                  : uid.Real();
    Call(kslFunc_buffer_seek, self, other, buffer, 0, 0);
    zq_net_out_u8(self, other, buffer, kAuthPacket);
    zq_net_out_text(self, other, buffer, zq_net_bounded(Global(kslVar_g_zq_game_name), kZqGameNameBytes));
    zq_net_out_u32(self, other, buffer, GlobalReal(kslVar_g_zq_game_version));
    zq_net_out_text(self, other, buffer, zq_net_bounded(Global(kslVar_g_zq_net_password), kZqPasswordBytes));
    zq_net_out_s32(self, other, buffer, id);
    zq_net_out_text(self, other, buffer,
                    Eq(id, kProbe) ? Value("") : zq_net_bounded(Global(kslVar_g_zq_player_local_alias), kZqAliasBytes));
}

void zq_net_packet__error_send(CInstance* self, CInstance* other, const Value& link, double code) {
    // The out buffer is shared, so it is rewound first and sent before anything else can be
    // written to it.
    double out = zq_net_out_rewind(self, other);
    zq_net_out_u8(self, other, out, kErrorPacket);
    zq_net_out_u8(self, other, out, code);
    zq_net_netlink_send(self, other, link, out);
}

bool zq_net_queue_handle(CInstance* self, CInstance* other, const Value& link, double buffer) {
    ScriptTraceScope trace("ksl_Script_zq_net_queue_handle");
    zqlink::Link* l = zq_link_core(link);
    if (!l) return false;
    // Each read moves the buffer on, so these five stay in the packet's order even where a value
    // is used only later.
    ZqPacketIn in{buffer};
    const Value name = in.Text();
    const double version = in.U32();
    const Value password = in.Text();
    const double uid = in.S32();
    const Value alias = in.Text();
    if (!Eq(uid, kProbe)) zq_net_log("State", [&] { return "Auth from " + zq_net_name(link); });

    // An error of -1 means no objection, and a slot of -1 means no player slot. Both may still be
    // -1 at the end: that is a viewer.
    double error = -1, slot = -1;
    // The first failing test decides the answer, so a running flow hides a wrong password. Probes
    // go through these tests too and can get an error instead of the counts.
    if (IsGlobal(kslVar_g_zq_flow_is_active)) error = kZqGameInProgress;
    else if (strcmp(name.Text(), Global(kslVar_g_zq_game_name).Text()) != 0) error = kZqGameMismatch;
    else if (!Eq(version, GlobalReal(kslVar_g_zq_game_version))) error = kZqVersionMismatch;
    else if (!SameSecret(password.Text(), Global(kslVar_g_zq_net_password).Text())) error = kZqPasswordMismatch;
    else if (zq_get_is_server(self, other)) {
        if (Eq(uid, kProbe)) {
            double out = zq_net_out_rewind(self, other);
            zq_net_out_u8(self, other, out, kProbeReplyPacket);
            zq_net_out_u8(self, other, out, zq_player_count_active(self, other));
            zq_net_out_u8(self, other, out, zq_player_count_total(self, other));
            zq_net_netlink_send(self, other, link, out);
            // A probe ends here with its answer sent: false, because nothing joined the session.
            return false;
        }
        // On the host only UID -1 asks for admission; another UID gets the same refusal as an
        // address for which there is no room.
        if (!Eq(uid, kNewcomer) || !zq_net_server_has_room(l->url)) {
            error = kZqServerFull;
        } else {
            slot = FreeSlot(self, other);
            // With no free slot the link is refused unless viewers are allowed; then it goes on
            // with slot -1 and is not taken off the queue list here.
            if (slot < 0 && !IsGlobal(kslVar_g_zq_lobby_allow_viewers)) error = kZqServerFull;
            if (slot >= 0)
                zq_link_list_remove(self, other, GlobalReal(kslVar_g_zq_net_queue_list), link);
        }
    } else {
        // A peer the host announced, now reaching this side itself.
        error = kZqAuthFailure;
        // Refusal is the default, cleared only by a known link with the same UID and no hasSocket
        // flag. The arriving link gets the UID before it replaces the known one, and the known one
        // is destroyed and released only after that. The break matters, since the list has just
        // been changed under the loop.
        Value list = Global(kslVar_g_zq_link_list);
        for (int i = 0, n = Call(kslFunc_ds_list_size, self, other, list).Int(); i < n; ++i) {
            Value known = Call(kslFunc_ds_list_find_value, self, other, list, i);
            zqlink::Link* k = zq_link_core(known);
            if (!k || !Eq(k->uid, uid) || k->hasSocket) continue;
            l->uid = uid;
            zq_net_log("State", [&] { return "Identified " + zq_net_name(link); });
            zq_link_replace(self, other, known, link);
            zq_net_netlink_destroy(self, other, known, false);
            zq_link_release(known);
            error = -1;
            break;
        }
    }
    // Real codes start at 230, so a negative value can only mean acceptance. The alias is stored
    // only now, and a refused link keeps the one it had.
    if (error < 0) {
        l->alias = alias.Text();
        if (zq_get_is_server(self, other)) zq_net_server_accept(self, other, link, slot);
        else zq_net_client_accept(self, other, link);
        return true;
    }
    zq_net_log("State", [&] { return "Can't auth, " + zq_net_name(link) + ", error " + zq_net_text(error); });
    zq_net_packet__error_send(self, other, link, error);
    return false;
}

void zq_net_queue_update(CInstance*, CInstance*) {}

void zq_net_packet__error_handle(CInstance* self, CInstance* other, const Value& link, double code) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__error_handle");
    zqlink::Link* l = zq_link_core(link);
    const std::string name = zq_net_error_name(code);
    // The callback runs before the lobby closes. A link that no longer resolves is reported with
    // an empty address and port -1.
    zq_slot_call(self, other, kslVar_g_zq_lobby_on_error, Value(name.c_str()), Value(l ? l->url.c_str() : ""),
                 Value(double(l ? l->port : -1)));
    zq_lobby_close(self, other);
}

}  // namespace ksl

KSL_SCRIPT(zq_net_packet__auth)
KSL_SCRIPT(zq_net_queue_handle)
KSL_SCRIPT(zq_net_queue_update)
KSL_SCRIPT(zq_net_packet__error_handle)
