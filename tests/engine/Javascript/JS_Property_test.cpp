/*
 * Checks how own properties are defined, queried and read on plain objects, arguments objects and
 * arrays, by calling the runtime's functions directly with no script. The tests lean on one
 * encoding of property flags: 1 is enumerable, 2 configurable, 4 writable. They also keep two
 * results apart: Unset means the object has no such property, while Undefined is a value that was
 * found. The largest test is a table of definitions, run with and without the throw flag and
 * compared with what the object stores afterwards.
 */
#include "Javascript/JS_Property.h"

#include <gtest/gtest.h>

#include "engine/Javascript/JsFixtures.h"
#include "support/RuntimeErrorCapture.h"

using namespace jsfix;

namespace js_property_test {
void Getter42(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(result, 42); }

// A defined property's value and flags, as stored.
const ScriptValue* Stored(VXObjectBase* o, const char* name) { return JS_FindRawProperty(o, name); }
}  // namespace js_property_test
using namespace js_property_test;

class JS_Property : public JsRuntimeTest {};

TEST_F(JS_Property, DefineOwnPropertyMatrix) {
    struct Case {
        const char* what;
        ScriptValue current;  // Unset: no property
        uint32_t currentFlags;
        ScriptValue desc;
        bool extensible;
        int expected;          // with throw clear; 0 becomes 2 with throw set
        uint32_t flagsAfter;   // when done
    };
    const Case cases[] = {
        {"new on a non-extensible object", Unset(), 0, Real(1), false, 0, 0},
        {"new on an extensible object", Unset(), 0, Real(1), true, 1, 7},
        {"same number, same flags, frozen", Real(1), 1, Real(1), true, 1, 1},
        {"another number, frozen", Real(1), 1, Real(2), true, 0, 1},
        {"the same boolean, frozen", Bool(true), 1, Bool(true), true, 0, 1},
        {"writable asked of a frozen property", Real(1), 1, Real(1), true, 0, 1},
        {"configurable asked of a permanent one", Real(1), 5, Real(1), true, 0, 5},
        {"enumerable asked of a permanent hidden one", Real(1), 4, Real(1), true, 0, 4},
        {"enumerable cleared on a permanent one", Real(1), 5, Real(1), true, 1, 4},
        {"a writable permanent one takes a new value", Real(1), 4, Real(9), true, 1, 4},
        {"an accessor for a permanent data property", Real(1), 4, Unset(), true, 0, 4},
        {"an accessor keeps enumerable only where both had it", Real(1), 2, Unset(), true, 1, 6},
    };
    // Descriptor flags per case (the table's desc carries only the value).
    const uint32_t descFlags[] = {7, 7, 1, 1, 1, 5, 7, 5, 4, 4, 6, 7};
    // Row i takes its descriptor flags from descFlags[i], so a row added or moved in one list must
    // be added or moved in the other. Example: the row asking for writable has current flags 1 and
    // descriptor flags 5, so bit 4 is the one it asks for; bit 2 is clear, so the property is
    // permanent and the request is refused.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        for (bool throwFlag : {false, true}) {
            // A fresh object per pass, because an accepted definition changes the property: the
            // writable row would start its second pass at 9 instead of 1.
            VXObjectBase* o = JS_NewOrdinaryObject();
            if (c.current.kind != ValueKind::Unset) Put(o, "p", c.current, c.currentFlags);
            if (!c.extensible) o->flags &= ~1u;
            ScriptValue desc = c.desc;
            const bool accessor = desc.kind == ValueKind::Unset;
            // An Unset value in the row asks for an accessor descriptor, given here a getter and
            // no setter.
            if (accessor) desc = Obj(Accessor(Getter42, nullptr));
            desc.flags = descFlags[i];
            const int expected = c.expected == 0 && throwFlag ? 2 : c.expected;
            EXPECT_EQ(JS_DefineOwnProperty(o, "p", &desc, throwFlag), expected) << c.what << (throwFlag ? " (throw)" : "");
            const ScriptValue* after = Stored(o, "p");
            if (c.current.kind == ValueKind::Unset && c.expected == 0) {
                EXPECT_EQ(after, nullptr) << c.what;
                continue;
            }
            ASSERT_NE(after, nullptr) << c.what;
            // Refused rows list their starting flags here, so this also shows that the refusal
            // left the flags alone.
            EXPECT_EQ(after->flags, c.flagsAfter) << c.what;
            // After a refusal the old kind stays: an accessor refused on a data property leaves
            // data, which would not match accessor.
            if (c.expected == 1) {
                EXPECT_EQ(JS_IsAccessorPair(after), accessor) << c.what;
            }
        }
    }
}

