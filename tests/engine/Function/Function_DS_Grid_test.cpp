// Grids through their built-ins.
#include "Platform/Random.h"
#include "support/DsFixture.h"

namespace {

using Grids = DsTest;

// A grid whose cells hold x * 10 + y.
Val Numbered(int w, int h) {
    Val g = Call("ds_grid_create", {w, h});
    // With fewer than ten rows each value names its own cell, 21 being (2, 1), so a test can tell
    // where a moved cell came from.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) Call("ds_grid_set", {g, x, y, x * 10 + y});
    return g;
}

TEST_F(Grids, RegionsClipAndTruncate) {
    Val g = Call("ds_grid_create", {4, 3});
    // The corners are put in order first, giving columns 1 to 2 and rows 0 to 1: four cells of 5
    // make 20.
    Call("ds_grid_set_region", {g, 2, 1, 1, 0, 5});   // corners reversed
    EXPECT_EQ(Call("ds_grid_get_sum", {g, 0, 0, 3, 2}).Real(), 20);
    Call("ds_grid_clear", {g, 0});
    // Only (0, 0) is left after clipping, so the sum is 1.
    Call("ds_grid_set_region", {g, -5, -5, 0, 0, 1});   // partly outside
    EXPECT_EQ(Call("ds_grid_get_sum", {g, 0, 0, 3, 2}).Real(), 1);
    Call("ds_grid_clear", {g, 0});
    // Coordinates lose their fraction: 1.9 to 2.9 covers columns 1 and 2. Rounding would have set
    // 2 and 3.
    Call("ds_grid_set_region", {g, 1.9, 0, 2.9, 0, 1});
    EXPECT_EQ(Call("ds_grid_get", {g, 1, 0}).Real(), 1);
    EXPECT_EQ(Call("ds_grid_get", {g, 2, 0}).Real(), 1);
    EXPECT_EQ(Call("ds_grid_get", {g, 3, 0}).Real(), 0);
}

TEST_F(Grids, Disks) {
    Val g = Call("ds_grid_create", {5, 5});
    // Radius 0 still covers the cell at the centre.
    Call("ds_grid_set_disk", {g, 2, 2, 0, 1});
    EXPECT_EQ(Call("ds_grid_get_sum", {g, 0, 0, 4, 4}).Real(), 1);
    Call("ds_grid_clear", {g, 0});
    // The nearest cells lie about 0.707 from (0.5, 0.5), outside a radius of 0.5, so nothing is
    // set.
    Call("ds_grid_set_disk", {g, 0.5, 0.5, 0.5, 1});
    EXPECT_EQ(Call("ds_grid_get_sum", {g, 0, 0, 4, 4}).Real(), 0);
    // A cell exactly at the radius counts: the centre and its four direct neighbours make 5, while
    // the diagonals at 1.41 stay out.
    Call("ds_grid_set_disk", {g, 2, 2, 1, 1});
    EXPECT_EQ(Call("ds_grid_get_disk_sum", {g, 2, 2, 1}).Real(), 5);
    // Of the five matching cells the leftmost column is met first, which gives (1, 2).
    EXPECT_EQ(Call("ds_grid_value_disk_x", {g, 2, 2, 1, 1}).Real(), 1);
    EXPECT_EQ(Call("ds_grid_value_disk_y", {g, 2, 2, 1, 1}).Real(), 2);
    // Huge radii and far centres stay inside the grid.
    Call("ds_grid_add_disk", {g, 1e300, -1e300, 1e300, 1});
    Call("ds_grid_set_disk", {g, -100, -100, 2, 9});
    // Radius 100 around (2, 2) takes in the whole grid. The earlier add raises a cell to 2 at
    // most, so a 9 could only come from the far disk.
    EXPECT_EQ(Call("ds_grid_value_disk_exists", {g, 2, 2, 100, 9}).Real(), 0);
}

TEST_F(Grids, AddAndMultiplyKinds) {
    Val g = Call("ds_grid_create", {2, 1});
    Call("ds_grid_set", {g, 0, 0, "ab"});
    Call("ds_grid_add", {g, 0, 0, "cd"});
    EXPECT_EQ(Call("ds_grid_get", {g, 0, 0}).Text(), "abcd");
    // Multiplying a text cell leaves it as it was.
    Call("ds_grid_multiply", {g, 0, 0, 3});
    EXPECT_EQ(Call("ds_grid_get", {g, 0, 0}).Text(), "abcd");
    // Adding a number to a text cell replaces the text, so the result is 4 and not a join.
    Call("ds_grid_add", {g, 0, 0, 4});
    EXPECT_EQ(Call("ds_grid_get", {g, 0, 0}).Real(), 4);
    Call("ds_grid_multiply", {g, 0, 0, 2.5});
    EXPECT_EQ(Call("ds_grid_get", {g, 0, 0}).Real(), 10);

    // Long texts join in full.
    std::string big(3000, 'x');
    Call("ds_grid_set", {g, 1, 0, big});
    Call("ds_grid_add", {g, 1, 0, big});
    EXPECT_EQ(Call("ds_grid_get", {g, 1, 0}).Text().size(), 6000u);
}

TEST_F(Grids, Aggregates) {
    Val g = Call("ds_grid_create", {3, 1});
    Call("ds_grid_set", {g, 0, 0, 2});
    Call("ds_grid_set", {g, 1, 0, Val::Bool(true)});
    Call("ds_grid_set", {g, 2, 0, "7"});
    // The sum converts what it meets: 2, true as 1 and "7" as 7 give 10.
    EXPECT_EQ(Call("ds_grid_get_sum", {g, 0, 0, 2, 0}).Real(), 10);
    // The mean is not that sum over three cells, which would be 3.33. The result 2 is what the one
    // real cell gives alone.
    EXPECT_EQ(Call("ds_grid_get_mean", {g, 0, 0, 2, 0}).Real(), 2);

    Val e = Call("ds_grid_create", {3, 1});
    Call("ds_grid_clear", {e, 4});
    Call("ds_grid_set", {e, 2, 0, "s"});
    errors.console.Clear();
    // Text ranks above numbers here, so "s" is the maximum and 4 the minimum, and the mix is
    // reported on the console.
    EXPECT_EQ(Call("ds_grid_get_max", {e, 0, 0, 2, 0}).Text(), "s");
    EXPECT_NE(errors.console.text.find("Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n"),
              std::string::npos);
    EXPECT_EQ(Call("ds_grid_get_min", {e, 0, 0, 2, 0}).Real(), 4);
    // The region misses the grid altogether, so there is no cell to return.
    EXPECT_TRUE(Call("ds_grid_get_max", {e, 5, 5, 6, 6}).IsUndefined());
}

TEST_F(Grids, Searches) {
    Val g = Numbered(3, 3);
    // This cell held 20. Now it equals (1, 1), which gives the search two matches to choose
    // between.
    Call("ds_grid_set", {g, 2, 0, 11});
    // Columns left to right, each top to bottom: (1, 1) comes before (2, 0).
    EXPECT_EQ(Call("ds_grid_value_x", {g, 0, 0, 2, 2, 11}).Real(), 1);
    EXPECT_EQ(Call("ds_grid_value_y", {g, 0, 0, 2, 2, 11}).Real(), 1);
    EXPECT_EQ(Call("ds_grid_value_exists", {g, 0, 0, 2, 2, 99}).Real(), 0);
    EXPECT_EQ(Call("ds_grid_value_x", {g, 0, 0, 2, 2, 99}).Real(), -1);
}

TEST_F(Grids, GridRegionOntoItself) {
    // Source and target overlap, so the copy order must suit the direction of the shift. Going
    // left to right with a shift of (1, 0) would read column 1 after column 0 had overwritten it.
    // The expected result is copied from a separate, untouched grid.
    for (auto shift : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}, std::pair{1, 1}}) {
        Val g = Numbered(4, 4);
        Val separate = Numbered(4, 4);
        Val expected = Numbered(4, 4);
        Call("ds_grid_set_grid_region", {g, g, 0, 0, 3, 3, shift.first, shift.second});
        Call("ds_grid_set_grid_region", {expected, separate, 0, 0, 3, 3, shift.first, shift.second});
        EXPECT_EQ(Call("ds_grid_write", {g}).Text(), Call("ds_grid_write", {expected}).Text());
    }
    Val g = Numbered(2, 2);
    Call("ds_grid_copy", {g, g});
    // The cells 0, 1, 10 and 11 summed to 22, so copying a grid onto itself does not keep its
    // contents.
    EXPECT_EQ(Call("ds_grid_get_sum", {g, 0, 0, 1, 1}).Real(), 0);
}

