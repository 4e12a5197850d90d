/*
 * Checks the Boolean, Number and Error objects through their prototypes' methods and their
 * constructors' call and construct entries. Values are wrapped into objects, a method is called by
 * name, and the text or number is compared with a table of cases. To reach the check on the kind
 * of self, a method is fetched from its prototype and called on an object of another class.
 * Refused calls are read through Thrown(), as the error's name, a colon and its message.
 */
#include "Javascript/JS_Primitives.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Javascript/JsStandardFixture.h"

using namespace jsfix;

class JS_Primitives : public JsStandardTest {
protected:
    // A Number object of x.
    VXObjectBase* Num(double x) { return Wrap(Real(x)); }
    // Wraps x in a new Number object, calls the method and copies the text before freeing the
    // result. When the method throws, callers ignore the returned text and read Thrown() instead.
    std::string NumCall(double x, const char* method, std::vector<ScriptValue> args = {}) {
        ScriptValue r = Call(Num(x), method, std::move(args));
        std::string text = TextOf(r);
        ScriptValue_Free(&r);
        return text;
    }
};

TEST_F(JS_Primitives, BooleanObjects) {
    // The Boolean prototype is itself a Boolean object holding false, so its methods work on it
    // directly.
    ScriptValue s = Call(g_JSPrototypes.boolean, "toString");
    EXPECT_EQ(TextOf(s), "false");
    VXObjectBase* fromText = Wrap(Bool(true));
    EXPECT_EQ(TextOf(Call(fromText, "toString")), "true");
    ScriptValue v = Call(fromText, "valueOf");
    EXPECT_EQ(v.kind, ValueKind::Bool);
    EXPECT_EQ(v.real, 1);
    // A normal call on a Number object would find Number's own toString. Fetching the function
    // first and passing another object as self is what reaches Boolean's check.
    ScriptValue toString = Get(g_JSPrototypes.boolean, "toString");
    CallFn(Num(1), toString.obj);
    EXPECT_EQ(Thrown(), "TypeError: Boolean.toString : object is not a Boolean");
    ScriptValue valueOf = Get(g_JSPrototypes.boolean, "valueOf");
    CallFn(Num(1), valueOf.obj);
    EXPECT_EQ(Thrown(), "TypeError: Boolean.valueOf : object is not a Boolean");

    VXObjectBase* boolean = GlobalObject("Boolean");
    VXObjectBase* o = JS_NewOrdinaryObject();
    // Called as a function, Boolean returns a primitive, not an object. No argument and 0 give
    // false, while an object gives true whatever it contains.
    struct Case {
        std::vector<ScriptValue> args;
        double expected;
    } cases[] = {{{}, 0}, {{Real(0)}, 0}, {{Obj(o)}, 1}, {{Text("x")}, 1}, {{Text("")}, 0}};
    for (Case& c : cases) {
        ScriptValue r = CallFn(Global(), boolean, c.args);
        EXPECT_EQ(r.kind, ValueKind::Bool);
        EXPECT_EQ(r.real, c.expected);
    }
    // The construct entry must convert its argument as the call does, but wrap the result. The
    // text becomes true, which toString then shows.
    auto construct = reinterpret_cast<BuiltinFunction>(JS_InternalPointer(boolean, "[[Construct]]"));
    ScriptValue made = Undefined();
    ScriptValue arg = Text("non-empty");
    construct(&made, nullptr, nullptr, 1, &arg);
    EXPECT_EQ(TextOf(Call(made.obj, "toString")), "true");
}

