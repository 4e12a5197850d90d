/*
 * Checks the script's Math and Date objects against fixed numbers and texts, many of them edge
 * cases of the arithmetic or the calendar. Functions are looked up by name on the global object
 * and called with script values. Dates are made through the constructor's internal function and
 * mostly read back with toISOString, so those checks cover the splitting of a time into its parts
 * as well.
 */
#include "Javascript/JS_MathDate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Javascript/JsStandardFixture.h"

using namespace jsfix;

class JS_MathDate : public JsStandardTest {
protected:
    double M(const char* fn, std::vector<ScriptValue> args) { return Call(GlobalObject("Math"), fn, std::move(args)).real; }
    double D(const char* fn, std::vector<ScriptValue> args) { return Call(GlobalObject("Date"), fn, std::move(args)).real; }
    // Does what new Date(...) needs by fetching the function kept under [[Construct]] and passing
    // the constructor as self. An ordinary call of Date would not do: it throws, as the last test
    // shows.
    ScriptValue NewDate(std::vector<ScriptValue> args) {
        VXObjectBase* date = GlobalObject("Date");
        auto construct = reinterpret_cast<BuiltinFunction>(JS_InternalPointer(date, "[[Construct]]"));
        ScriptValue r = Undefined();
        construct(&r, JS_AsInstance(date), nullptr, static_cast<int>(args.size()), args.data());
        return r;
    }
};

TEST_F(JS_MathDate, MathFunctions) {
    struct Case {
        const char* fn;
        std::vector<ScriptValue> args;
        double expected;
    } cases[] = {
        {"abs", {Real(-3)}, 3},         {"abs", {Text("-2")}, 2},        {"max", {}, -INFINITY},
        {"min", {}, INFINITY},          {"max", {Real(1), Real(5), Real(3)}, 5}, {"min", {Real(4), Real(-1)}, -1},
        {"pow", {Real(2), Real(10)}, 1024}, {"pow", {Real(NAN), Real(0)}, 1}, {"pow", {Real(-0.0), Real(-3)}, -INFINITY},
        {"pow", {Real(-INFINITY), Real(3)}, -INFINITY}, {"pow", {Real(0.5), Real(INFINITY)}, 0},
        {"round", {Real(0.5)}, 0},      {"round", {Real(1.5)}, 2},       {"round", {Real(2.5)}, 2},
        {"round", {Real(-0.5)}, 0},     {"round", {Real(-2.5)}, -2},     {"round", {Real(3e9)}, -2147483648.0},
        {"round", {Real(NAN)}, -2147483648.0}, {"floor", {Real(-1.5)}, -2}, {"ceil", {Real(1.2)}, 2},
        {"sqrt", {Real(16)}, 4},        {"atan2", {Real(1), Real(1)}, std::atan2(1.0, 1.0)},
    };
    // Halves round to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2. NaN and
    // 3e9, which no 32-bit integer holds, give the lowest one. The comparison takes 0 and -0 as
    // equal, so the sign of a zero is not checked.
    for (Case& c : cases) EXPECT_EQ(M(c.fn, c.args), c.expected) << c.fn;
    // These stand apart because NaN equals nothing, itself included. A missing argument counts as
    // NaN, a NaN between numbers decides max, and pow(1, Infinity) is NaN here although C's pow
    // gives 1.
    struct NaNCase {
        const char* fn;
        std::vector<ScriptValue> args;
    } nans[] = {{"abs", {}}, {"max", {Real(1), Real(NAN), Real(3)}}, {"pow", {Real(-8), Real(1.0 / 3)}},
                {"pow", {Real(1), Real(INFINITY)}}, {"atan2", {Real(1)}}, {"sqrt", {Real(-1)}}};
    for (NaNCase& c : nans) EXPECT_TRUE(std::isnan(M(c.fn, c.args))) << c.fn;
    for (int i = 0; i < 50; ++i) {
        const double r = M("random", {});
        EXPECT_GE(r, 0);
        // The values are k / 32767 with k from 0 to 32767, so 1 itself can come up.
        EXPECT_LE(r, 1);
        EXPECT_EQ(r * 32767, std::round(r * 32767)) << "steps of 1/32767";
    }
    VXObjectBase* math = GlobalObject("Math");
    EXPECT_STREQ(math->class_name, "Math");
    for (const char* fn : {"floor", "atan2", "max"}) EXPECT_EQ(Get(Get(math, fn).obj, "length").real, 0) << fn;
    const ScriptValue* pi = JS_FindRawProperty(math, "PI");
    EXPECT_EQ(pi->real, 3.141592653589793);
    EXPECT_EQ(pi->flags, 0u);
}

