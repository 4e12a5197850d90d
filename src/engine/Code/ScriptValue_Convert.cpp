// Conversions of values to numbers and text, hashing and comparison.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Code/Error.h"
#include "Code/ScriptValue.h"
#include "Platform/Crc32.h"
#include "Platform/MemoryManager.h"

// ---- Leading-number parses ------------------------------------------------------------
// Hand-written so that no user locale can change a decimal point.

static bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// False for the terminating zero, so the digit loops below stop at the end of the text without a
// length check.
static bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

double Text_LeadingReal(const char* text) { return Text_LeadingRealEnd(text, nullptr); }

// On return `*endOut` points just past the number, or at the start of `text`, before any blanks,
// when there is no number. That lets a caller tell "0" from "abc", which both give 0.0. An
// exponent belongs to the number only if it has a digit: "12e+" gives 12 with the end at the 'e'.
double Text_LeadingRealEnd(const char* text, const char** endOut) {
    if (endOut) *endOut = text;
    if (!text) return 0.0;
    const char* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    // The number is parsed from behind the sign, because from_chars does not accept a leading '+'.
    // The sign is put back at the return, so "-0" gives -0.0.
    const char* begin = p;
    int digits = 0;
    while (IsDecimalDigit(*p)) ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (IsDecimalDigit(*p)) ++p, ++digits;
    }
    // Digits on either side of the point will do, so "5." and ".5" are numbers while "." and "-"
    // are not. `*endOut` still has its value from the top here.
    if (digits == 0) return 0.0;
    if (*p == 'e' || *p == 'E') {
        // Look ahead with `q` and move `p` only once an exponent digit is seen. Otherwise the 'e'
        // in "3em" would be taken as part of the number.
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (IsDecimalDigit(*q)) {
            while (IsDecimalDigit(*q)) ++q;
            p = q;
        }
    }
    double value = 0.0;
    auto [end, ec] = std::from_chars(begin, p, value, std::chars_format::general);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small zero, as the C library does:
        // decided by the decimal exponent of the first significant digit.
        long beforePoint = 0, index = 0, firstSignificant = -1;
        const char* q = begin;
        bool seenPoint = false;
        for (; q < p && *q != 'e' && *q != 'E'; ++q) {
            if (*q == '.') {
                seenPoint = true;
                continue;
            }
            // `index` counts digits without the point. For "0.001e-400" the first significant
            // digit has index 3 and one digit stands before the point, so the exponent is 1 - 3 -
            // 1 = -3, then -403 with the written part: the result is zero. "1e400" comes to 0 +
            // 400 and gives infinity.
            if (firstSignificant < 0 && *q != '0') firstSignificant = index;
            ++index;
            if (!seenPoint) ++beforePoint;
        }
        long exponent = beforePoint - firstSignificant - 1;
        if (q < p) {
            const char* s = q + 1;
            bool exponentNegative = *s == '-';
            if (*s == '+' || *s == '-') ++s;
            long e = 0;
            // The test on `e` stops it growing after nine digits, so that a very long exponent
            // cannot overflow a 32-bit `long`. The loop still runs to `p`.
            for (; s < p; ++s)
                if (e < 100000000) e = e * 10 + (*s - '0');
            exponent += exponentNegative ? -e : e;
        }
        value = (firstSignificant >= 0 && exponent > 0) ? HUGE_VAL : 0.0;
    } else if (ec != std::errc()) {
        value = 0.0;
    }
    if (endOut) *endOut = p;
    return negative ? -value : value;
}

// Reads blanks, a sign and decimal digits, saturating at the limits.
static int64_t LeadingInteger(const char* text, int64_t low, int64_t high) {
    if (!text) return 0;
    const char* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    // Accumulate toward the sign so that the most negative value fits.
    int64_t value = 0;
    // The limit is tested before each step, so `value` itself never overflows. With the 32-bit
    // limits, "2147483648" reaches 214748364 with d = 8; (high - 8) / 10 is 214748363, so the
    // result is `high`. With a minus sign, (low + 8) / 10 is -214748364, which is not passed, and
    // the step gives exactly -2147483648.
    for (; IsDecimalDigit(*p); ++p) {
        int d = *p - '0';
        if (negative) {
            if (value < (low + d) / 10) return low;
            value = value * 10 - d;
        } else {
            if (value > (high - d) / 10) return high;
            value = value * 10 + d;
        }
    }
    return value;
}

