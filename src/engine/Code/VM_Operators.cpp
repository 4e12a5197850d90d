// The interpreter's operators in typed mode: the operand types written in
// the instruction (and the kinds of whole-value operands) decide the
// operation and the representation of the result. Object mode belongs to
// the script-object runtime.
#include <cmath>
#include <cstdlib>
#include <string>

#include "Code/VM_Internal.h"

namespace {

// One operand with its effective type.
struct Operand {
    uint32_t type;     // VM_TYPE_DOUBLE, INT, LONG, BOOL, STRING, or 15 (Undefined, comparisons only)
    uint32_t size;     // bytes on the stack
    bool whole;        // a 16-byte value
    // Also filled for INT, LONG and BOOL, so that an operation with one double operand can compute
    // on d alone.
    double d = 0;
    int64_t l = 0;     // INT sign-extended, LONG, BOOL (0/1 or the 32-bit value)
    SharedString* s = nullptr;
    // A bytewise copy that counts no new reference: it stands for the reference the stack element
    // owns, which must be given up once.
    ScriptValue value{};  // the whole value, released after the operation
    // Must be tested before the number fields are used, since Read leaves d and l at 0 when it
    // sets this.
    const char* bad = nullptr;  // why a whole value cannot take part
};

enum class Side { Right = 1, Left = 2 };

// Reads the element at p of written type t.
Operand Read(const uint8_t* p, uint32_t t) {
    Operand o{};
    o.type = t;
    o.size = VM_StackElementSize(t);
    switch (t) {
    case VM_TYPE_DOUBLE: o.d = VM_Load<double>(p); break;
    case VM_TYPE_FLOAT: o.d = VM_Load<float>(p); o.type = VM_TYPE_DOUBLE; break;
    case VM_TYPE_INT: o.l = VM_Load<int32_t>(p); o.d = double(o.l); break;
    case VM_TYPE_LONG: o.l = VM_Load<int64_t>(p); o.d = double(o.l); break;
    case VM_TYPE_BOOL: o.l = VM_Load<int32_t>(p); o.d = double(o.l); break;
    // Only looks into the slot: the stack element keeps its reference until Release, or until the
    // conversion to .v takes it.
    case VM_TYPE_STRING: o.s = VM_StringSlotPeek(VM_Load<uint32_t>(p)); break;
    case VM_TYPE_VAR: {
        o.whole = true;
        o.value = VM_LoadValue(p);
        switch (o.value.kind) {
        // A whole Bool acts as a double and so takes part in arithmetic, while a raw .b keeps type
        // BOOL, which IsNumber refuses.
        case ValueKind::Real:
        case ValueKind::Bool: o.type = VM_TYPE_DOUBLE; o.d = o.value.real; break;
        case ValueKind::Int32: o.type = VM_TYPE_INT; o.l = o.value.i32; o.d = double(o.l); break;
        case ValueKind::Int64: o.type = VM_TYPE_LONG; o.l = o.value.i64; o.d = double(o.l); break;
        case ValueKind::String: o.type = VM_TYPE_STRING; o.s = o.value.str; break;
        case ValueKind::Array: o.bad = "illegal array use"; break;
        case ValueKind::Pointer: o.bad = "illegal pointer use"; break;
        // Undefined is bad for the operators; CompareType and the conversion clear the mark again
        // for their own rules.
        case ValueKind::Undefined: o.type = VM_TYPE_IMMEDIATE; o.bad = "undefined value"; break;
        default: o.bad = "Malformed variable"; break;
        }
        break;
    }
    default: o.bad = "Malformed variable"; break;
    }
    return o;
}

// Releases what the operand held on the stack.
void Release(const uint8_t* p, Operand& o) {
    // Has to run before the result is written: the slot number of a raw string is still read from
    // p, and the result may reuse those bytes.
    if (o.whole) ScriptValue_Free(&o.value);
    else if (o.type == VM_TYPE_STRING) VM_ReleaseString(p);
}

// The outcome of an operation before it has a stack form. The kind says which field counts: d for
// Real, l for the integers and Bool, s for String.
struct Result {
    ValueKind kind = ValueKind::Real;
    double d = 0;
    int64_t l = 0;
    SharedString* s = nullptr;
};

Result Real(double d) { Result r; r.kind = ValueKind::Real; r.d = d; return r; }
// Keeps the low 32 bits, so 32-bit arithmetic wraps although it is computed in 64 bits: 2147483647
// + 1 is 2147483648 and becomes -2147483648.
Result Int32(int64_t v) { Result r; r.kind = ValueKind::Int32; r.l = int32_t(uint32_t(uint64_t(v))); return r; }
Result Int64(int64_t v) { Result r; r.kind = ValueKind::Int64; r.l = v; return r; }
Result Bool(bool b) { Result r; r.kind = ValueKind::Bool; r.l = b; r.d = b; return r; }
Result String(SharedString* s) { Result r; r.kind = ValueKind::String; r.s = s; return r; }

// Writes the result at the top of the area the operands took (`above` is
// the position just above them): a raw element, or a whole value when an
// operand was one.
uint8_t* Write(uint8_t* above, bool whole, const Result& r) {
    // With a 4-byte .i on top of a 16-byte .v, above is the old sp + 20 and the new value lies at
    // the old sp + 4, so the stack shrinks by 4 bytes.
    if (whole) {
        ScriptValue v;
        switch (r.kind) {
        case ValueKind::Int32: ScriptValue_InitInt32(&v, int32_t(r.l)); break;
        case ValueKind::Int64: ScriptValue_InitInt64(&v, r.l); break;
        case ValueKind::Bool: ScriptValue_InitBool(&v, r.l != 0); break;
        // The reference held by r.s moves into the value without being counted again.
        case ValueKind::String: ScriptValue_InitUndefined(&v); v.kind = ValueKind::String; v.str = r.s; break;
        default: ScriptValue_InitReal(&v, r.d); break;
        }
        return VM_PushValue(above, v);
    }
    // The raw size follows the result, not the operands: two .i take 8 bytes and an Int32 result
    // leaves 4 of them in use.
    switch (r.kind) {
    case ValueKind::Int32:
    case ValueKind::Bool: above -= 4; VM_Store<int32_t>(above, int32_t(r.l)); return above;
    case ValueKind::Int64: above -= 8; VM_Store<int64_t>(above, r.l); return above;
    case ValueKind::String: return VM_PushString(above, r.s);
    default: above -= 8; VM_Store<double>(above, r.d); return above;
    }
}

const char* kStringMessage = "Execution Engine - Cannot operate on string type";

// How each handler words its messages.
enum class Style { Plain, VarRight, VarBoth, Sides };
// The name does more than appear in messages: Reported and ExecutionError compare it to choose
// special wordings.
struct Op {
    const char* name;
    Style strings;  // the ":1:"/":2:" forms of the string message
};

// Words the report for a string operand, :1: marking the right side and :2: the left. VarRight
// marks just a whole string on the right, VarBoth a whole one on either side, and Sides marks raw
// strings too. A string on the left of DoXor alone gives "DoXor :2: Execution Engine - Cannot
// operate on string type".
std::string StringMessage(const Op& op, bool rightIsString, const Operand& r, const Operand& l) {
    const char* mark = "::";
    switch (op.strings) {
    case Style::Plain: break;
    case Style::VarRight: if (r.whole && rightIsString) mark = ":1:"; break;
    case Style::VarBoth:
        if (rightIsString && r.whole) mark = ":1:";
        else if (!rightIsString && l.whole) mark = ":2:";
        break;
    case Style::Sides: mark = rightIsString ? ":1:" : ":2:"; break;
    }
    return std::string(op.name) + " " + mark + " " + kStringMessage;
}

// DoSub goes without the space before its colons; DoAdd gives "DoAdd :: Execution Error".
std::string ExecutionError(const char* name) {
    if (std::string(name) == "DoSub") return "DoSub:: Execution Error";
    return std::string(name) + " :: Execution Error";
}

// The reports of a whole operand that cannot take part.
bool Reported(VMExec* vm, const char* name, const Operand& r, const Operand& l) {
    // The right operand is looked at first and one report ends the check, so two bad operands
    // raise a single message.
    const std::string n(name);
    if (n == "DoMul") {
        // No name, "illegal array use" only on the right; a left Array is malformed.
        if (r.bad) {
            Error_RuntimeVM(vm, "%s", std::string(r.bad) == "Malformed variable" ? "Variable is malformed" : r.bad);
            return true;
        }
        if (l.bad) {
            const std::string b(l.bad);
            Error_RuntimeVM(vm, "%s",
                            b == "Malformed variable" || b == "illegal array use" ? "Variable is malformed" : l.bad);
            return true;
        }
        return false;
    }
    // An Array on the right of DoAdd gives "DoAdd :1: illegal array use"; DoShl has plain colons
    // for the right side but keeps :2: for the left.
    if (r.bad) {
        Error_RuntimeVM(vm, "%s %s %s", name, n == "DoShl" ? "::" : ":1:", r.bad);
        return true;
    }
    if (l.bad) {
        Error_RuntimeVM(vm, "%s :2: %s", name, l.bad);
        return true;
    }
    return false;
}

// Integer results are computed as uint64_t, where overflow wraps by definition, and come back
// through here; the same overflow on int64_t would be undefined.
inline int64_t Wrap(uint64_t v) { return int64_t(v); }

// The binary template: read right (top) and left, report, compute, write.
template <class Compute>
uint8_t* Binary(uint32_t w, uint8_t* sp, VMExec* vm, const Op& op, Compute compute) {
    // Leaves before an operand is read, so the object runtime gets the stack untouched.
    if (VM_Mode(w) != 0) return VM_ObjectMode(w, sp, vm);
    const uint32_t t1 = VM_T1(w), t2 = VM_T2(w);
    const uint32_t rs = VM_StackElementSize(t1), ls = VM_StackElementSize(t2);
    // Comes before the reads, which could otherwise run into the running code's frame. On failure
    // VM_Underflow has already reported and ended that code, so sp goes back as it was.
    if (!VM_Has(sp, vm, rs + ls)) return sp;
    uint8_t* rp = sp;
    // The right operand was pushed last and lies at sp, the left one at the higher address behind
    // it: pushing 7, then 2, then sub computes 7 - 2.
    uint8_t* lp = sp + rs;
    Operand r = Read(rp, t1), l = Read(lp, t2);
    uint8_t* above = lp + ls;
    const bool whole = r.whole || l.whole;
    Result out;
    bool wrote = false;
    if (!Reported(vm, op.name, r, l)) {
        std::string message;
        // The computation borrows the operands' strings, so it must run before the two releases
        // below.
        wrote = compute(r, l, &out, &message);
        if (!message.empty()) Error_RuntimeVM(vm, "%s", message.c_str());
    }
    Release(rp, r);
    Release(lp, l);
    // After a report the operands are replaced by a Real 0.
    if (!wrote) out = Real(0);
    return Write(above, whole, out);
}

// BOOL is left out, so a raw .b in add, sub, mul, div, rem, mod or a shift ends in the Execution
// Error message or the string message.
bool IsNumber(uint32_t t) { return t == VM_TYPE_DOUBLE || t == VM_TYPE_INT || t == VM_TYPE_LONG; }
bool AnyDouble(const Operand& r, const Operand& l) { return r.type == VM_TYPE_DOUBLE || l.type == VM_TYPE_DOUBLE; }
bool AnyLong(const Operand& r, const Operand& l) { return r.type == VM_TYPE_LONG || l.type == VM_TYPE_LONG; }
bool AnyString(const Operand& r, const Operand& l) { return r.type == VM_TYPE_STRING || l.type == VM_TYPE_STRING; }

// The arithmetic rule of add, sub and mul on numbers.
template <class D, class I>
bool Arithmetic(const Operand& r, const Operand& l, Result* out, D dop, I iop) {
    if (!IsNumber(r.type) || !IsNumber(l.type)) return false;
    // A double on either side gives Real, else a LONG gives Int64, else both are INT and the
    // result wraps as Int32. Adding .i 1 to .l 4294967296 gives Int64 4294967297. The left operand
    // goes first, which matters for sub.
    if (AnyDouble(r, l)) *out = Real(dop(l.d, r.d));
    else if (AnyLong(r, l)) *out = Int64(Wrap(iop(uint64_t(l.l), uint64_t(r.l))));
    else *out = Int32(Wrap(iop(uint64_t(l.l), uint64_t(r.l))));
    return true;
}

const Op kAdd{"DoAdd", Style::Plain}, kSub{"DoSub", Style::Plain}, kMul{"DoMul", Style::Plain},
    kDiv{"DoDiv", Style::VarRight}, kRem{"DoRem", Style::VarRight}, kMod{"DoMod", Style::VarRight},
    kAnd{"DoAnd", Style::VarBoth}, kOr{"DoOr", Style::VarBoth}, kXor{"DoXor", Style::Sides},
    kShl{"DoShl", Style::Plain}, kShr{"DoShr", Style::Sides};

// Called ahead of the other type rules, so that a string gets its own message and not the general
// one. DoAdd and DoMul do not call it, because they accept some strings.
bool StringError(const Op& op, const Operand& r, const Operand& l, std::string* message) {
    if (!AnyString(r, l)) return false;
    *message = StringMessage(op, r.type == VM_TYPE_STRING, r, l);
    return true;
}

}  // namespace

