/*
 * Runs the script Array constructor and its prototype methods on small arrays and compares the
 * text of the result, the kinds of the slots and the exception thrown. The callbacks are native
 * functions wrapped as script functions; they answer through their result argument and record
 * their calls in globals, which a test resets before it relies on them. Many checks turn on the
 * difference between a hole, a slot of kind Unset, and a stored undefined value, since text alone
 * often hides it.
 */
#include "Javascript/JS_Array.h"

#include <gtest/gtest.h>

#include "engine/Javascript/JsStandardFixture.h"

using namespace jsfix;

namespace js_array_test {
// Grows with each run of RecordElement, so a test clears it first and compares it before passing
// the callback to another method.
std::string g_calls;
// A callback that records "index:element" and answers element > 1.
void RecordElement(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue s = Undefined();
    JS_ToString(&s, &args[0]);
    // Entries are parted by a space: elements 1 and 3 at indexes 0 and 2 give "0:1 2:3".
    g_calls += (g_calls.empty() ? "" : " ") + std::to_string(static_cast<int>(args[1].real)) + ":" + TextOf(s);
    ScriptValue_Free(&s);
    // The kind is tested before the number is read, so an element that is not a number answers
    // false.
    ScriptValue_SetBool(result, argc > 0 && args[0].kind == ValueKind::Real && args[0].real > 1);
}
void DoubleIt(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue* args) {
    ScriptValue_SetReal(result, args[0].real * 2);
}
// Counts the calls of AddUp, to show whether a reduce started from the first element or from a
// given value.
int g_adds = 0;
void AddUp(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue* args) {
    ++g_adds;
    ScriptValue_SetReal(result, args[0].real + args[1].real);
}
void Descending(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue* args) {
    // Positive when the second argument is larger, which puts the larger one first.
    ScriptValue_SetReal(result, args[1].real - args[0].real);
}
// Above 0 but below 1, which shows how sort treats a fraction: the order must stay as it was.
void AlmostEqual(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(result, 0.9); }
int g_comparisons = 0;
// Compares numbers, and throws (leaves an exception pending) on the fifth call.
void ThrowOnFifth(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue* args) {
    // Up to the fourth call this compares in ascending order. The fifth sets the exception state
    // by hand and leaves result unwritten, so the caller has to look at the pending state and not
    // at the answer.
    if (++g_comparisons == 5) {
        ScriptValue e = Real(99);
        JS_CopyValue(&g_JSException.value, &e);
        g_JSException.inFlight = true;
        g_JSException.pending = true;
        return;
    }
    ScriptValue_SetReal(result, args[0].real - args[1].real);
}
}  // namespace js_array_test
using namespace js_array_test;

class JS_Array : public JsStandardTest {
protected:
    ScriptValue New(std::vector<ScriptValue> args) {
        VXObjectBase* array = GlobalObject("Array");
        // The constructor is reached through its internal property, as a native function pointer,
        // and called directly with the Array object as its self argument.
        auto construct = reinterpret_cast<BuiltinFunction>(JS_InternalPointer(array, "[[Construct]]"));
        ScriptValue r = Undefined();
        construct(&r, JS_AsInstance(array), nullptr, static_cast<int>(args.size()), args.data());
        return r;
    }
    // Takes the number of slots from the element store, holes included, without going through the
    // script's length property.
    static int32_t Count(VXObjectBase* a) { return JS_ElementStore(a)->slot_count; }
    static bool Hole(VXObjectBase* a, int i) { return JS_ElementStore(a)->GetSlot(i)->kind == ValueKind::Unset; }
};

