/*
 * Keeps two global lists of player records, one for the slots and one for asynchronous players,
 * and manages the life of the records in them. A record is built whole by zq_player_create and
 * stored in a list; zq_player_destroy frees what it owns but leaves the list entry alone, so the
 * caller overwrites or deletes that entry straight after. An undefined entry means an empty place,
 * which is why lookups go through zq_list_record and test for undefined. zq_player_init has to run
 * first, since the other functions take the lists from the globals it sets.
 */
#include "zq/core/PlayerSlotsAndRecords.h"

#include "Code/ErrorReport.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"

namespace ksl {

namespace {

double RecordListSize(CInstance* self, CInstance* other, const Value& list) { return Call(kslFunc_ds_list_size, self, other, list).Real(); }

// Destroys the record in a state field, if any, and empties the field.
void DestroyStateField(CInstance* self, CInstance* other, const Value& player, int field) {
    // An undefined field counts as already freed, so a second pass over the same field does
    // nothing. Emptying it after the destroy keeps a freed state from being reached through the
    // record.
    Value state = zq_field(player, field);
    if (state.IsUndefined()) return;
    zq_state_destroy(self, other, state);
    zq_wset(player, field, Value());
}

// Destroys every record of a list, then empties it.
void DestroyAll(CInstance* self, CInstance* other, const Value& list) {
    // The size can be read once because entries are overwritten here, not removed. The list
    // shrinks in the final clear.
    for (double j = 0, m = RecordListSize(self, other, list); j < m; ++j) {
        Value player = zq_list_record(list.Real(), j);
        if (player.IsUndefined()) continue;
        zq_player_destroy(self, other, player);
        Call(kslFunc_ds_list_set, self, other, list, j, Value());
    }
    Call(kslFunc_ds_list_clear, self, other, list);
}

}  // namespace

Value zq_list_record(double list, double i) {
    // The lock lives until the function ends, so the returned Value is built from the entry
    // pointer while it is still held.
    DsLock lock;
    const ScriptValue* entry = Ds_ListValue(list, i);
    return entry && entry->kind == ValueKind::Array ? Value(entry) : Value();
}

void zq_player_init(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_player_init");
    SetGlobal(kslVar_g_zq_player_list, Call(kslFunc_ds_list_create, self, other));
    SetGlobal(kslVar_g_zq_player_async, Call(kslFunc_ds_list_create, self, other));
}

Value zq_player_create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_player_create");
    // The current and previous states, the scheme and the outgoing field are not set here.
    // zq_player_async_enable adds the two states and the scheme for asynchronous players.
    Value player = zq_record_new(kslVar_mt_zq_player, kPlayerFields);
    zq_set_field(player, kPlayerUid, -1);
    zq_set_field(player, kPlayerAlias, "");
    for (int list : {kPlayerStateQueue, kPlayerPendingTexts, kPlayerPendingBuffers}) {
        zq_set_field(player, list, Call(kslFunc_ds_list_create, self, other));
    }
    zq_set_field(player, kPlayerPolledPrevious, zq_state_create(self, other));
    zq_set_field(player, kPlayerPolled, zq_state_create(self, other));
    zq_set_field(player, kPlayerGamepad, -1);
    zq_set_field(player, kPlayerViewed, 0);
    zq_set_field(player, kPlayerDestroyed, 0);
    zq_set_field(player, kPlayerInSync, 1);
    return player;
}

void zq_player_destroy(CInstance* self, CInstance* other, const Value& player) {
    ScriptTraceScope trace("ksl_Script_zq_player_destroy");
    if (True(zq_field(player, kPlayerDestroyed).Real())) {
        Error_Show("Trying to destroy a Player for a second time.", false);
        return;
    }
    // The flag is set before anything is freed, so a further call stops at the check above instead
    // of freeing twice.
    zq_wset(player, kPlayerDestroyed, 1);
    DestroyStateField(self, other, player, kPlayerPolledPrevious);
    DestroyStateField(self, other, player, kPlayerPolled);
    // This must come before the lists are destroyed, because it walks the state queue and the
    // pending buffers to free what they hold.
    zq_player_destroyStates(self, other, player);
    for (int list : {kPlayerStateQueue, kPlayerPendingTexts, kPlayerPendingBuffers}) {
        Call(kslFunc_ds_list_destroy, self, other, zq_field(player, list));
        zq_wset(player, list, Value());
    }
}

