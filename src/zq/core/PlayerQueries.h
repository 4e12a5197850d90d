#pragma once
// Player queries of the netplay library: counts, finds, slot tests,
// getters and the few setters over the slot list. An index outside the
// list reads as an empty slot; a k-th counts from 0 in slot order.

#include <cstdint>

#include "GameCode.h"

namespace ksl {

double zq_player_count_total(CInstance* self, CInstance* other);
double zq_get_players(CInstance* self, CInstance* other);
double zq_player_count_active(CInstance* self, CInstance* other);
double zq_player_count_local(CInstance* self, CInstance* other);
// A poll under way, while one lives: zq_player_count_local answers the
// count taken when it was made, and zq_poll_serial names it. A poll
// evaluates every button of a slot through the game's input functions,
// which ask for the count and look up the slot's controls each time; the
// slots do not change owner inside a poll, so such answers hold for it.
class ZqPoll {
public:
    ZqPoll();
    ~ZqPoll();
    ZqPoll(const ZqPoll&) = delete;
    ZqPoll& operator=(const ZqPoll&) = delete;

private:
    double outerCount_;
    uint64_t outerSerial_;
};
// The poll under way (each poll its own number), or 0 outside one.
uint64_t zq_poll_serial();
double zq_player_count_remote(CInstance* self, CInstance* other);
// During a flow the viewed slots; otherwise the local ones.
double zq_player_count_viewed(CInstance* self, CInstance* other);
double zq_player_count_uid(CInstance* self, CInstance* other, double uid);
// Distinct owner UIDs among the occupied slots.
double zq_player_count_sources(CInstance* self, CInstance* other);

// The index of the k-th matching slot, or -1.
double zq_player_find_active(CInstance* self, CInstance* other, double k = 0);
double zq_player_find_local(CInstance* self, CInstance* other, double k = 0);
double zq_player_find_remote(CInstance* self, CInstance* other, double k = 0);
// Outside a flow: 0 for k = 0, else -1 (inputs go by asynchronous player).
double zq_player_find_viewed(CInstance* self, CInstance* other, double k = 0);
double zq_player_find_uid(CInstance* self, CInstance* other, double uid, double k = 0);
// The UID of the k-th source, or 0.
double zq_player_find_source(CInstance* self, CInstance* other, double k = 0);

bool zq_player_is_empty(CInstance* self, CInstance* other, double slot);
bool zq_player_is_active(CInstance* self, CInstance* other, double slot);
bool zq_player_is_local(CInstance* self, CInstance* other, double slot);
bool zq_player_is_remote(CInstance* self, CInstance* other, double slot);
bool zq_player_is_viewed(CInstance* self, CInstance* other, double slot);
// Whether the slot's owner is the host: a client compares with its link
// to the host; the host itself, and a local session, with its own UID.
bool zq_player_is_server(CInstance* self, CInstance* other, double slot);

// The record's field, or the empty slot's answer ("", 0, undefined, -1).
Value zq_player_get_alias(CInstance* self, CInstance* other, double slot);
double zq_player_get_uid(CInstance* self, CInstance* other, double slot);
Value zq_player_get_scheme(CInstance* self, CInstance* other, double slot);
double zq_player_get_gamepad(CInstance* self, CInstance* other, double slot);
// The round-trip figures of the link to the slot's owner; 0 for an empty
// or local slot and for an owner without a link.
double zq_player_get_rtt(CInstance* self, CInstance* other, double slot);
double zq_player_get_mtt(CInstance* self, CInstance* other, double slot);
double zq_player_get_att(CInstance* self, CInstance* other, double slot);
double zq_player_get_state_count(CInstance* self, CInstance* other, double slot);
Value zq_player_get_state(CInstance* self, CInstance* other, double slot, double k);
// The seed of the slot's current state; 0 for an empty slot.
Value zq_player_get_seed(CInstance* self, CInstance* other, double slot);
// The node that polls the named button for the slot: its scheme's for a
// local slot with a scheme, else the default one; undefined for no button.
Value zq_player_get_button_node(CInstance* self, CInstance* other, double slot, const Value& name);

// False on an empty slot or an unchanged alias; a local slot of an online
// peer tells every link.
bool zq_player_set_alias(CInstance* self, CInstance* other, double slot, const Value& alias);
// False unless the slot is local.
bool zq_player_set_scheme(CInstance* self, CInstance* other, double slot, const Value& scheme);
bool zq_player_set_gamepad(CInstance* self, CInstance* other, double slot, double gamepad);

// The record in slot i, undefined for an empty slot or outside the list.
Value zq_player_slot(double slot);

}  // namespace ksl