TEST_F(JS_Array, ConstructorCases) {
    // A single number is taken as a length: three slots exist, but all of them are holes.
    ScriptValue three = New({Real(3)});
    ASSERT_TRUE(JS_IsObjectValue(&three));
    EXPECT_STREQ(three.obj->class_name, "Array");
    EXPECT_EQ(three.obj->prototype, g_JSPrototypes.array);
    ScriptValue length = Get(three.obj, "length");
    EXPECT_EQ(length.real, 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Hole(three.obj, i));
    // A length must be a whole number from 0 up to 4294967295; the third case is one above that.
    for (ScriptValue bad : {Real(-1), Real(1.5), Real(4294967296.0)}) {
        New({bad});
        EXPECT_EQ(Thrown(), "RangeError: NoMessage") << bad.real;
    }
    // A single argument that is not a number becomes the element, even when its text looks like
    // one.
    ScriptValue text = New({Text("3")});
    EXPECT_EQ(Count(text.obj), 1);
    EXPECT_EQ(Str(text), "3");
    ScriptValue list = New({Real(1), Text("a")});
    EXPECT_EQ(Str(list), "1,a");
    EXPECT_EQ(JS_ElementStore(list.obj)->GetSlot(1)->flags, 7u);
    VXObjectBase* ctor = GlobalObject("Array");
    EXPECT_EQ(Call(ctor, "isArray", {list}).real, 1);
    EXPECT_EQ(Call(ctor, "isArray", {Obj(JS_NewOrdinaryObject())}).real, 0);
    EXPECT_EQ(Call(ctor, "isArray", {}).real, 0);
}

// A hole is left out together with its separator, so 1, hole, 3 gives "1,3". Undefined and null
// keep their place as empty text, hence ",1" and "1--x". An undefined passed as the separator is
// turned into its text.
TEST_F(JS_Array, JoinAndToString) {
    struct Case {
        std::vector<ScriptValue> elements;
        std::vector<ScriptValue> args;
        const char* expected;
    } cases[] = {
        {{Real(1), Unset(), Real(3)}, {}, "1,3"},
        {{Unset(), Real(2)}, {}, "2"},
        {{Undefined(), Real(1)}, {}, ",1"},
        {{Real(1), Real(2)}, {Undefined()}, "1undefined2"},
        {{Real(1), Null(), Text("x")}, {Text("-")}, "1--x"},
        {{}, {}, ""},
    };
    for (Case& c : cases) {
        VXObjectBase* a = Array(c.elements);
        ScriptValue r = Call(a, "join", c.args);
        EXPECT_EQ(TextOf(r), c.expected);
    }
    ScriptValue s = Call(Array({Real(1), Real(2)}), "toString");
    EXPECT_EQ(TextOf(s), "1,2");
}