int32_t Text_LeadingInt32(const char* text) {
    return static_cast<int32_t>(LeadingInteger(text, INT32_MIN, INT32_MAX));
}

int64_t Text_LeadingInt64(const char* text) { return LeadingInteger(text, INT64_MIN, INT64_MAX); }

// Reads blanks, a sign, an optional 0x and hex digits up to the first other character; no digits
// give 0. The bits are gathered unsigned and then reinterpreted, so "FFFFFFFFFFFFFFFF" gives -1
// and "-0x10" gives -16.
int64_t Text_LeadingHex(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    uint64_t value = 0;
    for (;; ++p) {
        int d;
        if (IsDecimalDigit(*p)) d = *p - '0';
        else if (*p >= 'a' && *p <= 'f') d = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F') d = *p - 'A' + 10;
        else break;
        // Above UINT64_MAX >> 4 another shift would push out set bits, so the value sticks at
        // UINT64_MAX, and stays there for the digits that follow.
        value = value > (UINT64_MAX >> 4) ? UINT64_MAX : (value << 4) | static_cast<uint64_t>(d);
    }
    if (negative) value = 0 - value;
    return static_cast<int64_t>(value);
}

// ---- Conversions --------------------------------------------------------------------------

// An array converts through its element [0][0] taken for writing, and an
// array found there by the same rule. A chain that comes back to an array
// already on it (an array holding itself) would clone without end: it is
// reported as an array argument instead, and so is an absurdly deep chain.
constexpr int kMaxFirstElementDepth = 64;

// Returns a value that is not an array, or null once the error has been reported. The callers can
// therefore convert the result by calling themselves once more, without going deeper, and must
// test for null first.
static ScriptValue* FirstElement(ScriptValue* v, const char* what) {
    ScriptArray* path[kMaxFirstElementDepth];
    int depth = 0;
    while (v->kind == ValueKind::Array) {
        // A full path counts as a repeat, which also keeps the write to `path` below in bounds: 64
        // nested arrays pass and the 65th is reported.
        bool repeated = depth == kMaxFirstElementDepth;
        for (int i = 0; i < depth && !repeated; ++i) repeated = v->arr && path[i] == v->arr;
        if (repeated) {
            Error_Runtime("%s argument incorrect type %d", what, static_cast<int>(ValueKind::Array));
            return nullptr;
        }
        ScriptValue* element = ScriptValue_ArrayElementForWrite(v, 0);
        // Recorded after the element is taken, because taking it for writing can clone the array
        // and leave a different `arr` in `v`.
        path[depth++] = v->arr;
        v = element;
    }
    return v;
}

// Pointers and objects have no real value here and end in the error branch, whereas undefined
// quietly gives 0.
static double ToReal(ScriptValue* v) {
    switch (v->kind) {
    case ValueKind::Real:
    case ValueKind::Bool:
        return v->real;
    case ValueKind::String:
        return Text_LeadingReal(ScriptValue_GetText(v));
    case ValueKind::Array: {
        ScriptValue* e = FirstElement(v, "REAL");
        return e ? ToReal(e) : 0.0;
    }
    case ValueKind::Undefined:
        return 0.0;
    case ValueKind::Int32:
        return v->i32;
    case ValueKind::Int64:
        return static_cast<double>(v->i64);
    case ValueKind::Unset:
        Error_Runtime("REAL argument is unset");
        return 0.0;
    default:
        Error_Runtime("REAL argument incorrect type %d", static_cast<int>(v->kind));
        return 0.0;
    }
}