uint8_t* VM_DoAdd(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    return Binary(w, sp, vm, kAdd, [](Operand& r, Operand& l, Result* out, std::string* message) {
        // Joins two strings, the left text first. A string beside a number goes on to Arithmetic,
        // which refuses it, and ends in the error below.
        if (r.type == VM_TYPE_STRING && l.type == VM_TYPE_STRING) {
            *out = String(SharedString_Join(l.s, r.s));
            return true;
        }
        if (Arithmetic(r, l, out, [](double a, double b) { return a + b; },
                       [](uint64_t a, uint64_t b) { return a + b; }))
            return true;
        *message = ExecutionError("DoAdd");
        return false;
    });
}

uint8_t* VM_DoSub(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    return Binary(w, sp, vm, kSub, [](Operand& r, Operand& l, Result* out, std::string* message) {
        if (StringError(kSub, r, l, message)) return false;
        if (Arithmetic(r, l, out, [](double a, double b) { return a - b; },
                       [](uint64_t a, uint64_t b) { return a - b; }))
            return true;
        *message = ExecutionError("DoSub");
        return false;
    });
}

uint8_t* VM_DoMul(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    return Binary(w, sp, vm, kMul, [](Operand& r, Operand& l, Result* out, std::string* message) {
        // The text must be on the right and the count on the left, as a double or INT. A LONG
        // count, or text on the left, falls through to the error.
        if (r.type == VM_TYPE_STRING && (l.type == VM_TYPE_DOUBLE || l.type == VM_TYPE_INT)) {
            // The text repeated: count = left truncated toward zero.
            const double c = std::trunc(l.d);
            const char* text = r.s && r.s->text ? r.s->text : "";
            const int64_t len = int64_t(std::strlen(text));
            // The cap comes before the cast, since a double outside the range of int64_t has no
            // defined conversion. Counts below 1 and NaN give 0: 2.9 times "ab" is "abab", -1
            // times "ab" is empty text.
            const int64_t count = c > 0 ? int64_t(std::fmin(c, 1e9)) : 0;
            std::string repeated;
            // A text that would reach 2^30 bytes is not built, and the result is then the empty
            // text.
            if (len > 0 && count > 0 && len * count < (int64_t(1) << 30))
                for (int64_t i = 0; i < count; i++) repeated += text;
            *out = String(SharedString_New(repeated.c_str()));
            return true;
        }
        if (Arithmetic(r, l, out, [](double a, double b) { return a * b; },
                       [](uint64_t a, uint64_t b) { return a * b; }))
            return true;
        *message = ExecutionError("DoMul");
        return false;
    });
}

