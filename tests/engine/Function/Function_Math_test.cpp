// The numeric built-ins.
#include <gtest/gtest.h>

#include <cmath>

#include "Function/Function_Math.h"
#include "Platform/Random.h"
#include "support/ScriptCall.h"

namespace {

class MathTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Builtin_FindIndex answers below zero for an unknown name, so registration happens only
        // when the table lacks round. It runs once, before the suite's first test.
        if (Builtin_FindIndex("round") < 0) Math_RegisterFunctions();
    }
    // Aggregates changes this global through math_set_epsilon, so the default is put back for the
    // test that follows.
    void TearDown() override { MathEpsilon = 1e-10; }
    ErrorCatcher errors;
};

double MathReal(const char* name, std::initializer_list<Val> args) { return Call(name, args).Real(); }

TEST_F(MathTest, Rounding) {
    // Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. 3e9 does not fit a 32-bit int
    // and comes back as the lowest one.
    struct { double in, out; } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {3e9, -2147483648.0}};
    for (auto c : cases) EXPECT_EQ(MathReal("round", {c.in}), c.out) << c.in;
    EXPECT_EQ(Math_Sign(std::nan("")), -1);
    EXPECT_EQ(MathReal("sign", {std::nan("")}), 0);   // the real getter reads NaN as 0
    EXPECT_EQ(MathReal("sign", {0}), 0);
    EXPECT_EQ(MathReal("frac", {-1.25}), -0.25);
    EXPECT_EQ(MathReal("sqrt", {-1}), 0);
    EXPECT_TRUE(errors.Reported("Cannot apply sqrt to negative number."));
    // EXPECT_EQ wants equal doubles, so the expected value is the same quotient of natural logs;
    // std::log2 could differ in the last bit.
    EXPECT_EQ(MathReal("log2", {8}), std::log(8.0) / std::log(2.0));
    EXPECT_EQ(MathReal("logn", {10, 1000}), std::log(1000.0) / std::log(10.0));
}

TEST_F(MathTest, TrigonometrySnapsToZero) {
    // In doubles sin(M_PI) is about 1.2e-16, so the exact zeros in these lines hold only if tiny
    // results are snapped.
    EXPECT_EQ(MathReal("sin", {M_PI}), 0);
    EXPECT_EQ(MathReal("cos", {M_PI / 2}), 0);
    EXPECT_EQ(MathReal("dsin", {180}), 0);
    EXPECT_EQ(MathReal("dcos", {90}), 0);
    EXPECT_EQ(MathReal("arcsin", {2}), 0);
    EXPECT_TRUE(errors.Reported("Error in function arcsin()."));
    errors.Reset();
    // The degree version reports under the name of the radian one, arccos().
    EXPECT_EQ(MathReal("darccos", {-3}), 0);
    EXPECT_TRUE(errors.Reported("Error in function arccos()."));
    EXPECT_FLOAT_EQ(float(MathReal("darctan2", {1, 1})), 45.0f);
}

TEST_F(MathTest, Geometry) {
    // y grows downwards, so a target at (0, 10) lies at 270 degrees; two equal points give 0.
    struct { double x2, y2, dir; } directions[] = {{10, 0, 0}, {0, 10, 270}, {0, -10, 90}, {-10, 0, 180}, {0, 0, 0}};
    for (auto d : directions) EXPECT_EQ(MathReal("point_direction", {0, 0, d.x2, d.y2}), d.dir) << d.x2 << "," << d.y2;
    EXPECT_EQ(MathReal("lengthdir_x", {10, 90}), 0);
    EXPECT_EQ(MathReal("lengthdir_y", {10, 90}), -10);
    EXPECT_EQ(MathReal("lengthdir_y", {100, 30}), -50);
    // This is one float step below 5, so a near-whole result is not rounded up here.
    EXPECT_EQ(float(MathReal("lengthdir_x", {10, 60})), 4.9999995f);
    // 10 - 350 is -340, which a full turn brings to 20. The range includes -180 but not 180, as
    // the third case shows.
    EXPECT_EQ(MathReal("angle_difference", {10, 350}), 20);
    EXPECT_EQ(MathReal("angle_difference", {350, 10}), -20);
    EXPECT_EQ(MathReal("angle_difference", {180, 0}), -180);
    EXPECT_EQ(MathReal("point_distance", {0, 0, 3, 4}), 5);
    EXPECT_EQ(MathReal("dot_product_normalised", {2, 0, 5, 0}), 1);
}

TEST_F(MathTest, RandomNumbers) {
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(MathReal("irandom", {0}), 0);
        EXPECT_EQ(MathReal("irandom_range", {5, 5}), 5);
        // Reversed bounds are accepted. Both ends can come up here, while random_range below stays
        // under its upper bound.
        double r = MathReal("irandom_range", {7, 3});
        EXPECT_TRUE(r >= 3 && r <= 7);
        double n = MathReal("irandom", {-5});
        EXPECT_TRUE(n >= -5 && n <= 0);
        double x = MathReal("random_range", {4, 2});
        EXPECT_TRUE(x >= 2 && x < 4);
    }
    Call("random_set_seed", {4242});
    EXPECT_EQ(MathReal("random_get_seed", {}), 4242);
    // The first initializer is complete before the second starts, so random draws before irandom;
    // the replay must keep that order to match.
    double a = MathReal("random", {100}), b = MathReal("irandom", {1000});
    Call("random_set_seed", {4242});
    EXPECT_EQ(MathReal("random", {100}), a);
    EXPECT_EQ(MathReal("irandom", {1000}), b);
    double seed = MathReal("randomize", {});
    EXPECT_EQ(MathReal("random_get_seed", {}), seed);
    Val picked = Call("choose", {"a", "b"});
    EXPECT_TRUE(picked.Text() == "a" || picked.Text() == "b");
}