TEST_F(Grids, SortAndResize) {
    Val g = Call("ds_grid_create", {2, 4});
    const Val keys[] = {"b", 3, 1, "a"};
    for (int y = 0; y < 4; ++y) {
        Call("ds_grid_set", {g, 0, y, keys[y]});
        // The second column records each row's starting place, so the test can see whole rows
        // travel with their key.
        Call("ds_grid_set", {g, 1, y, y});
    }
    Call("ds_grid_sort", {g, 0, 1});
    // Ascending order puts numbers before text: 1, 3, "a", "b".
    EXPECT_EQ(Call("ds_grid_get", {g, 0, 0}).Real(), 1);
    EXPECT_EQ(Call("ds_grid_get", {g, 1, 0}).Real(), 2);   // rows move whole
    EXPECT_EQ(Call("ds_grid_get", {g, 0, 3}).Text(), "b");
    Call("ds_grid_sort", {g, 0, 0});
    EXPECT_EQ(Call("ds_grid_get", {g, 0, 0}).Text(), "b");
    std::string before = Call("ds_grid_write", {g}).Text();
    Call("ds_grid_sort", {g, -1, 1});   // refused
    Call("ds_grid_sort", {g, 9, 1});
    EXPECT_EQ(Call("ds_grid_write", {g}).Text(), before);

    Val r = Numbered(3, 3);
    // Cells keep their coordinates through a resize: (1, 2) still holds 12, column 2 is dropped
    // and the added row is filled with 0.
    Call("ds_grid_resize", {r, 2, 4});
    EXPECT_EQ(Call("ds_grid_get", {r, 1, 2}).Real(), 12);
    EXPECT_EQ(Call("ds_grid_get", {r, 1, 3}).Real(), 0);
    // A refused resize leaves the old size in place. Creating a grid with a zero width is allowed,
    // as BadSizesAndCells shows.
    Call("ds_grid_resize", {r, 0, 4});
    EXPECT_TRUE(errors.Reported("Error: Can not resize a grid with a dimension of <=0"));
    EXPECT_EQ(Call("ds_grid_width", {r}).Real(), 2);
}