void zq_player_destroyStates(CInstance* self, CInstance* other, const Value& player) {
    ScriptTraceScope trace("ksl_Script_zq_player_destroyStates");
    Value queue = zq_field(player, kPlayerStateQueue);
    // Walking from the last entry down lets each one be deleted without shifting those still to be
    // visited. The list itself stays alive, so the record can queue states again afterwards.
    for (double j = RecordListSize(self, other, queue) - 1; j >= 0; --j) {
        zq_state_destroy(self, other, Call(kslFunc_ds_list_find_value, self, other, queue, j));
        Call(kslFunc_ds_list_delete, self, other, queue, j);
    }
    DestroyStateField(self, other, player, kPlayerCurrent);
    DestroyStateField(self, other, player, kPlayerPrevious);
    Value buffers = zq_field(player, kPlayerPendingBuffers);
    for (double j = RecordListSize(self, other, buffers) - 1; j >= 0; --j) {
        // A buffer is freed through its handle before the entry goes; deleting the entry alone
        // would lose the handle and leak the buffer.
        Call(kslFunc_buffer_delete, self, other, Call(kslFunc_ds_list_find_value, self, other, buffers, j));
        Call(kslFunc_ds_list_delete, self, other, buffers, j);
    }
    Call(kslFunc_ds_list_clear, self, other, zq_field(player, kPlayerPendingTexts));
}

void zq_player_reset(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_player_reset");
    DestroyAll(self, other, Global(kslVar_g_zq_player_list));
    DestroyAll(self, other, Global(kslVar_g_zq_player_async));
    // Without a callback, player 0 is created afresh in the list just cleared, with an undefined
    // scheme.
    if (Global(kslVar_g_zq_player_on_reset).IsUndefined()) zq_player_async_enable(self, other, 0);
    else zq_slot_call(self, other, kslVar_g_zq_player_on_reset);
}

double zq_player_set_count(CInstance* self, CInstance* other, double n) {
    ScriptTraceScope trace("ksl_Script_zq_player_set_count");
    Value list = Global(kslVar_g_zq_player_list);
    double i = RecordListSize(self, other, list);
    // Shrinking from 4 to 2 destroys entry 3, then entry 2, and deletes each. Growing from 1 to 3
    // skips this loop and the one below writes undefined at 1 and 2. An unchanged count touches
    // nothing.
    while (Gt(i, n)) {
        i -= 1;
        Value player = zq_list_record(list.Real(), i);
        if (!player.IsUndefined()) zq_player_destroy(self, other, player);
        Call(kslFunc_ds_list_delete, self, other, list, i);
    }
    for (; Lt(i, n); i += 1) Call(kslFunc_ds_list_set, self, other, list, i, Value());
    return n;
}

Value zq_player_get_trelk(CInstance* self, CInstance* other, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_player_get_trelk");
    // The same slot number therefore names different players depending on whether a flow is
    // active.
    const CompiledNameCell& name = IsGlobal(kslVar_g_zq_flow_is_active) ? kslVar_g_zq_player_list : kslVar_g_zq_player_async;
    Value list = Global(name);
    // Every button query asks: a player record the list holds is read in place.
    if (list.IsNumber()) {
        Value player = zq_list_record(list.Real(), slot);
        if (!player.IsUndefined()) return player;
    }
    // Reached when the entry is not a record or the global is not a number; the built-in then
    // decides the result, undefined for an empty entry.
    return Call(kslFunc_ds_list_find_value, self, other, list, slot);
}