// `wide` picks the 64-bit or the 32-bit rules. In the 32-bit form a string saturates but an Int64
// or a pointer keeps its low 32 bits: the text "4294967301" gives 2147483647, the Int64 4294967301
// gives 5.
static int64_t ToInteger(ScriptValue* v, bool wide) {
    const char* what = wide ? "I64" : "I32";
    switch (v->kind) {
    case ValueKind::Real:
    case ValueKind::Bool:
        return wide ? Real_TruncateInt64(v->real) : Real_TruncateInt32(v->real);
    case ValueKind::String:
        return wide ? Text_LeadingInt64(ScriptValue_GetText(v)) : Text_LeadingInt32(ScriptValue_GetText(v));
    case ValueKind::Array: {
        ScriptValue* e = FirstElement(v, what);
        return e ? ToInteger(e, wide) : 0;
    }
    case ValueKind::Pointer: {
        int64_t address = static_cast<int64_t>(reinterpret_cast<intptr_t>(v->ptr));
        return wide ? address : static_cast<int32_t>(address);
    }
    case ValueKind::Undefined:
        return 0;
    case ValueKind::Int32:
        return v->i32;
    case ValueKind::Int64:
        return wide ? v->i64 : static_cast<int32_t>(v->i64);
    case ValueKind::Unset:
        Error_Runtime("%s argument is unset", what);
        return 0;
    default:
        Error_Runtime("%s argument incorrect type %d", what, static_cast<int>(v->kind));
        return 0;
    }
}

// Text is read as hexadecimal here, unlike in the other conversions: "10" gives address 16. This
// is also the one conversion of the three that takes an object, by its address.
static intptr_t ToPointer(ScriptValue* v) {
    switch (v->kind) {
    case ValueKind::Real:
    case ValueKind::Bool:
        return static_cast<intptr_t>(Real_TruncateInt64(v->real));
    case ValueKind::String:
        return static_cast<intptr_t>(Text_LeadingHex(ScriptValue_GetText(v)));
    case ValueKind::Array: {
        ScriptValue* e = FirstElement(v, "PTR");
        return e ? ToPointer(e) : 0;
    }
    case ValueKind::Pointer:
    case ValueKind::Object:
        return reinterpret_cast<intptr_t>(v->ptr);
    case ValueKind::Undefined:
        return 0;
    case ValueKind::Int32:
        return v->i32;
    case ValueKind::Int64:
        return static_cast<intptr_t>(v->i64);
    case ValueKind::Unset:
        Error_Runtime("PTR argument is unset");
        return 0;
    default:
        Error_Runtime("PTR argument incorrect type %d", static_cast<int>(v->kind));
        return 0;
    }
}

double ScriptValue_ToRealGeneral(ScriptValue* v) { return ToReal(v); }
int32_t ScriptValue_ToInt32General(ScriptValue* v) { return static_cast<int32_t>(ToInteger(v, false)); }
int64_t ScriptValue_ToInt64(ScriptValue* v) { return ToInteger(v, true); }
intptr_t ScriptValue_ToPointer(ScriptValue* v) { return ToPointer(v); }
bool ScriptValue_IntIsPositive(ScriptValue* v) { return ScriptValue_ToInt32(v) > 0; }

// ---- Text -----------------------------------------------------------------------------------

void ValueTextBuffer_Init(ValueTextBuffer* b, int32_t capacity) {
    // There must be room for the terminating zero even in an empty buffer. From here on `pos`
    // points at that zero, and `capacity` counts it.
    if (capacity < 1) capacity = 1;
    b->start = static_cast<char*>(MemAllocNoZero(static_cast<size_t>(capacity)));
    b->start[0] = 0;
    b->pos = b->start;
    b->capacity = capacity;
}

// Clearing the fields makes a second call harmless, and AppendBytes then counts nothing as used.
void ValueTextBuffer_Free(ValueTextBuffer* b) {
    if (b->start) MemFree(b->start);
    b->start = b->pos = nullptr;
    b->capacity = 0;
}

// Keeps the buffer terminated after each append. `text` must not point into the buffer itself,
// since growing may move the block before the copy.
static void AppendBytes(ValueTextBuffer* b, const char* text, size_t n) {
    int64_t used = b->start ? b->pos - b->start : 0;
    int64_t need = used + static_cast<int64_t>(n) + 1;
    if (b->capacity < need) {
        int64_t grown = static_cast<int64_t>(b->capacity) * 2;
        // Doubling keeps many small appends cheap; a long text gets exactly what it needs. With
        // capacity 16 and 10 bytes used, 20 more need 31 and get 32, while 40 more need and get
        // 51.
        if (grown < need) grown = need;
        b->start = static_cast<char*>(MemRealloc(b->start, static_cast<size_t>(grown)));
        // The block may have moved, so `pos` is rebuilt from the offset saved before the call.
        b->pos = b->start + used;
        b->capacity = static_cast<int32_t>(grown);
    }
    if (n) std::memcpy(b->pos, text, n);
    b->pos += n;
    *b->pos = 0;
}

