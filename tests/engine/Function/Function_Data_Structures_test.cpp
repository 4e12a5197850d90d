// The id tables, ds_exists, ds_set_precision, stacks, queues and priority
// queues, through their built-ins.
#include "support/DsFixture.h"

namespace {

using DataStructures = DsTest;

TEST_F(DataStructures, IdsTakeTheFirstEmptySlotPerKind) {
    EXPECT_EQ(Call("ds_list_create").Real(), 0);
    EXPECT_EQ(Call("ds_list_create").Real(), 1);
    EXPECT_EQ(Call("ds_list_create").Real(), 2);
    // With 0, 1 and 2 in use, freeing 1 makes it the lowest empty slot. The next list takes it,
    // and the one after has to open slot 3.
    Call("ds_list_destroy", {1});
    EXPECT_EQ(Call("ds_list_create").Real(), 1);
    EXPECT_EQ(Call("ds_list_create").Real(), 3);

    // Each kind numbers its own structures, so map 0 and list 0 exist side by side. Destroying the
    // map further down does not touch the list.
    EXPECT_EQ(Call("ds_map_create").Real(), 0);
    EXPECT_EQ(Call("ds_exists", {0, ds_type_list}).Real(), 1);
    EXPECT_EQ(Call("ds_exists", {0, ds_type_map}).Real(), 1);
    // An unknown type and a negative id are answered with 0. Neither raises an error, as the check
    // at the end of this block shows.
    EXPECT_EQ(Call("ds_exists", {0, 7}).Real(), 0);
    EXPECT_EQ(Call("ds_exists", {-1, ds_type_list}).Real(), 0);
    Call("ds_map_destroy", {0});
    EXPECT_EQ(Call("ds_exists", {0, ds_type_map}).Real(), 0);
    EXPECT_FALSE(errors.Any());

    // Sixteen stacks take ids 0 to 15 and fill the table exactly. The seventeenth gets id 16 and
    // doubles the capacity to 32.
    for (int i = 0; i < 16; ++i) Call("ds_stack_create");
    EXPECT_EQ(g_DsStacks.capacity, 16);
    EXPECT_EQ(Call("ds_stack_create").Real(), 16);
    EXPECT_EQ(g_DsStacks.capacity, 32);
}

// Holes freed in any order are refilled lowest first, after them the table
// grows; ids freed before a reset are not handed out twice.
TEST_F(DataStructures, FreedIdsComeBackLowestFirst) {
    for (int i = 0; i < 40; ++i) Call("ds_grid_create", {1, 1});
    // Ids 0 to 39 are in use here. The holes are made in the order 30, 7, 22, 8 but come back as
    // 7, 8, 22, 30; then, with no hole left, the table goes on at 40.
    for (int id : {30, 7, 22, 8}) Call("ds_grid_destroy", {id});
    for (int expected : {7, 8, 22, 30, 40}) EXPECT_EQ(Call("ds_grid_create", {1, 1}).Real(), expected);
    // A grid made and dropped between kept ones takes the one hole each time.
    for (int frame = 0; frame < 5; ++frame) {
        // Ids 0 to 40 are taken, so 41 is the lowest free one in each frame. The kept grid lands
        // behind it, at 42 in the first frame and 46 in the last, since 41 is still held when it
        // is made.
        EXPECT_EQ(Call("ds_grid_create", {12, 1}).Real(), 41);
        EXPECT_EQ(Call("ds_grid_create", {6, 1}).Real(), 42 + frame);
        Call("ds_grid_destroy", {41});
    }

    // Holes far apart, in different words of the free ids and of their
    // summary, come back in order too.
    while (Call("ds_grid_create", {1, 1}).Real() < 9000) {}
    // Ids 0 to 9000 are all in use by now. 63 and 64 lie on either side of a multiple of 64, and
    // 4095 and 4100 on either side of 64 * 64 = 4096.
    for (int id : {8200, 70, 4100, 63, 64, 4095}) Call("ds_grid_destroy", {id});
    for (int expected : {63, 64, 70, 4095, 4100, 8200, 9001}) EXPECT_EQ(Call("ds_grid_create", {1, 1}).Real(), expected);

    // The hole at 3 must be forgotten by the reset. If it were kept, 3 would be handed out a
    // second time and the last grid below would not reach 5.
    Call("ds_grid_destroy", {3});
    Ds_ResetAll();
    EXPECT_EQ(Call("ds_grid_create", {1, 1}).Real(), 0);
    for (int i = 1; i < 5; ++i) Call("ds_grid_create", {1, 1});
    EXPECT_EQ(Call("ds_grid_create", {1, 1}).Real(), 5);
    EXPECT_FALSE(errors.Any());
}

TEST_F(DataStructures, BadIdsReportOneMessage) {
    // A call on an id that was never created returns undefined besides reporting the error.
    Val size = Call("ds_stack_size", {99});
    EXPECT_TRUE(size.IsUndefined());
    EXPECT_TRUE(errors.Reported("Data structure with index does not exist."));
    errors.Reset();
    int id = int(Call("ds_stack_create").Real());
    Call("ds_stack_destroy", {id});
    // The first call empties the slot, so the second finds nothing there and reports the same
    // message as an id that never existed.
    Call("ds_stack_destroy", {id});
    EXPECT_TRUE(errors.Reported("Data structure with index does not exist."));
    errors.Reset();
    // Copies check the destination first, then the source.
    Val q = Call("ds_queue_create");
    Call("ds_queue_copy", {q, 5});
    EXPECT_TRUE(errors.Reported("Data structure with index does not exist."));
}

TEST_F(DataStructures, PrecisionIsAbsolute) {
    Val list = Call("ds_list_create");
    Call("ds_list_add", {list, 1});
    // The sign of the precision is dropped, so -0.5 works as 0.5: 1.4 is 0.4 away from the stored
    // 1 and matches, 1.6 is 0.6 away and does not.
    Call("ds_set_precision", {-0.5});
    EXPECT_EQ(Call("ds_list_find_index", {list, 1.4}).Real(), 0);
    EXPECT_EQ(Call("ds_list_find_index", {list, 1.6}).Real(), -1);
}

TEST_F(DataStructures, Stacks) {
    Val s = Call("ds_stack_create");
    // Several values are pushed from left to right, so the last argument ends up on top.
    Call("ds_stack_push", {s, 1, 2, 3});
    EXPECT_EQ(Call("ds_stack_top", {s}).Real(), 3);
    EXPECT_EQ(Call("ds_stack_pop", {s}).Real(), 3);
    EXPECT_EQ(Call("ds_stack_pop", {s}).Real(), 2);
    EXPECT_EQ(Call("ds_stack_pop", {s}).Real(), 1);
    // Popping an empty stack gives undefined and no error; the check for errors follows before the
    // next step raises one on purpose.
    EXPECT_TRUE(Call("ds_stack_pop", {s}).IsUndefined());
    EXPECT_EQ(Call("ds_stack_empty", {s}).Real(), 1);
    EXPECT_FALSE(errors.Any());
    // A push without a value reports the missing-structure message although the stack exists. The
    // queue differs: its enqueue with the id alone stays silent.
    Call("ds_stack_push", {s});
    EXPECT_TRUE(errors.Reported("Data structure with index does not exist."));

    Val t = Call("ds_stack_create");
    Call("ds_stack_push", {t, Val::Int32(5)});
    EXPECT_EQ(Call("ds_stack_write", {t}).Text(), "66000000010000000700000005000000");
}

TEST_F(DataStructures, QueuesCompactTheirFront) {
    Val q = Call("ds_queue_create");
    for (int i = 1; i <= 20; ++i) Call("ds_queue_enqueue", {q, i});
    // Seventeen of twenty values leave, and the last dequeue also moves the remaining three to the
    // start of the storage. That is why the head index is 0 and the end 3, while the values 18 to
    // 20 keep their order.
    for (int i = 1; i <= 17; ++i) EXPECT_EQ(Call("ds_queue_dequeue", {q}).Real(), i);
    CDS_Queue* queue = g_DsQueues.Get(int(q.Real()));
    EXPECT_EQ(queue->m_head, 0);
    EXPECT_EQ(queue->m_end, 3);
    EXPECT_EQ(Call("ds_queue_head", {q}).Real(), 18);
    EXPECT_EQ(Call("ds_queue_tail", {q}).Real(), 20);

    Val r = Call("ds_queue_create");
    for (int i = 1; i <= 40; ++i) Call("ds_queue_enqueue", {r, i});
    for (int i = 1; i <= 17; ++i) Call("ds_queue_dequeue", {r});
    queue = g_DsQueues.Get(int(r.Real()));
    // The same 17 dequeues do not compact this queue, since 23 values are still behind the head.
    // After 21 dequeues only 19 are left, fewer than the spent slots, and the head is back at 0.
    EXPECT_EQ(queue->m_head, 17);
    for (int i = 18; i <= 21; ++i) EXPECT_EQ(Call("ds_queue_dequeue", {r}).Real(), i);
    EXPECT_EQ(queue->m_head, 0);
    EXPECT_EQ(Call("ds_queue_size", {r}).Real(), 19);

    Call("ds_queue_enqueue", {r});   // the id alone is ignored silently
    EXPECT_FALSE(errors.Any());
}

TEST_F(DataStructures, QueueCopyOfAFullStorage) {
    Val q = Call("ds_queue_create");
    // Sixteen is the slot count a small queue shows in its text form, so the last value sits in
    // the last slot. The tail of the copy is the one a copy short by one would lose.
    for (int i = 1; i <= 16; ++i) Call("ds_queue_enqueue", {q, i});
    Val c = Call("ds_queue_create");
    Call("ds_queue_copy", {c, q});
    EXPECT_EQ(Call("ds_queue_tail", {c}).Real(), 16);
    EXPECT_EQ(Call("ds_queue_size", {c}).Real(), 16);
}

TEST_F(DataStructures, PriorityQueues) {
    Val p = Call("ds_priority_create");
    Call("ds_priority_add", {p, "a", 1});
    Call("ds_priority_add", {p, "b", 1});
    Call("ds_priority_add", {p, "c", 1});
    EXPECT_EQ(Call("ds_priority_find_min", {p}).Text(), "a");
    // Equal priorities go to the first in storage, and the last pair fills the hole of the removed
    // one: a, b, c becomes c, b once a is gone. So c leaves before b, and ties do not come out in
    // the order of adding.
    EXPECT_EQ(Call("ds_priority_delete_min", {p}).Text(), "a");
    EXPECT_EQ(Call("ds_priority_delete_min", {p}).Text(), "c");
    EXPECT_EQ(Call("ds_priority_delete_min", {p}).Text(), "b");
    // On an empty queue, delete_min answers the real 0 but find_min answers undefined, so script
    // code cannot test both in the same way.
    Val empty = Call("ds_priority_delete_min", {p});
    EXPECT_EQ(empty.Kind(), ValueKind::Real);
    EXPECT_EQ(empty.Real(), 0);
    EXPECT_TRUE(Call("ds_priority_find_min", {p}).IsUndefined());

    Call("ds_priority_add", {p, "x", 5});
    Call("ds_priority_add", {p, "y", 2});
    Call("ds_priority_add", {p, "z", 9});
    EXPECT_EQ(Call("ds_priority_delete_max", {p}).Text(), "z");
    EXPECT_EQ(Call("ds_priority_find_min", {p}).Text(), "y");
    EXPECT_EQ(Call("ds_priority_find_priority", {p, "x"}).Real(), 5);
    EXPECT_TRUE(Call("ds_priority_find_priority", {p, "nope"}).IsUndefined());

    Val q = Call("ds_priority_create");
    Call("ds_priority_add", {q, "first", 1});
    // A difference of 1e-9 does not count as greater, so the earlier entry stays the answer for
    // the minimum and the maximum alike.
    Call("ds_priority_add", {q, "second", 1.000000001});
    EXPECT_EQ(Call("ds_priority_find_min", {q}).Text(), "first");
    EXPECT_EQ(Call("ds_priority_find_max", {q}).Text(), "first");
    // The same value may be held twice. The change reaches only the first match, from 1 to 0; once
    // that one is deleted, the second still has its 7.
    Call("ds_priority_add", {q, "first", 7});
    Call("ds_priority_change_priority", {q, "first", 0});
    EXPECT_EQ(Call("ds_priority_delete_min", {q}).Text(), "first");
    EXPECT_EQ(Call("ds_priority_find_priority", {q, "first"}).Real(), 7);
}

} // namespace
