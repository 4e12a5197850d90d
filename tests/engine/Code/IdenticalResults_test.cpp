// The inline paths of the operators, comparison, copies and conversions
// must give exactly what the general routines give, bit for bit: the
// match's state hash is computed from these values. Each case runs one
// operation over every pair of a table of edge values through both and
// compares the kind, the flags and the payload bits (or the text), and the
// error raised, if any.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Code/ValueOperators.h"
#include "engine/Code/ValueTestHelpers.h"
#include "support/RuntimeErrorCapture.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double k2p53 = 9007199254740992.0;
const double k2p31 = 2147483648.0;

// Reals at the edges: signed zeros, subnormals, infinities, NaNs of both
// signs, the ends of the exact integers and of the 32-bit range, and
// ordinary fractions and negative dividends.
const std::vector<double>& EdgeReals() {
    static const std::vector<double> reals = {
        0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1.5, 2.9, -2.9, 7.0, -7.0, 7.5, -7.5, 3.0, -3.0, 1000.0, 4096.0,
        4.9e-324, -4.9e-324, 2.2250738585072009e-308, DBL_MIN, DBL_MAX, -DBL_MAX, kInf, -kInf, kNaN,
        -kNaN, k2p53 - 1, k2p53, k2p53 + 2, -(k2p53 - 1), -(k2p53 + 2), k2p31 - 1, k2p31, -k2p31,
        -k2p31 - 1, k2p31 + 0.5, 4294967296.0, 1e300, 1e-10, 0.1,
    };
    return reals;
}

// Every operand: the reals, then the other kinds the operators meet.
std::vector<ScriptValue> Operands() {
    std::vector<ScriptValue> values;
    for (double d : EdgeReals()) values.push_back(RealValue(d));
    for (int32_t i : {0, 5, -7, INT32_MIN, INT32_MAX}) values.push_back(Int32Value(i));
    for (int64_t i : {int64_t(0), int64_t(-1), int64_t(1) << 40, INT64_MIN}) values.push_back(Int64Value(i));
    values.push_back(BoolValue(1));
    values.push_back(BoolValue(0));
    values.push_back(UndefinedValue());
    return values;
}

// Strings are made per use: they hold references.
const char* const kTexts[] = {"3", "ab", ""};

