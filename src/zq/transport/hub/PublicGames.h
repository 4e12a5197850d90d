#pragma once
// The public games as the game's menus use them: one list, counted and read
// entry by entry, refreshed and probed; joining an entry by its index;
// hosting a public or a private game; withdrawing it; joining a private
// game by name. Without Steam the list is the hub's and the operations ask
// the hub; with Steam the list is the Steam lobby search's and hosting and
// joining go through Steam lobbies.

#include "GameCode.h"

namespace ksl {

double zq_hub_get_entry_count(CInstance* self, CInstance* other);
// An index is truncated toward zero; outside the list: uid 0, title
// undefined, url "", port 0, rtt 0, 0 of 0 slots.
double zq_hub_get_entry_uid(CInstance* self, CInstance* other, double index);
Value zq_hub_get_entry_title(CInstance* self, CInstance* other, double index);
Value zq_hub_get_entry_url(CInstance* self, CInstance* other, double index);
double zq_hub_get_entry_port(CInstance* self, CInstance* other, double index);
double zq_hub_get_entry_rtt(CInstance* self, CInstance* other, double index);
double zq_hub_get_entry_slots_total(CInstance* self, CInstance* other, double index);
double zq_hub_get_entry_slots_taken(CInstance* self, CInstance* other, double index);
// Whether a list request waits for the hub's list start.
bool zq_hub_is_loading_entries(CInstance* self, CInstance* other);
// Probes every entry again, in list order.
void zq_hub_ping_entries(CInstance* self, CInstance* other);
// Joins the entry's host: true when the auth went.
bool zq_hub_join_public(CInstance* self, CInstance* other, double index);
// Hosts a public game under the title; undefined: the local alias followed
// by "'s game".
void zq_hub_host_public(CInstance* self, CInstance* other, const Value& title);
// Asks the hub to host a private game of that name (also the password);
// the host set-up waits for the hub's acceptance.
void zq_hub_host_private(CInstance* self, CInstance* other, const Value& name);
// Asks the hub for the private game of that name.
void zq_hub_join_private(CInstance* self, CInstance* other, const Value& name);

}  // namespace ksl
