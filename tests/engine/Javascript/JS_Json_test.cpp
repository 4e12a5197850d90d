#include "Javascript/JS_Json.h"

#include <gtest/gtest.h>

#include "Function/Function_Json.h"
#include "engine/Javascript/JsStandardFixture.h"

using namespace jsfix;

class JS_Json : public JsStandardTest {
protected:
    void SetUp() override {
        JsStandardTest::SetUp();
        g_JSValueToJson = Json_ValueToObject;
    }
    ScriptValue Parse(const char* text) { return Call(GlobalObject("JSON"), "parse", {Text(text)}); }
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
    EXPECT_EQ(Thrown(), "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 2 of input");
    for (const char* bad : {"{", "[1,", "{\"a\" 1}", ""}) {
        Parse(bad);
        EXPECT_EQ(Thrown(), "SyntaxError: JSON.parse - error parsing input data") << bad;
    }
}

TEST_F(JS_Json, StringifyKeepsTheStructure) {
    const char* text = "{\"a\":{\"b\":2},\"list\":[1,\"x\",[]],\"t\":\"q\\\"uote\"}";
    ScriptValue parsed = Parse(text);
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
    ScriptValue r = Undefined();
    ScriptValue arg = Text("a");
    construct(&r, nullptr, nullptr, 1, &arg);
    EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
    Call(regexp->GetSlot(0)->obj, "test", {Text("a")});
    EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
    EXPECT_EQ(TextOf(*JS_FindRawProperty(regexp->GetSlot(0)->obj, "[[Class]]")), "RegExp");
}