TEST_F(JS_Array, ConcatPopPushShiftUnshift) {
    VXObjectBase* inner = Array({Real(3), Unset(), Real(4)});
    ScriptValue c = Call(Array({Real(1)}), "concat", {Real(2), Obj(inner)});
    // 1, 2 and the two filled elements of inner make 4: the array argument is spread out and its
    // hole dropped.
    EXPECT_EQ(Count(c.obj), 4);
    EXPECT_EQ(JS_ElementStore(c.obj)->GetSlot(1)->kind, ValueKind::String) << "a number is converted to text";
    EXPECT_EQ(Str(c), "1,2,3,4");

    VXObjectBase* empty = Array({});
    ScriptValue popped = Call(empty, "pop");
    EXPECT_EQ(popped.kind, ValueKind::Undefined);
    ScriptValue shifted = Call(empty, "shift");
    EXPECT_EQ(shifted.kind, ValueKind::Undefined);

    VXObjectBase* a = Array({Real(1), Real(2), Real(3)});
    EXPECT_EQ(Call(a, "pop").real, 3);
    // The pop left 1,2, so two pushed values give the new length 4, which push returns.
    EXPECT_EQ(Call(a, "push", {Real(7), Real(8)}).real, 4);
    EXPECT_EQ(Str(Obj(a)), "1,2,7,8");
    EXPECT_EQ(Call(a, "shift").real, 1);
    EXPECT_EQ(Str(Obj(a)), "2,7,8");
    // The arguments keep their order at the front, x before 0, and the new length 3 + 2 = 5 is
    // returned.
    EXPECT_EQ(Call(a, "unshift", {Text("x"), Real(0)}).real, 5);
    EXPECT_EQ(Str(Obj(a)), "x,0,2,7,8");
    ScriptValue reversed = Call(a, "reverse");
    // The array is reversed in place, and the result is the same object, not a copy.
    EXPECT_EQ(reversed.obj, a);
    EXPECT_EQ(Str(Obj(a)), "8,7,2,0,x");
    VXObjectBase* holes = Array({Real(1), Unset(), Unset(), Real(4), Unset()});
    Call(holes, "reverse");
    // Holes move along with the values: slot i goes to 4 - i, so the 4 from slot 3 lands in 1 and
    // the 1 from slot 0 in 4. The remaining slots must not keep an old number.
    EXPECT_EQ(JS_ElementStore(holes)->GetSlot(1)->real, 4);
    EXPECT_EQ(JS_ElementStore(holes)->GetSlot(4)->real, 1);
    for (int i : {0, 2, 3}) EXPECT_NE(JS_ElementStore(holes)->GetSlot(i)->kind, ValueKind::Real) << i;
    // Elements written by the array functions are enumerable and writable.
    ScriptValue keys = Call(GlobalObject("Object"), "keys", {Obj(a)});
    EXPECT_EQ(Str(keys), "0,1,2,3,4");
    // A refused write would show either as an exception or as the old 8 at the front, so both are
    // checked.
    ScriptValue fresh = Text("y");
    JS_PutProperty(a, &fresh, "0", true);
    EXPECT_EQ(Thrown(), "");
    EXPECT_EQ(Str(Obj(a)), "y,7,2,0,x");
}

TEST_F(JS_Array, SliceSpliceAndSearch) {
    VXObjectBase* a = Array({Real(1), Real(2), Real(3), Real(4)});
    struct SliceCase {
        std::vector<ScriptValue> args;
        const char* expected;
    } slices[] = {
        {{Real(1)}, "2,3,4"}, {{Real(-2)}, "3,4"}, {{Real(1), Real(-1)}, "2,3"}, {{Real(3), Real(1)}, ""}, {{}, "1,2,3,4"},
    };
    // A negative position counts from the end: -2 on four elements starts at 4 - 2 = 2. A start
    // behind the end, as in 3 to 1, gives an empty array.
    for (SliceCase& s : slices) EXPECT_EQ(Str(Call(a, "slice", s.args)), s.expected);

    ScriptValue none = Call(Array({Real(1), Real(2), Real(3)}), "splice", {Real(1)});
    EXPECT_EQ(Count(none.obj), 0) << "a missing deleteCount counts as 0";
    VXObjectBase* b = Array({Real(1), Real(2), Real(3), Real(4), Real(5)});
    // Takes out two elements at index 1 and puts three there, so the length goes from 5 to 5 - 2 +
    // 3 = 6.
    ScriptValue removed = Call(b, "splice", {Real(1), Real(2), Text("a"), Text("b"), Text("c")});
    EXPECT_EQ(Str(removed), "2,3");
    EXPECT_EQ(Str(Obj(b)), "1,a,b,c,4,5");
    // With six elements -3 means index 3, where c stands; c and 4 go, and four elements remain.
    removed = Call(b, "splice", {Real(-3), Real(2)});
    EXPECT_EQ(Str(removed), "c,4");
    EXPECT_EQ(Str(Obj(b)), "1,a,b,5");
    EXPECT_EQ(Get(b, "length").real, 4);

    // The search compares kinds as well as values, so the number 1 and the text "1" are found at
    // different places. The hole at the end must not match a search for undefined.
    VXObjectBase* s = Array({Real(1), Text("1"), Real(1), Unset()});
    struct SearchCase {
        const char* method;
        std::vector<ScriptValue> args;
        double expected;
    } searches[] = {
        {"indexOf", {Real(1)}, 0},         {"indexOf", {Text("1")}, 1},     {"indexOf", {Real(1), Real(1)}, 2},
        {"indexOf", {Real(1), Real(-1)}, -1}, {"indexOf", {Undefined()}, -1}, {"lastIndexOf", {Real(1)}, 2},
        {"lastIndexOf", {Real(1), Real(1)}, 0}, {"lastIndexOf", {Real(1), Real(-1)}, -1},
    };
    for (SearchCase& c : searches) EXPECT_EQ(Call(s, c.method, c.args).real, c.expected) << c.method;
}