uint64_t Bits(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Kind, flags, then the payload's bits or the text.
std::string Describe(const ScriptValue& v) {
    std::string s = std::to_string(static_cast<uint32_t>(v.kind)) + "/" + std::to_string(v.flags) + "/";
    if (v.kind == ValueKind::String) return s + "\"" + (ScriptValue_GetText(&v) ? ScriptValue_GetText(&v) : "(none)") + "\"";
    return s + std::to_string(static_cast<uint64_t>(v.i64));
}

std::string DescribeReal(double d) { return std::to_string(Bits(d)); }

// One operand slot, a copy of a table value with the flags of a variable.
struct FlaggedOperand {
    Slot slot;
    FlaggedOperand(const ScriptValue& v, uint32_t flags) {
        slot.v = v;
        slot.v.flags = flags;
    }
    FlaggedOperand(const char* text, uint32_t flags) : slot(text) { slot.v.flags = flags; }
};

// What one path did: the values it left and the error it raised.
struct Outcome {
    std::string values;
    std::string error;
    bool operator==(const Outcome&) const = default;
};

using Operation = std::function<std::string(ScriptValue* left, ScriptValue* right)>;

// The report of an error raised since the last call ("" when none).
std::string TakeError() {
    if (!g_ErrorOccurred) return "";
    g_ErrorOccurred = false;
    g_ErrorAborting = false;
    return Error_LastText();
}

// Runs an operation on fresh copies of the operands and records the result.
Outcome Run(const Operation& op, const ScriptValue& l, const char* lText, const ScriptValue& r, const char* rText) {
    FlaggedOperand left = lText ? FlaggedOperand(lText, 7) : FlaggedOperand(l, 7);
    FlaggedOperand right = rText ? FlaggedOperand(rText, 0) : FlaggedOperand(r, 0);
    TakeError();
    Outcome out;
    out.values = op(left.slot.p(), right.slot.p()) + " left=" + Describe(left.slot.v) + " right=" + Describe(right.slot.v);
    out.error = TakeError();
    return out;
}

// Every pair of operands (strings included) through both paths.
void ExpectSamePaths(const char* what, const Operation& fast, const Operation& general) {
    std::vector<ScriptValue> values = Operands();
    const size_t count = values.size() + std::size(kTexts);
    auto operand = [&](size_t i, ScriptValue* v, const char** text) {
        *text = i < values.size() ? nullptr : kTexts[i - values.size()];
        if (!*text) *v = values[i];
    };
    std::vector<std::string> differences;
    {
        RuntimeErrorCapture errors;  // the error reports print nowhere meanwhile
        for (size_t i = 0; i < count; ++i)
            for (size_t j = 0; j < count; ++j) {
                ScriptValue l{}, r{};
                const char *lText, *rText;
                operand(i, &l, &lText);
                operand(j, &r, &rText);
                Outcome a = Run(fast, l, lText, r, rText);
                Outcome b = Run(general, l, lText, r, rText);
                if (!(a == b))
                    differences.push_back(std::string(lText ? lText : Describe(l)) + " and " +
                                          (rText ? rText : Describe(r)) + ":\n  inline:  " + a.values + " " +
                                          a.error + "\n  general: " + b.values + " " + b.error);
            }
    }
    for (size_t i = 0; i < differences.size() && i < 5; ++i) ADD_FAILURE() << what << " differs for " << differences[i];
    EXPECT_TRUE(differences.empty()) << what << ": " << differences.size() << " differences";
}

// The two-operand form as defined: a copy of the left operand, the
// compound rule of the general routine, the copy moved into the destination.
using Compound = void (*)(ScriptValue*, ScriptValue*);
void ByRule(ScriptValue* dst, ScriptValue* l, ScriptValue* r, Compound rule) {
    ScriptValue temp = *l;
    ScriptValue_AddRef(&temp);
    rule(&temp, r);
    ScriptValue_Free(dst);
    ScriptValue_Place(dst, temp);
}

using TwoOperand = ScriptValue* (*)(ScriptValue*, ScriptValue*, ScriptValue*);
std::string Fresh(ScriptValue* l, ScriptValue* r, TwoOperand op) {
    Slot dst;
    op(dst.p(), l, r);
    return Describe(dst.v);
}

// An operation's inline form and its general routine.
template <class Fn>
struct PathPair {
    const char* name;
    Fn fast, general;
};

TEST(IdenticalResults, CompoundOperators) {
    const PathPair<Compound> cases[] = {
        {"+=", ScriptValue_AddAssign, ScriptValue_AddAssignGeneral},
        {"-=", ScriptValue_SubAssign, ScriptValue_SubAssignGeneral},
        {"*=", ScriptValue_MulAssign, ScriptValue_MulAssignGeneral},
        {"/=", ScriptValue_DivAssign, ScriptValue_DivAssignGeneral},
        {"%=", ScriptValue_ModAssign, ScriptValue_ModAssignGeneral},
    };
    for (const auto& c : cases)
        ExpectSamePaths(
            c.name, [&](ScriptValue* l, ScriptValue* r) { c.fast(l, r); return std::string(); },
            [&](ScriptValue* l, ScriptValue* r) { c.general(l, r); return std::string(); });
}

TEST(IdenticalResults, TwoOperandForms) {
    struct Case {
        const char* name;
        TwoOperand fast;
        Compound rule;
    };
    const Case cases[] = {
        {"+", ScriptValue_Add, ScriptValue_AddAssignGeneral},
        {"-", ScriptValue_Sub, ScriptValue_SubAssignGeneral},
        {"*", ScriptValue_Mul, ScriptValue_MulAssignGeneral},
        {"/", ScriptValue_Div, ScriptValue_DivAssignGeneral},
    };
    for (const Case& c : cases) {
        ExpectSamePaths(
            c.name, [&](ScriptValue* l, ScriptValue* r) { return Fresh(l, r, c.fast); },
            [&](ScriptValue* l, ScriptValue* r) { Slot d; ByRule(d.p(), l, r, c.rule); return Describe(d.v); });
        // The destination may be the left operand itself (s = s + x).
        ExpectSamePaths(
            c.name, [&](ScriptValue* l, ScriptValue* r) { c.fast(l, l, r); return std::string(); },
            [&](ScriptValue* l, ScriptValue* r) { ByRule(l, l, r, c.rule); return std::string(); });
    }
}

TEST(IdenticalResults, NumberOperandForms) {
    using ValueNumber = ScriptValue* (*)(ScriptValue*, ScriptValue*, double);
    using NumberValue = ScriptValue* (*)(ScriptValue*, double, ScriptValue*);
    const PathPair<ValueNumber> valueNumber[] = {
        {"value + n", ScriptValue_AddReal, ScriptValue_AddRealGeneral},
        {"value - n", ScriptValue_SubReal, ScriptValue_SubRealGeneral},
        {"value * n", ScriptValue_MulReal, ScriptValue_MulRealGeneral},
        {"value / n", ScriptValue_DivReal, ScriptValue_DivRealGeneral},
    };
    const PathPair<NumberValue> numberValue[] = {
        {"n + value", ScriptValue_RealAdd, ScriptValue_RealAddGeneral},
        {"n - value", ScriptValue_RealSub, ScriptValue_RealSubGeneral},
        {"n * value", ScriptValue_RealMul, ScriptValue_RealMulGeneral},
        {"n / value", ScriptValue_RealDiv, ScriptValue_RealDivGeneral},
    };
    // The number is the right operand's real; other kinds give it 0.
    auto number = [](ScriptValue* v) { return v->kind == ValueKind::Real ? v->real : 0.0; };
    for (const auto& c : valueNumber)
        ExpectSamePaths(
            c.name,
            [&](ScriptValue* l, ScriptValue* r) { Slot d; c.fast(d.p(), l, number(r)); return Describe(d.v); },
            [&](ScriptValue* l, ScriptValue* r) { Slot d; c.general(d.p(), l, number(r)); return Describe(d.v); });
    for (const auto& c : numberValue)
        ExpectSamePaths(
            c.name,
            [&](ScriptValue* l, ScriptValue* r) { Slot d; c.fast(d.p(), number(l), r); return Describe(d.v); },
            [&](ScriptValue* l, ScriptValue* r) { Slot d; c.general(d.p(), number(l), r); return Describe(d.v); });
}

TEST(IdenticalResults, StepsComparisonCopiesAndConversions) {
    for (int delta : {1, -1})
        ExpectSamePaths(
            delta > 0 ? "++" : "--",
            [&](ScriptValue* v, ScriptValue*) {
                Slot old;
                ScriptValue_PostStep(old.p(), v, delta);
                return Describe(old.v);
            },
            [&](ScriptValue* v, ScriptValue*) {
                Slot old;
                ScriptValue_PostStepGeneral(old.p(), v, delta);
                return Describe(old.v);
            });
    // The result may be the stepped value itself.
    ExpectSamePaths(
        "v = v++", [](ScriptValue* v, ScriptValue*) { ScriptValue_PostIncrement(v, v); return std::string(); },
        [](ScriptValue* v, ScriptValue*) { ScriptValue_PostStepGeneral(v, v, 1); return std::string(); });
    for (double epsilon : {1e-10, 0.0, 0.5})
        ExpectSamePaths(
            "compare",
            [&](ScriptValue* l, ScriptValue* r) { return std::to_string(ScriptValue_Compare(l, r, epsilon)); },
            [&](ScriptValue* l, ScriptValue* r) { return std::to_string(ScriptValue_CompareGeneral(l, r, epsilon)); });
    ExpectSamePaths(
        "assign", [](ScriptValue* l, ScriptValue* r) { ScriptValue_Assign(l, r); return std::string(); },
        [](ScriptValue* l, ScriptValue* r) { ScriptValue_AssignGeneral(l, r); return std::string(); });
    ExpectSamePaths(
        "assign to itself", [](ScriptValue* l, ScriptValue*) { ScriptValue_Assign(l, l); return std::string(); },
        [](ScriptValue* l, ScriptValue*) { ScriptValue_AssignGeneral(l, l); return std::string(); });
    ExpectSamePaths(
        "real and int32",
        [](ScriptValue* v, ScriptValue*) {
            return DescribeReal(ScriptValue_ToReal(v)) + " " + std::to_string(ScriptValue_ToInt32(v));
        },
        [](ScriptValue* v, ScriptValue*) {
            return DescribeReal(ScriptValue_ToRealGeneral(v)) + " " + std::to_string(ScriptValue_ToInt32General(v));
        });
}

// Sums and products whose operands hold NaNs give the first NaN operand,
// quieted, whatever its sign or payload and whether it signals.
TEST(IdenticalResults, NaNOperandsGiveTheFirstNaNQuieted) {
    auto nan = [](uint64_t bits) {
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    };
    const double operands[] = {nan(0x7ff8000000000001), nan(0xfff8000000000abc), nan(0x7ff0000000000005),
                               nan(0xfff0000000000009), 2.5, -0.0, kInf};
    const uint64_t quiet = uint64_t(1) << 51;
    for (double a : operands)
        for (double b : operands) {
            if (a == a && b == b) continue;
            const uint64_t expected = Bits(a != a ? a : b) | quiet;
            EXPECT_EQ(Bits(Real_Add(a, b)), expected) << DescribeReal(a) << " + " << DescribeReal(b);
            EXPECT_EQ(Bits(Real_Mul(a, b)), expected) << DescribeReal(a) << " * " << DescribeReal(b);
            EXPECT_EQ(Bits(Real_QuietNaNOf(a, b, a + b)), expected) << DescribeReal(a) << ", " << DescribeReal(b);
        }
}

// Real mod against fmod itself: the edge values in every pair, then many
// whole numbers and fractions of both signs.
TEST(IdenticalResults, RealModIsFmod) {
    std::vector<double> values = EdgeReals();
    std::mt19937_64 rng(12);
    for (int i = 0; i < 2000; ++i) {
        values.push_back(static_cast<double>(static_cast<int32_t>(rng())));
        values.push_back(static_cast<double>(static_cast<int64_t>(rng() >> 8) - (int64_t(1) << 55)));
        values.push_back(static_cast<double>(static_cast<int32_t>(rng() % 2001) - 1000));
        values.push_back(static_cast<double>(static_cast<int32_t>(rng() % 201) - 100) / 8);
    }
    int differences = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        // Every edge pair; beyond the edges, each value against a few others.
        const size_t step = i < EdgeReals().size() ? 1 : 97;
        for (size_t j = i % step; j < values.size(); j += step) {
            const double a = values[i], b = values[j];
            if (Bits(Real_Mod(a, b)) != Bits(std::fmod(a, b)) && ++differences <= 5)
                ADD_FAILURE() << a << " mod " << b << ": " << Real_Mod(a, b) << " against fmod's " << std::fmod(a, b);
        }
    }
    EXPECT_EQ(differences, 0);
}

