// Functions built into the program, handed out in the types the external
// calls use: each receives its own arguments in its own order.
#include "platform/ExternalLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string g_seen;

std::string Show(double d) { return std::to_string(static_cast<long long>(d)); }

double None() {
    g_seen = "none";
    return 1;
}
double TwoReals(double a, double b) {
    g_seen = Show(a) + " " + Show(b);
    return a - b;
}
double Interleaved(double a, const char* t, double b, const char* u) {
    g_seen = Show(a) + " " + t + " " + Show(b) + " " + u;
    return a + b;
}
double TextFirst(const char* t, double a) {
    g_seen = std::string(t) + " " + Show(a);
    return a;
}
const char* TextBack(double a, const char* t) {
    static std::string back;
    back = t + Show(a);
    g_seen = "text";
    return back.c_str();
}
double Sixteen(double a, double b, double c, double d, double e, double f, double g, double h, double i, double j,
               double k, double l, double m, double n, double o, double p) {
    g_seen = Show(a) + " " + Show(h) + " " + Show(p);
    return a + b + c + d + e + f + g + h + i + j + k + l + m + n + o + p;
}

ExternalArgument R(double d) { return {false, d, nullptr}; }
ExternalArgument T(const char* t) { return {true, 0, t}; }

TEST(ExternalLibraryEntry, EachFunctionGetsItsArgumentsInItsOrder) {
    struct Case {
        const char* what;
        void* entry;
        std::vector<ExternalArgument> args;
        std::string seen;
        double result;
    } const cases[] = {
        {"no arguments", ExternalLibrary_Entry<&None>(), {}, "none", 1},
        {"reals", ExternalLibrary_Entry<&TwoReals>(), {R(9), R(4)}, "9 4", 5},
        {"reals and texts in turn", ExternalLibrary_Entry<&Interleaved>(), {R(1), T("a"), R(2), T("b")}, "1 a 2 b", 3},
        {"a text first", ExternalLibrary_Entry<&TextFirst>(), {T("x"), R(7)}, "x 7", 7},
        {"sixteen reals",
         ExternalLibrary_Entry<&Sixteen>(),
         {R(1), R(2), R(3), R(4), R(5), R(6), R(7), R(8), R(9), R(10), R(11), R(12), R(13), R(14), R(15), R(16)},
         "1 8 16",
         136},
    };
    for (const Case& c : cases) {
        g_seen.clear();
        EXPECT_EQ(ExternalLibrary_CallReal(c.entry, static_cast<int>(c.args.size()), c.args.data()), c.result)
            << c.what;
        EXPECT_EQ(g_seen, c.seen) << c.what;
    }
    const ExternalArgument args[] = {R(3), T("n")};
    EXPECT_STREQ(ExternalLibrary_CallText(ExternalLibrary_Entry<&TextBack>(), 2, args), "n3");
    EXPECT_EQ(g_seen, "text");
}

}  // namespace

// A script may declare a function built into the program with other kinds
// than it has: the call would go through a type the function has not, so
// it is refused (0, or no text) and the function does not run.
TEST(ExternalLibraryEntry, ACallInAnotherTypeIsRefused) {
    struct Case {
        const char* what;
        void* entry;
        std::vector<ExternalArgument> args;
        bool text;  // called for a text result
    } const cases[] = {
        {"a text to a function of reals", ExternalLibrary_Entry<&TwoReals>(), {T("x"), R(4)}, false},
        {"reals only to a function of texts", ExternalLibrary_Entry<&TextFirst>(), {R(1), R(7)}, false},
        {"a text asked of a real result", ExternalLibrary_Entry<&TwoReals>(), {R(9), R(4)}, true},
        {"a real asked of a text result", ExternalLibrary_Entry<&TextBack>(), {R(2), T("t")}, false},
    };
    for (const Case& c : cases) {
        g_seen.clear();
        if (c.text) EXPECT_EQ(ExternalLibrary_CallText(c.entry, int(c.args.size()), c.args.data()), nullptr) << c.what;
        else EXPECT_EQ(ExternalLibrary_CallReal(c.entry, int(c.args.size()), c.args.data()), 0) << c.what;
        EXPECT_EQ(g_seen, "") << c.what;
    }
}
