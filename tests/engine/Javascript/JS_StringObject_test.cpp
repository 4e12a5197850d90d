/*
 * Checks String objects and the methods of String.prototype as scripts see them. Texts are written
 * here as UTF-8, but length and indexes count UTF-16 code units, and many expectations keep the
 * two apart. A helper wraps a text, calls a method and returns the result as text, so tables can
 * compare numbers and strings alike; errors are read separately through Thrown. The last two tests
 * hold a wrapper's listing order to its property list, and the shortcut for text primitives to the
 * wrapper's own answers.
 */
#include "Javascript/JS_StringObject.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Variable/CVariableList.h"
#include "engine/Javascript/JsStandardFixture.h"

using namespace jsfix;

namespace js_string_object_test {
// "<grinning face>" and "a<e acute>bcd" as UTF-8.
const char* const kGrin = "\xF0\x9F\x98\x80";
// The literal is split because a hex escape takes in the hex digits that follow it, and b, c and d
// are hex digits. The text has five code units in six bytes.
const char* const kFive = "a\xC3\xA9" "bcd";
std::string g_replacerSaw;
// Records its arguments joined by bars, so a test can see what replace passes. The record is
// cleared on entry and so holds the latest call. The result is a number, which replace has to turn
// into text.
void Replacer(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    g_replacerSaw.clear();
    for (int i = 0; i < argc; ++i) {
        ScriptValue s = Undefined();
        JS_ToString(&s, &args[i]);
        g_replacerSaw += (i ? "|" : "") + TextOf(s);
        ScriptValue_Free(&s);
    }
    ScriptValue_SetReal(result, 7);
}
}  // namespace js_string_object_test
using namespace js_string_object_test;

class JS_StringObject : public JsStandardTest {
protected:
    // A method of String.prototype on a text, as text; "" when it threw.
    std::string S(const char* text, const char* method, std::vector<ScriptValue> args = {}) {
        ScriptValue r = Call(Wrap(Text(text)), method, std::move(args));
        // Number results such as indexOf's are converted by Str, which is why the tables can
        // expect "2".
        std::string out = r.kind == ValueKind::String ? TextOf(r) : Str(r);
        ScriptValue_Free(&r);
        return out;
    }
    std::string FromCharCode(std::vector<ScriptValue> units) {
        ScriptValue r = Call(GlobalObject("String"), "fromCharCode", std::move(units));
        std::string out = TextOf(r);
        ScriptValue_Free(&r);
        return out;
    }
};