TEST_F(MathTest, Aggregates) {
    // With an even count the upper of the two middle values is taken, 3 and not 2.5.
    EXPECT_EQ(MathReal("median", {1, 2, 3, 4}), 3);
    EXPECT_EQ(MathReal("mean", {}), 0);
    // The winning argument keeps its kind, so the Int64 2 does not turn into a real beside the
    // real 3.
    Val m = Call("min", {Val::Int64(2), 3});
    EXPECT_EQ(m.Kind(), ValueKind::Int64);
    EXPECT_EQ(Call("max", {1, 5, 5}).Real(), 5);
    // The limits are crossed (lower 10, upper 0), and the upper one decides.
    EXPECT_EQ(MathReal("clamp", {5, 10, 0}), 0);
    EXPECT_EQ(MathReal("lerp", {0, 10, 1.5}), 15);
    // Zero is raised to the floor of 1e-11. The later 1 and -0.1 are not taken, so the floor value
    // stays.
    Call("math_set_epsilon", {0});
    EXPECT_EQ(MathReal("math_get_epsilon", {}), 1e-11);
    Call("math_set_epsilon", {1});
    Call("math_set_epsilon", {-0.1});
    EXPECT_EQ(MathReal("math_get_epsilon", {}), 1e-11);
}

TEST_F(MathTest, KindTests) {
    EXPECT_EQ(MathReal("is_real", {1}), 1);
    EXPECT_EQ(MathReal("is_string", {"x"}), 1);
    EXPECT_EQ(MathReal("is_undefined", {Val()}), 1);
    EXPECT_EQ(MathReal("is_int64", {Val::Int64(1)}), 1);
    EXPECT_EQ(MathReal("is_bool", {1}), 0);
    EXPECT_EQ(Call("typeof", {Val::Int32(1)}).Text(), "int32");
    EXPECT_EQ(Call("typeof", {"s"}).Text(), "string");
}

TEST_F(MathTest, Arrays) {
    Val a = Call("array_create", {3});
    EXPECT_EQ(MathReal("array_length_1d", {a}), 3);
    EXPECT_EQ(Call("array_get", {a, 2}).Real(), 0);
    EXPECT_EQ(MathReal("array_length_1d", {Call("array_create", {0})}), 0);
    Val filled = Call("array_create", {2, "v"});
    EXPECT_EQ(Call("array_get", {filled, 1}).Text(), "v");

    // The built-ins write into the array the argument shares.
    Call("array_set", {a, 5, 7});
    // Writing index 5 of a three-element array grows it to six.
    EXPECT_EQ(MathReal("array_length_1d", {a}), 6);
    EXPECT_EQ(Call("array_get", {a, 5}).Real(), 7);
    // The post form answers the value held before the write, 7, and leaves 8 in the array.
    EXPECT_EQ(Call("array_set_post", {a, 5, 8}).Real(), 7);
    Call("array_set_2D", {a, 1, 2, 9});
    EXPECT_EQ(MathReal("array_height_2d", {a}), 2);
    EXPECT_EQ(MathReal("array_length_2d", {a, 1}), 3);
    EXPECT_EQ(Call("array_get_2D", {a, 1, 2}).Real(), 9);
    EXPECT_EQ(Call("array_get_2D", {a, 4, 4}).Real(), 0);

    Val b = Call("array_create", {3, 1});
    Val c = Call("array_create", {3, 1});
    EXPECT_EQ(Call("array_equals", {b, c}).Kind(), ValueKind::Bool);
    EXPECT_EQ(MathReal("array_equals", {b, c}), 1);
    Call("array_set", {c, 0, 2});
    EXPECT_EQ(MathReal("array_equals", {b, c}), 0);

    // Overlapping copy within one array runs from the top down.
    Val s = Call("array_create", {4});
    for (int i = 0; i < 4; ++i) Call("array_set", {s, i, i});
    // 0, 1, 2, 3 must become 0, 0, 1, 2. Copying from the bottom up would read elements already
    // overwritten and give four zeros.
    Call("array_copy", {s, 1, s, 0, 3});
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Call("array_get", {s, i}).Real(), i == 0 ? 0 : i - 1) << i;

    Call("array_get", {a, 99});
    // The first pair is the row and column asked for, the second the number of rows and the length
    // of row 0.
    EXPECT_TRUE(errors.Reported("array_get :: Index [0,99] out of range [2,6]"));
    errors.Reset();
    Call("array_set", {1, 0, 0});
    EXPECT_TRUE(errors.Reported("array_set :: argument 0 is not an array"));
    errors.Reset();
    Call("array_copy", {a, 0, 1, 0, 1});
    EXPECT_TRUE(errors.Reported("array_copy :: argument 2 is not an array"));
}

} // namespace