uint8_t* VM_DoDiv(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    return Binary(w, sp, vm, kDiv, [](Operand& r, Operand& l, Result* out, std::string* message) {
        if (StringError(kDiv, r, l, message)) return false;
        if (!IsNumber(r.type) || !IsNumber(l.type)) {
            *message = ExecutionError("DoDiv");
            return false;
        }
        // Doubles skip the zero test below: by IEEE rules a division by 0 gives infinity or NaN
        // without a report. An INT 7 over a Real 2 gives 3.5.
        if (AnyDouble(r, l)) {
            *out = Real(l.d / r.d);
            return true;
        }
        // Integer division by zero is undefined in C++, so it is reported before the division. The
        // quotient drops its fraction: -7 / 2 is -3.
        if (r.l == 0) {
            *message = "DoDiv :: Divide by zero";
            return false;
        }
        // -min / -1 wraps instead of trapping.
        const int64_t q = r.l == -1 ? Wrap(0 - uint64_t(l.l)) : l.l / r.l;
        *out = AnyLong(r, l) ? Int64(q) : Int32(q);
        return true;
    });
}

uint8_t* VM_DoRem(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    return Binary(w, sp, vm, kRem, [](Operand& r, Operand& l, Result* out, std::string* message) {
        if (StringError(kRem, r, l, message)) return false;
        if (!IsNumber(r.type) || !IsNumber(l.type)) {
            *message = ExecutionError("DoRem");
            return false;
        }
        // The result is a whole-number quotient, not a remainder: 7.9 by 2 becomes 7 / 2 and
        // yields 3, as a Real because one side was a double.
        const int64_t a = l.type == VM_TYPE_DOUBLE ? Real_TruncateInt64(l.d) : l.l;
        const int64_t b = r.type == VM_TYPE_DOUBLE ? Real_TruncateInt64(r.d) : r.l;
        // Tested after truncation, so a divisor of 0.5 counts as zero.
        if (b == 0) {
            *message = "DoRem :: Divide by zero";
            return false;
        }
        const int64_t q = b == -1 ? Wrap(0 - uint64_t(a)) : a / b;
        // The right operand decides first: a LONG there gives Int64 even beside a double.
        // Otherwise a double on either side gives Real, and the remaining pairs give Int32.
        if (r.type == VM_TYPE_LONG) *out = Int64(q);
        else if (r.type == VM_TYPE_DOUBLE || l.type == VM_TYPE_DOUBLE) *out = Real(double(q));
        else *out = Int32(q);
        return true;
    });
}

