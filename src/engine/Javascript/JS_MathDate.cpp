/*
 * Builds the script objects Math and Date and puts them on the global object, together with the
 * arithmetic behind them. The Math entries are mostly thin templates over a plain double function:
 * arguments are converted through NumberArg, and the first failed conversion ends the call with an
 * exception and no result written. Dates are a double counting milliseconds from the start of
 * 1970, with NaN for an invalid one. Calendar parts become such a number through MakeDay, MakeTime
 * and MakeDateOf, and ToISOString takes it apart again with YearFromTime and Modulo. No local time
 * zone enters the arithmetic; an offset counts only where a parsed text spells one out.
 */
#include "Javascript/JS_MathDate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string_view>

#include "Code/BuiltinArgs.h"
#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Create.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Function.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_String.h"

namespace {

constexpr double kMathNaN = std::numeric_limits<double>::quiet_NaN();

// ToNumber of argument i; false (TypeError "NoMessage" thrown) when it fails.
bool NumberArg(ScriptValue* args, int i, double* out) {
    ScriptValue n;
    ScriptValue_InitUndefined(&n);
    const int status = JS_ToNumber(&n, &args[i]);
    const bool ok = status == JS_STATUS_OK && n.kind == ValueKind::Real;
    if (ok) *out = n.real;
    ScriptValue_Free(&n);
    // JS_STATUS_THROWN means the conversion has already raised its own exception, so a second one
    // is not thrown over it. On failure *out keeps its old value.
    if (!ok && status != JS_STATUS_THROWN) JS_ThrowTypeError("NoMessage");
    return ok;
}

// ---- Math -------------------------------------------------------------------------------------

template <double (*F)(double)>
void OneArgument(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    double x = kMathNaN;
    // A call without arguments converts nothing and gives NaN, without F being called.
    if (argc > 0 && !NumberArg(args, 0, &x)) return;
    ScriptValue_SetReal(result, argc > 0 ? F(x) : kMathNaN);
}

double Fabs(double x) { return std::fabs(x); }
double Acos(double x) { return std::acos(x); }
double Asin(double x) { return std::asin(x); }
double Atan(double x) { return std::atan(x); }
double Ceil(double x) { return std::ceil(x); }
double Cos(double x) { return std::cos(x); }
double Exp(double x) { return std::exp(x); }
double Floor(double x) { return std::floor(x); }
double Log(double x) { return std::log(x); }
double Sin(double x) { return std::sin(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Tan(double x) { return std::tan(x); }
// To nearest with ties to even, as a 32-bit integer; out of range, NaN
// and the infinities give -2147483648.
double Round(double x) {
    // Written as a negated range test so that NaN, which fails every comparison, also takes this
    // exit.
    if (!(x >= -2147483648.5 && x <= 2147483647.5)) return -2147483648.0;
    const double r = std::nearbyint(x);
    // The upper bound is checked again after rounding: 2147483647.5 passes the first test but its
    // tie goes to the even 2147483648, which no longer fits. Adding 0.0 turns a negative zero, as
    // from -0.5, into plain zero. Ties elsewhere: 2.5 gives 2 and 3.5 gives 4.
    return r > 2147483647.0 ? -2147483648.0 : r + 0.0;
}

// F(argument 0, argument 1), NaN with fewer than two; the arguments are
// converted in the order `first` names (0 or 1), as each function's
// algorithm converts them.
template <double (*F)(double, double), int first>
void TwoArguments(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    if (argc < 2) {
        ScriptValue_SetReal(result, kMathNaN);
        return;
    }
    double a[2];
    // The || matters: when the argument named by `first` fails, the other is not converted, so a
    // script sees neither its side effects nor a second exception.
    if (!NumberArg(args, first, &a[first]) || !NumberArg(args, 1 - first, &a[1 - first])) return;
    ScriptValue_SetReal(result, F(a[0], a[1]));
}

double Atan2(double y, double x) { return std::atan2(y, x); }

template <bool kMax>
void Extreme(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    // Starting from the opposite infinity lets the first argument win, and is also the answer for
    // no arguments: -INFINITY for max, INFINITY for min.
    double r = kMax ? -INFINITY : INFINITY;
    for (int i = 0; i < argc; ++i) {
        double x;
        if (!NumberArg(args, i, &x)) return;
        // Once r is NaN both comparisons are false, so no later number replaces it. The loop still
        // goes on, because the remaining arguments must be converted and may throw.
        if (std::isnan(x) || (kMax ? x > r : x < r)) r = x;
    }
    ScriptValue_SetReal(result, r);
}

bool IsOddInteger(double y) {
    // The range test comes before the cast because casting a double outside the 32-bit range is
    // undefined; NaN fails it too.
    if (!(y >= -2147483648.0 && y <= 2147483647.0)) return false;
    const int32_t i = static_cast<int32_t>(y);
    return i == y && (i & 1);
}

// Settles the special cases before std::pow, whose rules differ from the script's: C gives 1 for
// pow(1, NaN) and for a base of 1 or -1 with an infinite exponent, where this gives NaN. The order
// counts: a NaN exponent is tested before y == 0, and y == 0 before a NaN base, so NaN to the
// power 0 is 1.
double Power(double x, double y) {
    if (std::isnan(y)) return kMathNaN;
    if (y == 0) return 1;
    if (std::isnan(x)) return kMathNaN;
    if (std::isinf(y)) {
        const double a = std::fabs(x);
        if (a == 1) return kMathNaN;
        if (a > 1) return y > 0 ? INFINITY : 0;
        return y > 0 ? 0 : INFINITY;
    }
    if (x == INFINITY) return y > 0 ? INFINITY : 0;
    if (x == -INFINITY) {
        if (y > 0) return IsOddInteger(y) ? -INFINITY : INFINITY;
        return IsOddInteger(y) ? -0.0 : 0;
    }
    if (x == 0) {
        if (!std::signbit(x)) return y > 0 ? 0 : INFINITY;
        if (y > 0) return IsOddInteger(y) ? -0.0 : 0;
        return IsOddInteger(y) ? -INFINITY : INFINITY;
    }
    // A negative base with a fractional exponent has no real result. Infinite exponents were
    // handled above, so floor sees a finite y.
    if (x < 0 && y != std::floor(y)) return kMathNaN;
    return std::pow(x, y);
}

void Random(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
    // The mask keeps 15 bits, so the step between values is 1/32767 however large RAND_MAX is;
    // both 0 and 1 can come out.
    ScriptValue_SetReal(result, (std::rand() & 0x7FFF) / 32767.0);
}

// ---- Date arithmetic ------------------------------------------------------------------------

constexpr double kMsPerDay = 86400000.0;

// Days from 1 January 1970 to 1 January of year y, negative before 1970. The floor terms count the
// leap days in between: for 1973 it is 365 * 3 + 1 - 0 + 0 = 1096, the 1 being the leap day of
// 1972.
double DayFromYear(double y) {
    return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}
bool LeapYear(double y) {
    return (std::fmod(y, 4) == 0 && std::fmod(y, 100) != 0) || std::fmod(y, 400) == 0;
}
// Day of the year on which each month starts in a common year, counted from 0. Users add the leap
// day themselves from index 2 (March) on.
const int kMonthStart[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

double MakeTime(double h, double m, double s, double ms) {
    if (!std::isfinite(h) || !std::isfinite(m) || !std::isfinite(s) || !std::isfinite(ms)) return kMathNaN;
    return std::floor(h) * 3600000 + std::floor(m) * 60000 + std::floor(s) * 1000 + std::floor(ms);
}

// Month counts from 0 and date from 1, and both may run outside their usual range. Month 14 of
// 2023 carries one year and leaves index 2, so date 1 gives 19723 + 59 + 1 + 1 - 1 = 19783, which
// is 1 March 2024. Month -1 is December of the year before, and date 0 the last day of the
// previous month.
double MakeDay(double year, double month, double date) {
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date)) return kMathNaN;
    year = std::floor(year);
    month = std::floor(month);
    date = std::floor(date);
    const double y = year + std::floor(month / 12);
    double m = std::fmod(month, 12);
    // fmod keeps the sign of the month, so a negative one is brought into 0..11 before it indexes
    // kMonthStart.
    if (m < 0) m += 12;
    const int mi = static_cast<int>(m);
    return DayFromYear(y) + kMonthStart[mi] + (mi >= 2 && LeapYear(y) ? 1 : 0) + date - 1;
}

double MakeDateOf(double day, double time) {
    if (!std::isfinite(day) || !std::isfinite(time)) return kMathNaN;
    return day * kMsPerDay + time;
}

// Limits a time to 100 million days either side of 1970 and drops fractions; adding 0.0 removes a
// negative zero.
double TimeClip(double t) {
    if (!std::isfinite(t) || std::fabs(t) > 8.64e15) return kMathNaN;
    return std::floor(t) + 0.0;
}

// Guesses by the mean year length, then steps until t lies between the start of y and the start of
// y + 1. For t at day 365 the guess is 1970, and the second loop moves it to 1971. Expects a
// finite t.
double YearFromTime(double t) {
    double y = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
    while (DayFromYear(y) * kMsPerDay > t) --y;
    while (DayFromYear(y + 1) * kMsPerDay <= t) ++y;
    return y;
}

// Remainder in 0..b for a positive b, needed for times before 1970: -1 modulo 1000 is 999, where
// fmod gives -1.
double Modulo(double a, double b) {
    const double r = std::fmod(a, b);
    return r < 0 ? r + b : r;
}

// Two-digit years mean the 1900s: 99 becomes 1999, 100 stays. JS_DateParse does not use this, so a
// year in a text is taken literally.
double YearArg(double year) { return !std::isnan(year) && year >= 0 && year <= 99 ? year + 1900 : year; }

// The clock is read in whole seconds, so the milliseconds are 0.
double CurrentTime() { return static_cast<double>(std::time(nullptr)) * 1000.0; }

// The Date functions read reals and booleans as they are (NaN included),
// integers converted, strings and objects through ToNumber; other kinds are
// the built-in real getter's run-time error.
double RealArg(ScriptValue* args, int i) {
    const ScriptValue* v = &args[i];
    switch (v->kind) {
    case ValueKind::Real: case ValueKind::Bool: return v->real;
    case ValueKind::Int32: return v->i32;
    case ValueKind::Int64: return static_cast<double>(v->i64);
    case ValueKind::String: case ValueKind::Object: {
        ScriptValue n;
        ScriptValue_InitUndefined(&n);
        // A failed conversion reads as NaN. An exception it raised stays pending, which DateValues
        // checks for after reading its parts.
        const double d = JS_ToNumber(&n, v) == JS_STATUS_OK && n.kind == ValueKind::Real ? n.real : kMathNaN;
        ScriptValue_Free(&n);
        return d;
    }
    default: return Arg_GetReal(args, i);
    }
}

void DateValues(int argc, ScriptValue* args, double* time) {
    if (argc == 0) {
        *time = CurrentTime();
        return;
    }
    // One string is parsed as a date text; any other single value is taken as the time itself, not
    // as a year.
    if (argc == 1) {
        *time = args[0].kind == ValueKind::String ? JS_DateParse(ScriptValue_GetText(&args[0])) : RealArg(args, 0);
        return;
    }
    // Defaults for parts not given: the date is 1 since it counts from 1, the rest 0. Arguments
    // past the seventh are not read.
    double parts[7] = {0, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < argc && i < 7; ++i) parts[i] = RealArg(args, i);
    // The time is set even here, since DateConstruct goes on to use it.
    if (JS_ExceptionPending()) {
        *time = 0;
        return;
    }
    *time = TimeClip(JS_MakeDate(YearArg(parts[0]), parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]));
}

void DateConstruct(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    double time;
    DateValues(argc, args, &time);
    JS_NewDateObject(result, time);
}

// Date called without `new`: builds the object that `new` would with the same arguments, and
// returns its text.
void DateCall(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
    ScriptValue date;
    ScriptValue_InitUndefined(&date);
    DateConstruct(&date, self, other, argc, args);
    JS_ToString(result, &date);
    ScriptValue_Free(&date);
}

void DateNow(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
    ScriptValue_SetReal(result, CurrentTime());
}

void DateUTC(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    double parts[7] = {0, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < argc && i < 7; ++i) parts[i] = RealArg(args, i);
    ScriptValue_SetReal(result,
                        TimeClip(JS_MakeDate(YearArg(parts[0]), parts[1], parts[2], parts[3], parts[4], parts[5], parts[6])));
}

void DateParseEntry(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    const char* text = argc > 0 ? Arg_GetString(args, 0) : nullptr;
    ScriptValue_SetReal(result, JS_DateParse(text ? text : ""));
}

void ToISOString(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    const ScriptValue* v = JS_NamedProperty(JS_AsObject(self), "[[PrimitiveValue]]");
    if (!v || v->kind != ValueKind::Real || !std::isfinite(v->real)) {
        JS_ThrowRangeError("NoMessage");
        return;
    }
    const double t = v->real;
    const double year = YearFromTime(t);
    const double dayInYear = std::floor(t / kMsPerDay) - DayFromYear(year);
    const int leap = LeapYear(year) ? 1 : 0;
    // December is the fallback, as no later month start exists to end the search. Day 59 of a leap
    // year is below March's 59 + 1, so the month is February and the date 59 + 1 - 31 = 29; in a
    // common year the same day is 1 March.
    int month = 11;
    for (int m = 1; m < 12; ++m)
        if (dayInYear < kMonthStart[m] + (m >= 2 ? leap : 0)) {
            month = m - 1;
            break;
        }
    const double date = dayInYear + 1 - kMonthStart[month] - (month >= 2 ? leap : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", static_cast<int>(year), month + 1,
                  static_cast<int>(date), static_cast<int>(Modulo(std::floor(t / 3600000), 24)),
                  static_cast<int>(Modulo(std::floor(t / 60000), 60)),
                  static_cast<int>(Modulo(std::floor(t / 1000), 60)), static_cast<int>(Modulo(t, 1000)));
    ScriptValue_SetString(result, text);
}

}  // namespace