// A divisor known while compiling (a script's literal) takes a folded road:
// the same remainders, for every dividend above. The divisor comes as a
// lambda's constant, since not every compiler takes a double as a template
// argument.
template <typename DivisorOf>
int ModDifferencesBy(DivisorOf, const std::vector<double>& dividends) {
    constexpr double Divisor = DivisorOf{}();
    int differences = 0;
    for (double a : dividends)
        if (Bits(Real_Mod(a, Divisor)) != Bits(std::fmod(a, Divisor)) && ++differences <= 5)
            ADD_FAILURE() << a << " mod " << Divisor << ": " << Real_Mod(a, Divisor) << " against fmod's "
                          << std::fmod(a, Divisor);
    return differences;
}

TEST(IdenticalResults, RealModByALiteralIsFmod) {
    std::vector<double> dividends = EdgeReals();
    std::mt19937_64 rng(13);
    for (int i = 0; i < 2000; ++i) {
        dividends.push_back(static_cast<double>(static_cast<int32_t>(rng())));
        dividends.push_back(static_cast<double>(static_cast<int32_t>(rng() % 20001) - 10000) / 4);
    }
    const auto by = [&](auto divisorOf) { return ModDifferencesBy(divisorOf, dividends); };
    const int differences = by([] { return 7.0; }) + by([] { return -7.0; }) + by([] { return 4096.0; }) +
                            by([] { return 1.0; }) + by([] { return -1.0; }) + by([] { return 2147483647.0; }) +
                            by([] { return -2147483648.0; }) + by([] { return 0.0; }) + by([] { return -0.0; }) +
                            by([] { return 2.5; }) + by([] { return 3e9; }) + by([] { return -2147483649.0; });
    EXPECT_EQ(differences, 0);
}