void ScriptArray_AppendText(ValueTextBuffer* b, const char* text) {
    if (text) AppendBytes(b, text, std::strlen(text));
}

static void AppendChars(ValueTextBuffer* b, const char* first, const char* last) {
    AppendBytes(b, first, static_cast<size_t>(last - first));
}

// The digits of a whole number below 2^32, two at a time: the common case
// of string(), without the general conversion's width and length work.
static int32_t WholeToText(uint32_t u, char* out) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    static constexpr uint32_t kTens[] = {10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    // Counts the digits first, so that the text can be filled from its end. The bound of 10 keeps
    // the index inside kTens.
    int32_t n = 1;
    while (n < 10 && u >= kTens[n - 1]) ++n;
    char* p = out + n;
    // For 12345, n is 5: "45" goes to out[3], "23" to out[1], and the 1 left over goes to out[0]
    // below. Zero skips the loop and is written as a single '0'.
    while (u >= 100) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * (u % 100), 2);
        u /= 100;
    }
    if (u >= 10) std::memcpy(p - 2, kPairs + 2 * u, 2);
    else p[-1] = static_cast<char>('0' + u);
    return n;
}

// Returns the length and writes no terminating zero. Whole numbers within the int64 range have no
// decimals, others get two: 3 gives "3", 0.5 gives "0.50". `out` must have room for the fixed form
// of the largest doubles, which is over 300 characters long.
int32_t Real_ToText(double d, char* out, int32_t size) {
    if (std::isnan(d)) {
        std::memcpy(out, "NaN", 3);
        return 3;
    }
    // -0 is written "0", as the integer path below writes it.
    if (d >= 0 && d < 4294967296.0 && size >= 10) {
        const auto u = static_cast<uint32_t>(d);
        if (static_cast<double>(u) == d) return WholeToText(u, out);
    }
    std::to_chars_result r;
    // The range is tested before the cast, since casting a double outside it is undefined. The
    // upper bound is exclusive because 2^63 does not fit an int64. Infinity fails the test and
    // takes the other branch.
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 &&
        d == static_cast<double>(static_cast<int64_t>(d))) {
        r = std::to_chars(out, out + size, static_cast<int64_t>(d));
    } else {
        r = std::to_chars(out, out + size, d, std::chars_format::fixed, 2);
    }
    return static_cast<int32_t>(r.ptr - out);
}

namespace {
// The texts of the numbers made last, by a hash of the number's bits: each
// entry holds one reference to its holder, given back when another number
// takes the entry.
struct RealText {
    uint64_t bits;
    SharedString* text;
};
// Must stay a power of two for the mask in RealTextSlot, and the shift by 54 there leaves ten
// bits, which is 0 to 1023. A change of size has to change that shift too.
constexpr int kRealTexts = 1024;
RealText g_RealTexts[kRealTexts];

// Whole numbers (most texts made of numbers are indexes and counts) by
// their value, so that a run of them takes a run of slots; the rest by
// their bits.
int RealTextSlot(double d, uint64_t bits) {
    // The range test again guards the cast; NaN fails it and is placed by its bits. 1025 shares
    // slot 1 with 1, and the later one replaces the earlier.
    if (d >= 0 && d < 2147483648.0 && d == static_cast<double>(static_cast<int32_t>(d)))
        return static_cast<int32_t>(d) & (kRealTexts - 1);
    return static_cast<int>((bits * 0x9E3779B97F4A7C15ull) >> 54);
}
}  // namespace

// The caller receives a reference of its own and must release it. A text pushed out of the table
// therefore lives on for as long as someone still holds it.
SharedString* SharedString_OfReal(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    RealText& entry = g_RealTexts[RealTextSlot(d, bits)];
    // `text` has to be tested as well as `bits`: an entry never used has zero bits, which are also
    // the bits of 0.0.
    if (!entry.text || entry.bits != bits) {
        char text[REAL_TEXT_MAX];
        SharedString* s = SharedString_NewLength(text, Real_ToText(d, text, sizeof text));
        // Only digits, a sign, a point or the letters of "NaN" and "inf" occur, so there is one
        // character to each byte.
        s->ascii = 1;
        s->charCount = s->length;
        SharedString_SafeRelease(entry.text);
        entry = {bits, s};
    }
    ++entry.text->refCount;
    return entry.text;
}

