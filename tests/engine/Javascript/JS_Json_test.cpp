/*
 * Runs JSON.parse and JSON.stringify through the script's global JSON object and checks the
 * values, errors and texts they give. The fixture installs the value-to-JSON hook after the base
 * set-up, and its two helpers call the methods as a script would. One test goes below that level
 * and feeds the same texts to the direct parser and to the json-c one. The last test covers
 * RegExp, whose call, construction and test method throw the same error.
 */
#include "Javascript/JS_Json.h"

#include <gtest/gtest.h>

#include "Function/Function_Json.h"
#include "engine/Javascript/JsStandardFixture.h"
#include "engine/Javascript/JsonValueDump.h"
#include "Object/VXObjectBase.h"

using namespace jsfix;

class JS_Json : public JsStandardTest {
protected:
    void SetUp() override {
        JsStandardTest::SetUp();
        g_JSValueToJson = Json_ValueToObject;
    }
    ScriptValue Parse(const char* text) { return Call(GlobalObject("JSON"), "parse", {Text(text)}); }
    // The text is copied into a std::string before the script value is freed, so the returned
    // string does not depend on it.
    std::string Stringify(ScriptValue v) {
        ScriptValue r = Call(GlobalObject("JSON"), "stringify", {v});
        std::string text = TextOf(r);
        ScriptValue_Free(&r);
        return text;
    }
};

TEST_F(JS_Json, ParseValues) {
    ScriptValue a = Parse("[1,true,null,\"a\",2.5,false]");
    ASSERT_TRUE(JS_IsObjectValue(&a));
    EXPECT_STREQ(a.obj->class_name, "Array");
    VXObjectBase* store = JS_ElementStore(a.obj);
    ASSERT_EQ(store->slot_count, 6);
    // Slot i of the store holds element i. Booleans come back as the reals 1 and 0, null as
    // Undefined. The zeros in reals for slots 2 and 3 only fill the places: the loop compares
    // numbers for Real slots alone.
    const ValueKind kinds[] = {ValueKind::Real, ValueKind::Real, ValueKind::Undefined, ValueKind::String,
                               ValueKind::Real, ValueKind::Real};
    const double reals[] = {1, 1, 0, 0, 2.5, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(store->GetSlot(i)->kind, kinds[i]) << i;
        if (kinds[i] == ValueKind::Real) EXPECT_EQ(store->GetSlot(i)->real, reals[i]) << i;
    }
    EXPECT_EQ(TextOf(*store->GetSlot(3)), "a");

    ScriptValue nested = Parse("{\"a\":{\"b\":2},\"list\":[{\"c\":\"d\"}]}");
    ScriptValue inner = Get(nested.obj, "a");
    EXPECT_EQ(Get(inner.obj, "b").real, 2);
    ScriptValue list = Get(nested.obj, "list");
    ScriptValue first = Get(list.obj, "0");
    EXPECT_EQ(TextOf(Get(first.obj, "c")), "d");
    EXPECT_EQ(JS_FindRawProperty(nested.obj, "a")->flags, 7u);

    // The ends of the signed 32-bit range and values past them must come back whole, as Real. Cut
    // to 32 bits, 5000000000 would read as 705032704.
    struct Number {
        const char* text;
        double value;
    } numbers[] = {{"5000000000", 5000000000.0}, {"-5000000000", -5000000000.0}, {"2147483647", 2147483647.0},
                   {"-2147483648", -2147483648.0}, {"1e3", 1000}};
    for (Number& n : numbers) {
        ScriptValue v = Parse(n.text);
        EXPECT_EQ(v.kind, ValueKind::Real) << n.text;
        EXPECT_EQ(v.real, n.value) << n.text;
    }
    EXPECT_EQ(Parse("null").kind, ValueKind::Undefined);
}

TEST_F(JS_Json, ParseErrors) {
    Parse("1 x");
    // Positions count from 0: the value stands at 0, the space at 1, the stray x at 2. Text left
    // after a complete value has this message of its own; broken-off, malformed or empty input
    // gets the general one below.
    EXPECT_EQ(Thrown(), "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 2 of input");
    for (const char* bad : {"{", "[1,", "{\"a\" 1}", ""}) {
        Parse(bad);
        EXPECT_EQ(Thrown(), "SyntaxError: JSON.parse - error parsing input data") << bad;
    }
}