bool zq_player_async_enable(CInstance* self, CInstance* other, double slot, const Value& scheme) {
    ScriptTraceScope trace("ksl_Script_zq_player_async_enable");
    if (Lt(slot, 0)) return false;
    Value list = Global(kslVar_g_zq_player_async);
    while (Lt(RecordListSize(self, other, list) - 1, slot)) Call(kslFunc_ds_list_add, self, other, list, Value());
    // The list has been padded with undefined entries up to the slot: slot 2 on an empty list adds
    // three. An existing player keeps its record and states, and just its scheme is replaced
    // below.
    Value player = zq_list_record(list.Real(), slot);
    if (player.IsUndefined()) {
        player = zq_player_create(self, other);
        zq_set_field(player, kPlayerCurrent, zq_state_create(self, other));
        zq_set_field(player, kPlayerPrevious, zq_state_create(self, other));
        Call(kslFunc_ds_list_set, self, other, list, slot, player);
    }
    zq_wset(player, kPlayerScheme, scheme);
    return true;
}

bool zq_player_async_disable(CInstance* self, CInstance* other, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_player_async_disable");
    Value list = Global(kslVar_g_zq_player_async);
    if (Lt(slot, 0) || Ge(slot, RecordListSize(self, other, list))) return false;
    Value player = zq_list_record(list.Real(), slot);
    // An entry that is already empty counts as success, while a slot outside the list gives false.
    if (player.IsUndefined()) return true;
    zq_player_destroy(self, other, player);
    Call(kslFunc_ds_list_set, self, other, list, slot, Value());
    // Trims empty entries from the end until a player is met. With players at 0 and 2, disabling 2
    // leaves a list of length 1; disabling 0 instead leaves length 3, so player 2 keeps its index.
    for (double n = RecordListSize(self, other, list); n > 0 && Call(kslFunc_ds_list_find_value, self, other, list, n - 1).IsUndefined(); --n) {
        Call(kslFunc_ds_list_delete, self, other, list, n - 1);
    }
    return true;
}

bool zq_player_get_isLocal(const Value& player) {
    // Ownership is decided by UID alone, so several slots can be local at once. A new record holds
    // -1 until its owner's UID is written.
    return Eq(zq_field(player, kPlayerUid).Real(), GlobalReal(kslVar_g_zq_local_uid));
}

bool zq_player_get_isRemote(const Value& player) { return !zq_player_get_isLocal(player); }

Value zq_player_get_activePlayers(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_player_get_activePlayers");
    return zq__Player_ActivePlayerIterator_create(self, other, Global(kslVar_g_zq_player_list));
}

// Written in the order list, number of entries, index, player.
Value zq__Player_ActivePlayerIterator_create(CInstance* self, CInstance* other, const Value& list) {
    ScriptTraceScope trace("ksl_Script_zq__Player_ActivePlayerIterator_create");
    Value it = zq_record_new(kslVar_mt_zq__Player_ActivePlayerIterator, kPlayerIteratorFields);
    zq_set_field(it, kPlayerIteratorList, list);
    // The count is taken now and does not follow later changes to the list's length. Index -1
    // below stands before entry 0.
    zq_set_field(it, kPlayerIteratorCount, RecordListSize(self, other, list));
    zq_set_field(it, kPlayerIteratorIndex, -1);
    zq_set_field(it, kPlayerIteratorPlayer, Value());
    return it;
}

}  // namespace ksl

namespace ksl {

}  // namespace ksl

KSL_SCRIPT(zq_player_init)
KSL_SCRIPT(zq_player_create)
KSL_SCRIPT(zq_player_destroy)
KSL_SCRIPT(zq_player_destroyStates)
KSL_SCRIPT(zq_player_reset)
KSL_SCRIPT(zq_player_set_count)
KSL_SCRIPT(zq_player_get_trelk)
KSL_SCRIPT(zq_player_async_enable)
KSL_SCRIPT(zq_player_async_disable)
KSL_SCRIPT(zq_player_get_isLocal)
KSL_SCRIPT(zq_player_get_isRemote)
KSL_SCRIPT(zq_player_get_activePlayers)
KSL_SCRIPT(zq__Player_ActivePlayerIterator_create)