TEST_F(JS_Primitives, NumberToStringByRadix) {
    // In radix 2, 5.5 is 4 + 1 + 0.5 and so prints as 101.1. A text radix is converted first, so
    // "36" turns 35 into its last digit, z. An undefined radix means 10, and infinities and NaN
    // print by name in any valid radix. With two arguments the radix is not applied, so 255 stays
    // "255".
    struct Case {
        double x;
        std::vector<ScriptValue> args;
        const char* expected;
    } cases[] = {
        {5, {Real(2)}, "101"},          {-5.5, {Real(2)}, "-101.1"},     {-0.5, {Real(2)}, "-0.1"},
        {0, {Real(2)}, "0"},            {255, {Real(16)}, "ff"},         {255, {Real(10)}, "255"},
        {255, {Real(16), Real(2)}, "255"}, {INFINITY, {Real(2)}, "Infinity"}, {NAN, {Real(2)}, "NaN"},
        {1.5, {Undefined()}, "1.5"},    {35, {Text("36")}, "z"},
    };
    for (Case& c : cases) EXPECT_EQ(NumCall(c.x, "toString", c.args), c.expected) << c.x;
    // One third in radix 3 is "0.1"; one half never ends and stops at 1,100 digits.
    EXPECT_EQ(NumCall(1.0 / 3.0, "toString", {Real(3)}).substr(0, 3), "0.1");
    const std::string half = NumCall(0.5, "toString", {Real(3)});
    EXPECT_EQ(half.substr(0, 6), "0.1111");
    // The 2 stands for the leading "0.", so the limit of 1,100 counts digits after the point.
    EXPECT_EQ(half.size(), 2u + 1100u);
    // A number near the largest double needs about 647 digits in radix 3, plus the sign. This
    // exercises the longest integer part, as the case above did the longest fraction.
    const std::string big = NumCall(-1.7976931348623157e308 + 0.5e292, "toString", {Real(3)});
    EXPECT_LT(big.size(), 1280u) << "the whole text stays inside its buffer";
    // These are the nearest whole numbers outside the accepted range of 2 to 36.
    for (double radix : {1.0, 37.0}) {
        NumCall(5, "toString", {Real(radix)});
        EXPECT_EQ(Thrown(), "RangeError: Number.prototype.toString radix must be between 2 and 36 inclusive.");
    }
    ScriptValue toString = Get(g_JSPrototypes.number, "toString");
    CallFn(JS_NewOrdinaryObject(), toString.obj);
    EXPECT_EQ(Thrown(), "TypeError: Cannot use Number.prototype.toString on an object which is not of type Number.");
}

