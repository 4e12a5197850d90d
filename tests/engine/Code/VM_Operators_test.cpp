#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Code/ScriptValue.h"
#include "Variable/BuiltinVar.h"
#include "support/BytecodeRun.h"
#include "support/RuntimeErrorCapture.h"

namespace {

// A case: the operands as assembled text, the instruction, then how the
// top element comes back (ret with this type): its kind and number or
// text, or the message reported.
struct Case {
    std::string code;
    const char* ret;  // "ret.v", "ret.i", ...
    ValueKind kind;
    double number;
    const char* text = nullptr;     // String results
    std::string message = "";  // reported instead
};

std::string DescribeResult(const ScriptValue& v) {
    if (v.kind == ValueKind::String) return std::string("String ") + (v.str && v.str->text ? v.str->text : "(null)");
    double n = v.kind == ValueKind::Int32 ? v.i32 : v.kind == ValueKind::Int64 ? double(v.i64) : v.real;
    return "kind " + std::to_string(int(v.kind)) + " " + std::to_string(n);
}

void CheckCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        BytecodeRun run;
        if (c.code.find("undef") != std::string::npos) run.Script("undef", "ret.e");  // gives Undefined
        run.as.AddString("ab");
        run.as.AddString("true");
        run.as.AddString("1");
        ScriptValue v;
        std::string message;
        {
            RuntimeErrorCapture errors;
            v = run.Run(c.code + "\n" + c.ret);
            message = errors.Take();
        }
        if (!c.message.empty()) {
            EXPECT_EQ(message, c.message) << c.code;
        } else {
            EXPECT_EQ(message, "") << c.code;
            EXPECT_EQ(v.kind, c.kind) << c.code << ": " << DescribeResult(v);
            if (c.text) {
                EXPECT_STREQ(ScriptValue_GetText(&v), c.text) << c.code;
            } else {
                const double n = v.kind == ValueKind::Int32   ? v.i32
                                 : v.kind == ValueKind::Int64 ? double(v.i64)
                                                              : v.real;
                if (std::isinf(c.number)) EXPECT_EQ(n, c.number) << c.code;
                else EXPECT_DOUBLE_EQ(n, c.number) << c.code;
            }
        }
        ScriptValue_Free(&v);
    }
}

// Locals a and b holding one array each.
const std::string kTwoArrays = "push.d 1\nconv.d.v\npush.i 0\npop.v.v local.a[]\n"
                               "push.d 1\nconv.d.v\npush.i 0\npop.v.v local.b[]\n";

constexpr ValueKind R = ValueKind::Real, I = ValueKind::Int32, L = ValueKind::Int64, B = ValueKind::Bool,
                    S = ValueKind::String;
const double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

TEST(VMOperators, Arithmetic) {
    CheckCases({
        // Int32 sums wrap; whole Int32 operands give an Int32 value.
        {"push.i 2147483647\npush.i 1\nadd.i.i", "ret.i", R, -2147483648.0},
        {"push.i 2\nconv.i.l\nconv.l.v\npush.i 3\nconv.i.l\nconv.l.v\nadd.v.v", "ret.v", L, 5},
        {"push.d 1.5\npush.i 2\nadd.i.d\nconv.d.v", "ret.v", R, 3.5},
        {"push.s \"ab\"\npush.s \"ab\"\nadd.s.s\nconv.s.v", "ret.v", S, 0, "abab"},
        {"push.s \"ab\"\npush.d 1\nadd.d.s", "ret.e", R, 0, nullptr, "DoAdd :: Execution Error"},
        {"push.d 5\npush.d 7\nsub.d.d", "ret.d", R, -2},
        {"push.s \"ab\"\npush.d 1\nsub.d.s", "ret.e", R, 0, nullptr,
         "DoSub :: Execution Engine - Cannot operate on string type"},
        // The string repeated by a count on the left.
        {"push.d 3\npush.s \"ab\"\nconv.s.v\nmul.v.d", "ret.v", S, 0, "ababab"},
        {"push.d 0\npush.s \"ab\"\nconv.s.v\nmul.v.d", "ret.v", S, 0, ""},
        {"push.d -2\npush.s \"ab\"\nconv.s.v\nmul.v.d", "ret.v", S, 0, ""},
        {"push.i 65536\npush.i 65536\nmul.i.i", "ret.i", R, 0},
        {"push.d 1\npush.d 0\ndiv.d.d", "ret.d", R, kInfinity},
        {"push.i 1\npush.i 0\ndiv.i.i", "ret.e", R, 0, nullptr, "DoDiv :: Divide by zero"},
        {"push.i -7\npush.i 2\ndiv.i.i", "ret.i", R, -3},
        {"push.d 7.9\npush.d 0.5\nrem.d.d", "ret.e", R, 0, nullptr, "DoRem :: Divide by zero"},
        {"push.d 7.9\npush.d 2.0\nrem.d.d", "ret.d", R, 3},
        {"push.d 5.0\npush.d 1e-11\nmod.d.d", "ret.e", R, 0, nullptr, "DoMod :: Divide by zero"},
        {"push.i -7\npush.i 2\nmod.i.i", "ret.i", R, -1},
        {"push.d -7.5\npush.d 2\nmod.d.d", "ret.d", R, -1.5},
    });
}