uint8_t* VM_DoMod(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    return Binary(w, sp, vm, kMod, [](Operand& r, Operand& l, Result* out, std::string* message) {
        if (StringError(kMod, r, l, message)) return false;
        if (!IsNumber(r.type) || !IsNumber(l.type)) {
            *message = ExecutionError("DoMod");
            return false;
        }
        if (AnyDouble(r, l)) {
            // Unlike div, doubles are tested here, and a divisor closer to 0 than 1e-10 counts as
            // zero. The result of fmod takes the sign of the left operand: -7.5 mod 2 is -1.5.
            if (std::fabs(r.d) < 1e-10) {
                *message = "DoMod :: Divide by zero";
                return false;
            }
            *out = Real(std::fmod(l.d, r.d));
            return true;
        }
        if (r.l == 0) {
            *message = "DoMod :: Divide by zero";
            return false;
        }
        // A divisor of -1 is answered directly, because the smallest int64_t % -1 overflows.
        // Elsewhere the sign follows the left operand: -7 mod 3 is -1.
        const int64_t m = r.l == -1 ? 0 : l.l % r.l;
        *out = AnyLong(r, l) ? Int64(m) : Int32(m);
        return true;
    });
}

namespace {

// and, or, xor: 64-bit operations on truncated numbers; .b with .b logical.
template <class F>
uint8_t* Bitwise(uint32_t w, uint8_t* sp, VMExec* vm, const Op& op, bool boolWithDouble, F f) {
    return Binary(w, sp, vm, op, [&](Operand& r, Operand& l, Result* out, std::string* message) {
        if (StringError(op, r, l, message)) return false;
        // Two raw .b operands are reduced to 0 or 1 first, so a stored 2 and a stored 1 give true,
        // where the plain bits 2 & 1 would give 0.
        if (r.type == VM_TYPE_BOOL && l.type == VM_TYPE_BOOL) {
            *out = Bool(f(uint64_t(r.l != 0), uint64_t(l.l != 0)) != 0);
            return true;
        }
        // Lets a raw .b stand beside a double, which includes a whole Bool. Beside an INT or LONG
        // it is still refused.
        const bool boolOk = boolWithDouble && ((r.type == VM_TYPE_BOOL && l.type == VM_TYPE_DOUBLE) ||
                                               (l.type == VM_TYPE_BOOL && r.type == VM_TYPE_DOUBLE));
        if (!boolOk && (!IsNumber(r.type) || !IsNumber(l.type))) {
            *message = ExecutionError(op.name);
            return false;
        }
        // Doubles lose their fraction before the operation: 6.7 and 3 become 6 & 3, and the 2 goes
        // back as a Real.
        auto bits = [](const Operand& o) { return uint64_t(o.type == VM_TYPE_DOUBLE ? Real_TruncateInt64(o.d) : o.l); };
        const int64_t v = Wrap(f(bits(l), bits(r)));
        if (AnyDouble(r, l)) *out = Real(double(v));
        else if (AnyLong(r, l)) *out = Int64(v);
        else *out = Int32(v);
        return true;
    });
}

}  // namespace