// The truncation to 32 bits against its written-out rule (the general
// conversion uses the same routine, so the table above cannot see it).
TEST(IdenticalResults, TruncationToInt32IsTheRule) {
    auto rule = [](double d) -> int32_t {
        if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
        return static_cast<int32_t>(d);
    };
    std::vector<double> values = EdgeReals();
    for (double d : {-2147483648.5, -2147483648.9999998, -2147483649.0, 2147483647.9999998, -1e-300, -0.9})
        values.push_back(d);
    std::mt19937_64 rng(31);
    for (int i = 0; i < 4000; ++i) {
        uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        values.push_back(d);
        values.push_back(static_cast<double>(static_cast<int64_t>(rng() >> 30) - (int64_t(1) << 33)) / 4);
    }
    for (double d : values) EXPECT_EQ(Real_TruncateInt32(d), rule(d)) << d;
}

// Element access: the inline forms return the general forms' element and
// leave the array as they do, owned or shared, in range or not.
TEST(IdenticalResults, ArrayElementAccess) {
    using Access = ScriptValue* (*)(ScriptValue*, int32_t);
    const PathPair<Access> cases[] = {
        {"read", ScriptValue_ArrayElementAt, ScriptValue_ArrayElementAtGeneral},
        {"write", ScriptValue_ArrayElementForWrite, ScriptValue_ArrayElementForWriteGeneral},
    };
    enum Shape { Owned, Shared, Ownerless, TwoRows, NotArray };
    const int32_t indices[] = {0, 2, 3, -1, 40000, 32000 + 1, 64000, ARRAY_ROW_STRIDE - 1};
    // One array per shape, built the same way for both paths; the answer is
    // the element's position (row, column) and what the value then holds.
    auto run = [&](Access access, Shape shape, int32_t index) {
        Slot a, b;
        FillRow(a, {1, 2, 3});
        if (shape == TwoRows) ScriptValue_SetIndexed(a.p(), b.p(), 32000 + 1);
        if (shape == Shared) ScriptValue_Assign(b.p(), a.p());  // b shares, a owns
        ScriptValue* v = shape == Shared ? b.p() : a.p();
        if (shape == Ownerless) a->arr->owner = nullptr;
        if (shape == NotArray) ScriptValue_SetReal(a.p(), 5);
        TakeError();
        ScriptValue* e = access(v, index);
        std::string where = "none";
        if (e == v) where = "self";
        else if (e && v->kind == ValueKind::Array)
            for (int32_t r = 0; r < v->arr->rowCount; ++r)
                if (e >= v->arr->rows[r].values && e < v->arr->rows[r].values + v->arr->rows[r].length)
                    where = std::to_string(r) + "," + std::to_string(e - v->arr->rows[r].values);
        std::string shared = v->kind == ValueKind::Array ? std::to_string(v->arr->refCount) + (v->arr->owner == v ? " own" : " other") : "-";
        return where + " " + shared + " " + TextOf(v) + " " + TakeError();
    };
    struct Result {
        std::string what, fast, general;
    };
    std::vector<Result> results;
    {
        RuntimeErrorCapture errors;
        for (const auto& c : cases)
            for (Shape shape : {Owned, Shared, Ownerless, TwoRows, NotArray})
                for (int32_t index : indices)
                    results.push_back({std::string(c.name) + " shape " + std::to_string(shape) + " index " +
                                           std::to_string(index),
                                       run(c.fast, shape, index), run(c.general, shape, index)});
    }
    for (const Result& r : results) EXPECT_EQ(r.fast, r.general) << r.what;
}

// A row filled one element at a time grows in place within its block's room
// and moves past it; with jumps that leave gaps it must read exactly as the
// same row made at its full length at once, through either write path.
TEST(IdenticalResults, ArrayFilledOneElementAtATime) {
    const int32_t n = 3000;
    auto fill = [&](auto write, bool atOnce) {
        Slot a;
        if (atOnce) ScriptValue_SetReal(write(a.p(), n - 1), n - 1);
        for (int32_t i = 0; i < n; i += i % 97 == 0 ? 5 : 1) ScriptValue_SetReal(write(a.p(), i), i);
        ScriptValue_SetReal(write(a.p(), n - 1), n - 1);
        return TextOf(a.p());
    };
    const std::string reference = fill(ScriptValue_ArrayElementForWriteGeneral, true);
    EXPECT_EQ(fill(ScriptValue_ArrayElementForWrite, false), reference);
    EXPECT_EQ(fill(ScriptValue_ArrayElementForWriteGeneral, false), reference);
    EXPECT_EQ(fill(ScriptValue_ArrayElementForWrite, true), reference);
}

}  // namespace