TEST_F(JS_StringObject, ObjectsIndicesAndLength) {
    VXObjectBase* s = Wrap(Text(kFive));
    EXPECT_STREQ(s->class_name, "String");
    EXPECT_EQ(Get(s, "length").real, 5);
    ScriptValue one = Unset();
    JS_GetOwnProperty(s, &one, "1");
    EXPECT_EQ(TextOf(one), "\xC3\xA9");
    EXPECT_EQ(one.flags, 1u);
    ScriptValue past = Unset();
    JS_GetOwnProperty(s, &past, "5");
    // Index 5 equals the length. It is answered as a found Undefined, not as Unset like the names
    // below, which are no indexes.
    EXPECT_EQ(past.kind, ValueKind::Undefined);
    for (const char* name : {"01", "-1"}) {
        ScriptValue v = Unset();
        JS_GetOwnProperty(s, &v, name);
        EXPECT_EQ(v.kind, ValueKind::Unset) << name << " goes on to String.prototype";
    }
    ScriptValue keys = Call(GlobalObject("Object"), "keys", {Obj(s)});
    std::string k = Str(keys);
    for (const char* i : {"0", "1", "2", "3", "4"}) EXPECT_NE(k.find(i), std::string::npos) << k;

    ScriptValue toString = Get(g_JSPrototypes.string, "toString");
    // String.prototype itself is passed as this, and toString refuses it with a TypeError.
    CallFn(g_JSPrototypes.string, toString.obj);
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    EXPECT_EQ(S("ab", "valueOf"), "ab");
    VXObjectBase* string = GlobalObject("String");
    EXPECT_EQ(TextOf(CallFn(Global(), string, {})), "");
    EXPECT_EQ(TextOf(CallFn(Global(), string, {Real(1.5)})), "1.5");
    auto construct = reinterpret_cast<BuiltinFunction>(JS_InternalPointer(string, "[[Construct]]"));
    ScriptValue made = Undefined();
    // The constructor is stored as an internal pointer, so it is cast and called directly, without
    // self or arguments; the object it makes holds a text of length 0.
    construct(&made, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(Get(made.obj, "length").real, 0);
}

TEST_F(JS_StringObject, CodeUnitsAgainstBytes) {
    EXPECT_EQ(Get(Wrap(Text(kGrin)), "length").real, 2);
    // U+1F600 less 0x10000 is 0xF600. Its top ten bits, 0x3D, added to 0xD800 give 0xD83D; its low
    // ten, 0x200, added to 0xDC00 give 0xDE00.
    EXPECT_EQ(S(kGrin, "charCodeAt", {Real(0)}), "55357");  // D83D
    EXPECT_EQ(S(kGrin, "charCodeAt", {Real(1)}), "56832");  // DE00
    EXPECT_EQ(S(kGrin, "charAt", {Real(0)}), "\xED\xA0\xBD") << "a lone high surrogate in its three-byte form";
    EXPECT_EQ(S("abc", "charCodeAt", {Real(9)}), "0");
    EXPECT_EQ(S("abc", "charAt", {Real(9)}), "");
    const std::string grinAndB = std::string(kGrin) + "b";
    // The emoji takes four bytes but two units, so b is at 2, not 4.
    EXPECT_EQ(S(grinAndB.c_str(), "indexOf", {Text("b")}), "2");
    EXPECT_EQ(S(grinAndB.c_str(), "slice", {Real(0), Real(2)}), kGrin);
    // substring swaps bounds given in reverse, so 3, 2 reads the unit at 2.
    EXPECT_EQ(S(grinAndB.c_str(), "substring", {Real(3), Real(2)}), "b");
    // Bytes: localeCompare and split.
    EXPECT_EQ(S(kGrin, "split", {Text("")}), "\xF0,\x9F,\x98,\x80");

    // Units are taken modulo 65536, so 65601 is 65, an A, and NaN becomes 0. A 0 ends the text,
    // which leaves "A" of 65, 0, 66. A high surrogate is dropped when an ordinary unit follows it,
    // yet kept in its three-byte form when it is the last unit.
    struct Case {
        std::vector<ScriptValue> units;
        std::string expected;
    } cases[] = {
        {{Real(0xD83D), Real(0xDE00)}, kGrin},
        {{Real(0xD83D)}, "\xED\xA0\xBD"},
        {{Real(65), Real(0), Real(66)}, "A"},
        {{Real(0xE000)}, "\xEE\x80\x80"},
        {{Real(65601)}, "A"},
        {{Real(NAN)}, ""},
        {{Real(0xD83D), Real(65)}, "A"},
    };
    for (Case& c : cases) EXPECT_EQ(FromCharCode(c.units), c.expected);
}

TEST_F(JS_StringObject, SearchAndCompare) {
    // Worked positions in "hello", length 5: slice counts negatives from the end, so -3 starts at
    // 2; substring takes -3 as 0 and swaps 4, 1 into 1, 4, while slice with 3, 1 is empty. A
    // search for the empty text from 99 is cut to 5.
    struct Case {
        const char* text;
        const char* method;
        std::vector<ScriptValue> args;
        const char* expected;
    } cases[] = {
        {"hello", "indexOf", {Text("l")}, "2"},
        {"hello", "indexOf", {Text("l"), Real(3)}, "3"},
        {"hello", "indexOf", {Text(""), Real(99)}, "5"},
        {"hello", "indexOf", {Text("z")}, "-1"},
        {"hello", "lastIndexOf", {Text("l")}, "3"},
        {"hello", "lastIndexOf", {Text("l"), Real(2)}, "2"},
        {"hello", "lastIndexOf", {Text("h"), Real(-1)}, "-1"},
        {"hello", "lastIndexOf", {Text("l"), Real(NAN)}, "-1"},
        {"abc", "localeCompare", {Text("abd")}, "-1"},
        {"abd", "localeCompare", {Text("abc")}, "1"},
        {"abc", "localeCompare", {Text("abc")}, "0"},
        {"ab", "localeCompare", {Text("abc")}, "-1"},
        {"ab", "concat", {Text("c"), Real(1), Bool(true)}, "abc1true"},
        {"hello", "slice", {Real(-3)}, "llo"},
        {"hello", "slice", {Real(1), Real(-1)}, "ell"},
        {"hello", "slice", {Real(3), Real(1)}, ""},
        {"hello", "substring", {Real(-3), Real(2)}, "he"},
        {"hello", "substring", {Real(4), Real(1)}, "ell"},
    };
    for (Case& c : cases) EXPECT_EQ(S(c.text, c.method, c.args), c.expected) << c.text << "." << c.method;
}

TEST_F(JS_StringObject, ReplaceAndSplit) {
    // The first match alone is replaced, so "abb" keeps its last b. In the replacement $& gives
    // the match, $$ a dollar, and a dollar with a backquote or a quote the text before or after
    // the match; "$x" and a final dollar stay as written.
    struct Case {
        const char* text;
        std::vector<ScriptValue> args;
        const char* expected;
    } replaces[] = {
        {"abb", {Text("b"), Text("[$&$$]")}, "a[b$]b"},
        {"abc", {Text("b"), Text("$x")}, "a$xc"},
        {"abc", {Text("b"), Text("<$`|$'>")}, "a<a|c>c"},
        {"abc", {Text("b"), Text("end$")}, "aend$c"},
        {"abc", {Text("z"), Text("y")}, "abc"},
        {"abc", {Text(""), Text("y")}, "yabc"},
    };
    for (Case& c : replaces) EXPECT_EQ(S(c.text, "replace", c.args), c.expected) << c.text;
    VXObjectBase* replacer = JS_MakeNativeFunction(Replacer, 3);
    EXPECT_EQ(S("abcb", "replace", {Text("b"), Obj(replacer)}), "a7cb");
    // The function gets the match, its position and the whole text, and its 7 takes the place of
    // the first b alone.
    EXPECT_EQ(g_replacerSaw, "b|1|abcb");
    // A long result is not cut.
    const std::string big(40000, 'x');
    ScriptValue bigText = Text(big.c_str());
    EXPECT_EQ(S("a", "replace", {Text("a"), bigText}).size(), big.size());
    ScriptValue_Free(&bigText);  // a text this long is the heap's, not the small pool's: the leak check sees it

    // The count is needed because Str joins elements with commas: "a,,b" split in three and "a,,b"
    // left whole look alike, and so do one empty element and none. A separator passed as undefined
    // is used as the text "undefined", while a missing one leaves the text whole.
    struct Split {
        const char* text;
        std::vector<ScriptValue> args;
        int count;
        const char* joined;
    } splits[] = {
        {"a,,b", {Text(",")}, 3, "a,,b"},
        {"a,,b", {Text(","), Real(1)}, 1, "a"},
        {"a,,b", {}, 1, "a,,b"},
        {"ab", {Text("")}, 2, "a,b"},
        {"", {Text(",")}, 1, ""},
        {"", {Text("")}, 0, ""},
        {"a,b", {Text(","), Real(0)}, 0, ""},
        {"aundefinedb", {Undefined()}, 2, "a,b"},
    };
    for (Split& c : splits) {
        ScriptValue r = Call(Wrap(Text(c.text)), "split", c.args);
        ASSERT_TRUE(JS_IsObjectValue(&r));
        EXPECT_EQ(JS_ElementStore(r.obj)->slot_count, c.count) << c.text;
        EXPECT_EQ(Str(r), c.joined) << c.text;
    }
}

TEST_F(JS_StringObject, CaseAndTrim) {
    EXPECT_EQ(S("Abc\xC3\x89", "toLowerCase"), "abc\xC3\xA9");
    EXPECT_EQ(S("abc\xC3\xA9", "toUpperCase"), "ABC\xC3\x89");
    EXPECT_EQ(S("\xC3\x9F", "toUpperCase"), "\xC3\x9F") << "one-to-one mappings only";
    EXPECT_EQ(S("", "toUpperCase"), "");
    EXPECT_EQ(S(" \t\n x y \xC2\xA0\xE2\x80\xA8", "trim"), "x y");
    // U+000B here and U+FEFF below are kept, while space, tab, newline, U+00A0 and U+2028 were
    // stripped above.
    EXPECT_EQ(S("\x0B" "a", "trim"), "\x0B" "a");
    EXPECT_EQ(S("\xEF\xBB\xBF" "a ", "trim"), "\xEF\xBB\xBF" "a");
    EXPECT_EQ(S("   ", "trim"), "");
    for (const char* m : {"match", "search", "toLocaleLowerCase", "toLocaleUpperCase"}) {
        S("a", m, {Text("a")});
        EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function") << m;
    }
}

// A wrapper's own properties come in the order of its named-property list:
// bucket by bucket (the name's hash modulo 64), each bucket newest first,
// so a text's indexes fall into the buckets of their names and "length",
// made last, heads its bucket.
TEST_F(JS_StringObject, AWrapperListsItsIndexesInBucketOrder) {
    // More indexes than there are buckets, so some buckets hold several names and the order within
    // a bucket shows.
    std::string text(300, 'x');
    ScriptValue primitive = Text(text.c_str());
    VXObjectBase* s = Wrap(primitive);
    ScriptValue_Free(&primitive);
    std::vector<std::string> expected[CVariableList::kBuckets];
    // The mask is modulo 64 and has to change along with kBuckets.
    const auto bucketOf = [](const std::string& name) { return CVariableList::NameHash(name.c_str()) & 63; };
    for (size_t i = 0; i < text.size(); ++i) {
        const std::string name = std::to_string(i);
        expected[bucketOf(name)].insert(expected[bucketOf(name)].begin(), name);
    }
    expected[bucketOf("length")].insert(expected[bucketOf("length")].begin(), "length");
    std::string listed, wanted;
    CJSPropertyIterator it(s, 0);
    ScriptValue name = Undefined();
    while (it.Next(&name)) listed += TextOf(name) + " ";
    ScriptValue_Free(&name);
    for (const auto& bucket : expected)
        for (const std::string& n : bucket) wanted += n + " ";
    EXPECT_EQ(listed, wanted);
    ScriptValue length = Unset();
    JS_GetOwnProperty(s, &length, "length");
    EXPECT_EQ(length.real, 300);
    // Flags 0 mean not enumerable, yet the expected list includes length: this iteration does not
    // filter by that flag.
    EXPECT_EQ(length.flags, 0u);
}

// Reads of "length" and of indexes on a text primitive (which the
// interpreter answers without a wrapper) give what the wrapper gives.
TEST_F(JS_StringObject, APrimitiveAnswersLengthAndIndexesAsItsWrapper) {
    for (const char* text : {"", "abc", kFive, kGrin}) {
        VXObjectBase* wrapper = Wrap(Text(text));
        ScriptValue primitive = Text(text);
        for (const char* name : {"length", "0", "1", "2", "4", "5", "2147483647", "01", "-1", "1.5", "2147483648",
                                 "toString", "[[PrimitiveValue]]", ""}) {
            SCOPED_TRACE(std::string(text) + " [" + name + "]");
            ScriptValue fast = Unset(), slow = Unset();
            JS_GetOwnProperty(wrapper, &slow, name);
            // A false return leaves the name to the wrapper. The wrapper should then have no such
            // property of its own, apart from two names it does answer: its internal value and the
            // first number above the signed 32-bit range.
            if (!JS_StringPrimitiveProperty(&primitive, name, &fast)) {
                EXPECT_TRUE(slow.kind == ValueKind::Unset || std::string(name) == "[[PrimitiveValue]]" ||
                            std::string(name) == "2147483648")
                    << "left to the wrapper, which answers it itself";
            } else {
                EXPECT_EQ(fast.kind, slow.kind);
                EXPECT_EQ(fast.flags, slow.flags);
                EXPECT_EQ(Str(fast), Str(slow));
            }
            ScriptValue_Free(&fast);
            ScriptValue_Free(&slow);
        }
        ScriptValue_Free(&primitive);
    }
}
