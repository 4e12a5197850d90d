// The text forms of every structure, byte for byte, read back, and the
// bounds that keep a damaged text from asking for unbounded memory.
#include "support/DsFixture.h"

namespace {

using TextForms = DsTest;

// Tag 202, end 2, head 1, 16 slots: the two values and 14 reals 0.
const std::string kQueueText = [] {
    // Integers stand low byte first, so CA000000 is 202. Each slot is a four-byte kind, 0 for
    // these reals, and an eight-byte value. The text holds the whole storage and not just the live
    // part: the 1 in front of the head is still written although it has left the queue.
    std::string t = "CA000000020000000100000010000000"
                    "00000000000000000000F03F"
                    "000000000000000000000040";
    // Two slots are spelled out above, so 14 more make up the 16 that the header states.
    for (int i = 0; i < 14; ++i) t += "000000000000000000000000";
    return t;
}();

TEST_F(TextForms, Lists) {
    Val list = Call("ds_list_create");
    // An empty list is the tag and a count of 0, with nothing after them.
    EXPECT_EQ(Call("ds_list_write", {list}).Text(), "2E01000000000000");
    Call("ds_list_add", {list, 1, "abc"});
    std::string text = Call("ds_list_write", {list}).Text();
    EXPECT_EQ(text, "2E0100000200000000000000000000000000F03F0100000003000000616263");

    // Lower-case digits read the same; version 1 and legacy layouts read.
    Val copy = Call("ds_list_create");
    std::string lower = text;
    for (char& c : lower) c = char(tolower(c));
    Call("ds_list_read", {copy, lower});
    // The copy was read from lower-case digits but writes upper-case ones, so the case of the
    // source text is not kept.
    EXPECT_EQ(Call("ds_list_write", {copy}).Text(), text);

    // Reading replaces the contents instead of appending: the two entries read before give way to
    // the single 1 of this text.
    Call("ds_list_read", {copy, "2D0100000100000000000000000000000000F03F"});
    EXPECT_EQ(Call("ds_list_size", {copy}).Real(), 1);
    EXPECT_EQ(Call("ds_list_find_value", {copy, 0}).Real(), 1);

    // The extra argument 1 goes with the legacy layout. Both entries of this text come back as
    // strings, the second one empty.
    Call("ds_list_read", {copy, "2E0100000200000000000000000000000000F03F02000000686900000000000000000000004000000000", 1});
    EXPECT_EQ(Call("ds_list_size", {copy}).Real(), 2);
    EXPECT_EQ(Call("ds_list_find_value", {copy, 0}).Text(), "hi");
    Val second = Call("ds_list_find_value", {copy, 1});
    // The kind is checked as well as the text, so that an undefined or numeric entry cannot pass
    // for the empty string.
    EXPECT_TRUE(second.IsString());
    EXPECT_EQ(second.Text(), "");
    EXPECT_FALSE(errors.Any());
}

TEST_F(TextForms, StacksQueuesAndPriorities) {
    Val q = Call("ds_queue_create");
    Call("ds_queue_enqueue", {q, 1, 2});
    // Dequeuing moves the head from 0 to 1 and leaves the end at 2; the storage itself keeps both
    // values, which the expected text relies on.
    Call("ds_queue_dequeue", {q});
    EXPECT_EQ(Call("ds_queue_write", {q}).Text(), kQueueText);
    Val back = Call("ds_queue_create");
    Call("ds_queue_read", {back, kQueueText});
    // The size is end minus head, 2 - 1 = 1, so the head index has to survive the reading. If it
    // were lost, the spent 1 would be the head again.
    EXPECT_EQ(Call("ds_queue_size", {back}).Real(), 1);
    EXPECT_EQ(Call("ds_queue_head", {back}).Real(), 2);

    Val p = Call("ds_priority_create");
    Call("ds_priority_add", {p, "x", 5});
    Call("ds_priority_add", {p, "y", 2});
    std::string ptext = Call("ds_priority_write", {p}).Text();
    // The priorities 5 and 2 come first, then the values x and y, both in the order of adding.
    // Nothing is sorted by priority on the way out.
    EXPECT_EQ(ptext, "F601000002000000000000000000000000001440000000000000000000000040010000000100000078010000000100000079");
    Val p2 = Call("ds_priority_create");
    Call("ds_priority_read", {p2, ptext});
    EXPECT_EQ(Call("ds_priority_write", {p2}).Text(), ptext);

    // Another kind's text changes nothing.
    Val s = Call("ds_stack_create");
    Call("ds_stack_push", {s, 9});
    Call("ds_stack_read", {s, "2E01000000000000"});
    EXPECT_EQ(Call("ds_stack_top", {s}).Real(), 9);
}

TEST_F(TextForms, MapsInIterationOrder) {
    Val m = Call("ds_map_create");
    Call("ds_map_add", {m, "a", 1});
    Call("ds_map_add", {m, "b", 2});
    Call("ds_map_add", {m, "c", 3});
    // Buckets b (6), c (144), a (188).
    const char* expected =
        "920100000300000001000000010000006200000000000000000000004001000000010000006300000000000000000000084001"
        "000000010000006100000000000000000000F03F";
    // The keys went in as a, b, c but are written as b, c, a: the order comes from the buckets.
    // The four find calls below walk that same order.
    EXPECT_EQ(Call("ds_map_write", {m}).Text(), expected);
    EXPECT_EQ(Call("ds_map_find_first", {m}).Text(), "b");
    EXPECT_EQ(Call("ds_map_find_next", {m, "b"}).Text(), "c");
    EXPECT_EQ(Call("ds_map_find_last", {m}).Text(), "a");
    EXPECT_EQ(Call("ds_map_find_previous", {m, "c"}).Text(), "b");

    Val back = Call("ds_map_create");
    Call("ds_map_read", {back, expected});
    // This map was filled in the order b, c, a and the first one in the order a, b, c, yet both
    // write the same text.
    EXPECT_EQ(Call("ds_map_write", {back}).Text(), expected);

    // The colon form, and a text that is refused leaves the map empty.
    Call("ds_map_read", {back, "1:616263:3FF8000000000000"});
    // The three entries read before are gone, so this form replaces the contents too. The value's
    // digits stand high byte first here, unlike those of the other layout.
    EXPECT_EQ(Call("ds_map_size", {back}).Real(), 1);
    EXPECT_EQ(Call("ds_map_find_value", {back, "abc"}).Real(), 1.5);
    // A text with the list's tag empties a map, while the stack above and the grid below keep what
    // they hold when given the same text.
    Call("ds_map_read", {back, "2E01000000000000"});
    EXPECT_EQ(Call("ds_map_size", {back}).Real(), 0);
    EXPECT_FALSE(errors.Any());
}

TEST_F(TextForms, GridsColumnByColumn) {
    Val g = Call("ds_grid_create", {2, 3});
    // The value x * 10 + y names its own cell, so swapped axes would show: column 0 holds 0, 1, 2
    // and column 1 holds 10, 11, 12.
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 3; ++y) Call("ds_grid_set", {g, x, y, x * 10 + y});
    const char* expected =
        "5A020000020000000300000000000000000000000000000000000000000000000000F03F000000000000000000000040000000"
        "000000000000002440000000000000000000002640000000000000000000002840";
    EXPECT_EQ(Call("ds_grid_write", {g}).Text(), expected);
    // The target starts as 1 by 1, so the width of 2 below can only come from the text.
    Val back = Call("ds_grid_create", {1, 1});
    Call("ds_grid_read", {back, expected});
    EXPECT_EQ(Call("ds_grid_width", {back}).Real(), 2);
    EXPECT_EQ(Call("ds_grid_get", {back, 1, 2}).Real(), 12);
    // An unreadable tag keeps the grid.
    Call("ds_grid_read", {back, "2E01000000000000"});
    EXPECT_EQ(Call("ds_grid_width", {back}).Real(), 2);
}