uint8_t* VM_DoAnd(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    return Bitwise(w, sp, vm, kAnd, true, [](uint64_t a, uint64_t b) { return a & b; });
}
uint8_t* VM_DoOr(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    return Bitwise(w, sp, vm, kOr, true, [](uint64_t a, uint64_t b) { return a | b; });
}
uint8_t* VM_DoXor(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    // With false here, a raw .b is accepted beside another raw .b but not beside a double.
    return Bitwise(w, sp, vm, kXor, false, [](uint64_t a, uint64_t b) { return a ^ b; });
}

namespace {

// Count for the 64-bit shifts, 0 to 255 after the mask: 257 becomes 1 and -1 becomes 255. The
// callers deal with 64 and above themselves.
int64_t ShiftCount(const Operand& r) {
    const int64_t c = r.type == VM_TYPE_DOUBLE ? Real_TruncateInt64(r.d) : r.l;
    return c & 0xFF;  // modulo 256
}

}  // namespace

uint8_t* VM_DoShl(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    return Binary(w, sp, vm, kShl, [](Operand& r, Operand& l, Result* out, std::string* message) {
        if (StringError(kShl, r, l, message)) return false;
        if (!IsNumber(r.type) || !IsNumber(l.type)) {
            *message = ExecutionError("DoShl");
            return false;
        }
        // An INT shifted by an INT or double count stays within 32 bits and takes the count modulo
        // 32: 1 by 33 gives 2. With a LONG count, or a LONG or double on the left, the 64-bit path
        // below gives 8589934592.
        if (l.type == VM_TYPE_INT && r.type == VM_TYPE_DOUBLE) {
            *out = Real(double(int32_t(uint32_t(l.l) << (Real_TruncateInt64(r.d) & 31))));
            return true;
        }
        // The shift runs on unsigned bits, so a bit may move into the sign: 1 by 31 gives
        // -2147483648.
        if (l.type == VM_TYPE_INT && r.type == VM_TYPE_INT) {
            *out = Int32(int32_t(uint32_t(l.l) << (r.l & 31)));
            return true;
        }
        const uint64_t left = uint64_t(l.type == VM_TYPE_DOUBLE ? Real_TruncateInt64(l.d) : l.l);
        const int64_t count = ShiftCount(r);
        // C++ leaves shifts by 64 or more undefined, so these counts get their 0 without shifting.
        const int64_t v = count >= 64 ? 0 : Wrap(left << count);
        *out = AnyDouble(r, l) ? Real(double(v)) : Int64(v);
        return true;
    });
}

uint8_t* VM_DoShr(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    // Bit 15 lies outside the mode bits 8 to 11, so setting it keeps the instruction in typed
    // mode. It clears only the sign bit of the shifted value: an INT -8 by 1 is 0xFFFFFFFC and
    // becomes 0x7FFFFFFC.
    const bool clearTop = (w & VM_BIT_SHR_UNSIGNED) != 0;
    return Binary(w, sp, vm, kShr, [clearTop](Operand& r, Operand& l, Result* out, std::string* message) {
        if (StringError(kShr, r, l, message)) return false;
        if (!IsNumber(r.type) || !IsNumber(l.type)) {
            *message = ExecutionError("DoShr");
            return false;
        }
        if (l.type == VM_TYPE_INT && (r.type == VM_TYPE_INT || r.type == VM_TYPE_DOUBLE)) {
            // As in VM_DoShl, 32-bit shifts take the count modulo 32. The shift itself copies the
            // sign, so -8 by 1 is -4 before the top bit is dealt with.
            const int64_t count = (r.type == VM_TYPE_DOUBLE ? Real_TruncateInt64(r.d) : r.l) & 31;
            uint32_t v = uint32_t(int32_t(l.l) >> count);
            if (clearTop) v &= 0x7FFFFFFFu;
            *out = r.type == VM_TYPE_DOUBLE ? Real(double(v)) : Int32(int32_t(v));
            return true;
        }
        const int64_t left = l.type == VM_TYPE_DOUBLE ? Real_TruncateInt64(l.d) : l.l;
        const int64_t count = ShiftCount(r);
        // Counts from 64 up give what remains when the sign has filled all bits: -1 for a negative
        // left side, else 0.
        uint64_t v = uint64_t(count >= 64 ? (left < 0 ? -1 : 0) : left >> count);
        if (clearTop) v &= 0x7FFFFFFFFFFFFFFFull;
        *out = AnyDouble(r, l) ? Real(double(v)) : Int64(int64_t(v));
        return true;
    });
}

// ---- Unary -------------------------------------------------------------------------