// Month counts from 0. The result is not clipped: DateValues and DateUTC pass it through TimeClip
// themselves.
double JS_MakeDate(double year, double month, double date, double hours, double minutes, double seconds, double ms) {
    return MakeDateOf(MakeDay(year, month, date), MakeTime(hours, minutes, seconds, ms));
}

double JS_DateParse(const char* text) {
    // Fields the text does not reach keep these defaults, so "2024-03" means midnight on 1 March
    // 2024. The month here counts from 1, as written, and is lowered by one for JS_MakeDate.
    int fields[7] = {1970, 1, 1, 0, 0, 0, 0};
    const int widths[7] = {4, 2, 2, 2, 2, 2, 3};
    const char separators[7] = {0, '-', '-', 'T', ':', ':', '.'};
    int sign = 0;
    int zone[2] = {0, 0};
    UTF8Cursor walk(text ? text : "");
    uint32_t c = walk.Next();
    // c is a one-character lookahead: it holds the first character not yet used, before and after
    // each call. *out is written only when all `width` digits were there.
    const auto readDigits = [&](int width, int* out) {
        int value = 0;
        for (int k = 0; k < width; ++k) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + static_cast<int>(c - '0');
            c = walk.Next();
        }
        *out = value;
        return true;
    };
    bool reading = true;
    for (int i = 0; i < 7 && reading; ++i) {
        if (separators[i]) {
            // A different character ends the date part without clearing `reading`, so a zone may
            // follow any complete field.
            if (c != static_cast<uint32_t>(separators[i])) break;
            c = walk.Next();
        }
        reading = readDigits(widths[i], &fields[i]);
    }
    if (reading && (c == '+' || c == '-')) {
        sign = c == '+' ? 1 : -1;
        c = walk.Next();
        if (readDigits(2, &zone[0]) && c == ':') {
            c = walk.Next();
            readDigits(2, &zone[1]);
        }
    }
    const double t = JS_MakeDate(fields[0], fields[1] - 1, fields[2], fields[3], fields[4], fields[5], fields[6]);
    // The offset says how far the written time is ahead of UTC, so it is taken off: 12:00 with
    // +02:00 is 10:00 UTC.
    return t - sign * MakeTime(zone[0], zone[1], 0, 0);
}