TEST_F(TextForms, ValuesOfEveryKindRoundTrip) {
    Val list = Call("ds_list_create");
    Val arrayValue;
    ScriptValue one;
    ScriptValue_InitReal(&one, 1);
    // Writing column 1 first makes row 0 two columns long, although column 0 was never set.
    ScriptValue_SetIndexed(&arrayValue.v, &one, 1);                       // row 0, column 1
    // An index is row * ARRAY_ROW_STRIDE + column. Row 1 is skipped, so the array has three rows
    // of which the middle one was never written.
    ScriptValue_SetIndexed(&arrayValue.v, &one, 2 * ARRAY_ROW_STRIDE);    // row 2
    Call("ds_list_add", {list, 2.5, "text", Val::Int32(-7), Val::Int64(1LL << 40), Val::Bool(true), Val(),
                         arrayValue});
    std::string text = Call("ds_list_write", {list}).Text();
    Val back = Call("ds_list_create");
    Call("ds_list_read", {back, text});
    EXPECT_EQ(Call("ds_list_write", {back}).Text(), text);
    // Equal texts alone would not show a kind lost by both writes, so the kinds that could turn
    // into plain reals are asked for one by one.
    EXPECT_EQ(Call("ds_list_find_value", {back, 2}).Kind(), ValueKind::Int32);
    EXPECT_EQ(Call("ds_list_find_value", {back, 3}).Kind(), ValueKind::Int64);
    EXPECT_EQ(Call("ds_list_find_value", {back, 4}).Kind(), ValueKind::Bool);
    Val array = Call("ds_list_find_value", {back, 6});
    // ASSERT and not EXPECT, because the lines below follow the array pointer, which only an array
    // value has.
    ASSERT_EQ(array.Kind(), ValueKind::Array);
    EXPECT_EQ(array.v.arr->rowCount, 3);
    EXPECT_EQ(array.v.arr->rows[0].length, 2);
}

