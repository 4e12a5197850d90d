/*
 * Checks the engine's property operations directly, below the script functions: lookup along
 * prototypes, write checks, deletion, comparison, descriptor conversion, iteration and array
 * length. Tests assemble small objects with Put, link them by setting prototype, and pass an
 * output value that the operation fills. The kind of that value matters as much as its number,
 * because an unset result means absent while undefined can be a stored value. As in the descriptor
 * results, property flags combine 1 for enumerable, 2 for configurable and 4 for writable.
 */
#include "Javascript/JS_Object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/Javascript/JsFixtures.h"
#include "support/RuntimeErrorCapture.h"
#include "Javascript/JS_Convert.h"

using namespace jsfix;

namespace js_object_test {

// Counts getter runs for the whole program. Nothing resets it between tests, so a test that checks
// the count sets it to zero first.
int g_getterCalls = 0;
// Returns 99, a number no data property in these tests holds, so reading 99 proves that the value
// came from the getter.
void CountingGetter(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
    ++g_getterCalls;
    ScriptValue_SetReal(result, 99);
}
// Its presence is what matters: it gives an accessor a setter, which makes the property count as
// writable.
void NoopSetter(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {}

// Runs the iterator to its end and keeps the names in the order given. The same value receives
// each name, so the text is copied out before the next step and the value is freed once after the
// loop.
std::vector<std::string> Names(CJSPropertyIterator& it) {
    std::vector<std::string> names;
    ScriptValue name = Undefined();
    while (it.Next(&name)) names.push_back(TextOf(name));
    ScriptValue_Free(&name);
    return names;
}

}  // namespace js_object_test
using namespace js_object_test;

class JS_Object : public JsRuntimeTest {};

// The chain runs from c through b to a. Object c hides b's accessor y with plain data, and x
// exists only at the far end.
TEST_F(JS_Object, LookupThroughAThreeLevelChainCallsNoShadowedGetter) {
    VXObjectBase* a = JS_NewOrdinaryObject();
    VXObjectBase* b = JS_NewOrdinaryObject();
    VXObjectBase* c = JS_NewOrdinaryObject();
    b->prototype = a;
    c->prototype = b;
    Put(a, "x", Real(7));
    Put(b, "y", Obj(Accessor(CountingGetter, nullptr)));
    Put(c, "y", Real(1));

    g_getterCalls = 0;
    ScriptValue out = Undefined();
    // The search must stop at the first object that has the name. Collecting a value from each
    // level and keeping the nearest would give the same 1 but would run b's getter.
    JS_LookupProperty(c, &out, "y");
    EXPECT_EQ(out.real, 1);
    EXPECT_EQ(g_getterCalls, 0) << "the shadowed getter ran";
    JS_LookupProperty(c, &out, "x");
    EXPECT_EQ(out.kind, ValueKind::Real);
    EXPECT_EQ(out.real, 7);
    JS_LookupProperty(c, &out, "nowhere");
    EXPECT_EQ(out.kind, ValueKind::Unset) << "absent is unset, not undefined";
    // Starting one level higher reaches the accessor itself, so the getter runs once and its 99 is
    // returned.
    JS_LookupProperty(b, &out, "y");
    EXPECT_EQ(out.real, 99);
    EXPECT_EQ(g_getterCalls, 1);
}

TEST_F(JS_Object, AnObjectWithoutHookUsesItsAncestorsAboutItself) {
    VXObjectBase* proto = JS_NewOrdinaryObject();
    // Unlike an ordinary object, one made this way has no lookup hook of its own. The hook found
    // on proto is applied to bare itself, so it finds the 3 that proto does not have.
    VXObjectBase* bare = VXObjectBase_New(2, ValueKind::Unset, true);
    bare->prototype = proto;
    Put(bare, "own", Real(3));
    ScriptValue out = Undefined();
    JS_GetOwnProperty(bare, &out, "own");
    EXPECT_EQ(out.real, 3);
    VXObjectBase* alone = VXObjectBase_New(2, ValueKind::Unset, true);
    Put(alone, "own", Real(3));
    JS_GetOwnProperty(alone, &out, "own");
    EXPECT_EQ(out.kind, ValueKind::Unset) << "no hook on the chain answers nothing";
}

TEST_F(JS_Object, CanPut) {
    VXObjectBase* proto = JS_NewOrdinaryObject();
    VXObjectBase* o = JS_NewOrdinaryObject();
    o->prototype = proto;
    Put(o, "undef", Undefined());
    // Flags 1 lack the writable bit and flags 7 have it. Both properties sit on the prototype, so
    // the answers for them show that an inherited property decides whether o may be written.
    Put(proto, "readonly", Real(1), 1);
    Put(proto, "writable", Real(1), 7);
    Put(o, "getterOnly", Obj(Accessor(CountingGetter, nullptr)));
    Put(o, "withSetter", Obj(Accessor(CountingGetter, NoopSetter)));
    Put(o, "frozen", Real(1), 1);
    EXPECT_TRUE(JS_CanPut(o, "undef")) << "an own undefined counts as absent: extensible";
    EXPECT_TRUE(JS_CanPut(o, "missing"));
    EXPECT_FALSE(JS_CanPut(o, "readonly"));
    EXPECT_TRUE(JS_CanPut(o, "writable"));
    EXPECT_FALSE(JS_CanPut(o, "frozen"));
    EXPECT_TRUE(JS_CanPut(o, "withSetter"));
    // The lowest bit of an object's own flags means extensible. Once it is cleared, a name that
    // counts as absent can no longer be added, so undef changes from allowed to refused.
    o->flags &= ~1u;
    EXPECT_FALSE(JS_CanPut(o, "undef"));
    EXPECT_TRUE(JS_CanPut(o, "writable")) << "an inherited writable answers even when not extensible";
}

TEST_F(JS_Object, DeleteConfigurableAndNot) {
    VXObjectBase* o = JS_NewOrdinaryObject();
    Put(o, "loose", Real(1), 7);
    // Flags 5 are enumerable and writable without the configurable bit, which is what blocks
    // deletion.
    Put(o, "fixed", Real(2), 5);
    ScriptValue out = Undefined();
    JS_Object_Delete(o, &out, "loose", false);
    EXPECT_EQ(out.kind, ValueKind::Bool);
    EXPECT_EQ(out.real, 1);
    EXPECT_EQ(JS_FindRawProperty(o, "loose"), nullptr);
    // Outside strict mode a refusal is reported just by the 0 result, and the property must still
    // be there.
    JS_Object_Delete(o, &out, "fixed", false);
    EXPECT_EQ(out.real, 0);
    ASSERT_NE(JS_FindRawProperty(o, "fixed"), nullptr);
    JS_Object_Delete(o, &out, "never", false);
    EXPECT_EQ(out.real, 1) << "deleting what is not there succeeds";

    // Strict: the TypeError is thrown; with no handler anywhere it is reported.
    RuntimeErrorCapture errors;
    // The capture object must exist before this call so that the unhandled error lands in it. The
    // result is still written as 0, and the thrown object stays in g_JSException for its message
    // to be read.
    JS_Object_Delete(o, &out, "fixed", true);
    EXPECT_EQ(out.real, 0);
    EXPECT_NE(JS_FindRawProperty(o, "fixed"), nullptr);
    EXPECT_TRUE(errors.Raised());
    ASSERT_TRUE(JS_IsObjectValue(&g_JSException.value));
    ScriptValue message = Undefined();
    JS_LookupProperty(g_JSException.value.obj, &message, "message");
    EXPECT_EQ(TextOf(message), "Trying to delete a non-configurable variable in a strict mode script.");
    ScriptValue_Free(&message);
}

TEST_F(JS_Object, DeleteArrayElements) {
    VXObjectBase* a = ArrayOf(3);
    ScriptValue out = Undefined();
    // The elements are 0 to 2, so index 3 is one past the end. It gives 0, whereas a missing name
    // on an ordinary object gives 1.
    JS_Object_Delete(a, &out, "3", false);
    EXPECT_EQ(out.real, 0);
    JS_Object_Delete(a, &out, "1", false);
    EXPECT_EQ(out.real, 1);
    VXObjectBase* store = JS_ElementStore(a);
    // Deleting an element does not move the later ones or shorten the array. The slot stays in
    // place as undefined with flags 0.
    EXPECT_EQ(store->slot_count, 3);
    EXPECT_EQ(store->slots[1].kind, ValueKind::Undefined);
    EXPECT_EQ(store->slots[1].flags, 0u);
}

TEST_F(JS_Object, SameValue) {
    ScriptValue nan = Real(NAN), pz = Real(0.0), nz = Real(-0.0), t = Bool(true);
    ScriptValue s1 = Text("ab"), s2 = Text("ab"), s3 = Text("abc");
    VXObjectBase* o = JS_NewOrdinaryObject();
    ScriptValue o1 = Obj(o), o2 = Obj(o), o3 = Obj(JS_NewOrdinaryObject());
    ScriptValue u = Undefined(), n = Null(), r = Real(1);
    // Separate strings with equal text match, while objects match only if they are the same
    // object. Positive and negative zero match, undefined and null do not, and a number never
    // matches a string here.
    const struct { ScriptValue* x; ScriptValue* y; bool same; } cases[] = {
        {&nan, &nan, false}, {&pz, &nz, true}, {&t, &t, false}, {&s1, &s2, true}, {&s1, &s3, false},
        {&o1, &o2, true},    {&o1, &o3, false}, {&u, &u, true},  {&n, &n, true},   {&u, &n, false},
        {&r, &s1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(JS_SameValue(c.x, c.y), c.same) << int(c.x->kind) << "/" << int(c.y->kind);
    // The string values hold text that must be released by hand. The numbers need no release.
    ScriptValue_Free(&s1);
    ScriptValue_Free(&s2);
    ScriptValue_Free(&s3);
}

TEST_F(JS_Object, ToPropertyDescriptor) {
    VXObjectBase* getter = NativeFunction(CountingGetter);
    VXObjectBase* both = JS_NewOrdinaryObject();
    Put(both, "value", Real(1));
    Put(both, "get", Obj(getter));
    ScriptValue out = Real(5);
    ScriptValue v = Obj(both);
    // Returns 1 for a refusal and 0 for success. A descriptor with both value and get is refused
    // because it would be data and accessor at once.
    EXPECT_EQ(JS_ToPropertyDescriptor(&out, &v), 1);

    VXObjectBase* enumerable = JS_NewOrdinaryObject();
    Put(enumerable, "enumerable", Bool(true));
    v = Obj(enumerable);
    // With no value field the result is undefined, and the single true field becomes flag 1.
    EXPECT_EQ(JS_ToPropertyDescriptor(&out, &v), 0);
    EXPECT_EQ(out.kind, ValueKind::Undefined);
    EXPECT_EQ(out.flags, 1u);

    VXObjectBase* accessor = JS_NewOrdinaryObject();
    Put(accessor, "get", Obj(getter));
    Put(accessor, "configurable", Bool(true));
    v = Obj(accessor);
    EXPECT_EQ(JS_ToPropertyDescriptor(&out, &v), 0);
    // An accessor descriptor becomes a pair object with the getter in slot 0 and the setter in
    // slot 1. The missing setter stays unset instead of undefined, and flags 2 carry configurable
    // alone.
    ASSERT_TRUE(JS_IsAccessorPair(&out));
    EXPECT_EQ(out.flags, 2u);
    EXPECT_EQ(JS_AccessorSlot(out.obj, 0)->obj, getter);
    EXPECT_EQ(JS_AccessorSlot(out.obj, 1)->kind, ValueKind::Unset);

    ScriptValue number = Real(3);
    // Presets a recognizable 5, so a write to the output before the refusal would be noticed.
    out = Real(5);
    EXPECT_EQ(JS_ToPropertyDescriptor(&out, &number), 1);
    EXPECT_EQ(out.real, 5) << "a refused value leaves out untouched";
}

TEST_F(JS_Object, IteratorMasksAndInternalNames) {
    VXObjectBase* o = JS_NewOrdinaryObject();
    Put(o, "shown", Real(1), 7);
    Put(o, "hidden", Real(2), 6);
    // Without a mask argument the iterator yields enumerable properties only, so flags 6 keep
    // hidden out.
    CJSPropertyIterator enumerableOnly(o);
    EXPECT_EQ(Names(enumerableOnly), std::vector<std::string>{"shown"});
    CJSPropertyIterator every(o, 0);
    auto names = Names(every);
    // Compared as sets, so the test does not depend on the order in which properties are stored.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"shown", "hidden"}))
        << "mask 0 still hides the [[...]] names";
    CJSPropertyIterator internal(o, 0);
    // An ordinary object keeps its internal entries among its properties. They appear only when
    // this switch is on, and a mask of 0 alone does not reveal them.
    internal.includeInternal = true;
    names = Names(internal);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"shown", "hidden", "[[Delete]]", "[[DefineOwnProperty]]"}));
}

