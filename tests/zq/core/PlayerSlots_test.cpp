// Player slots and records, the queries over the slot list, the player
// advance with its queues, and the chat text and buffers that ride on the
// states.
#include <gtest/gtest.h>

#include <string>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "game/GameRun.h"
#include "support/ConsoleCapture.h"
#include "support/DialogCapture.h"
#include "zq/core/SlotFixtures.h"
#include "zq/core/ChatTextAndAttachedBuffers.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerAdvanceAndStateQueues.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/inputs/NamedInputs.h"
#include "zq/transport/link/Link.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"

namespace {

using namespace ksl;
using zqtest::LocalUid;
using zqtest::Put;

// Sizes and entries are read through the runtime's list functions, since the library keeps these
// lists by handle. An empty slot is an entry that reads as undefined, so the tests check the size
// as well to tell an empty place from a shorter list.
double ListSize(CInstance* self, const Value& list) { return Call(kslFunc_ds_list_size, self, self, list).Real(); }
Value Entry(CInstance* self, const Value& list, double i) { return Call(kslFunc_ds_list_find_value, self, self, list, i); }

// The steps share two lists and each starts from what the one before left behind, so their order
// matters. The reader checks, for instance, need asynchronous entry 0 to be still empty from the
// disabling just above them.
TEST(ZqPlayers, RecordsListsAndTheirLifeCycle) {
    gametest::InGame("", [](CInstance* self) {
        // A new record has UID -1, while asking for the UID of an empty slot gives 0. It also has
        // no current state yet, so code that reads the current state must allow for undefined.
        Value fresh = zq_player_create(self, self);
        EXPECT_EQ(zq_field(fresh, kPlayerUid).Real(), -1);
        EXPECT_STREQ(zq_field(fresh, kPlayerAlias).Text(), "");
        EXPECT_EQ(zq_field(fresh, kPlayerGamepad).Real(), -1);
        EXPECT_EQ(zq_field(fresh, kPlayerViewed).Real(), 0);
        EXPECT_EQ(zq_field(fresh, kPlayerDestroyed).Real(), 0);
        EXPECT_EQ(zq_field(fresh, kPlayerInSync).Real(), 1);
        EXPECT_TRUE(zq_field(fresh, kPlayerCurrent).IsUndefined());
        zq_player_destroy(self, self, fresh);
        // The list of dialogs is cleared after the first destruction, so the single dialog counted
        // below can only come from the second. The record itself stays readable after it is
        // destroyed, and later checks use that to read its destroyed flag.
        ShownDialogs().clear();
        zq_player_destroy(self, self, fresh);
        ASSERT_EQ(ShownDialogs().size(), 1u);
        EXPECT_NE(ShownDialogs()[0].text.find("Trying to destroy a Player for a second time."), std::string::npos);

        // The slot list shrinks from its last slot.
        Value list = Global(kslVar_g_zq_player_list);
        // Growing the list only makes empty places: entry 3 is undefined until Put fills it.
        EXPECT_EQ(zq_player_set_count(self, self, 4), 4);
        EXPECT_EQ(ListSize(self, list), 4);
        EXPECT_TRUE(Entry(self, list, 3).IsUndefined());
        // The two records are held here because shrinking from 4 to 2 takes them out of the list.
        // Their flags then show that the slots were not just cut off but that the records in them
        // were destroyed.
        Value two = Put(self, 2, 5), three = Put(self, 3, 5);
        EXPECT_EQ(zq_player_set_count(self, self, 2), 2);
        EXPECT_EQ(ListSize(self, list), 2);
        EXPECT_EQ(zq_field(two, kPlayerDestroyed).Real(), 1);
        EXPECT_EQ(zq_field(three, kPlayerDestroyed).Real(), 1);

        // Asynchronous players: made up to the index, trimmed from the end.
        Value async = Global(kslVar_g_zq_player_async);
        Call(kslFunc_ds_list_clear, self, self, async);
        // A negative index is refused. Index 2 on an empty list gives three entries, of which
        // entry 1 stays undefined and entry 2 gets a record that, unlike a freshly created one,
        // already has a current state.
        EXPECT_FALSE(zq_player_async_enable(self, self, -1));
        EXPECT_TRUE(zq_player_async_enable(self, self, 2));
        EXPECT_EQ(ListSize(self, async), 3);
        EXPECT_TRUE(Entry(self, async, 1).IsUndefined());
        EXPECT_FALSE(zq_field(Entry(self, async, 2), kPlayerCurrent).IsUndefined());
        // Once entry 2 is gone only undefined entries are left, so the trimming runs down to size
        // 0. Disabling index 0 then fails, as nothing is there.
        EXPECT_TRUE(zq_player_async_disable(self, self, 2));
        EXPECT_EQ(ListSize(self, async), 0);
        EXPECT_FALSE(zq_player_async_disable(self, self, 0));
        zq_player_async_enable(self, self, 0);
        zq_player_async_enable(self, self, 1, "scheme");
        EXPECT_STREQ(zq_field(Entry(self, async, 1), kPlayerScheme).Text(), "scheme");
        // Entry 1 is live and last, so the list keeps size 2 and entry 0 merely becomes empty. An
        // asynchronous player is found by its index, which must not shift when one in front of it
        // goes.
        EXPECT_TRUE(zq_player_async_disable(self, self, 0));
        EXPECT_EQ(ListSize(self, async), 2) << "no trimming in front of a live entry";

        // Outside a flow the input readers read the asynchronous list.
        Put(self, 0, LocalUid());
        // Slot 0 is now occupied while asynchronous entry 0 is empty, so the same call tells which
        // list was read: undefined outside a flow, slot 0's record inside one. Comparing v.arr
        // checks that it is the same record, not just one with equal fields.
        Value slot0 = Entry(self, list, 0);
        EXPECT_TRUE(zq_player_get_trelk(self, self, 0).IsUndefined());
        SetGlobal(kslVar_g_zq_flow_is_active, 1);
        EXPECT_EQ(zq_player_get_trelk(self, self, 0).v.arr, slot0.v.arr);
        SetGlobal(kslVar_g_zq_flow_is_active, 0);
        EXPECT_TRUE(zq_player_get_trelk(self, self, 9).IsUndefined());

        // Without a reset callback (the game registers one), a reset leaves
        // asynchronous player 0 alone, without a scheme.
        SetGlobal(kslVar_g_zq_player_on_reset, Value());
        // Before the reset the asynchronous list holds an empty entry 0 and a live entry 1 with a
        // scheme. Afterwards it holds one entry, a live entry 0 with no scheme, and the slot list
        // is empty with its record destroyed.
        zq_player_reset(self, self);
        EXPECT_EQ(ListSize(self, list), 0);
        ASSERT_EQ(ListSize(self, async), 1);
        EXPECT_TRUE(zq_field(Entry(self, async, 0), kPlayerScheme).IsUndefined());
        EXPECT_EQ(zq_field(slot0, kPlayerDestroyed).Real(), 1);
        // With no slots left the iterator has nothing to visit: count 0, and an index of -1, in
        // front of the first player.
        Value it = zq_player_get_activePlayers(self, self);
        EXPECT_EQ(zq_field(it, kPlayerIteratorIndex).Real(), -1);
        EXPECT_EQ(zq_field(it, kPlayerIteratorCount).Real(), 0);
    });
}

TEST(ZqPlayers, QueriesOverEmptyLocalAndRemoteSlots) {
    gametest::InGame("", [](CInstance* self) {
        // The slots are laid out as a, empty, b, a. One owner with two slots and a gap between
        // them make the totals differ: 4 slots, 3 active, 2 local, 1 remote, and 2 sources,
        // because a is counted once.
        const double a = LocalUid(), b = a + 1;
        zq_player_set_count(self, self, 4);
        Put(self, 0, a);
        Put(self, 2, b);
        Put(self, 3, a);
        zq_wset(zq_player_slot(0), kPlayerAlias, "Ann");
        // Every call in the table runs while the array is being filled, so before the flow flag is
        // set below. The ordinals count from 0: the active slots are 0, 2 and 3, so ordinal 2
        // finds slot 3. A search by slot answers -1 when it finds none, but a search for a source
        // returns a UID and answers 0.
        struct Count {
            const char* what;
            double got, want;
        } const counts[] = {
            {"total", zq_player_count_total(self, self), 4},
            {"players", zq_get_players(self, self), 4},
            {"active", zq_player_count_active(self, self), 3},
            {"local", zq_player_count_local(self, self), 2},
            {"remote", zq_player_count_remote(self, self), 1},
            {"viewed outside a flow", zq_player_count_viewed(self, self), 2},
            {"uid b", zq_player_count_uid(self, self, b), 1},
            {"sources", zq_player_count_sources(self, self), 2},
            {"1st local", zq_player_find_local(self, self, 1), 3},
            {"remote", zq_player_find_remote(self, self), 2},
            {"2nd active", zq_player_find_active(self, self, 2), 3},
            {"-1st active", zq_player_find_active(self, self, -1), -1},
            {"source 1", zq_player_find_source(self, self, 1), b},
            {"source 2", zq_player_find_source(self, self, 2), 0},
            {"uid a 2", zq_player_find_uid(self, self, a, 2), -1},
            {"uid a 1", zq_player_find_uid(self, self, a, 1), 3},
            {"viewed 0 outside a flow", zq_player_find_viewed(self, self, 0), 0},
            {"viewed 1 outside a flow", zq_player_find_viewed(self, self, 1), -1},
        };
        for (const Count& c : counts) EXPECT_EQ(c.got, c.want) << c.what;
        // Inside a flow the viewed mark decides, not ownership: slot 2 is remote, yet it is the
        // one viewed slot.
        SetGlobal(kslVar_g_zq_flow_is_active, 1);
        zq_wset(zq_player_slot(2), kPlayerViewed, 1);
        EXPECT_EQ(zq_player_count_viewed(self, self), 1);
        EXPECT_EQ(zq_player_find_viewed(self, self, 0), 2);
        SetGlobal(kslVar_g_zq_flow_is_active, 0);

        // Slot by slot: empty (1), local (0), remote (2), outside (-1, 4).
        struct Slot {
            // Empty slots and indexes outside the list must give the same neutral answers: alias
            // "", UID 0, gamepad -1. Callers can therefore ask about any of these slots without
            // checking first.
            double slot;
            bool active, local, remote, server;
            const char* alias;
            double uid, gamepad;
        } const slots[] = {
            {1, false, false, false, false, "", 0, -1},   {0, true, true, false, true, "Ann", a, -1},
            {2, true, false, true, false, "", b, -1},      {-1, false, false, false, false, "", 0, -1},
            {4, false, false, false, false, "", 0, -1},
        };
        for (const Slot& s : slots) {
            SCOPED_TRACE(s.slot);
            EXPECT_EQ(zq_player_is_empty(self, self, s.slot), !s.active);
            EXPECT_EQ(zq_player_is_active(self, self, s.slot), s.active);
            EXPECT_EQ(zq_player_is_local(self, self, s.slot), s.local);
            EXPECT_EQ(zq_player_is_remote(self, self, s.slot), s.remote);
            EXPECT_EQ(zq_player_is_server(self, self, s.slot), s.server);
            EXPECT_STREQ(zq_player_get_alias(self, self, s.slot).Text(), s.alias);
            EXPECT_EQ(zq_player_get_uid(self, self, s.slot), s.uid);
            EXPECT_EQ(zq_player_get_gamepad(self, self, s.slot), s.gamepad);
            EXPECT_TRUE(zq_player_get_scheme(self, self, s.slot).IsUndefined());
            EXPECT_EQ(zq_player_get_rtt(self, self, s.slot), 0);
            EXPECT_EQ(zq_player_get_att(self, self, s.slot), 0);
            EXPECT_EQ(zq_player_get_state_count(self, self, s.slot), 0);
            EXPECT_TRUE(zq_player_get_state(self, self, s.slot, 0).IsUndefined());
            // The setters succeed just for local slots, so the local column doubles as their
            // expected result. They come after the getters, so the gamepad 3 set here does not
            // disturb the -1 expected above.
            EXPECT_EQ(zq_player_set_gamepad(self, self, s.slot, 3), s.local);
            EXPECT_EQ(zq_player_set_scheme(self, self, s.slot, Value()), s.local);
            // The button node does not depend on the slot being occupied: it is found even for
            // slots -1 and 4. An unknown button name is what gives undefined.
            EXPECT_FALSE(zq_player_get_button_node(self, self, s.slot, Global(kslVar_g_zq_button_ids, 0)).IsUndefined());
        }
        EXPECT_TRUE(zq_player_get_button_node(self, self, 0, "no such button").IsUndefined());
        EXPECT_EQ(zq_player_get_seed(self, self, 1).Real(), 0);
        // The queue, by index.
        Value queue = zq_field(zq_player_slot(2), kPlayerStateQueue);
        // With one state queued, index 0 is the only valid one; -1 and 1 lie just outside on
        // either side and give undefined.
        Value queued = zq_state_create(self, self);
        Call(kslFunc_ds_list_add, self, self, queue, queued);
        EXPECT_EQ(zq_player_get_state_count(self, self, 2), 1);
        EXPECT_EQ(zq_player_get_state(self, self, 2, 0).v.arr, queued.v.arr);
        EXPECT_TRUE(zq_player_get_state(self, self, 2, -1).IsUndefined());
        EXPECT_TRUE(zq_player_get_state(self, self, 2, 1).IsUndefined());
        // Aliases: unchanged is false; a remote slot is renamed here only.
        EXPECT_FALSE(zq_player_set_alias(self, self, 0, "Ann"));
        EXPECT_TRUE(zq_player_set_alias(self, self, 2, "Bo"));
        EXPECT_STREQ(zq_player_get_alias(self, self, 2).Text(), "Bo");
        // Slot 1 is empty, so there is no record to take the name.
        EXPECT_FALSE(zq_player_set_alias(self, self, 1, "Cy"));

        // On a joiner the host is the owner of the link to the server: its
        // slot (2, UID b) and no other, whatever else the link record holds.
        Value host = zq_net_netlink_create(self, self, Value(), Value("127.0.0.1"), Value(7000.0));
        zq_link_core(host)->uid = b;
        zq_link_add(self, self, host);
        SetGlobal(kslVar_g_zq_net_server_link, host);
        // Without a link to the server slot 0 counted as the server's, being this peer's own. With
        // the link set the answer follows the link's UID, so slot 0 loses the role although its
        // record has not changed.
        EXPECT_TRUE(zq_player_is_server(self, self, 2));
        EXPECT_FALSE(zq_player_is_server(self, self, 0));
        EXPECT_FALSE(zq_player_is_server(self, self, 1));
        SetGlobal(kslVar_g_zq_net_server_link, Value());
    });
}

// A position that moves by 1 on every poll tells which frame's poll a
// state holds.
constexpr int kAdvanceCounter = 900;

// The record is never put into the slot list, so the advance works on the record it is given. Two
// marks are followed, the counter and the seed. With delay 2, frames 0 and 1 show counter 0 and
// seed 0 from the empty states, and frame 2 shows counter 1 and seed 1000, both from frame 0.
TEST(ZqPlayers, TheAdvanceAppliesEachPollDelayFramesLater) {
    gametest::InGame("", [](CInstance* self) {
        zq_pos_define(self, self, kAdvanceCounter, 0, 1000, "Counter", "1", 1);
        for (int delay = 0; delay <= 3; ++delay) {
            SCOPED_TRACE(delay);
            Value player = zq_player_create(self, self);
            zq_wset(player, kPlayerUid, LocalUid());
            Value queue = zq_field(player, kPlayerStateQueue);
            // The delay is nothing but the number of states waiting in the queue: as many empty
            // ones are put in as frames must pass before the first poll is applied.
            for (int i = 0; i < delay; ++i) Call(kslFunc_ds_list_add, self, self, queue, zq_state_create(self, self));
            zq_wset(player, kPlayerCurrent, zq_state_create(self, self));
            for (int frame = 0; frame < 8; ++frame) {
                SetGlobal(kslVar_g_zq_flow_current_seed, 1000 + frame);
                zq_player_advance(self, self, player, 0);
                Value current = zq_field(player, kPlayerCurrent);
                ASSERT_FALSE(current.IsUndefined());
                // The state polled at frame f is current at f + delay.
                EXPECT_EQ(zq_state_get_pos(self, self, current, kAdvanceCounter), frame >= delay ? frame - delay + 1 : 0) << frame;
                EXPECT_EQ(zq_field(current, kStateSeed).Real(), frame >= delay ? 1000 + frame - delay : 0);
                // Each advance adds one state and takes one out, so the length of the queue stays
                // equal to the delay. One state too many or too few would shift the input for
                // good.
                EXPECT_EQ(ListSize(self, queue), delay);
                // The outgoing state is the one polled in this frame, not the delayed one being
                // applied, so it is already available while the current state is still older.
                EXPECT_EQ(zq_field(zq_field(player, kPlayerOutgoing), kStateSeed).Real(), 1000 + frame);
            }
            zq_player_destroy(self, self, player);
        }
        // A remote slot with an empty queue: no current state; the previous
        // is the former current, and the one before is destroyed.
        Value remote = zq_player_create(self, self);
        // Any UID other than the local one makes the record remote, so the advance polls nothing
        // for it and depends on the queue alone.
        zq_wset(remote, kPlayerUid, LocalUid() + 1);
        Value first = zq_state_create(self, self), second = zq_state_create(self, self);
        zq_wset(remote, kPlayerPrevious, first);
        zq_wset(remote, kPlayerCurrent, second);
        zq_player_advance(self, self, remote, 1);
        EXPECT_TRUE(zq_field(remote, kPlayerCurrent).IsUndefined());
        EXPECT_EQ(zq_field(remote, kPlayerPrevious).v.arr, second.v.arr);
        EXPECT_EQ(zq_field(first, kStateDestroyed).Real(), 1);
        // The queue's cap: the state past it is dropped with a warning.
        SetGlobal(kslVar_g_zq_debug_warnings, 1);
        ConsoleCapture console;
        const double cap = zq_player_queue_cap();
        EXPECT_EQ(cap, GlobalReal(kslVar_g_zq_lobby_max_input_delay) + 64);
        // The queue is empty after the advance above, so exactly cap states fit and the next one
        // is the first to be refused.
        for (double i = 0; i < cap; ++i) ASSERT_TRUE(zq_player_enqueue(self, self, remote, 1, zq_state_create(self, self)));
        Value extra = zq_state_create(self, self);
        // A refused state is destroyed by the enqueue itself, so the caller must not go on using
        // it.
        EXPECT_FALSE(zq_player_enqueue(self, self, remote, 1, extra));
        // The number 1 passed along shows up in the warning, but the state goes to the record
        // passed in, not to whatever slot 1 holds.
        EXPECT_EQ(zq_player_get_state_count(self, self, 1), 0) << "the slot list is not involved";
        EXPECT_EQ(ListSize(self, zq_field(remote, kPlayerStateQueue)), cap);
        EXPECT_EQ(zq_field(extra, kStateDestroyed).Real(), 1);
        EXPECT_TRUE(console.Contains("[zq:Warning] Slot 1 holds as many states as it may")) << console.text;
    });
}

// Bytes of the library's packet buffer up to its position.
std::string Out() {
    // The length is passed explicitly because packets contain zero bytes, at which a plain C
    // string would end.
    IBuffer* b = Buffer_Get(Global(kslVar_g_zq_out).Int());
    return std::string(reinterpret_cast<const char*>(b->GetData()), size_t(b->GetPosition()));
}

TEST(ZqChat, TextAndBuffersRideOnTheLocalSlotsStates) {
    gametest::InGame("", [](CInstance* self) {
        zq_player_set_count(self, self, 3);
        Value local = Put(self, 0, LocalUid());
        Put(self, 1, LocalUid() + 1);
        zq_wset(local, kPlayerCurrent, zq_state_create(self, self));
        Value out = Global(kslVar_g_zq_out);
        // The position goes back to 0 so that an empty Out() below proves that no packet was
        // written.
        Call(kslFunc_buffer_seek, self, self, out, 0, 0);

        // Mode -1: no packet; one text per frame, in the order sent.
        SetGlobal(kslVar_g_zq_text_mode, -1);
        EXPECT_TRUE(zq_text_send(self, self, "gg"));
        EXPECT_TRUE(zq_text_send(self, self, "wp", 0));
        EXPECT_EQ(Out(), "");
        double data = Call(kslFunc_buffer_create, self, self, 64, buffer_grow, 1).Real();
        for (int i = 0; i < 10; ++i) Call(kslFunc_buffer_write, self, self, data, buffer_u8, i);
        EXPECT_TRUE(zq_buffer_send(self, self, data));
        EXPECT_TRUE(zq_buffer_send(self, self, data, 0, 3));
        // Refused: a remote slot, an empty slot, a text peers would refuse.
        struct Refused {
            // The attempts are made while the array is filled, before any advance. A refused text
            // that was queued after all would turn up as "x" in the third frame below, where "" is
            // expected.
            const char* what;
            bool sent;
        } const refused[] = {
            {"text, remote slot", zq_text_send(self, self, "x", 1)},
            {"text, empty slot", zq_text_send(self, self, "x", 2)},
            {"text, too long", zq_text_send(self, self, std::string(1025, 'x').c_str())},
            {"buffer, remote slot", zq_buffer_send(self, self, data, 1)},
            {"buffer, empty slot", zq_buffer_send(self, self, data, 2)},
            {"buffer, no bytes", zq_buffer_send(self, self, data, 0, 0)},
        };
        for (const Refused& r : refused) EXPECT_FALSE(r.sent) << r.what;
        EXPECT_EQ(ListSize(self, zq_field(zq_player_slot(1), kPlayerPendingTexts)), 0);
        EXPECT_EQ(ListSize(self, zq_field(zq_player_slot(1), kPlayerPendingBuffers)), 0);

        // Texts leave one per advance, while both waiting buffers go out together with the first.
        // By the third frame nothing is left, and the text reads as "" rather than repeating the
        // last one.
        const char* texts[] = {"gg", "wp", ""};
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            zq_player_advance(self, self, local, 0);
            EXPECT_STREQ(zq_text_get(self, self, 0).Text(), texts[frame]);
            EXPECT_EQ(zq_buffer_count(self, self, 0), frame == 0 ? 2 : 0);
        }
        EXPECT_STREQ(zq_text_get(self, self, 2).Text(), "");
        EXPECT_EQ(zq_buffer_count(self, self, 2), 0);
        // Mode 0: the chat packet too; mode 1 with slot -1: slot byte 255.
        SetGlobal(kslVar_g_zq_text_mode, 0);
        EXPECT_TRUE(zq_text_send(self, self, "gg"));
        // The expected string needs its length of 5, since the slot byte 0 would otherwise end it
        // at once.
        EXPECT_EQ(Out(), std::string("\xFD\x00gg\x00", 5));
        SetGlobal(kslVar_g_zq_text_mode, 1);
        EXPECT_TRUE(zq_text_send(self, self, "hi", -1));
        // Again exactly 5 bytes, not 10: the second packet starts at the front of the buffer
        // instead of following the first.
        EXPECT_EQ(Out(), std::string("\xFD\xFFhi\x00", 5));
        // The one text still waiting is the "gg" of mode 0, which both queues the text and writes
        // the packet; no advance has taken it yet.
        EXPECT_EQ(ListSize(self, zq_field(local, kPlayerPendingTexts)), 1) << "mode 1 queues nothing";
    });
}