// All three properties are put with the same default flags, so the enumerable answers differ by
// value: the two that read as undefined answer false, the one whose getter yields 42 answers true.
TEST_F(JS_Property, OwnPropertyQueriesAndGet) {
    VXObjectBase* o = JS_NewOrdinaryObject();
    Put(o, "undef", Undefined());
    Put(o, "getterless", Obj(Accessor(nullptr, nullptr)));
    Put(o, "computed", Obj(Accessor(Getter42, nullptr)));
    ScriptValue result = Undefined();
    const struct { const char* name; bool own; bool enumerable; } cases[] = {
        {"undef", true, false}, {"getterless", true, false}, {"computed", true, true}, {"missing", false, false},
    };
    for (const auto& c : cases) {
        ScriptValue name = Text(c.name);
        JS_Object_HasOwnProperty(&result, JS_AsInstance(o), nullptr, 1, &name);
        EXPECT_EQ(result.real != 0, c.own) << c.name;
        JS_Object_PropertyIsEnumerable(&result, JS_AsInstance(o), nullptr, 1, &name);
        EXPECT_EQ(result.real != 0, c.enumerable) << c.name;
        ScriptValue_Free(&name);
    }
    ScriptValue out = Real(1);
    JS_GetProperty(o, &out, "getterless");
    EXPECT_EQ(out.kind, ValueKind::Undefined);
    JS_GetProperty(o, &out, "computed");
    EXPECT_EQ(out.real, 42);
}

TEST_F(JS_Property, ArgumentsObject) {
    VXObjectBase* callee = JS_NewOrdinaryObject();
    Put(callee, "length", Real(5), 0);
    ScriptValue args[2] = {Real(10), Real(11)};
    ScriptValue out = Undefined();
    JS_CreateArgumentsObject(&out, callee, 2, args, false);
    VXObjectBase* a = out.obj;
    ScriptValue v = Undefined();
    JS_GetOwnProperty(a, &v, "length");
    // The length is the count of arguments passed, 2, not the callee's 5; flags 6 keep it out of
    // enumeration.
    EXPECT_EQ(v.real, 2);
    EXPECT_EQ(v.flags, 6u);
    // Names are read as numbers: "004" is element 4 and the empty name is element 0. An expected 0
    // marks an element that no argument filled, which reads as Undefined rather than Unset.
    const struct { const char* name; double value; } elements[] = {{"0", 10}, {"004", 0}, {"", 10}, {"1", 11}};
    for (const auto& e : elements) {
        JS_GetOwnProperty(a, &v, e.name);
        if (e.value == 0) EXPECT_EQ(v.kind, ValueKind::Undefined) << "element 4 is one of the five the callee names";
        else {
            EXPECT_EQ(v.real, e.value) << '"' << e.name << '"';
            EXPECT_EQ(v.flags, 7u);
        }
    }
    for (const char* ordinary : {"1a", "-1"}) {
        JS_GetOwnProperty(a, &v, ordinary);
        EXPECT_EQ(v.kind, ValueKind::Unset) << ordinary;
    }
    JS_GetOwnProperty(a, &v, "callee");
    EXPECT_EQ(v.obj, callee);
    EXPECT_EQ(v.flags, 6u);

    VXObjectBase* shortCallee = JS_NewOrdinaryObject();
    Put(shortCallee, "length", Real(2), 0);
    JS_CreateArgumentsObject(&out, shortCallee, 2, args, false);
    ScriptValue five = Real(5);
    five.flags = 7;
    // Index 5 lies beyond both the arguments and the callee's length of 2. The put makes it
    // readable but, unlike on an array, length does not grow.
    JS_ArgumentsPutByName(out.obj, &five, "5");
    JS_GetProperty(out.obj, &v, "5");
    EXPECT_EQ(v.real, 5);
    JS_GetProperty(out.obj, &v, "length");
    EXPECT_EQ(v.real, 2);
}

TEST_F(JS_Property, ArrayHookReadsPastTheEndAsUndefinedAndHolesAsAbsent) {
    VXObjectBase* a = ArrayOf(3);
    // Empties the middle slot to make a hole. It reports Unset, so a lookup may go on to the
    // prototype, while index 7 past the end is a found Undefined.
    ScriptValue_InitUnset(&JS_ElementStore(a)->slots[1]);
    ScriptValue v = Undefined();
    JS_GetOwnProperty(a, &v, "7");
    EXPECT_EQ(v.kind, ValueKind::Undefined);
    JS_GetOwnProperty(a, &v, "1");
    EXPECT_EQ(v.kind, ValueKind::Unset);
}

TEST_F(JS_Property, FromPropertyDescriptor) {
    ScriptValue desc = Real(3);
    // Flags 5 are enumerable plus writable, so configurable must come out as 0.
    desc.flags = 5;
    ScriptValue out = Undefined(), field = Undefined();
    JS_FromPropertyDescriptor(&out, &desc);
    ASSERT_TRUE(JS_IsObjectValue(&out));
    const struct { const char* name; double value; } fields[] = {
        {"value", 3}, {"writable", 1}, {"enumerable", 1}, {"configurable", 0}};
    for (const auto& f : fields) {
        JS_GetProperty(out.obj, &field, f.name);
        EXPECT_EQ(field.real, f.value) << f.name;
        EXPECT_EQ(field.flags, 7u) << f.name;
    }
}
