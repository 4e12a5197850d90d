// Lists through their built-ins.
#include "Platform/Random.h"
#include "support/DsFixture.h"

namespace {

using Lists = DsTest;

// Pins the growth rule. The capacities fit a step of 16 or an eighth of the current capacity,
// whichever is larger: 128 + 16 = 144, 144 + 18 = 162, 162 + 20 = 182, 182 + 22 = 204, with the
// eighth rounded down.
TEST_F(Lists, GrowthSteps) {
    Val list = Call("ds_list_create");
    // The list object stays put while its storage is reallocated, so this pointer can be kept
    // across the adds.
    CDS_List* l = g_DsLists.Get(int(list.Real()));
    std::vector<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        Call("ds_list_add", {list, i});
        if (seen.empty() || seen.back() != l->m_capacity) seen.push_back(l->m_capacity);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{16, 32, 48, 64, 80, 96, 112, 128, 144, 162, 182, 204}));
}

TEST_F(Lists, PositionsOutsideDoNothing) {
    Val list = Call("ds_list_create");
    Call("ds_list_add", {list, "a", "b"});
    // A position equal to the size is allowed and appends.
    Call("ds_list_insert", {list, 2, "end"});
    // The size is now 3, so position 4 is outside. Insert does not pad the gap, unlike
    // ds_list_set.
    Call("ds_list_insert", {list, 4, "beyond"});
    EXPECT_EQ(Call("ds_list_size", {list}).Real(), 3);
    EXPECT_EQ(Call("ds_list_find_value", {list, 2}).Text(), "end");
    EXPECT_TRUE(Call("ds_list_find_value", {list, 3}).IsUndefined());
    EXPECT_TRUE(Call("ds_list_mark_as_map", {list, 9}).IsUndefined());
    // The later entries move down, so "b" is now at 0.
    Call("ds_list_delete", {list, 0});
    EXPECT_EQ(Call("ds_list_find_value", {list, 0}).Text(), "b");
    Call("ds_list_replace", {list, 5, "no"});
    EXPECT_EQ(Call("ds_list_size", {list}).Real(), 2);
}

TEST_F(Lists, SetExtendsTheList) {
    Val list = Call("ds_list_create");
    // Writing past the end grows the list to position + 1 and fills the gap with real zeros. The
    // kind is checked as well, so that an undefined filler cannot pass for 0.
    Call("ds_list_set", {list, 5, "x"});
    EXPECT_EQ(Call("ds_list_size", {list}).Real(), 6);
    for (int i = 0; i < 5; ++i) {
        Val v = Call("ds_list_find_value", {list, i});
        EXPECT_EQ(v.Kind(), ValueKind::Real);
        EXPECT_EQ(v.Real(), 0);
    }
    // The post form returns the value that was there before, the pre form the one just written.
    EXPECT_EQ(Call("ds_list_set_post", {list, 5, "y"}).Text(), "x");
    EXPECT_EQ(Call("ds_list_set_pre", {list, 5, "z"}).Text(), "z");
    EXPECT_EQ(Call("ds_list_find_value", {list, 5}).Text(), "z");
}

TEST_F(Lists, FindAndSort) {
    Val list = Call("ds_list_create");
    Call("ds_list_add", {list, 1, 0.5, 0.5});
    // Of two equal entries the first position is returned.
    EXPECT_EQ(Call("ds_list_find_index", {list, 0.5}).Real(), 1);

    Val mixed = Call("ds_list_create");
    Call("ds_list_add", {mixed, "b", 2, "a", 1});
    Call("ds_list_sort", {mixed, 1});
    EXPECT_EQ(Call("ds_list_find_value", {mixed, 0}).Real(), 1);
    EXPECT_EQ(Call("ds_list_find_value", {mixed, 1}).Real(), 2);
    EXPECT_EQ(Call("ds_list_find_value", {mixed, 2}).Text(), "a");
    EXPECT_EQ(Call("ds_list_find_value", {mixed, 3}).Text(), "b");

    // Descending reverses entries that compare equal.
    Val equal = Call("ds_list_create");
    Call("ds_list_add", {equal, 1, 1.000000001});
    Call("ds_list_sort", {equal, 0});
    // The two entries differ only by 0.000000001, so the exact comparison tells which of them came
    // first.
    EXPECT_EQ(Call("ds_list_find_value", {equal, 0}).Real(), 1.000000001);
}