// The buffers of the frame: ids in the order sent, the first 10 bytes, an
// index outside the list.
TEST(ZqChat, TheFramesBuffers) {
    gametest::InGame("", [](CInstance* self) {
        zq_player_set_count(self, self, 1);
        Value local = Put(self, 0, LocalUid());
        double data = Call(kslFunc_buffer_create, self, self, 64, buffer_grow, 1).Real();
        for (int i = 0; i < 10; ++i) Call(kslFunc_buffer_write, self, self, data, buffer_u8, i);
        zq_buffer_send(self, self, data);
        zq_buffer_send(self, self, data, 0, 3);
        zq_buffer_send(self, self, data, 0, 1);
        zq_player_advance(self, self, local, 0);
        ASSERT_EQ(zq_buffer_count(self, self, 0), 3);
        // The size is the 10 bytes written, not the 64 allocated. The three sizes differ, so they
        // also show the order.
        EXPECT_EQ(zq_buffer_size(self, self, 0, 0), 10);
        EXPECT_EQ(zq_buffer_size(self, self, 0, 1), 3);
        EXPECT_EQ(zq_buffer_size(self, self, 0, 2), 1);
        EXPECT_EQ(Buffer_Get(zq_buffer_id(self, self, 0, 0).Int())->GetData()[9], 9);
        // Past the end the id is undefined, while the size of an index outside the list is 0.
        EXPECT_TRUE(zq_buffer_id(self, self, 0, 3).IsUndefined());
        EXPECT_EQ(zq_buffer_size(self, self, 0, -1), 0);
        EXPECT_EQ(ListSize(self, zq_field(local, kPlayerPendingBuffers)), 0);
        // Sending leaves the caller's position at 10, so one buffer can be sent several times in a
        // row, as above, without seeking in between.
        EXPECT_EQ(Call(kslFunc_buffer_tell, self, self, data).Real(), 10) << "the caller's buffer stays as it was";
    });
}

}  // namespace