// Gives up the table's own references only. The null left in each entry makes the next lookup
// build its text anew, so the table can be used again afterwards.
void SharedString_ForgetRealTexts() {
    for (RealText& entry : g_RealTexts) {
        SharedString_SafeRelease(entry.text);
        entry.text = nullptr;
    }
}

static void AppendReal(ValueTextBuffer* b, double d) {
    char buf[REAL_TEXT_MAX];
    AppendBytes(b, buf, static_cast<size_t>(Real_ToText(d, buf, sizeof buf)));
}

static void AppendInteger(ValueTextBuffer* b, int64_t i) {
    // The longest int64 text, "-9223372036854775808", has 20 characters. The end comes from
    // `r.ptr`, as to_chars writes no terminating zero.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, i);
    AppendChars(b, buf, r.ptr);
}

// Arrays nest; an array met again on the path from the outermost one (it
// holds itself, directly or deeper) is written without its contents, and
// so is anything beyond a generous depth. The visit stamp marks the arrays
// on the current path.
constexpr int kMaxTextDepth = 4096;

// Strings go in as they are, without quotes, also inside arrays. One row holding 1 and 2 becomes
// "{ { 1,2 },  }", and an array without rows, or one cut short, becomes "{  }".
static void AppendValue(ValueTextBuffer* b, ScriptValue* v, int depth) {
    switch (v->kind) {
    case ValueKind::Real:
        AppendReal(b, v->real);
        break;
    case ValueKind::String:
        ScriptArray_AppendText(b, ScriptValue_GetText(v));
        break;
    case ValueKind::Array: {
        ScriptArray* a = v->arr;
        ScriptArray_AppendText(b, "{ ");
        if (a && a->visitStamp == 0 && depth < kMaxTextDepth) {
            a->visitStamp = 1;
            for (int32_t r = 0; r < a->rowCount; ++r) {
                ScriptArray_AppendText(b, "{ ");
                for (int32_t c = 0; c < a->rows[r].length; ++c) {
                    if (c > 0) ScriptArray_AppendText(b, ",");
                    // Re-read the row: a conversion cannot grow it, but keep
                    // no pointer across the nested call.
                    AppendValue(b, &a->rows[r].values[c], depth + 1);
                }
                ScriptArray_AppendText(b, " }, ");
            }
            // Clearing the stamp on the way out lets an array that occurs twice side by side be
            // written in full both times. WriteValue uses the same field, so a stamp left set
            // would make the array look empty there too.
            a->visitStamp = 0;
        }
        ScriptArray_AppendText(b, " }");
        break;
    }
    case ValueKind::Pointer: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%p", v->ptr);
        ScriptArray_AppendText(b, buf);
        break;
    }
    case ValueKind::Undefined:
        ScriptArray_AppendText(b, "undefined");
        break;
    case ValueKind::Object:
        // Without the script-object runtime an object has no toString to call.
        if (!v->obj) ScriptArray_AppendText(b, "null");
        break;
    case ValueKind::Int32:
        AppendInteger(b, v->i32);
        break;
    case ValueKind::Int64:
        AppendInteger(b, v->i64);
        break;
    case ValueKind::Bool:
        ScriptArray_AppendText(b, v->real == 0.0 ? "0" : "1");
        break;
    case ValueKind::Unset:
        Error_Runtime("STRING argument is unset");
        break;
    default:
        break;
    }
}

// Adds to what the buffer already holds, so `b` must have been set up before, and several values
// can be joined by calls in a row.
void ScriptValue_ToText(ValueTextBuffer* b, ScriptValue* v) { AppendValue(b, v, 0); }

// ---- Hash -------------------------------------------------------------------------------------

uint32_t ScriptValue_Hash(const ScriptValue* v) {
    switch (v->kind) {
    case ValueKind::Real:
        return static_cast<uint32_t>(Real_TruncateInt32(v->real));
    case ValueKind::String:
        return v->str ? Crc32_String(v->str->text) : 0;
    case ValueKind::Array:
        // Arrays hash by the address of their row table, not by their contents, so the hash
        // changes when the rows are reallocated elsewhere.
        return v->arr ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(v->arr->rows)) : 0;
    case ValueKind::Undefined:
        return 0;
    case ValueKind::Unset:
        Error_Runtime("HASH argument is unset");
        return static_cast<uint32_t>(v->i64);
    default:
        return static_cast<uint32_t>(v->i64);
    }
}

