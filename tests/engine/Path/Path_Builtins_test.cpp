/*
 * Runs the path_ builtins through Call, the way a script would, and checks the values and messages
 * that come back. The fixture empties the path list and the builtin table around each test and
 * registers the path builtins anew, so ids and messages do not leak from one test to the next.
 * Tests mostly build their path with Square and then query or edit it by id; a few look at the
 * list itself through Path_Find and Path_Count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Code/BuiltinTable.h"
#include "Function/Function_Path.h"
#include "Path/Path_Class.h"
#include "Path/Path_Main.h"
#include "support/ScriptCall.h"

namespace {

struct PathBuiltins : ::testing::Test {
    ErrorCatcher errors;
    // The table is freed before registration, because freeing it afterwards would drop the path
    // builtins again. Emptying the path list lets a test treat small ids as missing until it makes
    // a path.
    void SetUp() override {
        Path_Free();
        Builtin_FreeTable();
        Path_RegisterBuiltins();
    }
    void TearDown() override {
        Path_Free();
        Builtin_FreeTable();
    }
    // A path made by scripts through the points (speed 100).
    int Square(bool closed) {
        int p = (int)Call("path_add").Real();
        Call("path_set_closed", {p, closed ? 1 : 0});
        // Corner order matters: open, the path has three sides and length 300; closed, the side
        // from (0, 100) back to (0, 0) makes it 400.
        for (auto [x, y] : {std::pair{0, 0}, {100, 0}, {100, 100}, {0, 100}}) Call("path_add_point", {p, x, y, 100});
        return p;
    }
};

TEST_F(PathBuiltins, ANewPathFromPathAdd) {
    int p = (int)Call("path_add").Real();
    EXPECT_EQ(Call("path_get_name", {p}).Text(), "__newpath" + std::to_string(p));
    EXPECT_EQ(Call("path_get_kind", {p}).Real(), 0);
    EXPECT_EQ(Call("path_get_closed", {p}).Real(), 1);
    EXPECT_EQ(Call("path_get_precision", {p}).Real(), 4);
    EXPECT_EQ(Call("path_get_length", {p}).Real(), 0);
    EXPECT_EQ(Call("path_get_x", {p, 0.5}).Real(), 0);
    EXPECT_EQ(Call("path_get_speed", {p, 0.5}).Real(), 100);
}

TEST_F(PathBuiltins, QueriesOfAMissingPathGiveTheirNeutralValue) {
    // argc picks the call shape: 1 passes the id alone, 2 adds 0.5 as position, index or speed
    // factor. The neutral value differs by query, 0 for the yes/no ones and -1 for the numeric
    // ones.
    struct Case {
        const char* name;
        int argc;
        double expected;
    };
    const Case cases[] = {
        {"path_exists", 1, 0},          {"path_get_length", 1, -1},   {"path_get_time", 2, -1},
        {"path_get_kind", 1, -1},       {"path_get_closed", 1, 0},    {"path_get_precision", 1, -1},
        {"path_get_number", 1, -1},     {"path_get_point_x", 2, -1},  {"path_get_point_y", 2, -1},
        {"path_get_point_speed", 2, -1}, {"path_get_x", 2, -1},       {"path_get_y", 2, -1},
        {"path_get_speed", 2, -1},
    };
    // No path has been made yet, so 0 is as missing as the negative id and the one past the end.
    for (int id : {-1, 0, 5}) {
        for (const Case& c : cases) {
            Val r = c.argc == 1 ? Call(c.name, {id}) : Call(c.name, {id, 0.5});
            EXPECT_EQ(r.Real(), c.expected) << c.name << " " << id;
        }
        EXPECT_EQ(Call("path_name", {id}).Text(), "<undefined>");
        EXPECT_EQ(Call("path_get_name", {id}).Text(), "<undefined>");
    }
    // Editors of a missing path do nothing and say nothing.
    for (const char* name : {"path_set_kind", "path_set_closed", "path_set_precision", "path_add_point",
                             "path_insert_point", "path_change_point", "path_delete_point", "path_clear_points",
                             "path_reverse", "path_mirror", "path_flip", "path_rotate", "path_rescale",
                             "path_shift"}) {
        // One argument list serves every editor, whatever number of values it uses; 3 is the
        // missing id.
        EXPECT_TRUE(Call(name, {3, 1, 1, 1, 1}).IsUndefined()) << name;
    }
    EXPECT_FALSE(errors.Any());
    // An editor must not create the path it failed to find.
    EXPECT_EQ(Path_Count(), 0);
}

TEST_F(PathBuiltins, ErrorRowsReportTheirMessages) {
    struct Case {
        const char* name;
        std::initializer_list<Val> args;
        std::vector<std::string> messages;
        double result;  // NAN: left undefined
    };
    // The only path in this test, so id 9 in the rows is missing.
    int p = Square(false);
    const Case cases[] = {
        {"path_duplicate", {9}, {"Trying to duplicate non-existing path."}, 0},
        {"path_delete", {9}, {"Trying to delete non-existing path."}, 0},
        {"path_assign", {p, 9}, {"Error assigning a path."}, NAN},
        {"path_assign", {p, p}, {"ERROR: Can not assign a path to itself!", "Error assigning a path."}, NAN},
        {"path_append", {9, p}, {"Appending to non-existing path.", "Appending a non-existing path."}, NAN},
    };
    for (const Case& c : cases) {
        errors.Reset();
        Val r = Call(c.name, c.args);
        // NAN compares unequal to everything, itself included, so it needs isnan and its own
        // branch.
        if (std::isnan(c.result))
            EXPECT_TRUE(r.IsUndefined()) << c.name;
        else
            EXPECT_EQ(r.Real(), c.result) << c.name;
        size_t from = 0;
        for (const std::string& m : c.messages) {
            size_t at = errors.console.text.find(m, from);
            EXPECT_NE(at, std::string::npos) << c.name << ": " << m << " in order";
            // The next search starts behind this hit, which makes the order count: for path_assign
            // onto itself, the specific error has to come before the general one. After a miss the
            // start stays put, so later messages are still looked for.
            from = at == std::string::npos ? from : at + m.size();
        }
    }
    errors.Reset();
    Call("path_append", {p, 9});  // a missing source appends nothing, quietly
    EXPECT_FALSE(errors.Any());
    EXPECT_EQ(Call("path_get_number", {p}).Real(), 4);
}

TEST_F(PathBuiltins, SlotsAreNeverReused) {
    int a = Square(true);
    int copy = (int)Call("path_duplicate", {a}).Real();
    // A duplicate goes into a new slot at the end and is named after its own id, not after its
    // source.
    EXPECT_EQ(copy, a + 1);
    EXPECT_EQ(Call("path_get_name", {copy}).Text(), "__newpath" + std::to_string(copy));
    EXPECT_EQ(Call("path_get_length", {copy}).Real(), 400);

    EXPECT_EQ(Call("path_delete", {a}).Real(), 1);
    EXPECT_EQ(Call("path_exists", {a}).Real(), 0);
    // With a deleted, the new path still lands behind the copy; the freed id stays missing, so a
    // script holding it does not suddenly reach another path.
    EXPECT_EQ((int)Call("path_add").Real(), copy + 1);
    EXPECT_EQ(Call("path_exists", {a}).Real(), 0);

    // Assigning fills the empty slot with a path that has no name.
    Call("path_assign", {a, copy});
    EXPECT_EQ(Call("path_exists", {a}).Real(), 1);
    Val name = Call("path_get_name", {a});
    EXPECT_TRUE(name.IsString());
    EXPECT_EQ(name.Text(), "");
    EXPECT_EQ(Call("path_get_number", {a}).Real(), 4);
    // The refilled slot does not get its old name back, so a lookup by that name still fails.
    EXPECT_EQ(Path_Find("__newpath0"), -1);
    EXPECT_EQ(Path_Find(("__newpath" + std::to_string(copy)).c_str()), copy);
    EXPECT_EQ(Path_Find("__NEWPATH1"), -1);  // exact text only
}

TEST_F(PathBuiltins, EditsThroughTheBuiltins) {
    int p = Square(true);
    // 0.375 of the 400 units is 150: 100 along the first side, then 50 up the second, which gives
    // (100, 50).
    EXPECT_EQ(Call("path_get_x", {p, 0.375}).Real(), 100);
    EXPECT_EQ(Call("path_get_y", {p, 0.375}).Real(), 50);
    EXPECT_EQ(Call("path_get_point_x", {p, 4}).Real(), 0);  // at the count: 0, not -1
    Call("path_insert_point", {p, 4, 50, 150, 100});        // at the count: appended
    Call("path_insert_point", {p, 6, 1, 1, 100});           // past it: nothing
    EXPECT_EQ(Call("path_get_number", {p}).Real(), 5);
    Call("path_change_point", {p, 0, -10, 0, 200});
    EXPECT_EQ(Call("path_get_point_speed", {p, 0}).Real(), 200);
    Call("path_delete_point", {p, 4});
    Call("path_set_precision", {p, 12});
    Call("path_set_kind", {p, 2});
    // Precision 12 is cut to 8, while the unknown kind 2 falls back to 0 rather than to the
    // nearest kind.
    EXPECT_EQ(Call("path_get_precision", {p}).Real(), 8);
    EXPECT_EQ(Call("path_get_kind", {p}).Real(), 0);
    Call("path_shift", {p, 10, 0});
    Call("path_rescale", {p, 2, 1});
    Call("path_mirror", {p});
    Call("path_flip", {p});
    Call("path_rotate", {p, 360});
    Call("path_reverse", {p});
    // The old first point (-10, 0): shifted, stretched and mirrored about the centre, now last.
    EXPECT_NEAR(Call("path_get_point_x", {p, 3}).Real(), 165, 1e-3);
    // Traced for that point: shifting gives x 0 in a box from 0 to 110; doubling about 55 gives
    // -55; mirroring about 55 gives 165. The flip takes y from 0 to 100. The full turn may leave
    // rounding errors, hence the tolerance.
    EXPECT_NEAR(Call("path_get_point_y", {p, 3}).Real(), 100, 1e-3);
    // Source and target are the same path, so the four points must be copied once and not chased
    // as the list grows.
    Call("path_append", {p, p});
    EXPECT_EQ(Call("path_get_number", {p}).Real(), 8);
    Call("path_clear_points", {p});
    EXPECT_EQ(Call("path_get_number", {p}).Real(), 0);
    EXPECT_EQ(Call("path_get_closed", {p}).Real(), 1);
    // The second argument multiplies the time: 300 units at speed 100 take 300, times 2 is 600.
    EXPECT_EQ(Call("path_get_time", {Square(false), 2}).Real(), 600);
    EXPECT_FALSE(errors.Any());
}

}  // namespace