TEST_F(JS_Array, LengthAndWritesPastTheEnd) {
    VXObjectBase* a = Array({Real(1), Real(2), Real(3)});
    ScriptValue one = Real(1), five = Real(5);
    // Shortening the length drops the elements behind it: 2 and 3 do not come back when the length
    // grows again.
    JS_PutProperty(a, &one, "length", false);
    EXPECT_EQ(Str(Obj(a)), "1");
    JS_PutProperty(a, &five, "length", false);
    EXPECT_EQ(Get(a, "length").real, 5);
    // Growing through length fills the new slots with undefined values, unlike the write past the
    // end below.
    for (int i = 1; i < 5; ++i) EXPECT_EQ(JS_ElementStore(a)->GetSlot(i)->kind, ValueKind::Undefined);
    // A write past the end leaves the gap as holes.
    VXObjectBase* b = Array({Real(1)});
    JS_PutProperty(b, &five, "4", false);
    EXPECT_EQ(Count(b), 5);
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(Hole(b, i)) << i;
    EXPECT_EQ(Str(Obj(b)), "1,5");
    // A write far beyond any memory is refused, not attempted.
    JS_PutProperty(b, &five, "4000000000", false);
    EXPECT_EQ(Thrown(), "RangeError: Unable to resize array");
    EXPECT_EQ(Count(b), 5);
}

// Without a comparator the elements are ordered as text, so 10 comes before 9 because "1" sorts
// before "9".
TEST_F(JS_Array, SortOrders) {
    struct Case {
        std::vector<ScriptValue> elements;
        BuiltinFunction comparator;
        const char* expected;
    } cases[] = {
        {{Real(3), Real(1), Real(2)}, nullptr, "1,2,3"},
        {{Real(10), Real(9), Real(1)}, nullptr, "1,10,9"},
        {{Undefined(), Text("b"), Unset(), Text("a")}, nullptr, "a,b,,"},
        {{Real(1), Real(3), Unset(), Undefined(), Real(2)}, Descending, "3,2,1,,"},
    };
    for (Case& c : cases) {
        VXObjectBase* a = Array(c.elements);
        std::vector<ScriptValue> args;
        // The argument list stays empty for the default order; a comparator is not passed as
        // undefined.
        if (c.comparator) args.push_back(Obj(JS_MakeNativeFunction(c.comparator, 2)));
        ScriptValue r = Call(a, "sort", args);
        EXPECT_EQ(r.obj, a);
        EXPECT_EQ(Str(r), c.expected);
        const int32_t n = Count(a);
        // Undefined before holes, both last.
        if (c.elements.size() > 3) {
            // The text does not tell an undefined value from a hole, so the kinds of the last two
            // slots are read. The four-element cases are the ones that hold both.
            EXPECT_EQ(JS_ElementStore(a)->GetSlot(n - 2)->kind, ValueKind::Undefined);
            EXPECT_EQ(JS_ElementStore(a)->GetSlot(n - 1)->kind, ValueKind::Unset);
        }
    }
    // 0.9 counts as equal: nothing moves before the pivot.
    VXObjectBase* same = Array({Real(2), Real(1)});
    Call(same, "sort", {Obj(JS_MakeNativeFunction(AlmostEqual, 2))});
    EXPECT_EQ(Str(Obj(same)), "2,1");
    // A comparator that cannot be called is an error, even on an array that is already in order or
    // nearly so.
    Call(same, "sort", {Real(5)});
    EXPECT_EQ(Thrown(), "TypeError: Could not call comparison function from Array.prototype.sort");
}