TEST(VMOperators, BitsAndShifts) {
    CheckCases({
        {"push.d 6.9\npush.i 3\nand.i.d", "ret.d", R, 2},
        {"push.i 12\npush.i 10\nxor.i.i", "ret.i", R, 6},
        {"push.b true\npush.b false\nor.b.b\nconv.b.v", "ret.v", B, 1},
        {"push.s \"ab\"\nconv.s.v\npush.i 1\nxor.i.v", "ret.e", R, 0, nullptr,
         "DoXor :2: Execution Engine - Cannot operate on string type"},
        {"push.i 1\npush.i 33\nshl.i.i", "ret.i", R, 2},
        {"push.d 1\npush.d 64\nshl.d.d", "ret.d", R, 0},
        {"push.i -8\npush.i 1\nshr.i.i", "ret.i", R, -4},
        {"push.i -8\npush.i 1\nshr.i.i 0x8000", "ret.i", R, 0x7FFFFFFC},
        {"push.d -8\npush.d 1\nshr.d.d", "ret.d", R, 18446744073709551612.0},
    });
}

TEST(VMOperators, UnaryAndConversions) {
    CheckCases({
        {"push.b true\nconv.b.v\nneg.v", "ret.v", B, -1},
        {"push.i 5\nnot.i", "ret.i", R, -6},
        {"push.b true\nnot.b\nconv.b.v", "ret.v", B, 0},
        {"push.s \"ab\"\nconv.s.v\nneg.v", "ret.v", R, 0, nullptr,
         "DoNeg :1: Execution Engine - Cannot operate on string type"},
        {"push.s \"true\"\nconv.s.b\nconv.b.v", "ret.v", B, 1},
        {"push.s \"1\"\nconv.s.b\nconv.b.v", "ret.v", B, 0},
        {"push.d 0.5\nconv.d.b\nconv.b.v", "ret.v", B, 0},
        {"push.d 0.51\nconv.d.b\nconv.b.v", "ret.v", B, 1},
        {"push.f 2.5\nconv.f.d", "ret.d", R, 2.5},
        {"push.d -2.7\nconv.d.i", "ret.i", R, -2},
        {"push.i 42\nconv.i.s\nconv.s.v", "ret.v", S, 0, "42"},
        {"push.d 0.25\nconv.d.s\nconv.s.v", "ret.v", S, 0, "0.25"},
        // Typed reads report an unset value before any conversion sees it.
        {"push.v unset.#100000\nconv.v.d", "ret.d", R, 0, nullptr,
         "Variable <unknown_object>.<unknown variable>(100000, -2147483648) not set before reading it."},
    });
}

TEST(VMOperators, Comparisons) {
    CheckCases({
        {"push.d 0.1\npush.d 0.2\nadd.d.d\npush.d 0.3\nset.d.d ==\nconv.b.v", "ret.v", B, 1},
        {"push.d 1\npush.d 1.00000000000001\nset.d.d <\nconv.b.v", "ret.v", B, 0},
        {"push.i 2\npush.d 1.5\nset.d.i >\nconv.b.v", "ret.v", B, 1},
        {"push.s \"ab\"\npush.s \"ab\"\nset.s.s ==\nconv.b.v", "ret.v", B, 1},
        {"push.s \"ab\"\npush.s \"true\"\nset.s.s <\nconv.b.v", "ret.v", B, 1},
        {"push.s \"ab\"\npush.d 1\nset.d.s !=\nconv.b.v", "ret.v", B, 1},
        {"push.s \"ab\"\npush.d 1\nset.d.s ==\nconv.b.v", "ret.v", B, 0},
        {"call.i undef 0\npush.i 0\nconv.i.v\nset.v.v !=\nconv.b.v", "ret.v", B, 1},
        {"call.i undef 0\ncall.i undef 0\nset.v.v ==\nconv.b.v", "ret.v", B, 1},
        // Arrays are equal only when they are the same array.
        {kTwoArrays + "push.v local.a\npush.v local.a\nset.v.v ==\nconv.b.v", "ret.v", B, 1},
        {kTwoArrays + "push.v local.a\npush.v local.b\nset.v.v ==\nconv.b.v", "ret.v", B, 0},
    });
}

// Push, pop and dup forms.
TEST(VMStackForms, PushPopDupAndDiscard) {
    CheckCases({
        // dup with bit 15: a copy of the element at depth n; without: the top n + 1 in their order.
        {"push.i 5\npush.i 7\ndup.i 32768\nadd.i.i\nadd.i.i", "ret.i", R, 19},
        {"push.i 5\npush.i 7\ndup.i 32769\nsub.i.i\nadd.i.i", "ret.i", R, 5 + (7 - 5)},
        {"push.i 5\npush.i 7\ndup.i 1\nsub.i.i\nadd.i.i\nadd.i.i", "ret.i", R, 5 + 7 + (5 - 7)},
        // pop.i.l stores a Real, pop.v.l an Int64.
        {"push.l 5\npop.i.l local.a\npush.v local.a", "ret.v", R, 5},
        {"push.l 5\npop.v.l local.a\npush.v local.a", "ret.v", L, 5},
        {"push.b.v builtin.#9999", "ret.v", R, 0, nullptr, "DoPushBuiltin :: variable index is out of range 9999 max is " +
                                                             std::to_string(BuiltinVarCount)},
    });
}
