// The link list and the link map.
#include "zq/transport/link/LinkList.h"

#include "zq/core/LibraryStartUp.h"
#include "zq/transport/link/LinkTable.h"

namespace ksl {

// Keeps the session's links in two structures that must change together: a list, walked for order,
// index and endpoint, and a map for look-up by UID. Both hold link values, and the C++ link behind
// a value is fetched through zq_link_core when a field is needed. A map key is the UID the link
// had when it was added or put in as a replacement, and does not follow a later change of that
// UID. Received messages come in through zq_link_handle, installed at the end, and go on to one of
// the handlers in g_ZqSessionHandlers.
ZqSessionHandlers g_ZqSessionHandlers;

namespace {
Value List() { return Global(kslVar_g_zq_link_list); }
Value Map() { return Global(kslVar_g_zq_link_map); }
// A list that was never created counts as empty, so the loops below do nothing before zq_link_init
// instead of reading a bad handle.
int Size(const Value& list) { return list.IsNumber() ? Call(kslFunc_ds_list_size, nullptr, nullptr, list).Int() : 0; }
Value At(const Value& list, int i) { return Call(kslFunc_ds_list_find_value, nullptr, nullptr, list, i); }
double UidOf(const Value& link) {
    zqlink::Link* l = zq_link_core(link);
    // 0 stands for "no link" in the UID getters as well, so a value without a core looks the same
    // as UID 0.
    return l ? l->uid : 0;
}
// Links are compared by their numeric value, not their UID or endpoint; an undefined value matches
// nothing, not even another undefined one.
bool SameLink(const Value& a, const Value& b) { return a.IsNumber() && b.IsNumber() && Eq(a.Real(), b.Real()); }

// Whether any occupied slot is owned by the UID.
bool OwnsASlot(double uid) {
    Value players = Global(kslVar_g_zq_player_list);
    int n = Size(players);
    for (int i = 0; i < n; ++i) {
        Value p = At(players, i);
        // Field 0 of a player entry is its owner's UID; undefined entries and non-numeric owners
        // are passed over.
        if (!p.IsUndefined() && zq_field(p, 0).IsNumber() && Eq(zq_field(p, 0).Real(), uid)) return true;
    }
    return false;
}
}  // namespace

void zq_link_init(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_link_init");
    SetGlobal(kslVar_g_zq_link_list, Call(kslFunc_ds_list_create, self, other));
    SetGlobal(kslVar_g_zq_link_map, Call(kslFunc_ds_map_create, self, other));
}

void zq_link_clear(CInstance* self, CInstance* other, bool sendLeaving) {
    ScriptTraceScope trace("ksl_Script_zq_link_clear");
    Value list = List();
    std::vector<Value> gone;
    for (int i = 0; i < Size(list); ++i) {
        gone.push_back(At(list, i));
        zq_net_netlink_destroy(self, other, gone.back(), sendLeaving);
    }
    if (list.IsNumber()) Call(kslFunc_ds_list_clear, self, other, list);
    if (Map().IsNumber()) Call(kslFunc_ds_map_clear, self, other, Map());
    // Released last, once neither the list nor the map can still hand out these values; `gone`
    // keeps them after the list is emptied.
    for (const Value& link : gone) zq_link_release(link);
}

void zq_link_add(CInstance* self, CInstance* other, const Value& link) {
    ScriptTraceScope trace("ksl_Script_zq_link_add");
    if (!List().IsNumber()) zq_link_init(self, other);
    Call(kslFunc_ds_list_add, self, other, List(), link);
    // A second link with the same UID takes over the map entry, while the list keeps both.
    Call(kslFunc_ds_map_set, self, other, Map(), UidOf(link), link);
}

void zq_link_list_remove(CInstance* self, CInstance* other, double list, const Value& link) {
    ScriptTraceScope trace("ksl_Script_zq_link_list_remove");
    if (link.IsUndefined()) return;
    Value l(list);
    for (int i = 0, n = Size(l); i < n; ++i)
        if (SameLink(At(l, i), link)) {
            Call(kslFunc_ds_list_delete, self, other, l, i);
            // Stops at the first match: the delete shifts later entries down, so `n` and `i` no
            // longer fit the list.
            return;
        }
}

void zq_link_remove(CInstance* self, CInstance* other, const Value& link) {
    ScriptTraceScope trace("ksl_Script_zq_link_remove");
    if (link.IsUndefined() || !List().IsNumber()) return;
    zq_link_list_remove(self, other, List().Real(), link);
    // The key is read from the link itself, so its core must still be there; without one, this
    // would delete key 0 and leave the real entry.
    Call(kslFunc_ds_map_delete, self, other, Map(), UidOf(link));
}

void zq_link_replace(CInstance* self, CInstance* other, const Value& oldLink, const Value& newLink) {
    ScriptTraceScope trace("ksl_Script_zq_link_replace");
    Value list = List();
    for (int i = 0, n = Size(list); i < n; ++i)
        if (SameLink(At(list, i), oldLink)) {
            // Set in place, so the new link keeps the old one's index.
            Call(kslFunc_ds_list_set, self, other, list, i, newLink);
            // The old key goes before the new one is set: if both links have UID 7, the opposite
            // order would delete the entry just written.
            Call(kslFunc_ds_map_delete, self, other, Map(), UidOf(oldLink));
            Call(kslFunc_ds_map_set, self, other, Map(), UidOf(newLink), newLink);
            return;
        }
}

Value zq_link_get_link(double uid) {
    Value map = Map();
    if (!map.IsNumber() || !Call(kslFunc_ds_map_exists, nullptr, nullptr, map, uid).True()) return Value();
    return Call(kslFunc_ds_map_find_value, nullptr, nullptr, map, uid);
}

Value zq_link_find_endpoint(const Value& url, const Value& port) {
    Value list = List();
    for (int i = 0, n = Size(list); i < n; ++i) {
        Value link = At(list, i);
        if (zq_net_netlink_is(link, Value(), url, port)) return link;
    }
    return Value();
}

double zq_link_get_count() { return Size(List()); }

double zq_link_get_uid(double index) {
    Value list = List();
    // Checked before the cast, which drops fractions: index 1.9 reads entry 1.
    if (index < 0 || index >= Size(list)) return 0;
    return UidOf(At(list, int(index)));
}

Value zq_link_get_url(double uid) {
    zqlink::Link* l = zq_link_core(zq_link_get_link(uid));
    return Value(l ? l->url.c_str() : "");
}

double zq_link_get_port(double uid) {
    zqlink::Link* l = zq_link_core(zq_link_get_link(uid));
    return l ? l->port : 0;
}

double zq_link_get_att(double uid) {
    zqlink::Link* l = zq_link_core(zq_link_get_link(uid));
    return l ? l->att : 0;
}

Value zq_link_get_alias(double uid) {
    // The local player's own alias comes from a global, before the links are searched.
    if (Eq(uid, GlobalReal(kslVar_g_zq_local_uid))) return Global(kslVar_g_zq_player_local_alias);
    zqlink::Link* l = zq_link_core(zq_link_get_link(uid));
    return Value(l ? l->alias.c_str() : "");
}

double zq_link_count_viewers() {
    Value list = List();
    double count = 0;
    for (int i = 0, n = Size(list); i < n; ++i)
        if (!OwnsASlot(UidOf(At(list, i)))) ++count;
    return count;
}

double zq_link_find_viewer(double n) {
    Value list = List();
    for (int i = 0, size = Size(list); i < size; ++i) {
        double uid = UidOf(At(list, i));
        if (OwnsASlot(uid)) continue;
        // `n` counts from zero over viewers only: with n = 1 the first viewer brings it to 0 and
        // the second to -1, which returns that one. With too few viewers the result is 0.
        if (--n < 0) return uid;
    }
    return 0;
}

Value zq_link_getRawList() { return List(); }

double zq_link_send(CInstance* self, CInstance* other, double buffer, const Value& size) {
    ScriptTraceScope trace("ksl_Script_zq_link_send");
    Value list = List();
    double sent = 0;
    for (int i = 0; i < Size(list); ++i)
        if (zq_net_netlink_send(self, other, At(list, i), buffer, size)) ++sent;
    return sent;
}

void zq_link_handle(CInstance* self, CInstance* other, const Value& link, double buffer) {
    ScriptTraceScope trace("ksl_Script_zq_link_handle");
    const ZqSessionHandlers& h = g_ZqSessionHandlers;
    // The active flow is tested first, so isServer is not asked while it runs; if isServer is
    // unset, the message goes to the client handler.
    auto handler = IsGlobal(kslVar_g_zq_flow_is_active)                          ? h.game
                   : h.isServer && h.isServer(self, other)                      ? h.server
                                                                                 : h.client;
    if (handler) handler(self, other, link, buffer);
}

namespace {
// Session links' messages go to the session handlers.
const struct Install {
    // Runs during static initialisation, so no start-up call is needed to connect the routing.
    Install() { g_ZqLinkHandlers.session = zq_link_handle; }
} s_install;
}  // namespace

}  // namespace ksl