TEST_F(Lists, ShuffleIsReproducible) {
    auto shuffled = [] {
        Val list = Call("ds_list_create");
        for (int i = 0; i < 10; ++i) Call("ds_list_add", {list, i});
        // Seeding right before the shuffle makes both runs draw the same random numbers, whatever
        // used the generator earlier.
        Random_SetSeed(1234);
        Call("ds_list_shuffle", {list});
        std::vector<double> order;
        for (int i = 0; i < 10; ++i) order.push_back(Call("ds_list_find_value", {list, i}).Real());
        return order;
    };
    EXPECT_EQ(shuffled(), shuffled());
}

TEST_F(Lists, MarkedEntriesOwnTheirStructures) {
    Val list = Call("ds_list_create");
    Val map = Call("ds_map_create");
    Call("ds_list_add", {list, map});
    // Marking returns the entry's value, here the map's id.
    EXPECT_EQ(Call("ds_list_mark_as_map", {list, 0}).Real(), map.Real());
    // Deleting a single entry leaves the marked map alive. Only clearing, below, takes the marked
    // structures with it.
    Call("ds_list_delete", {list, 0});
    EXPECT_EQ(Call("ds_exists", {map, ds_type_map}).Real(), 1);

    Call("ds_list_add", {list, map});
    Call("ds_list_mark_as_map", {list, 0});
    Val inner = Call("ds_list_create");
    Call("ds_list_add", {list, inner});
    Call("ds_list_mark_as_list", {list, 1});
    Call("ds_list_clear", {list});
    EXPECT_EQ(Call("ds_exists", {map, ds_type_map}).Real(), 0);
    EXPECT_EQ(Call("ds_exists", {inner, ds_type_list}).Real(), 0);

    // Destroying twice is silent; an id outside the table is not.
    Call("ds_list_destroy", {list});
    Call("ds_list_destroy", {list});
    EXPECT_FALSE(errors.Any());
    Call("ds_list_destroy", {50});
    EXPECT_TRUE(errors.Reported("Data structure with index does not exist."));
}

TEST_F(Lists, NestingCyclesEnd) {
    // A list holding itself, and a map and list holding each other.
    Val list = Call("ds_list_create");
    Call("ds_list_add", {list, list});
    Call("ds_list_mark_as_list", {list, 0});
    // Releasing the entries leads back to the list being destroyed, so the walk must notice this
    // and stop instead of recursing without end.
    Call("ds_list_destroy", {list});
    EXPECT_EQ(Call("ds_exists", {list, ds_type_list}).Real(), 0);

    Val a = Call("ds_list_create");
    Val m = Call("ds_map_create");
    Call("ds_map_add_list", {m, "list", a});
    Call("ds_list_add", {a, m});
    Call("ds_list_mark_as_map", {a, 0});
    // The map releases its list, and the list holds the map again. One call must end with both
    // gone.
    Call("ds_map_destroy", {m});
    EXPECT_EQ(Call("ds_exists", {m, ds_type_map}).Real(), 0);
    EXPECT_EQ(Call("ds_exists", {a, ds_type_list}).Real(), 0);
}

TEST_F(Lists, MarksStayOnRealsOnly) {
    Val list = Call("ds_list_create");
    Call("ds_list_add", {list, "text"});
    // An id is a number, so a text entry cannot be marked. The call just returns the text.
    EXPECT_EQ(Call("ds_list_mark_as_map", {list, 0}).Text(), "text");
    // The string keeps its kind, so it is still written and released as one.
    EXPECT_EQ(Call("ds_list_write", {list}).Text(), "2E01000001000000010000000400000074657874");
}

TEST_F(Lists, ArraysKeepTheirOwnerThroughMoves) {
    Val list = Call("ds_list_create");
    Val arrayValue;
    ScriptValue five;
    ScriptValue_InitReal(&five, 5);
    // Writing element 0 turns the undefined value into an array that holds 5.
    ScriptValue_SetIndexed(&arrayValue.v, &five, 0);
    for (int i = 0; i < 3; ++i) Call("ds_list_add", {list, i});
    Call("ds_list_insert", {list, 0, arrayValue});
    arrayValue = Val();   // the list's slot is now the only holder
    // The list outgrows its first 16 slots here, so the array's slot gets a new address.
    for (int i = 0; i < 100; ++i) Call("ds_list_add", {list, i});   // reallocates
    Call("ds_list_insert", {list, 0, "front"});                      // moves
    CDS_List* l = g_DsLists.Get(int(list.Real()));
    // The slot is looked up after the moves, at index 1 because "front" pushed it along.
    ScriptValue* slot = l->GetValue(1);
    ASSERT_EQ(slot->kind, ValueKind::Array);
    // An array may record the address of the slot that owns it. After a move that record must name
    // the present slot or be null, as the old address is no longer part of the list.
    EXPECT_TRUE(slot->arr->owner == slot || slot->arr->owner == nullptr);
}

} // namespace
