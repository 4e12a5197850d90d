// The library's arrays (shared in place, copied one level deep), numeric
// vectors and list iterators.
#include <gtest/gtest.h>

#include "game/GameRun.h"
#include "zq/core/ArraysVectorsAndIterators.h"
#include "zq/core/LibraryStartUp.h"

namespace {

using namespace ksl;

// True when the slot at index ARRAY_ROW_STRIDE holds the very array kept in kslVar_mt_zq_array.
// Array pointers are compared, so an equal copy of that array would not pass.
bool TaggedArray(const Value& a) {
    Value tag = zq_field(a, ARRAY_ROW_STRIDE), global = Global(kslVar_mt_zq_array);
    return tag.v.kind == ValueKind::Array && tag.v.arr == global.v.arr;
}

TEST(ZqArrays, ArraysVectorsAndIterators) {
    gametest::InGame("", [](CInstance* self) {
        // A count of 0 goes with a null item pointer.
        EXPECT_EQ(zq_array_length(zq_array_decl(0, nullptr)), 0);
        Value three[] = {Value(5), Value("a"), Value(7)};
        Value a = zq_array_decl(3, three);
        // The tag is not counted: three items give a length of 3 although TaggedArray finds the
        // tag in the same array.
        ASSERT_EQ(zq_array_length(a), 3);
        EXPECT_EQ(zq_array_wget(a, 0).Real(), 5);
        EXPECT_STREQ(zq_array_wget(a, 1).Text(), "a");
        EXPECT_TRUE(TaggedArray(a));

        Value xs = zq_array_alloc(self, self, 3, "x");
        ASSERT_EQ(zq_array_length(xs), 3);
        for (int i = 0; i < 3; ++i) EXPECT_STREQ(zq_array_wget(xs, i).Text(), "x");
        Value two = zq_array_alloc(self, self, 2, Value());
        EXPECT_EQ(zq_array_length(two), 2);
        EXPECT_TRUE(zq_array_wget(two, 1).IsUndefined());
        EXPECT_EQ(zq_array_length(zq_array_alloc(self, self, 0, Value())), 0);

        Value empty = zq_array_alloc(self, self, 0, Value());
        // A push returns the index its value landed at, which is the length before the push: 0,
        // then 1.
        EXPECT_EQ(zq_array_push(self, self, empty, 1), 0);
        EXPECT_EQ(zq_array_push(self, self, empty, 2), 1);
        EXPECT_EQ(zq_array_length(empty), 2);

        // Every holder sees a write in place; a copy does not.
        SetGlobal(kslVar_g_zq_input_error, a);
        // Read back through the global, holder is a second reference to the array that a names.
        Value holder = Global(kslVar_g_zq_input_error);
        zq_array_wset(self, self, a, 1, 9);
        EXPECT_EQ(zq_array_wget(holder, 1).Real(), 9);
        // The copy is taken after the 9 was written, so c starts with 9 at index 1 and only c gets
        // the 4.
        Value c = zq_array_copy(holder);
        zq_array_wset(self, self, c, 1, 4);
        EXPECT_EQ(zq_array_wget(a, 1).Real(), 9);
        EXPECT_EQ(zq_array_wget(c, 1).Real(), 4);
        EXPECT_TRUE(TaggedArray(c));
        // The global only lent a second place to hold the array; it is set to undefined so that
        // the array does not stay behind as an input error.
        SetGlobal(kslVar_g_zq_input_error, Value());

        // A vector is a grid of height 1: the first number is its width, the second fills every
        // cell.
        double v = zq_type_vector__new(self, self, 3, 0);
        EXPECT_EQ(gametest::Builtin("ds_grid_width", v).Real(), 3);
        EXPECT_EQ(gametest::Builtin("ds_grid_height", v).Real(), 1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(gametest::Builtin("ds_grid_get", v, i, 0).Real(), 0);
        // A fractional size is cut, not rounded: 2.9 gives 2 cells.
        double w = zq_type_vector__new(self, self, 2.9, 1);
        EXPECT_EQ(gametest::Builtin("ds_grid_width", w).Real(), 2);
        EXPECT_EQ(gametest::Builtin("ds_grid_get", w, 1, 0).Real(), 1);

        Value list = Call(kslFunc_ds_list_create, self, self);
        Value none = ksl_ds__ArrayList_ListIterator_create(list);
        EXPECT_FALSE(ksl_ds__ArrayList_ListIterator_hasNext(self, self, none));
        Call(kslFunc_ds_list_add, self, self, list, "a");
        Call(kslFunc_ds_list_add, self, self, list, "b");
        Value it = ksl_ds__ArrayList_ListIterator_create(list);
        EXPECT_TRUE(ksl_ds__ArrayList_ListIterator_hasNext(self, self, it));
        EXPECT_STREQ(ksl_ds__ArrayList_ListIterator_next(self, self, it).Text(), "a");
        EXPECT_TRUE(ksl_ds__ArrayList_ListIterator_hasNext(self, self, it));
        EXPECT_STREQ(ksl_ds__ArrayList_ListIterator_next(self, self, it).Text(), "b");
        EXPECT_FALSE(ksl_ds__ArrayList_ListIterator_hasNext(self, self, it));
        EXPECT_TRUE(ksl_ds__ArrayList_ListIterator_next(self, self, it).IsUndefined());
        // The three calls of next moved the index from 0 to 1, 2 and 3, although the list has two
        // entries.
        EXPECT_EQ(zq_field(it, kIteratorNext).Real(), 3) << "past the end it still moves on";
    });
}

}  // namespace