// JSON.parse reads plain texts itself and leaves the rest to json-c: either
// way a text must give what json-c's tree gives, the same values, members in
// the same order, the same number of objects made, the same error.
TEST_F(JS_Json, ParseGivesWhatJsonCGives) {
    std::string deep(20, '['), deeper(21, '[');
    deep += "1" + std::string(20, ']');
    deeper += "1" + std::string(21, ']');
    const std::string texts[] = {
        "{\"id\":7,\"name\":\"item 7\",\"score\":1.75,\"tags\":[1,2,3],\"on\":true,\"off\":false,\"none\":null}",
        "[[],{},[{}],{\"a\":[]},\"\",[[[\"x\"]]]]",
        // A repeated key keeps its first place and takes the last value.
        "{\"a\":{\"x\":1},\"b\":2,\"a\":[3],\"\":4}",
        // Objects whose keys change from one to the next: same length,
        // fewer, more, another order, the first key nested.
        "[{\"ab\":1,\"cd\":2},{\"ab\":3,\"ce\":4},{\"cd\":5},{\"ab\":{\"ab\":6,\"x\":7},\"cd\":8,\"ef\":9},{}]",
        "\"q\\\" b\\\\ s\\/ \\b\\f\\n\\r\\t \\u0041\\u00e9\\u07ff\\u0800\\uFFFF\"",
        "\"raw \xc3\xa9 and a stray \xff byte\"",
        "{\"k\\u00e9y\\n\":\"v\"}",
        "[0,-0,-0.0,1.5,1e3,1E-3,2e+2,2147483647,2147483648,-2147483648,-2147483649]",
        "[123456789012345678,-123456789012345678,0.1,5e-324,1.7976931348623157e308,4.9e-300]",
        " \t\n\r[ 1 ,\t2 ,\n{ \"a\" :\r3 } ] \r\n",
        "7", "-12", "3.25", "true", "null", "\"s\"",
        deep, deeper,
        // Texts json-c alone decides.
        "[1,]", "{\"a\":1,}", "00", "-01", "1.", "1E400", "1e-400", "1234567890123456789", "9223372036854775808",
        "18446744073709551616", "\"\\ud83d\\ude00\"", "\"a\\u0000b\"", "\"tab\tin\"", "\f[1]", "TRUE", "[1]x", "1 x",
        "{", "[1,", "{\"a\" 1}", "", "[", "'a'", "NaN", "[1] 2",
    };
    for (const std::string& text : texts) {
        const int32_t length = static_cast<int32_t>(text.size());
        ScriptValue direct = Undefined(), tree = Undefined();
        // The object count is taken once and both parses add to it. If each makes 3 objects, the
        // count ends at before + 6, and 6 less directMade leaves 3 for the tree. The error is read
        // after each parse, so that it belongs to that parse, and both values are freed only once
        // their dumps are compared.
        const int before = ObjectTable_Count();
        const bool directOk = JS_JsonParseText(text.c_str(), length, &direct);
        const std::string directThrew = Thrown();
        const int directMade = ObjectTable_Count() - before;
        const bool treeOk = JS_JsonParseTextWithJsonC(text.c_str(), length, &tree);
        const std::string treeThrew = Thrown();
        EXPECT_EQ(directOk, treeOk) << text;
        EXPECT_EQ(directThrew, treeThrew) << text;
        EXPECT_EQ(directMade, ObjectTable_Count() - before - directMade) << text;
        EXPECT_EQ(JsonValueDump(direct), JsonValueDump(tree)) << text;
        ScriptValue_Free(&direct);
        ScriptValue_Free(&tree);
    }
}

TEST_F(JS_Json, StringifyKeepsTheStructure) {
    const char* text = "{\"a\":{\"b\":2},\"list\":[1,\"x\",[]],\"t\":\"q\\\"uote\"}";
    ScriptValue parsed = Parse(text);
    // Compared with its own second round rather than with the source, so the writer is free in its
    // spacing. The search for parts then makes sure the structure is there, since a writer that
    // lost members could still repeat itself.
    const std::string written = Stringify(parsed);
    ScriptValue again = Parse(written.c_str());
    EXPECT_EQ(Stringify(again), written);
    for (const char* part : {"\"b\":2", "\"list\":[1", "\"x\"", "[]", "q\\\"uote"})
        EXPECT_NE(written.find(part), std::string::npos) << part << " in " << written;
    EXPECT_EQ(Stringify(Text("s")), "\"s\"");
}

TEST_F(JS_Json, RegExpShell) {
    VXObjectBase* regexp = GlobalObject("RegExp");
    CallFn(Global(), regexp, {Text("a")});
    EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
    auto construct = reinterpret_cast<BuiltinFunction>(JS_InternalPointer(regexp, "[[Construct]]"));
    // Self and other are null here, so the construct function has to reach its throw without using
    // them.
    ScriptValue r = Undefined();
    ScriptValue arg = Text("a");
    construct(&r, nullptr, nullptr, 1, &arg);
    EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
    Call(regexp->GetSlot(0)->obj, "test", {Text("a")});
    EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
    EXPECT_EQ(TextOf(*JS_FindRawProperty(regexp->GetSlot(0)->obj, "[[Class]]")), "RegExp");
}