TEST_F(TextForms, DamagedCountsAreErrorsNotAllocations) {
    // The counts claim far more than the text holds, or are negative as FFFFFFFF is. The second
    // queue case has an honest slot count of 1 but an end of 5, past its storage. The grid asks
    // for 65535 by 65535 cells, over four billion.
    struct Case {
        const char* builtin;
        const char* create;
        const char* text;
    } cases[] = {
        {"ds_list_read", "ds_list_create", "2E010000FFFFFF7F"},
        {"ds_stack_read", "ds_stack_create", "66000000FFFFFFFF00000000"},
        {"ds_queue_read", "ds_queue_create", "CA00000000000000000000000000FFFF"},
        {"ds_queue_read", "ds_queue_create", "CA000000050000000000000001000000000000000000000000000000"},
        {"ds_priority_read", "ds_priority_create", "F6010000FFFFFF7F"},
        {"ds_map_read", "ds_map_create", "92010000FFFFFF7F"},
        {"ds_grid_read", "ds_grid_create", "5A020000FFFF0000FFFF0000"},
        // An array whose row count no text could hold.
        {"ds_list_read", "ds_list_create", "2E0100000100000002000000FFFFFF7F"},
    };
    for (const Case& c : cases) {
        // Without the reset, the message of an earlier case would satisfy the check for a later
        // one.
        errors.Reset();
        // The grid is the one kind here whose create call takes arguments, its width and height.
        Val id = std::string(c.create) == "ds_grid_create" ? Call(c.create, {1, 1}) : Call(c.create);
        Call(c.builtin, {id, c.text});
        EXPECT_TRUE(errors.Reported("the data structure text is corrupt")) << c.builtin << " " << c.text;
    }
}

} // namespace