TEST_F(JS_Object, ForInWalksPrototypesAndYieldsAShadowedNameOnce) {
    VXObjectBase* proto = JS_NewOrdinaryObject();
    VXObjectBase* o = JS_NewOrdinaryObject();
    o->prototype = proto;
    Put(proto, "a", Real(1));
    Put(proto, "inherited", Real(2));
    // An own property holding undefined still exists, so it is yielded and hides the prototype's
    // a.
    Put(o, "a", Undefined());
    Put(o, "b", Real(3));
    CJSPropertyIterator it(o);
    it.walkPrototypes = true;
    auto names = Names(it);
    // A multiset keeps repeats, so a yielded twice would fail here where a plain set would pass.
    std::multiset<std::string> seen(names.begin(), names.end());
    EXPECT_EQ(seen, (std::multiset<std::string>{"a", "b", "inherited"}));
}

TEST_F(JS_Object, ArrayLengthAccessor) {
    VXObjectBase* a = ArrayOf(2);
    ScriptValue result = Undefined(), arg = Real(5);
    // The accessor functions are called directly with the array as self. Growing from 2 to 5 must
    // fill the new slots up to index 4 with undefined.
    Array_LengthSetter(&result, JS_AsInstance(a), nullptr, 1, &arg);
    Array_LengthGetter(&result, JS_AsInstance(a), nullptr, 0, nullptr);
    EXPECT_EQ(result.real, 5);
    EXPECT_EQ(JS_ElementStore(a)->slots[4].kind, ValueKind::Undefined);
    arg = Real(0);
    Array_LengthSetter(&result, JS_AsInstance(a), nullptr, 1, &arg);
    Array_LengthGetter(&result, JS_AsInstance(a), nullptr, 0, nullptr);
    EXPECT_EQ(result.real, 0);
    // An object that is not an array has no elements to count, and the getter answers 0 for it
    // instead of failing.
    VXObjectBase* plain = JS_NewOrdinaryObject();
    Array_LengthGetter(&result, JS_AsInstance(plain), nullptr, 0, nullptr);
    EXPECT_EQ(result.real, 0);
}

