/*
 * Drives the script-visible Object constructor and its functions, then the property write and
 * delete routines beneath them. Most tests build objects with Put, call an Object function by name
 * through O, and read the result back as a value, as raw property flags, or as error text from
 * Thrown(). In those flags 1 is enumerable, 2 is configurable and 4 is writable, so 7 is an open
 * property and 0 a fully locked one. Two native functions, Setter and Counter, leave traces in
 * globals that outlive a test, so a test presets g_counter before it relies on the count.
 */
#include "Javascript/JS_ObjectObject.h"

#include <gtest/gtest.h>

#include "engine/Javascript/JsStandardFixture.h"

using namespace jsfix;

namespace js_object_object_test {
// The value the last Setter call received, or -1 if it came without arguments, so a setter called
// with a wrong argument count shows up.
double g_setterSaw = 0;
void Setter(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    g_setterSaw = argc > 0 ? args[0].real : -1;
}
// Counter adds one before it returns, so a preset of 10 makes the next call yield 11. The exact
// result thus shows both that the getter ran and that it ran once.
double g_counter = 0;
void Counter(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(result, ++g_counter); }

// A descriptor object from its fields.
VXObjectBase* Descriptor(std::vector<std::pair<const char*, ScriptValue>> fields) {
    // Only the listed fields exist on the object. A field left out is really absent, which
    // defineProperty treats differently from one that is present.
    VXObjectBase* d = JS_NewOrdinaryObject();
    for (auto& f : fields) Put(d, f.first, f.second);
    return d;
}
}  // namespace js_object_object_test
using namespace js_object_object_test;

class JS_ObjectObject : public JsStandardTest {
protected:
    // Looks up the global Object afresh and calls the named function as its method, so the lookup
    // of the function is exercised too.
    ScriptValue O(const char* fn, std::vector<ScriptValue> args) { return Call(GlobalObject("Object"), fn, args); }
};

