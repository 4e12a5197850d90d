// Arithmetic of compiled scripts on values of run-time kind.
#include "Code/ValueOperators.h"

#include <cstring>

#include "Code/Error.h"
#include "Code/TextBuilder.h"
#include "Platform/MemoryManager.h"

namespace {

// Real and Bool values both keep their number in the real field, so the operators below handle the
// two kinds in one branch.
bool IsRealKind(ValueKind k) { return k == ValueKind::Real || k == ValueKind::Bool; }
bool IsNumberKind(ValueKind k) {
    return k == ValueKind::Real || k == ValueKind::Bool || k == ValueKind::Int32 || k == ValueKind::Int64;
}

// A Real is read straight from its field. Every other kind, Bool included, goes through the
// general conversion.
double RightAsReal(ScriptValue* right) {
    return right->kind == ValueKind::Real ? right->real : ScriptValue_ToReal(right);
}

// Integer arithmetic wraps around, as the machine does.
int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
// Signed overflow is undefined in C++, so the sum is made on unsigned numbers and cast back: the
// largest int64 plus 1 gives the smallest.
int64_t AddWrap64(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t SubWrap64(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
// The low 64 bits of a product are the same for signed and unsigned operands, so the unsigned
// product cast back is the wrapped signed one.
int64_t MulWrap64(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

enum class ArithmeticOp { Mul, Div, Mod };
const char* OpText(ArithmeticOp op) { return op == ArithmeticOp::Mul ? "*=" : (op == ArithmeticOp::Div ? "/=" : "%="); }

// Division by zero is no error here: a / b follows floating-point rules and gives an infinity or a
// NaN. Only the integer path reports it.
double ApplyReal(double a, double b, ArithmeticOp op) {
    switch (op) {
    case ArithmeticOp::Mul: return Real_Mul(a, b);
    case ArithmeticOp::Div: return a / b;
    default: return Real_Mod(a, b);
    }
}

// 64-bit integer operation; false after a division by zero (reported).
// The one quotient that does not fit, the most negative value divided by
// -1, wraps to itself, and its remainder is 0.
bool ApplyInt64(int64_t a, int64_t b, ArithmeticOp op, int64_t* out) {
    if (op == ArithmeticOp::Mul) {
        *out = MulWrap64(a, b);
        return true;
    }
    // Tested before any division, since dividing an integer by zero is undefined. On this path
    // *out stays unwritten, so callers must look at the return value first.
    if (b == 0) {
        Error_Runtime(op == ArithmeticOp::Div ? "DoDiv :: Divide by zero" : "DoMod :: Divide by zero");
        return false;
    }
    // Handled apart because the overflowing quotient must never reach the / or % operator, where
    // it is undefined. For ordinary numbers the result is the same: 7 / -1 becomes 0 - 7 = -7, and
    // the remainder by -1 is 0.
    if (b == -1) {
        *out = op == ArithmeticOp::Div ? SubWrap64(0, a) : 0;
        return true;
    }
    *out = op == ArithmeticOp::Div ? a / b : a % b;
    return true;
}

bool ApplyInt32(int32_t a, int32_t b, ArithmeticOp op, int32_t* out) {
    int64_t wide;
    // The 64-bit result of two 32-bit operands wraps to the 32-bit one:
    // INT32_MIN / -1 gives 2147483648, which wraps back to INT32_MIN.
    if (!ApplyInt64(a, b, op, &wide)) return false;
    *out = Wrap32(wide);
    return true;
}

// The kinds of both operands choose the arithmetic. Two Int32 stay Int32, a mix with Int64 widens
// to Int64, and an integer with anything else becomes Real: Int32 7 divided by Int32 2 gives 3,
// but divided by Real 2.0 it gives Real 3.5. A left operand that is no number is reported and left
// as it was.
void Arithmetic(ScriptValue* left, ScriptValue* right, ArithmeticOp op) {
    const ValueKind lk = left->kind, rk = right->kind;
    if (IsRealKind(lk)) {
        left->real = ApplyReal(left->real, RightAsReal(right), op);
        return;
    }
    if (lk == ValueKind::Int32 || lk == ValueKind::Int64) {
        if (rk == ValueKind::Int32 && lk == ValueKind::Int32) {
            int32_t r;
            // After a division by zero the left operand keeps its old value and kind.
            if (ApplyInt32(left->i32, right->i32, op, &r)) left->i32 = r;
            return;
        }
        if (rk == ValueKind::Int32 || rk == ValueKind::Int64) {
            int64_t a = lk == ValueKind::Int32 ? left->i32 : left->i64;
            int64_t b = rk == ValueKind::Int32 ? right->i32 : right->i64;
            int64_t r;
            // The number and the kind change together, and only on success, so an Int32 left
            // operand is never marked Int64 without a 64-bit number behind it.
            if (ApplyInt64(a, b, op, &r)) {
                left->i64 = r;
                left->kind = ValueKind::Int64;
            }
            return;
        }
        // The right operand is neither Int32 nor Int64 here. An Int64 beyond 2^53 may be rounded
        // when it becomes a double.
        double a = lk == ValueKind::Int32 ? static_cast<double>(left->i32) : static_cast<double>(left->i64);
        double b = RightAsReal(right);
        left->real = ApplyReal(a, b, op);
        left->kind = ValueKind::Real;
        return;
    }
    ScriptValue_ReportOperatorTypeError(OpText(op), left, right);
}

// A fresh copy of the left operand for the two-operand forms.
ScriptValue CopyOf(const ScriptValue* v) {
    // The plain assignment duplicates the fields only. AddRef then gives the copy references of
    // its own, so it outlives a release of the original.
    ScriptValue copy = *v;
    ScriptValue_AddRef(&copy);
    return copy;
}

// Moves a temporary (holding its own references) into the destination.
ScriptValue* MoveInto(ScriptValue* dst, ScriptValue* temp) {
    // The destination is released only now, after the result is complete, so it may be the same
    // slot as an operand. The temporary must not be freed afterwards: its references now belong to
    // the destination.
    ScriptValue_Free(dst);
    ScriptValue_Place(dst, *temp);
    return dst;
}

}  // namespace

double Real_QuietNaNOf(double a, double b, double result) {
    // Only a NaN differs from itself. The first operand's NaN wins over the second's; if neither
    // is one, nan holds b and the next test returns the result unchanged.
    const double nan = a != a ? a : b;
    if (nan == nan) return result;  // from two numbers: the processor's own NaN
    uint64_t bits;
    std::memcpy(&bits, &nan, sizeof bits);
    // Bit 51 is the top mantissa bit of a double, which marks a NaN as quiet. Sign and remaining
    // payload are kept: 0x7FF0000000000001 becomes 0x7FF8000000000001.
    bits |= uint64_t(1) << 51;
    std::memcpy(&result, &bits, sizeof bits);
    return result;
}

ScriptValue* ScriptValue_PutRealReleasing(ScriptValue* dst, double d, uint32_t leftFlags) {
    ScriptValue_FreeHolder(dst);
    ScriptValue_InitReal(dst, d);
    // Set after the number is placed, so that the left operand's flags are what remains. They
    // arrive by value and so survive the release of dst even when dst is that operand.
    dst->flags = leftFlags & ~VALUE_FLAG_OWNED;
    return dst;
}

// ---- Compound forms ----------------------------------------------------------------------

void ScriptValue_AddAssignGeneral(ScriptValue* left, ScriptValue* right) {
    // Unlike multiplication and division, addition keeps the left operand's kind: Int32 7 += Real
    // 2.5 stays Int32, while *= would make it Real 17.5.
    switch (left->kind) {
    case ValueKind::Real:
    case ValueKind::Bool:
        left->real = Real_Add(left->real, RightAsReal(right));
        return;
    case ValueKind::Int32:
        // The sum is made in 64 bits, where it can't overflow, and then cut: 2147483647 + 1 gives
        // -2147483648.
        left->i32 = Wrap32(static_cast<int64_t>(left->i32) + ScriptValue_ToInt32(right));
        return;
    case ValueKind::Int64:
        left->i64 = AddWrap64(left->i64, ScriptValue_ToInt64(right));
        return;
    case ValueKind::String:
        if (right->kind == ValueKind::String) {
            // Joining into the left operand's own string is tried first. A null result means that
            // was not done, and a separate joined string replaces the holder below.
            if (SharedString* grown = SharedString_JoinInto(left->str, left->str, right->str)) {
                left->str = grown;
                return;
            }
            SharedString* joined = SharedString_Join(left->str, right->str);
            // Saved and put back, so the left operand's flags come out the same whatever placing
            // the new string does to them.
            const uint32_t flags = left->flags;
            ScriptValue_SetStringHolder(left, joined);
            left->flags = flags;
        } else if (IsNumberKind(right->kind)) {
            Error_Runtime("unable to add a number to string");
        } else {
            // A string and a value that has no text of its own (undefined,
            // an array, a pointer, ...): an invalid operand pair.
            ScriptValue_ReportOperatorTypeError("+=", left, right);
        }
        return;
    default:
        ScriptValue_ReportOperatorTypeError("+=", left, right);
        return;
    }
}

// Follows the left operand's kind as addition does, but has no string case: a string on the left
// is a type error.
void ScriptValue_SubAssignGeneral(ScriptValue* left, ScriptValue* right) {
    switch (left->kind) {
    case ValueKind::Real:
    case ValueKind::Bool:
        left->real -= RightAsReal(right);
        return;
    case ValueKind::Int32:
        left->i32 = Wrap32(static_cast<int64_t>(left->i32) - ScriptValue_ToInt32(right));
        return;
    case ValueKind::Int64:
        left->i64 = SubWrap64(left->i64, ScriptValue_ToInt64(right));
        return;
    default:
        ScriptValue_ReportOperatorTypeError("-=", left, right);
        return;
    }
}

void ScriptValue_MulAssignGeneral(ScriptValue* left, ScriptValue* right) { Arithmetic(left, right, ArithmeticOp::Mul); }
void ScriptValue_DivAssignGeneral(ScriptValue* left, ScriptValue* right) { Arithmetic(left, right, ArithmeticOp::Div); }
void ScriptValue_ModAssignGeneral(ScriptValue* left, ScriptValue* right) { Arithmetic(left, right, ArithmeticOp::Mod); }

void ScriptValue_OrAssignInt64(ScriptValue* left, int64_t n) {
    switch (left->kind) {
    case ValueKind::Int32:
        // Only the low 32 bits of n take part: Int32 4 with n = 0x100000001 gives 5.
        left->i32 |= static_cast<int32_t>(n);
        return;
    case ValueKind::Int64:
        left->i64 |= n;
        return;
    case ValueKind::Real:
    case ValueKind::Bool:
        // The fraction is lost before the bits are combined: 5.7 with n = 2 gives 5 | 2 = 7.0.
        left->real = static_cast<double>(Real_TruncateInt64(left->real) | n);
        return;
    default: {
        // The report takes two script values, so the plain integer is wrapped as a Real to be
        // shown.
        ScriptValue shown;
        ScriptValue_InitReal(&shown, static_cast<double>(n));
        ScriptValue_ReportOperatorTypeError("|=", left, &shown);
        return;
    }
    }
}

// Steps v by delta and gives its earlier value: with v at 5 and delta 1, v becomes 6 and the
// result 5. A kind that can't be stepped is reported, stays unchanged, and is still copied to the
// result.
ScriptValue* ScriptValue_PostStepGeneral(ScriptValue* result, ScriptValue* v, int delta) {
    ScriptValue old = CopyOf(v);
    switch (v->kind) {
    case ValueKind::Real:
    case ValueKind::Bool:
        v->real += delta;
        break;
    case ValueKind::Int32:
        v->i32 = Wrap32(static_cast<int64_t>(v->i32) + delta);
        break;
    case ValueKind::Int64:
        v->i64 = AddWrap64(v->i64, delta);
        break;
    default:
        ScriptValue_ReportOperatorTypeError(delta > 0 ? "++" : "--", v, v);
        break;
    }
    return MoveInto(result, &old);
}

// ---- Two-operand forms --------------------------------------------------------------------

using CompoundFn = void (*)(ScriptValue*, ScriptValue*);

// Runs a compound operator on a copy, so the left operand is not changed. dst may be either
// operand, since it is written only after fn has read both.
static ScriptValue* Binary(ScriptValue* dst, ScriptValue* left, ScriptValue* right, CompoundFn fn) {
    ScriptValue temp = CopyOf(left);
    fn(&temp, right);
    return MoveInto(dst, &temp);
}

static ScriptValue* WithReal(ScriptValue* dst, ScriptValue* left, double n, CompoundFn fn) {
    ScriptValue number;
    ScriptValue_InitReal(&number, n);
    return Binary(dst, left, &number, fn);
}

// The left side is a fresh Real, so the operators passed here take their Real branch and the
// result is Real even for an integer on the right. It holds no references, so no AddRef is needed.
static ScriptValue* NumberFirst(ScriptValue* dst, double n, ScriptValue* right, CompoundFn fn) {
    ScriptValue temp;
    ScriptValue_InitReal(&temp, n);
    fn(&temp, right);
    return MoveInto(dst, &temp);
}

ScriptValue* ScriptValue_AddGeneral(ScriptValue* dst, ScriptValue* l, ScriptValue* r) {
    // Two strings, the other common pair: the joined text goes straight into
    // the destination, without a copy of the left operand to release.
    if (l->kind == ValueKind::String && r->kind == ValueKind::String) {
        // Read before the join, because dst may be the left operand and its flags may be
        // overwritten.
        const uint32_t flags = l->flags & ~VALUE_FLAG_OWNED;
        // The destination's string may be reused, even when it is the left operand's, but not when
        // dst is the right operand, whose text must still be read.
        SharedString* into = dst != r && dst->kind == ValueKind::String ? dst->str : nullptr;
        if (SharedString* joined = SharedString_JoinInto(into, l->str, r->str)) dst->str = joined;
        else ScriptValue_SetStringHolder(dst, SharedString_Join(l->str, r->str));
        dst->flags = flags;
        return dst;
    }
    return Binary(dst, l, r, ScriptValue_AddAssignGeneral);
}
ScriptValue* ScriptValue_SubGeneral(ScriptValue* dst, ScriptValue* l, ScriptValue* r) { return Binary(dst, l, r, ScriptValue_SubAssignGeneral); }
ScriptValue* ScriptValue_MulGeneral(ScriptValue* dst, ScriptValue* l, ScriptValue* r) { return Binary(dst, l, r, ScriptValue_MulAssignGeneral); }
ScriptValue* ScriptValue_DivGeneral(ScriptValue* dst, ScriptValue* l, ScriptValue* r) { return Binary(dst, l, r, ScriptValue_DivAssignGeneral); }

// Does not share WithReal with its siblings, because kinds that can't be added to pass through
// silently here, where the compound form would report them.
ScriptValue* ScriptValue_AddRealGeneral(ScriptValue* dst, ScriptValue* left, double n) {
    ScriptValue temp = CopyOf(left);
    switch (temp.kind) {
    case ValueKind::Real:
    case ValueKind::Bool:
        temp.real = Real_Add(temp.real, n);
        break;
    case ValueKind::Int32:
        temp.i32 = Wrap32(static_cast<int64_t>(temp.i32) + Real_TruncateInt32(n));
        break;
    case ValueKind::Int64:
        temp.i64 = AddWrap64(temp.i64, Real_TruncateInt64(n));
        break;
    case ValueKind::String:
        // The temporary is still an untouched copy of the left operand, and that is what dst
        // receives.
        Error_Runtime("unable to add a number to string");
        break;
    default:
        break;  // any other kind stays as it is, without an error
    }
    return MoveInto(dst, &temp);
}

ScriptValue* ScriptValue_SubRealGeneral(ScriptValue* dst, ScriptValue* l, double n) { return WithReal(dst, l, n, ScriptValue_SubAssignGeneral); }
ScriptValue* ScriptValue_MulRealGeneral(ScriptValue* dst, ScriptValue* l, double n) { return WithReal(dst, l, n, ScriptValue_MulAssignGeneral); }
ScriptValue* ScriptValue_DivRealGeneral(ScriptValue* dst, ScriptValue* l, double n) { return WithReal(dst, l, n, ScriptValue_DivAssignGeneral); }

ScriptValue* ScriptValue_RealAddGeneral(ScriptValue* dst, double n, ScriptValue* r) { return NumberFirst(dst, n, r, ScriptValue_AddAssignGeneral); }
ScriptValue* ScriptValue_RealMulGeneral(ScriptValue* dst, double n, ScriptValue* r) { return NumberFirst(dst, n, r, ScriptValue_MulAssignGeneral); }
ScriptValue* ScriptValue_RealDivGeneral(ScriptValue* dst, double n, ScriptValue* r) { return NumberFirst(dst, n, r, ScriptValue_DivAssignGeneral); }

ScriptValue* ScriptValue_RealSubGeneral(ScriptValue* dst, double n, ScriptValue* right) {
    // Computed before dst is released, since dst may be the right operand.
    double value = n - RightAsReal(right);
    ScriptValue_Free(dst);
    ScriptValue_InitReal(dst, value);
    return dst;
}

// ---- Errors and text -----------------------------------------------------------------------

void TextBuilder_AppendValue(TextBuilder* builder, ScriptValue* v) {
    ValueTextBuffer scratch;
    ValueTextBuffer_Init(&scratch, 256);
    ScriptValue_ToText(&scratch, v);
    builder->AppendText(scratch.start);
    ValueTextBuffer_Free(&scratch);
}

void ScriptValue_ReportOperatorTypeError(const char* op, ScriptValue* left, ScriptValue* right) {
    TextBuilder lt, rt;
    // An unset operand has no text; converting it would raise a second error
    // in place of this one.
    if (left->kind != ValueKind::Unset) TextBuilder_AppendValue(&lt, left);
    // Each side is tested on its own, so one unset operand still lets the other show its text. The
    // unset one prints as an empty string with its type number.
    if (right->kind != ValueKind::Unset) TextBuilder_AppendValue(&rt, right);
    Error_Runtime("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, lt.text ? lt.text : "",
                  static_cast<int>(static_cast<uint32_t>(left->kind) & VALUE_KIND_MASK), rt.text ? rt.text : "",
                  static_cast<int>(static_cast<uint32_t>(right->kind) & VALUE_KIND_MASK));
    // The message reads both texts, so they are released only after it has been raised.
    lt.Free();
    rt.Free();
}