// ---- Compare ------------------------------------------------------------------------------------

template <typename T>
static int CompareIntegers(T a, T b) {
    // Compares instead of subtracting, since the difference of two far-apart integers can
    // overflow.
    return a < b ? -1 : (a > b ? 1 : 0);
}

static int CompareDifference(double d, double epsilon) {
    // A difference of exactly `epsilon` still counts as equal: with 0.5, a difference of 0.5 gives
    // 0 and -0.6 gives -1. A NaN difference fails both tests and gives 1.
    if (epsilon >= std::fabs(d)) return 0;
    return d < 0 ? -1 : 1;
}

static int CompareStrings(const SharedString* a, const SharedString* b) {
    // A missing holder is unequal to everything, even to another missing one. A holder without
    // text, below, equals an empty text instead.
    if (!a || !b) return 1;
    if (a->text && b->text) {
        int r = std::strcmp(a->text, b->text);  // compares as unsigned bytes
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    const SharedString* present = a->text ? a : b;
    if (!present->text) return 0;
    return present->text[0] == 0 ? 0 : 1;
}

int ScriptValue_CompareGeneral(const ScriptValue* a, const ScriptValue* b, double epsilon) {
    const ValueKind ka = a->kind, kb = b->kind;
    const bool aReal = ka == ValueKind::Real || ka == ValueKind::Bool;
    const bool bReal = kb == ValueKind::Real || kb == ValueKind::Bool;
    const bool aInt = ka == ValueKind::Int32 || ka == ValueKind::Int64;
    const bool bInt = kb == ValueKind::Int32 || kb == ValueKind::Int64;

    if (aReal && bReal) return CompareDifference(a->real - b->real, epsilon);
    if (aInt && bInt) {
        // Both sides are widened to 64 bits and compared exactly. Going through double would merge
        // neighbours such as 9007199254740992 and 9007199254740993.
        int64_t x = ka == ValueKind::Int32 ? a->i32 : a->i64;
        int64_t y = kb == ValueKind::Int32 ? b->i32 : b->i64;
        return CompareIntegers(x, y);
    }
    if ((aReal && bInt) || (aInt && bReal)) {
        const ScriptValue* r = aReal ? a : b;
        const ScriptValue* i = aReal ? b : a;
        const bool isBool = r->kind == ValueKind::Bool;
        const bool isInt32 = i->kind == ValueKind::Int32;
        int sign = aReal ? 1 : -1;  // results are for (real, integer); flip for the other order
        // A Real against an Int32 is compared in single precision, so 16777216.0 and the integer
        // 16777217 are equal even with an epsilon of 0. `d` is already a minus b, so `sign` is not
        // applied.
        if (!isBool && isInt32) {
            float fr = static_cast<float>(r->real), fi = static_cast<float>(i->i32);
            float d = aReal ? fr - fi : fi - fr;
            return CompareDifference(static_cast<double>(d), epsilon);
        }
        // The remaining mixed pairs turn the real into an integer first, and `epsilon` plays no
        // part. For the Int64 7 against the Real 5, the comparison of 5 with 7 gives -1, and
        // `sign` turns it into 1.
        if (isInt32) return sign * CompareIntegers<int64_t>(Real_TruncateInt32(r->real), i->i32);
        return sign * CompareIntegers<int64_t>(Real_TruncateInt64(r->real), i->i64);
    }
    if (ka == ValueKind::String && kb == ValueKind::String) return CompareStrings(a->str, b->str);
    // Arrays are equal only when they share one ScriptArray; equal contents do not count, and two
    // null arrays are unequal.
    if (ka == ValueKind::Array && kb == ValueKind::Array) return (a->arr && a->arr == b->arr) ? 0 : 1;
    if (ka == ValueKind::Pointer && kb == ValueKind::Pointer) {
        if (a->ptr == b->ptr) return 0;
        return reinterpret_cast<uintptr_t>(a->ptr) < reinterpret_cast<uintptr_t>(b->ptr) ? 1 : -1;
    }
    if (ka == ValueKind::Undefined && kb == ValueKind::Undefined) return 0;
    // For pairs not handled above, the result mainly says "not equal". A Real on the left gives
    // -1, anything else 1, so a string and undefined give 1 in either order.
    return ka == ValueKind::Real ? -1 : 1;
}