// The object prototype ends the chain, so its own prototype is null, while the function prototype
// inherits from it. A number and a missing argument are both refused with a TypeError.
TEST_F(JS_ObjectObject, GetPrototypeOfAndArgumentChecks) {
    ScriptValue p = O("getPrototypeOf", {Obj(g_JSPrototypes.object)});
    EXPECT_EQ(p.kind, ValueKind::Null);
    p = O("getPrototypeOf", {Obj(g_JSPrototypes.function)});
    EXPECT_EQ(p.obj, g_JSPrototypes.object);
    O("getPrototypeOf", {Real(1)});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    O("keys", {});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

TEST_F(JS_ObjectObject, CallAndConstructEntries) {
    VXObjectBase* object = GlobalObject("Object");
    // The construct entry is a raw pointer kept under an internal name, hence the cast. The
    // assertion stops the test before a null pointer could be called.
    auto construct = reinterpret_cast<BuiltinFunction>(JS_InternalPointer(object, "[[Construct]]"));
    ASSERT_NE(construct, nullptr);
    VXObjectBase* existing = JS_NewOrdinaryObject();
    // A primitive is wrapped in an object of its class, and an object comes back as itself.
    // Undefined, null and no argument each give a new ordinary object. The last case differs from
    // the third only in the argument count of 0, since the pointer passed is valid in both.
    struct Case {
        ScriptValue arg;
        bool withArg;
        const char* className;
        bool same;
    } cases[] = {
        {Real(3), true, "Number", false},
        {Obj(existing), true, "Object", true},
        {Undefined(), true, "Object", false},
        {Null(), true, "Object", false},
        {Undefined(), false, "Object", false},
    };
    for (Case& c : cases) {
        ScriptValue r = Undefined();
        construct(&r, JS_AsInstance(object), nullptr, c.withArg ? 1 : 0, &c.arg);
        ASSERT_TRUE(JS_IsObjectValue(&r));
        EXPECT_STREQ(r.obj->class_name, c.className);
        EXPECT_EQ(r.obj == existing, c.same);
    }
    // Calling Object as a function goes through its call entry instead of the construct entry, and
    // must convert in the same way: null gives a new object, text a String object.
    ScriptValue r = CallFn(Global(), object, {Null()});
    ASSERT_TRUE(JS_IsObjectValue(&r));
    EXPECT_STREQ(r.obj->class_name, "Object");
    EXPECT_EQ(r.obj->prototype, g_JSPrototypes.object);
    r = CallFn(Global(), object, {Text("ab")});
    ASSERT_TRUE(JS_IsObjectValue(&r));
    EXPECT_STREQ(r.obj->class_name, "String");
}

TEST_F(JS_ObjectObject, DefinePropertyAndDescriptorRoundTrip) {
    VXObjectBase* o = JS_NewOrdinaryObject();
    // The descriptor leaves configurable out, so it must read back as 0 below. That missing bit is
    // also why the later attempt to loosen the property fails.
    VXObjectBase* d = Descriptor({{"value", Real(4)}, {"writable", Bool(true)}, {"enumerable", Bool(false)}});
    ScriptValue r = O("defineProperty", {Obj(o), Text("x"), Obj(d)});
    EXPECT_EQ(r.obj, o);
    ScriptValue back = O("getOwnPropertyDescriptor", {Obj(o), Text("x")});
    ASSERT_TRUE(JS_IsObjectValue(&back));
    struct Field {
        const char* name;
        double value;
    } fields[] = {{"value", 4}, {"writable", 1}, {"enumerable", 0}, {"configurable", 0}};
    for (const Field& f : fields) {
        ScriptValue v = Get(back.obj, f.name);
        // Booleans keep their value in the real field as 1 or 0, so one comparison serves the
        // number and the three flags.
        EXPECT_EQ(v.real, f.value) << f.name;
    }
    ScriptValue none = O("getOwnPropertyDescriptor", {Obj(o), Text("missing")});
    EXPECT_EQ(none.kind, ValueKind::Undefined);
    // Redefining a non-configurable property as configurable is refused.
    VXObjectBase* loosen = Descriptor({{"configurable", Bool(true)}});
    O("defineProperty", {Obj(o), Text("x"), Obj(loosen)});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    O("defineProperty", {Obj(o), Text("y"), Real(1)});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage") << "a descriptor must be an object";
    // An accessor of an ordinary object reads as data holding the getter's result.
    VXObjectBase* getter = JS_MakeNativeFunction(Counter, 0);
    O("defineProperty", {Obj(o), Text("n"), Obj(Descriptor({{"get", Obj(getter)}}))});
    // With the counter at 10, reading the descriptor must run the getter exactly once to give 11.
    // A second run would give 12.
    g_counter = 10;
    ScriptValue viaGetter = O("getOwnPropertyDescriptor", {Obj(o), Text("n")});
    ScriptValue value = Get(viaGetter.obj, "value");
    EXPECT_EQ(value.real, 11);
}

TEST_F(JS_ObjectObject, KeysNamesAndCreate) {
    VXObjectBase* o = JS_NewOrdinaryObject();
    // Flags 7 and 6 differ only in the enumerable bit, so the middle property is listed by
    // getOwnPropertyNames but not by keys.
    Put(o, "a", Real(1), 7);
    Put(o, "hidden", Real(2), 6);
    Put(o, "b", Real(3), 7);
    // Both in the property iterator's order; no internal names.
    ScriptValue keys = O("keys", {Obj(o)});
    ScriptValue names = O("getOwnPropertyNames", {Obj(o)});
    // The commas at both ends let a name be found whole, as in ",a,". The length of 12 characters
    // rules out extra names without fixing the order of the three.
    std::string all = "," + Str(names) + ",";
    EXPECT_EQ(all.size(), std::string(",a,hidden,b,").size());
    for (const char* n : {",a,", ",hidden,", ",b,"}) EXPECT_NE(all.find(n), std::string::npos) << n;
    // Cutting the name with its trailing comma keeps the separators right wherever it stands:
    // ",a,hidden,b," becomes ",a,b,".
    all.replace(all.find("hidden,"), 7, "");
    EXPECT_EQ(all, "," + Str(keys) + ",") << "keys is the names without the hidden one, in the same order";

    ScriptValue bare = O("create", {Null()});
    ASSERT_TRUE(JS_IsObjectValue(&bare));
    EXPECT_EQ(bare.obj->prototype, nullptr);
    EXPECT_STREQ(bare.obj->class_name, "Object");
    O("create", {Obj(o), Undefined()});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage") << "a present undefined second argument";
    VXObjectBase* props = JS_NewOrdinaryObject();
    // Each property of the second argument to create must itself hold a descriptor object, so z is
    // wrapped once more.
    Put(props, "z", Obj(Descriptor({{"value", Real(9)}, {"enumerable", Bool(true)}})));
    ScriptValue made = O("create", {Obj(o), Obj(props)});
    ASSERT_TRUE(JS_IsObjectValue(&made));
    EXPECT_EQ(made.obj->prototype, o);
    ScriptValue z = Get(made.obj, "z");
    EXPECT_EQ(z.real, 9);
    EXPECT_EQ(JS_FindRawProperty(o, "z"), nullptr) << "the prototype is not changed";
}

TEST_F(JS_ObjectObject, DefinePropertiesChecksEveryDescriptorFirst) {
    VXObjectBase* o = JS_NewOrdinaryObject();
    VXObjectBase* props = JS_NewOrdinaryObject();
    Put(props, "good", Obj(Descriptor({{"value", Real(1)}})));
    // A plain number is no descriptor. Since good is valid by itself, its absence afterwards shows
    // that no definition starts until the whole set has been checked.
    Put(props, "bad", Real(5));
    O("defineProperties", {Obj(o), Obj(props)});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    EXPECT_EQ(JS_FindRawProperty(o, "good"), nullptr) << "nothing is defined";
}

TEST_F(JS_ObjectObject, SealFreezeAndTheirTests) {
    VXObjectBase* o = JS_NewOrdinaryObject();
    // Starts from flags 7. Sealing clears the configurable bit, giving 5, and freezing also clears
    // the writable bit, giving 1. The enumerable bit survives both.
    Put(o, "a", Real(1), 7);
    ScriptValue sealed = O("isSealed", {Obj(o)});
    EXPECT_EQ(sealed.real, 0);
    O("seal", {Obj(o)});
    EXPECT_EQ(O("isSealed", {Obj(o)}).real, 1);
    // A sealed object is not yet frozen here because its property can still be written.
    EXPECT_EQ(O("isFrozen", {Obj(o)}).real, 0);
    EXPECT_EQ(O("isExtensible", {Obj(o)}).real, 0);
    EXPECT_EQ(JS_FindRawProperty(o, "a")->flags, 5u);

    O("freeze", {Obj(o)});
    EXPECT_EQ(O("isFrozen", {Obj(o)}).real, 1);
    EXPECT_EQ(JS_FindRawProperty(o, "a")->flags, 1u);

    // Freezing turns an accessor into read-only data holding the getter's result.
    VXObjectBase* getter = JS_MakeNativeFunction(Counter, 0);
    // The assignment inside the argument replaces o with a new object, and the lines below work on
    // that one. Making the accessor configurable gives freeze a bit to clear.
    O("defineProperty", {Obj(o = JS_NewOrdinaryObject()), Text("acc"),
                         Obj(Descriptor({{"get", Obj(getter)}, {"configurable", Bool(true)}}))});
    // Freezing runs the getter once, so the stored value becomes 42 and stays a plain number.
    g_counter = 41;
    O("freeze", {Obj(o)});
    const ScriptValue* acc = JS_FindRawProperty(o, "acc");
    ASSERT_NE(acc, nullptr);
    EXPECT_FALSE(JS_IsAccessorPair(acc)) << "an accessor became data";
    EXPECT_EQ(acc->real, 42);
    EXPECT_EQ(acc->flags & (VALUE_FLAG_WRITABLE | VALUE_FLAG_CONFIGURABLE), 0u);

    // A non-extensible object whose only writable property is hidden counts as frozen.
    VXObjectBase* q = JS_NewOrdinaryObject();
    Put(q, "w", Real(1), 4);
    O("preventExtensions", {Obj(q)});
    EXPECT_EQ(O("isFrozen", {Obj(q)}).real, 1);
}

TEST_F(JS_ObjectObject, PrototypeMethods) {
    VXObjectBase* o = JS_NewOrdinaryObject();
    ScriptValue s = Call(o, "toString");
    EXPECT_EQ(TextOf(s), "[object Object]");
    s = Call(o, "toLocaleString");
    EXPECT_EQ(TextOf(s), "[object Object]");
    ScriptValue v = Call(o, "valueOf");
    EXPECT_EQ(v.obj, o);
    VXObjectBase* child = JS_NewOrdinaryObject();
    child->prototype = o;
    // The search climbs from the argument towards its ancestors, so the parent answers true for
    // its child and the reverse is false. A primitive argument gives false without an error.
    EXPECT_EQ(Call(o, "isPrototypeOf", {Obj(child)}).real, 1);
    EXPECT_EQ(Call(child, "isPrototypeOf", {Obj(o)}).real, 0);
    ScriptValue n = Call(o, "isPrototypeOf", {Real(1)});
    EXPECT_EQ(n.kind, ValueKind::Bool);
    EXPECT_EQ(n.real, 0);
    // toLocaleString calls whatever toString the object has, so an own toString that is not
    // callable makes it throw.
    Put(o, "toString", Real(1));
    Call(o, "toLocaleString");
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

TEST_F(JS_ObjectObject, PutProperty) {
    VXObjectBase* proto = JS_NewOrdinaryObject();
    VXObjectBase* setter = JS_MakeNativeFunction(Setter, 1);
    O("defineProperty", {Obj(proto), Text("s"), Obj(Descriptor({{"set", Obj(setter)}}))});
    Put(proto, "d", Real(1), 7);
    VXObjectBase* o = JS_NewOrdinaryObject();
    o->prototype = proto;
    ScriptValue five = Real(5);
    // The setter is found on the prototype and receives the value. No own property may appear on
    // o, or it would hide the setter from later writes.
    JS_PutProperty(o, &five, "s", true);
    EXPECT_EQ(g_setterSaw, 5);
    EXPECT_EQ(JS_FindRawProperty(o, "s"), nullptr);
    // Writing over an inherited writable data property creates an own one with flags 7 and leaves
    // the prototype's value at 1.
    JS_PutProperty(o, &five, "d", true);
    ASSERT_NE(JS_FindRawProperty(o, "d"), nullptr);
    EXPECT_EQ(JS_FindRawProperty(o, "d")->flags, 7u);
    EXPECT_EQ(JS_FindRawProperty(proto, "d")->real, 1);
    Put(o, "ro", Real(1), 0);
    // The last argument chooses whether a refused write throws. Either way the read-only value
    // remains 1.
    JS_PutProperty(o, &five, "ro", false);
    EXPECT_EQ(Thrown(), "");
    JS_PutProperty(o, &five, "ro", true);
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    EXPECT_EQ(JS_FindRawProperty(o, "ro")->real, 1);
}

TEST_F(JS_ObjectObject, DeletedPropertiesLeaveOtherObjectsIntact) {
    // A deleted property's list node goes back to the pool once: two
    // objects made afterwards get nodes of their own.
    VXObjectBase* o = JS_NewOrdinaryObject();
    Put(o, "gone", Real(1), 7);
    EXPECT_TRUE(JS_DeleteProperty(o, "gone", true));
    VXObjectBase* p = JS_NewOrdinaryObject();
    VXObjectBase* q = JS_NewOrdinaryObject();
    Put(p, "x", Real(2), 7);
    Put(q, "y", Real(3), 7);
    EXPECT_EQ(Get(p, "x").real, 2);
    EXPECT_EQ(Get(q, "y").real, 3);
    EXPECT_EQ(JS_FindRawProperty(o, "gone"), nullptr);
    // Each object carries its own [[Delete]] entry. Equal addresses would mean that p and q share
    // a node and that a change to one would corrupt the other.
    EXPECT_NE(JS_NamedProperty(p, "[[Delete]]"), JS_NamedProperty(q, "[[Delete]]"));
}