uint8_t* VM_DoNeg(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    if (VM_Mode(w) != 0) return VM_ObjectMode(w, sp, vm);
    const uint32_t t = VM_T1(w);
    // Types from 7 up have no stack element to negate. The others are changed in place, so their
    // size stays the same and sp is returned as it came.
    if (t >= 7) return sp;
    if (!VM_Has(sp, vm, VM_StackElementSize(t))) return sp;
    switch (t) {
    case VM_TYPE_DOUBLE: VM_Store(sp, -VM_Load<double>(sp)); break;
    case VM_TYPE_FLOAT: VM_Store(sp, -VM_Load<float>(sp)); break;
    case VM_TYPE_INT:
    // Negated as unsigned, so the smallest value wraps to itself instead of overflowing:
    // -2147483648 stays -2147483648.
    case VM_TYPE_BOOL: VM_Store(sp, int32_t(0u - VM_Load<uint32_t>(sp))); break;
    case VM_TYPE_LONG: VM_Store(sp, int64_t(0ull - VM_Load<uint64_t>(sp))); break;
    case VM_TYPE_STRING: Error_RuntimeVM(vm, "DoNeg :: %s", kStringMessage); break;
    case VM_TYPE_VAR: {
        ScriptValue v = VM_LoadValue(sp);
        switch (v.kind) {
        case ValueKind::Real:
        case ValueKind::Bool: v.real = -v.real; break;
        case ValueKind::Int32: v.i32 = int32_t(0u - uint32_t(v.i32)); break;
        case ValueKind::Int64: v.i64 = int64_t(0ull - uint64_t(v.i64)); break;
        case ValueKind::String: Error_RuntimeVM(vm, "DoNeg :1: %s", kStringMessage); break;
        default: {
            // Read is called again just for its wording of the bad kind; its bytewise copy owns
            // nothing, so there is no release.
            Operand o = Read(sp, VM_TYPE_VAR);
            Error_RuntimeVM(vm, "DoNeg :1: %s", o.bad ? o.bad : "Malformed variable");
        }
        }
        VM_StoreValue(sp, v);
        break;
    }
    }
    return sp;
}

uint8_t* VM_DoNot(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    if (VM_Mode(w) != 0) return VM_ObjectMode(w, sp, vm);
    const uint32_t t = VM_T1(w);
    if (t >= 7) return sp;
    if (!VM_Has(sp, vm, VM_StackElementSize(t))) return sp;
    switch (t) {
    // Inverts the truncated integer: 5.7 becomes ~5 and is stored as -6.
    case VM_TYPE_DOUBLE: VM_Store(sp, double(~Real_TruncateInt64(VM_Load<double>(sp)))); break;
    case VM_TYPE_FLOAT: VM_Store(sp, float(~Real_TruncateInt32(VM_Load<float>(sp)))); break;
    case VM_TYPE_INT: VM_Store(sp, ~VM_Load<int32_t>(sp)); break;
    case VM_TYPE_LONG: VM_Store(sp, ~VM_Load<int64_t>(sp)); break;
    // A raw .b is inverted logically, not bit by bit: 0 gives 1 and anything else gives 0.
    case VM_TYPE_BOOL: VM_Store<int32_t>(sp, VM_Load<int32_t>(sp) == 0 ? 1 : 0); break;
    case VM_TYPE_STRING: Error_RuntimeVM(vm, "DoNot :: %s", kStringMessage); break;
    case VM_TYPE_VAR: {
        ScriptValue v = VM_LoadValue(sp);
        switch (v.kind) {
        case ValueKind::Real:
        case ValueKind::Bool: v.real = double(~Real_TruncateInt64(v.real)); break;
        case ValueKind::Int32: v.i32 = ~v.i32; break;
        case ValueKind::Int64: v.i64 = ~v.i64; break;
        case ValueKind::String: Error_RuntimeVM(vm, "DoNot :: %s", kStringMessage); break;
        case ValueKind::Array: Error_RuntimeVM(vm, "DoNot :: illegal array use"); break;
        default: Error_RuntimeVM(vm, "DoNot :: Malformed variable"); break;
        }
        // After a report v is unchanged, so this writes the same bytes back and the stack element
        // keeps its reference.
        VM_StoreValue(sp, v);
        break;
    }
    }
    return sp;
}

// ---- Conversion -------------------------------------------------------------------------

uint8_t* VM_DoConvIntToVar(uint32_t, uint8_t* sp, const uint8_t*, VMExec* vm) {
    if (!VM_Has(sp, vm, 4)) return sp;
    const int32_t i = VM_Load<int32_t>(sp);
    // The 4-byte int is dropped and a 16-byte Real takes its place, so sp ends 12 bytes lower.
    // VM_DoConv gives the same result for .i to .v.
    return VM_PushReal(sp + 4, i);
}

