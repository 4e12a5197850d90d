/*
 * Changes who holds a player slot, under the rule that the host decides. An online client sends a
 * request and leaves its own list as it is, while offline or on the host the slot list is changed
 * here and, when online, the change is sent out. Occupying and dropping both go through
 * zq_player_release. Packets are built in one shared buffer, so each must be sent before the next
 * is written.
 */
#include "zq/core/SlotOwnershipOperations.h"

#include <initializer_list>
#include <utility>

#include "Buffer/IBuffer.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/sessions/SessionQueriesAndSettings.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/net/NetworkCore.h"
#include "zq/transport/session/SessionPackets.h"

namespace ksl {

namespace {

// The values are written as u8 and so must stay within 0 to 255. kDroppedByHost is not a packet of
// its own but the second byte of an error packet.
constexpr double kOccupyPacket = 200, kSwapPacket = 205, kErrorPacket = 229, kDroppedByHost = 236, kDeparturePacket = 245;

bool Online() { return IsGlobal(kslVar_g_zq_net_is_online); }

// Rewinds the shared packet buffer and writes the bytes (u8, or s32 when
// marked wide).
void Packet(CInstance* self, CInstance* other, std::initializer_list<std::pair<double, bool>> values) {
    Value out = Global(kslVar_g_zq_out);
    // Seeking back to the start overwrites the previous packet. A request for slot 3 is then
    // written as 200, 3.
    Call(kslFunc_buffer_seek, self, other, out, 0, 0);
    for (const auto& [v, wide] : values) Call(kslFunc_buffer_write, self, other, out, wide ? buffer_s32 : buffer_u8, v);
}

double Out() { return GlobalReal(kslVar_g_zq_out); }

// A client's request goes to its host, when it has a link to it.
void ToHost(CInstance* self, CInstance* other) {
    Value host = Global(kslVar_g_zq_net_server_link);
    // Without a link to the host the request is dropped silently, and the caller is not told.
    if (!host.IsUndefined()) zq_net_netlink_send(self, other, host, Out());
}

}  // namespace

void zq_player_occupy(CInstance* self, CInstance* other, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_player_occupy");
    const bool host = zq_get_is_server(self, other);
    if (Online() && !host) {
        Packet(self, other, {{kOccupyPacket, false}, {slot, false}});
        ToHost(self, other);
        return;
    }
    // Offline an occupied slot keeps its record; the host takes it from
    // its owner.
    if (!zq_player_slot(slot).IsUndefined()) {
        if (!Online()) return;
        // On the host this also sends a release notice, which leaves before the shared buffer is
        // reused for the slot update below.
        zq_player_release(self, other, slot);
    }
    Value player = zq_player_create(self, other);
    zq_wset(player, kPlayerUid, Global(kslVar_g_zq_local_uid));
    // The record goes into the list before the update packet is built, because the packet function
    // is handed the slot number and not the record.
    Call(kslFunc_ds_list_set, self, other, Global(kslVar_g_zq_player_list), slot, player);
    if (Online()) {
        zq_net_packet__slot_update(self, other, Out(), slot);
        zq_link_send(self, other, Out());
    }
}

void zq_player_release(CInstance* self, CInstance* other, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_player_release");
    if (Online() && !zq_get_is_server(self, other)) {
        zq_net_packet__slot_release(self, other, Out(), slot);
        ToHost(self, other);
        return;
    }
    Value player = zq_player_slot(slot);
    // Releasing an empty slot changes nothing and sends nothing.
    if (player.IsUndefined()) return;
    zq_player_destroy(self, other, player);
    Call(kslFunc_ds_list_set, self, other, Global(kslVar_g_zq_player_list), slot, Value());
    if (Online()) {
        zq_net_packet__slot_release(self, other, Out(), slot);
        zq_link_send(self, other, Out());
    }
}

bool zq_player_swap(CInstance* self, CInstance* other, double first, double second) {
    ScriptTraceScope trace("ksl_Script_zq_player_swap");
    const double n = zq_player_count_total(self, other);
    if (Lt(first, 0) || Ge(first, n) || Lt(second, 0) || Ge(second, n)) return false;
    // Swapping a slot with itself succeeds without a packet or a callback.
    if (Eq(first, second)) return true;
    if (Online()) {
        Packet(self, other, {{kSwapPacket, false}, {first, false}, {second, false}});
        if (!zq_get_is_server(self, other)) {
            ToHost(self, other);
            return true;
        }
        zq_link_send(self, other, Out());
    }
    Value list = Global(kslVar_g_zq_player_list);
    // Both entries are read before either is written. Undefined entries are swapped like records,
    // so a player can be moved into an empty slot.
    Value a = Call(kslFunc_ds_list_find_value, self, other, list, first);
    Value b = Call(kslFunc_ds_list_find_value, self, other, list, second);
    Call(kslFunc_ds_list_set, self, other, list, first, b);
    Call(kslFunc_ds_list_set, self, other, list, second, a);
    zq_slot_call(self, other, kslVar_g_zq_player_on_swap, first, second);
    return true;
}

bool zq_player_drop(CInstance* self, CInstance* other, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_player_drop");
    Value player = zq_player_slot(slot);
    if (player.IsUndefined() || !zq_get_is_server(self, other)) return false;
    const double uid = zq_field(player, kPlayerUid).Real();
    // The count has to be taken while the record is still in the list. A peer holding two slots
    // loses just this one; a peer holding one is sent away as well. A local player never enters
    // this branch.
    if (!Eq(uid, GlobalReal(kslVar_g_zq_local_uid)) && Eq(zq_player_count_uid(self, other, uid), 1)) {
        Value link = zq_link_get_link(uid);
        if (!link.IsUndefined()) {
            // The callback runs while the peer's link and player record still exist. The error
            // packet must also go out before zq_net_leave is called on the link.
            zq_slot_call(self, other, kslVar_g_zq_lobby_on_departure, uid);
            Packet(self, other, {{kErrorPacket, false}, {kDroppedByHost, false}});
            zq_net_netlink_send(self, other, link, Out());
            zq_net_leave(self, other, link);
        }
        // The UID is written as s32, which reaches 2147483647, the highest value zq_uid_create
        // hands out.
        Packet(self, other, {{kDeparturePacket, false}, {uid, true}});
        zq_link_send(self, other, Out());
    }
    // This comes last, since the code above still needs the slot's record. Online it also sends
    // the release notice.
    zq_player_release(self, other, slot);
    return true;
}

}  // namespace ksl

KSL_SCRIPT(zq_player_occupy)
KSL_SCRIPT(zq_player_release)
KSL_SCRIPT(zq_player_swap)
KSL_SCRIPT(zq_player_drop)