TEST_F(JS_Object, CallableAndPrimitiveTests) {
    ScriptValue f = Obj(NativeFunction(CountingGetter));
    ScriptValue plain = Obj(JS_NewOrdinaryObject());
    ScriptValue builtinOnly = Obj(JS_NewBuiltinFunctionObject(nullptr, 0));
    EXPECT_TRUE(JS_IsCallable(&f));
    EXPECT_FALSE(JS_IsCallable(&plain));
    EXPECT_FALSE(JS_IsCallable(&builtinOnly)) << "[[Call_Cpp_Builtin]] does not count";
    ScriptValue r = Real(1), u = Undefined(), n = Null();
    EXPECT_FALSE(JS_IsCallable(&r));
    EXPECT_TRUE(JS_IsPrimitive(&r) && JS_IsPrimitive(&u) && JS_IsPrimitive(&n));
    EXPECT_FALSE(JS_IsPrimitive(&plain));
    // 1e308 lies close to the largest double but is finite, so it checks that size alone is not
    // taken for overflow.
    EXPECT_TRUE(Math_IsNonFinite(INFINITY) && Math_IsNonFinite(NAN) && !Math_IsNonFinite(1e308));
    EXPECT_TRUE(Variable_IsBuiltinName("room_speed"));
    EXPECT_FALSE(Variable_IsBuiltinName("x"));
}