uint8_t* VM_DoConv(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    if (VM_Mode(w) != 0) return VM_ObjectMode(w, sp, vm);
    // T1 is the type now on the stack and T2 the type it becomes. Both must be 0 to 6, as no
    // higher nibble has a stack element.
    const uint32_t from = VM_T1(w), to = VM_T2(w);
    const uint32_t size = VM_StackElementSize(from);
    if (from > VM_TYPE_STRING || to > VM_TYPE_STRING) {
        Error_RuntimeVM(vm, "DoConv :: Execution Error");
        return sp;
    }
    if (!VM_Has(sp, vm, size)) return sp;
    // The element stays as it is, along with the reference it may own.
    if (from == to) return sp;
    Operand o = Read(sp, from);
    if (from == VM_TYPE_FLOAT) o.type = VM_TYPE_FLOAT;  // keep the float's own rules below
    if (o.whole) {
        switch (o.value.kind) {
        case ValueKind::Undefined:
        // Undefined and Null convert like a false: 0 as a number, "false" as text. The whole flag
        // stays set, so Release still frees the value.
        case ValueKind::Null: o.type = VM_TYPE_BOOL; o.l = 0; o.d = 0; o.bad = nullptr; break;
        case ValueKind::Unset:
            Error_RuntimeVM(vm, "DoConv :1: Could not find variable");
            return sp;
        default:
            if (o.bad) {
                Error_RuntimeVM(vm, "DoConv :1: %s", o.bad);
                // Then converted as the argument getters read it.
                o.type = to == VM_TYPE_STRING ? VM_TYPE_STRING : VM_TYPE_DOUBLE;
                o.d = ScriptValue_ToReal(&o.value);
                o.l = ScriptValue_ToInt64(&o.value);
                if (o.type == VM_TYPE_STRING) {
                    ValueTextBuffer b;
                    ValueTextBuffer_Init(&b, 64);
                    // The text is taken out of the value before the free below, and the new string
                    // is then pushed at once as a raw .s.
                    ScriptValue_ToText(&b, &o.value);
                    o.s = SharedString_New(b.start);
                    ValueTextBuffer_Free(&b);
                    ScriptValue_Free(&o.value);
                    o.whole = false;
                    ScriptValue_InitUndefined(&o.value);
                    Result r = String(o.s);
                    return Write(sp + size, false, r);
                }
            }
        }
    }
    uint8_t* above = sp + size;
    Result r;
    const double d = o.d;
    const int64_t l = o.l;
    // Points into the operand's string, so each case must finish with it before the release. A
    // null string reads as empty text.
    const char* text = o.s && o.s->text ? o.s->text : "";
    switch (to) {
    case VM_TYPE_DOUBLE:
        // Text is read up to the end of a leading number: "12ab" gives 12, and text without a
        // number gives 0.
        r = Real(o.type == VM_TYPE_STRING ? std::atof(text) : o.type == VM_TYPE_BOOL ? (l != 0 ? 1.0 : 0.0) : d);
        break;
    case VM_TYPE_FLOAT: {
        const float f = float(o.type == VM_TYPE_STRING ? std::atof(text) : o.type == VM_TYPE_BOOL ? (l != 0) : d);
        // Written here because Write has no 4-byte float form. The release comes first: a raw
        // string is 4 bytes long, so the store would overwrite its slot number.
        Release(sp, o);
        above -= 4;
        VM_Store(above, f);
        return above;
    }
    case VM_TYPE_INT:
        // A LONG keeps its low 32 bits through Int32: 4294967297 becomes 1.
        r = Int32(o.type == VM_TYPE_STRING ? std::atoi(text)
                  : o.type == VM_TYPE_DOUBLE || o.type == VM_TYPE_FLOAT ? Real_TruncateInt32(d)
                  : o.type == VM_TYPE_BOOL ? (l != 0)
                                           : l);
        break;
    case VM_TYPE_LONG:
        r = Int64(o.type == VM_TYPE_STRING ? int64_t(int32_t(std::atol(text)))
                  : o.type == VM_TYPE_DOUBLE || o.type == VM_TYPE_FLOAT ? Real_TruncateInt64(d)
                  : o.type == VM_TYPE_BOOL ? (l != 0)
                                           : l);
        break;
    case VM_TYPE_BOOL:
        // Only the exact text "true" is true. A double must exceed 0.5 and an integer must be
        // positive, so 0.5 and -1 are both false. The result is a 4-byte 0 or 1.
        r = Int32(o.type == VM_TYPE_STRING ? std::strcmp(text, "true") == 0
                  : o.type == VM_TYPE_DOUBLE || o.type == VM_TYPE_FLOAT ? d > 0.5
                  : o.type == VM_TYPE_BOOL ? (l != 0)
                                           : l > 0);
        break;
    case VM_TYPE_VAR: {
        ScriptValue v;
        // LONG, BOOL and string sources keep their kind in the value; the other numbers, INT
        // included, become Real.
        if (o.type == VM_TYPE_LONG) ScriptValue_InitInt64(&v, l);
        else if (o.type == VM_TYPE_BOOL) ScriptValue_InitBool(&v, l != 0);
        else if (o.type == VM_TYPE_STRING) {
            ScriptValue_InitUndefined(&v);
            v.kind = ValueKind::String;
            v.str = o.whole ? o.s : VM_TakeString(sp);  // the reference moves
            if (o.whole) ScriptValue_AddRef(&v);
        } else ScriptValue_InitReal(&v, d);
        if (o.whole) ScriptValue_Free(&o.value);
        return VM_PushValue(above, v);
    }
    case VM_TYPE_STRING: {
        char buffer[64];
        // The %g format keeps six significant digits: 0.25 gives "0.25" and 1234567 gives
        // "1.23457e+06".
        if (o.type == VM_TYPE_DOUBLE || o.type == VM_TYPE_FLOAT) std::snprintf(buffer, sizeof buffer, "%g", d);
        else if (o.type == VM_TYPE_INT) std::snprintf(buffer, sizeof buffer, "%d", int32_t(l));
        else if (o.type == VM_TYPE_LONG) std::snprintf(buffer, sizeof buffer, "%lld", (long long)l);
        else if (o.type == VM_TYPE_BOOL) std::snprintf(buffer, sizeof buffer, "%s", l != 0 ? "true" : "false");
        else std::snprintf(buffer, sizeof buffer, "%s", text);  // a whole String value to .s
        r = String(SharedString_New(buffer));
        break;
    }
    }
    // Must precede Write, which may store over the slot number of a raw string. Each target that
    // gets here is raw, hence the false below.
    Release(sp, o);
    return Write(above, false, r);
}

// ---- Comparison -------------------------------------------------------------------------