TEST_F(Grids, BadSizesAndCells) {
    EXPECT_EQ(Call("ds_grid_create", {-1, 5}).Real(), -1);
    EXPECT_TRUE(errors.Reported("ds_grid_create: Invalid grid size"));
    errors.Reset();
    // This asks for 10,000,000,000 cells, more than a 32-bit count can hold.
    EXPECT_EQ(Call("ds_grid_create", {100000, 100000}).Real(), -1);
    Val empty = Call("ds_grid_create", {0, 3});
    EXPECT_EQ(Call("ds_grid_width", {empty}).Real(), 0);

    Val g = Call("ds_grid_create", {2, 2});
    errors.console.Clear();
    EXPECT_TRUE(Call("ds_grid_get", {g, -1, 0}).IsUndefined());
    EXPECT_NE(errors.console.text.find("Grid 1, index out of bounds reading [-1,0] - size is [2,2]\n"), std::string::npos);
    Call("ds_grid_set", {g, 2, 0, 5});
    EXPECT_NE(errors.console.text.find("Grid 1, index out of bounds writing [2,0] - size is [2,2]\n"), std::string::npos);
    EXPECT_EQ(Call("ds_grid_width", {77}).Real(), 0);

    // Release mode: no messages, and still no cell outside the grid.
    DsGrid_SelectAccessors(false);
    errors.console.Clear();
    EXPECT_TRUE(Call("ds_grid_get", {g, 5, 5}).IsUndefined());
    Call("ds_grid_set", {77, 0, 0, 1});
    // A missing grid still yields a cell that can be read. It must be Undefined even after the
    // write above, or a stray write would show up in later reads.
    EXPECT_TRUE(DsGrid_GetCell(77, 0, 0)->kind == ValueKind::Undefined);
    DsGrid_SelectAccessors(true);
    EXPECT_EQ(errors.console.text.find("out of bounds"), std::string::npos);
}

TEST_F(Grids, ShuffleKeepsTheCells) {
    Val g = Numbered(4, 4);
    Random_SetSeed(7);
    Call("ds_grid_shuffle", {g});
    // The column parts give 4 * 60 and the row parts 4 * 6, 264 in all. The sum holds for any
    // order, so this checks that no cell is lost or doubled, not that the order changed.
    EXPECT_EQ(Call("ds_grid_get_sum", {g, 0, 0, 3, 3}).Real(), 264);
}

} // namespace