void JS_InitMathObject() {
    VXObjectBase* math = JS_NewOrdinaryObject();
    math->class_name = "Math";
    const struct {
        const char* name;
        double value;
    } kConstants[] = {
        {"E", 2.718281828459045},     {"LN10", 2.302585092994046},   {"LN2", 0.6931471805599453},
        {"LOG2E", 1.4426950408889634}, {"LOG10E", 0.4342944819032518}, {"PI", 3.141592653589793},
        {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
    };
    for (const auto& c : kConstants) {
        ScriptValue v;
        ScriptValue_InitReal(&v, c.value);
        JS_StoreProperty(math, c.name, &v, 0);
    }
    // The second template argument picks which argument is converted first: the base comes after
    // the exponent for pow, while atan2 goes left to right.
    static const struct {
        const char* name;
        BuiltinFunction entry;
    } kFunctions[] = {
        {"abs", OneArgument<Fabs>},
        {"acos", OneArgument<Acos>},
        {"asin", OneArgument<Asin>},
        {"atan", OneArgument<Atan>},
        {"atan2", TwoArguments<Atan2, 0>},
        {"ceil", OneArgument<Ceil>},
        {"cos", OneArgument<Cos>},
        {"exp", OneArgument<Exp>},
        {"floor", OneArgument<Floor>},
        {"log", OneArgument<Log>},
        {"max", Extreme<true>},
        {"min", Extreme<false>},
        {"pow", TwoArguments<Power, 1>},
        {"random", Random},
        {"round", OneArgument<Round>},
        {"sin", OneArgument<Sin>},
        {"sqrt", OneArgument<Sqrt>},
        {"tan", OneArgument<Tan>},
    };
    for (const auto& f : kFunctions) JS_AddMethod(math, f.name, f.entry, 0, 0);
    JS_SetGlobalProperty("Math", math, 0);
}

void JS_InitDateObject() {
    VXObjectBase* prototype = JS_NewOrdinaryObject();
    prototype->class_name = "Date";
    g_JSPrototypes.date = prototype;
    static const char* const kMethods[] = {
        "toString", "toDateString", "toTimeString", "toLocaleString", "toLocaleDateString", "toLocaleTimeString",
        "valueOf", "getTime", "getFullYear", "getUTCFullYear", "getMonth", "getUTCMonth", "getDate", "getUTCDate",
        "getDay", "getUTCDay", "getHours", "getUTCHours", "getMinutes", "getUTCMinutes", "getSeconds",
        "getUTCSeconds", "getMilliseconds", "getUTCMilliseconds", "getTimezoneOffset", "setTime", "setMilliseconds",
        "setUTCMilliseconds", "setSeconds", "setUTCSeconds", "setMinutes", "setUTCMinutes", "setHours",
        "setUTCHours", "setDate", "setUTCDate", "setMonth", "setUTCMonth", "setFullYear", "setUTCFullYear",
        "toUTCString", "toISOString", "toJSON",
    };
    // Of these names only toISOString has an implementation; the others exist as properties bound
    // to JS_UnimplementedFunction. The string_view makes the test compare characters rather than
    // pointers.
    for (const char* name : kMethods)
        JS_AddMethod(prototype, name, std::string_view(name) == "toISOString" ? ToISOString : JS_UnimplementedFunction, 0, 6);
    VXObjectBase* constructor = JS_MakeNativeFunction(DateCall, 7);
    // Calling and constructing take separate entries: DateCall returns text, DateConstruct a Date
    // object.
    JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(&DateConstruct));
    JS_AddMethod(constructor, "now", DateNow, 0, 0);
    JS_AddMethod(constructor, "UTC", DateUTC, 7, 0);
    JS_AddMethod(constructor, "parse", DateParseEntry, 0, 0);
    JS_StoreObjectProperty(prototype, "constructor", constructor, 0);
    JS_SetPrototypeProperty(constructor, prototype, 6);
    JS_SetGlobalProperty("Date", constructor, 0);
}