TEST_F(JS_Primitives, FixedExponentialAndPrecision) {
    // Fixed notation gives way to exponent form at 1e21, for either sign. Twenty digits of 0.1
    // show the double that is really stored, not the short decimal. Exponents have at least two
    // digits, as in 1.2e+02. Precision counts all significant digits, so 123.456 at 4 becomes
    // 123.5, while toFixed counts only those after the point.
    struct Case {
        double x;
        const char* method;
        std::vector<ScriptValue> args;
        const char* expected;
    } cases[] = {
        {1.005, "toFixed", {Real(0)}, "1"},
        {2.5, "toFixed", {}, "2"},
        {-1.5, "toFixed", {Real(2)}, "-1.50"},
        {1e21, "toFixed", {Real(2)}, "1e+21"},
        {-1e21, "toFixed", {Real(2)}, "-1e+21"},
        {NAN, "toFixed", {Real(2)}, "NaN"},
        {0.1, "toFixed", {Real(20)}, "0.10000000000000000555"},
        {123.456, "toExponential", {}, "1.23456e+02"},
        {123.456, "toExponential", {Real(1)}, "1.2e+02"},
        {5, "toExponential", {Real(0)}, "5e+00"},
        {NAN, "toExponential", {}, "NaN"},
        {5, "toPrecision", {}, "5"},
        {5, "toPrecision", {Real(3)}, "5.00"},
        {-5, "toPrecision", {Real(3)}, "-5.0"},
        {123.456, "toPrecision", {Real(4)}, "123.5"},
        {5, "toPrecision", {Real(1)}, "5"},
        {NAN, "toPrecision", {Real(3)}, "NaN"},
    };
    for (Case& c : cases) EXPECT_EQ(NumCall(c.x, c.method, c.args), c.expected) << c.x << " " << c.method;
    // Tries digit counts just outside the limits. Zero is valid for toFixed and toExponential, as
    // the table above shows, but not for toPrecision, since a number needs at least one
    // significant digit.
    struct Bad {
        const char* method;
        double digits;
        const char* message;
    } bad[] = {
        {"toFixed", 21, "Number.prototype.toFixed fraction digits should be >= 1 and <= 20"},
        {"toFixed", -1, "Number.prototype.toFixed fraction digits should be >= 1 and <= 20"},
        {"toExponential", 21, "Number.prototype.toExponential fraction digits should be >= 1 and <= 20"},
        {"toPrecision", 0, "Number.prototype.toPrecision fraction digits should be > 1 and <= 20"},
        {"toPrecision", 21, "Number.prototype.toPrecision fraction digits should be > 1 and <= 20"},
    };
    for (Bad& b : bad) {
        NumCall(5, b.method, {Real(b.digits)});
        EXPECT_EQ(Thrown(), std::string("RangeError: ") + b.message) << b.method << " " << b.digits;
    }
    ScriptValue toFixed = Get(g_JSPrototypes.number, "toFixed");
    CallFn(JS_NewOrdinaryObject(), toFixed.obj);
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

TEST_F(JS_Primitives, NumberConstructorAndConstants) {
    VXObjectBase* number = GlobalObject("Number");
    // Number inherits straight from the object prototype, not from the function prototype, which
    // is why looking up call finds no function.
    EXPECT_EQ(number->prototype, g_JSPrototypes.object);
    ScriptValue call = Get(number, "call");
    EXPECT_FALSE(JS_IsObjectValue(&call)) << "no Function.prototype methods";
    // Each constant is read as a raw own property, so its flags can be checked too: 0 means it
    // cannot be written, listed or deleted. The smallest value is the least positive double, not
    // the most negative one.
    struct Constant {
        const char* name;
        double value;
    } constants[] = {{"MAX_VALUE", 1.7976931348623157e308}, {"MIN_VALUE", 4.9406564584124654e-324},
                     {"NEGATIVE_INFINITY", -INFINITY}, {"POSITIVE_INFINITY", INFINITY}};
    for (Constant& c : constants) {
        const ScriptValue* v = JS_FindRawProperty(number, c.name);
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(v->real, c.value);
        EXPECT_EQ(v->flags, 0u);
    }
    // NaN compares unequal to itself, so it cannot be a row in the table above.
    EXPECT_TRUE(std::isnan(JS_FindRawProperty(number, "NaN")->real));
    // Called as a function, Number returns a primitive: 0 without an argument, and 12 for text
    // with spaces around the digits.
    EXPECT_EQ(CallFn(Global(), number, {}).real, 0);
    EXPECT_EQ(CallFn(Global(), number, {Text(" 12 ")}).real, 12);
    auto construct = reinterpret_cast<BuiltinFunction>(JS_InternalPointer(number, "[[Construct]]"));
    ScriptValue made = Undefined();
    ScriptValue arg = Text("7");
    // The construct entry converts the text in the same way but returns a Number object, whose
    // valueOf gives the 7 back.
    construct(&made, nullptr, nullptr, 1, &arg);
    EXPECT_STREQ(made.obj->class_name, "Number");
    EXPECT_EQ(Call(made.obj, "valueOf").real, 7);
    EXPECT_EQ(TextOf(Call(made.obj, "toLocaleString")), "7");
}

TEST_F(JS_Primitives, ErrorFamily) {
    const char* kinds[] = {"Error", "EvalError", "RangeError", "ReferenceError", "SyntaxError", "TypeError", "URIError"};
    // Null on the first pass, so the first comparison cannot fail. After that each kind's toString
    // is compared with that of the kind before it.
    VXObjectBase* previousToString = nullptr;
    for (const char* kind : kinds) {
        VXObjectBase* ctor = GlobalObject(kind);
        // Slot 0 of an error constructor holds the prototype that its new objects receive.
        VXObjectBase* proto = ctor->GetSlot(0)->obj;
        EXPECT_STREQ(proto->class_name, "Error");
        // The chain has two levels: the six specific kinds inherit from Error's prototype, which
        // inherits from the object prototype.
        EXPECT_EQ(proto->prototype, std::string(kind) == "Error" ? g_JSPrototypes.object : g_JSPrototypes.error);
        EXPECT_EQ(TextOf(Get(proto, "name")), kind);
        ScriptValue toString = Get(proto, "toString");
        EXPECT_NE(toString.obj, previousToString) << "each prototype has its own toString";
        previousToString = toString.obj;
        // Calling the constructor as a plain function must still create an error object. Its text
        // joins name and message, as in "RangeError: m".
        ScriptValue made = CallFn(Global(), ctor, {Text("m")});
        ASSERT_TRUE(JS_IsObjectValue(&made));
        EXPECT_EQ(made.obj->prototype, proto);
        EXPECT_EQ(TextOf(Call(made.obj, "toString")), std::string(kind) + ": m");
    }
    // Without a message the text is the name alone, with no colon after it.
    ScriptValue plain = CallFn(Global(), GlobalObject("TypeError"), {});
    EXPECT_EQ(TextOf(Call(plain.obj, "toString")), "TypeError");
    ScriptValue toString = Get(g_JSPrototypes.error, "toString");
    CallFn(JS_NewOrdinaryObject(), toString.obj);
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    // A thrown error takes its kind's prototype.
    JS_ThrowRangeError("x");
    ASSERT_TRUE(JS_IsObjectValue(&g_JSException.value));
    // Looks at the thrown object itself, since the text from Thrown() would not show which
    // prototype it has.
    EXPECT_EQ(g_JSException.value.obj->prototype, g_JSPrototypes.rangeError);
    EXPECT_EQ(Thrown(), "RangeError: x");
}