namespace {

// A .v operand's type for comparisons: arrays, pointers and objects compare
// by identity.
void CompareType(Operand& o) {
    if (!o.whole) return;
    switch (o.value.kind) {
    case ValueKind::Array:
    case ValueKind::Pointer:
    // The pointer stands in as a LONG, so two values holding the same one differ by 0 and compare
    // equal. Clearing bad keeps VM_DoSet from reporting these kinds.
    case ValueKind::Object: o.type = VM_TYPE_LONG; o.l = int64_t(reinterpret_cast<intptr_t>(o.value.ptr)); o.bad = nullptr; break;
    case ValueKind::Undefined: o.type = VM_TYPE_IMMEDIATE; o.bad = nullptr; break;
    default: break;
    }
}

// Takes left minus right and treats differences within eps as equal. With an eps of 0.01, a diff
// of 0.005 satisfies EQ, LE and GE but not LT, GT or NE.
bool Outcome(uint32_t kind, double diff, double eps) {
    switch (kind) {
    case VM_CMP_LT: return diff < -eps;
    case VM_CMP_LE: return diff <= eps;
    case VM_CMP_EQ: return diff >= -eps && diff <= eps;
    case VM_CMP_NE: return diff < -eps || diff > eps;
    case VM_CMP_GE: return diff >= -eps;
    case VM_CMP_GT: return diff > eps;
    default: return false;
    }
}

}  // namespace

uint8_t* VM_DoSet(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    // For set, the mode bits hold the comparison kind, so 1 to 6 are typed mode here, where other
    // operators need 0. The rest belongs to the object runtime.
    const uint32_t kind = VM_Mode(w);
    if (kind > VM_CMP_GT || kind == 0) return VM_ObjectMode(w, sp, vm);
    const uint32_t t1 = VM_T1(w), t2 = VM_T2(w);
    const uint32_t rs = VM_StackElementSize(t1), ls = VM_StackElementSize(t2);
    if (!VM_Has(sp, vm, rs + ls)) return sp;
    Operand r = Read(sp, t1), l = Read(sp + rs, t2);
    CompareType(r);
    CompareType(l);
    bool result = false;
    if (r.bad) {
        Error_RuntimeVM(vm, "DoSet :1: Malformed variable");
    } else if (l.bad) {
        Error_RuntimeVM(vm, "DoSet :2: Malformed variable");
    } else {
        const bool rNum = IsNumber(r.type), lNum = IsNumber(l.type);
        const bool rBool = r.type == VM_TYPE_BOOL, lBool = l.type == VM_TYPE_BOOL;
        const bool rStr = r.type == VM_TYPE_STRING, lStr = l.type == VM_TYPE_STRING;
        // Numbers compare with numbers, and a raw .b with a raw .b, an INT or a double. A raw .b
        // beside a LONG is not covered and ends in the last branch.
        if ((rNum && lNum) || (rBool && (lNum && l.type != VM_TYPE_LONG)) ||
            (lBool && (rNum && r.type != VM_TYPE_LONG)) || (rBool && lBool)) {
            double diff;
            if (AnyDouble(r, l)) {
                diff = l.d - r.d;
                // Beside a raw .b the fraction of the difference is dropped: 1.5 against true
                // differs by 0.5, which becomes 0 and counts as equal.
                if (rBool || lBool) diff = std::trunc(diff);
            } else {
                // Sign-extended 32-bit operands cannot overflow this subtraction; the unsigned
                // form defines the wrap for two LONG values that are far apart.
                diff = double(Wrap(uint64_t(l.l) - uint64_t(r.l)));
            }
            result = Outcome(kind, diff, MathEpsilon);
        } else if (rStr && lStr) {
            const char* a = l.s ? l.s->text : nullptr;
            const char* b = r.s ? r.s->text : nullptr;
            int c;
            // Two null strings are equal, and a null one also equals an empty text.
            if (!a && !b) c = 0;
            else if (!a) c = b[0] ? 1 : 0;  // a null string is greater than a non-empty one
            else if (!b) c = a[0] ? -1 : 0;
            else c = std::strcmp(a, b);
            // Only the sign of the text comparison counts, reduced to -1, 0 or 1, so no tolerance
            // is needed.
            result = Outcome(kind, double(c < 0 ? -1 : c > 0 ? 1 : 0), 0);
        } else if ((rStr && lBool) || (lStr && rBool)) {
            // Beside a raw .b a string counts as 1 when it has a string object, even one with
            // empty text, and as 0 when it is null.
            const int64_t a = lStr ? (l.s != nullptr) : l.l, b = rStr ? (r.s != nullptr) : r.l;
            result = Outcome(kind, double(a - b), MathEpsilon);
        } else if (r.type == VM_TYPE_IMMEDIATE && l.type == VM_TYPE_IMMEDIATE) {
            // Two Undefined values are equal, so just the kinds that include equality hold.
            result = kind == VM_CMP_EQ || kind == VM_CMP_LE || kind == VM_CMP_GE;
        } else {
            // Operands of unrelated types, such as a string and a number, are unequal and have no
            // order: NE holds, LT and GT do not.
            result = kind == VM_CMP_NE;
        }
    }
    // Both releases come before the store, since the 4-byte result lands where a raw string on the
    // left keeps its slot number.
    Release(sp, r);
    Release(sp + rs, l);
    // The result is a raw .b at the high end of the operands' area: after two .v operands, 32
    // bytes, it lies at sp + 28.
    uint8_t* above = sp + rs + ls - 4;
    VM_Store<int32_t>(above, result ? 1 : 0);
    return above;
}