TEST_F(JS_Array, SortStopsWhenTheComparisonThrows) {
    std::vector<ScriptValue> values;
    for (double d : {5, 3, 8, 1, 9, 2, 7}) values.push_back(Real(d));
    VXObjectBase* a = Array(values);
    g_comparisons = 0;
    // A marker that is no possible result of sort; finding it unchanged shows that nothing was
    // written.
    ScriptValue r = Real(-1);
    ScriptValue args[1] = {Obj(JS_MakeNativeFunction(ThrowOnFifth, 2))};
    // Calls the native function itself, so the pending exception and the result can be looked at
    // just as sort leaves them.
    JS_Array_Sort(&r, JS_AsInstance(a), nullptr, 1, args);
    EXPECT_TRUE(JS_ExceptionPending()) << "the exception propagates";
    EXPECT_EQ(g_comparisons, 5) << "no comparison after the throw";
    EXPECT_EQ(r.real, -1) << "no result";
    // The exception state is global and would otherwise still be pending in the code that follows.
    JS_ResetExceptionState();
    // The store keeps the swaps made so far: the pivot 1 was moved to the front.
    EXPECT_EQ(Str(Obj(a)), "1,3,8,5,9,2,7");
}

TEST_F(JS_Array, CallbackMethods) {
    VXObjectBase* a = Array({Real(1), Unset(), Real(3)});
    VXObjectBase* record = JS_MakeNativeFunction(RecordElement, 1);
    g_calls.clear();
    Call(a, "forEach", {Obj(record)});
    EXPECT_EQ(g_calls, "0:1 2:3") << "holes are skipped";
    ScriptValue mapped = Call(a, "map", {Obj(JS_MakeNativeFunction(DoubleIt, 1))});
    // The mapped array keeps the length and the hole of its source, while filter below packs what
    // passes: 3 alone is above 1.
    EXPECT_EQ(Count(mapped.obj), 3);
    EXPECT_TRUE(Hole(mapped.obj, 1));
    EXPECT_EQ(Str(mapped), "2,6");
    ScriptValue filtered = Call(a, "filter", {Obj(record)});
    EXPECT_EQ(Str(filtered), "3");
    // The 1 fails the test of being above 1 and the 3 passes it, so every is false and some is
    // true.
    EXPECT_EQ(Call(a, "every", {Obj(record)}).real, 0);
    EXPECT_EQ(Call(a, "some", {Obj(record)}).real, 1);
    VXObjectBase* empty = Array({});
    // On an empty array every is true and some false, with no element to ask about.
    EXPECT_EQ(Call(empty, "every", {Obj(record)}).real, 1);
    EXPECT_EQ(Call(empty, "some", {Obj(record)}).real, 0);

    VXObjectBase* add = JS_MakeNativeFunction(AddUp, 2);
    g_adds = 0;
    EXPECT_EQ(Call(Array({Real(1), Real(2), Real(3)}), "reduce", {Obj(add)}).real, 6);
    // With no initial value the first element starts the sum, so three elements take two calls: 1
    // + 2 = 3, then 3 + 3 = 6.
    EXPECT_EQ(g_adds, 2);
    // The given 10 is the start, and both elements are added to it: 10 + 2 + 1 = 13.
    EXPECT_EQ(Call(Array({Real(1), Real(2)}), "reduceRight", {Obj(add), Real(10)}).real, 13);
    Call(empty, "reduce", {Obj(add)});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage") << "no initial value on an empty array";

    // The number 1 is no function, and the message must name the method that was called.
    for (const char* m : {"every", "some", "forEach", "map", "filter", "reduce", "reduceRight"}) {
        Call(a, m, {Real(1)});
        EXPECT_EQ(Thrown(), std::string("TypeError: Could not call comparison function from Array.prototype.") + m);
    }
}