TEST_F(JS_MathDate, DateUtcParseAndIsoText) {
    // Years 0 to 99 count from 1900. Months count from 0, so month 12 of 2000 is January 2001, and
    // a day left out is the 1st.
    EXPECT_EQ(D("UTC", {Real(99), Real(0)}), D("UTC", {Real(1999), Real(0)}));
    EXPECT_EQ(D("UTC", {Real(2000), Real(12), Real(1)}), D("UTC", {Real(2001), Real(0), Real(1)}));
    EXPECT_EQ(D("UTC", {Real(2000), Real(0)}), 946684800000.0);
    EXPECT_EQ(D("UTC", {Real(2016), Real(1), Real(29), Real(12)}), 1456747200000.0);
    EXPECT_TRUE(std::isnan(D("UTC", {Real(NAN), Real(0)})));
    struct Parse {
        const char* text;
        double expected;
    } parses[] = {
        {"2000-01-01T00:00:00.000Z", 946684800000.0}, {"2000-01-01T05:00:00.000+05:00", 946684800000.0},
        {"1999-12-31T19:00:00.000-05", 946684800000.0}, {"hello", 0}, {"2014", 1388534400000.0},
        {"2014-03", 1393632000000.0}, {"2000-02-29T23:59:59.999Z", 951868799999.0},
    };
    // An offset is taken off to reach UTC: 05:00 at +05:00 is midnight, and 19:00 at -05 is
    // midnight of the next day. Text that is no date gives 0, not NaN.
    for (Parse& p : parses) EXPECT_EQ(D("parse", {Text(p.text)}), p.expected) << p.text;

    struct Iso {
        double time;
        const char* text;
    } isos[] = {
        {0, "1970-01-01T00:00:00.000Z"}, {946684800000.0, "2000-01-01T00:00:00.000Z"},
        {951868799999.0, "2000-02-29T23:59:59.999Z"}, {-1, "1969-12-31T23:59:59.999Z"},
        {1456747200000.0, "2016-02-29T12:00:00.000Z"},
    };
    // A time of -1 has to round down into the last millisecond of 1969, not towards zero.
    for (Iso& i : isos) {
        ScriptValue d = NewDate({Real(i.time)});
        EXPECT_EQ(TextOf(Call(d.obj, "toISOString")), i.text) << i.time;
    }
    ScriptValue parts = NewDate({Real(2000), Real(1), Real(29), Real(23), Real(59), Real(59), Real(999)});
    EXPECT_EQ(TextOf(Call(parts.obj, "toISOString")), "2000-02-29T23:59:59.999Z");
    ScriptValue nan = NewDate({Real(NAN)});
    Call(nan.obj, "toISOString");
    EXPECT_EQ(Thrown(), "RangeError: NoMessage");
    ScriptValue toISOString = Get(g_JSPrototypes.date, "toISOString");
    // A self that is no Date gets the same RangeError as a NaN date.
    CallFn(JS_NewOrdinaryObject(), toISOString.obj);
    EXPECT_EQ(Thrown(), "RangeError: NoMessage");
}

TEST_F(JS_MathDate, DateNowAndUnimplemented) {
    const double now = D("now", {});
    // The clock steps in whole seconds but counts milliseconds; a count in seconds would fall far
    // short of the bound below.
    EXPECT_EQ(std::fmod(now, 1000), 0);
    EXPECT_GT(now, 1.5e12);
    ScriptValue d = NewDate({});
    EXPECT_STREQ(d.obj->class_name, "Date");
    Call(d.obj, "getTime");
    EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
    CallFn(Global(), GlobalObject("Date"), {});
    EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function") << "Date called converts the date to text";
    EXPECT_EQ(Get(GlobalObject("Date"), "length").real, 7);
}
