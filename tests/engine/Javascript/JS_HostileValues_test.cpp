// Hostile script values through the runtime's own interface: data nested
// far deeper than any game's, cycles, lengths no array can hold, and the
// cases where another ECMAScript engine answers otherwise. Each ends in
// the answer the standard gives (where the runtime's own rules do not
// differ) or in an error the script can catch, never in a crash; the
// answers are written from ECMAScript 5.1's rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Function/Function_Json.h"
#include "Javascript/JS_Json.h"
#include "engine/Javascript/JsStandardFixture.h"

using namespace jsfix;

namespace js_hostile_values_test {

// The types of the arguments a call receives, joined by commas.
std::string g_argumentTypes;
void RecordArgumentTypes(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    g_argumentTypes.clear();
    for (int i = 0; i < argc; ++i) {
        const char* type = args[i].kind == ValueKind::Undefined ? "undefined"
                           : args[i].kind == ValueKind::Unset   ? "unset"
                           : args[i].kind == ValueKind::Real    ? "number"
                                                                : "other";
        g_argumentTypes += (i ? "," : "") + std::string(type);
    }
}

class HostileValues : public JsStandardTest {
protected:
    void SetUp() override {
        JsStandardTest::SetUp();
        g_JSValueToJson = Json_ValueToObject;
    }

    // An array holding an array ... `depth` arrays in all, the innermost
    // holding `innermost`.
    static ScriptValue DeepArray(int depth, ScriptValue innermost) {
        VXObjectBase* a = Array({innermost});
        for (int i = 1; i < depth; ++i) a = Array({Obj(a)});
        return Obj(a);
    }
    // {"a": {"a": ... 1}}, `depth` objects in all.
    static ScriptValue DeepObject(int depth) {
        VXObjectBase* o = JS_NewOrdinaryObject();
        Put(o, "a", Real(1));
        for (int i = 1; i < depth; ++i) {
            VXObjectBase* outer = JS_NewOrdinaryObject();
            Put(outer, "a", Obj(o));
            o = outer;
        }
        return Obj(o);
    }
    static std::string Repeat(const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    }

    // What a call gave: its text (ToString), "undefined", or what it threw.
    std::string Outcome(ScriptValue result) {
        const std::string thrown = Thrown();
        std::string text = !thrown.empty()                          ? "threw " + thrown
                           : result.kind == ValueKind::Undefined ? "undefined"
                                                                  : Str(result);
        ScriptValue_Free(&result);
        return text;
    }
    std::string Stringify(ScriptValue v) { return Outcome(Call(GlobalObject("JSON"), "stringify", {v})); }
    std::string Parse(const std::string& text) {
        ScriptValue source = Text(text.c_str());
        ScriptValue r = Call(GlobalObject("JSON"), "parse", {source});
        ScriptValue_Free(&source);  // a long text is the heap's, not the small pool's: the leak check sees it
        const std::string thrown = Thrown();
        if (!thrown.empty()) {
            ScriptValue_Free(&r);
            return "threw " + thrown;
        }
        // A number as its value, which the runtime's own layout of long
        // numbers does not hide; anything else as JSON again.
        if (r.kind == ValueKind::Real) {
            char text[64];
            std::snprintf(text, sizeof text, "%.17g", r.real);
            return text;
        }
        return Stringify(r);
    }
    std::string String(ScriptValue v) { return Outcome(CallFn(Global(), GlobalObject("String"), {v})); }
    // Writes "length" through [[Put]], then reads it back.
    std::string SetLength(double n) {
        VXObjectBase* a = Array({Real(1), Real(2), Real(3)});
        ScriptValue length = Real(n);
        JS_PutProperty(a, &length, "length", false);
        const std::string thrown = Thrown();
        return (thrown.empty() ? "" : "threw " + thrown + "; ") + "length " + Str(Get(a, "length"));
    }
    std::string Apply(ScriptValue list) {
        g_argumentTypes = "not called";
        Outcome(Call(JS_MakeNativeFunction(RecordArgumentTypes, 0), "apply", {Null(), list}));
        return g_argumentTypes;
    }
};

TEST_F(HostileValues, EndInTheStandardsAnswerOrAnError) {
    // Reals are written with six decimals, as json-c's printer is told to.
    const std::string deepText = Repeat("[", 2048) + "1" + Repeat("]", 2048);
    const std::string deepJson = Repeat("[", 2048) + "1.000000" + Repeat("]", 2048);
    const struct Case {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"JSON.stringify of an array nested 30,000 deep",
         [this] { return Stringify(DeepArray(30000, Real(1))); },
         "threw RangeError: JSON.stringify - the value is nested too deeply"},
        {"JSON.stringify of an object nested 30,000 deep",
         [this] { return Stringify(DeepObject(30000)); },
         "threw RangeError: JSON.stringify - the value is nested too deeply"},
        {"JSON.stringify of an array nested 2,048 deep",
         [this] { return Stringify(DeepArray(2048, Real(1))); }, deepJson},
        {"JSON.stringify(null)", [this] { return Stringify(Null()); }, "null"},
        {"JSON.stringify(undefined)", [this] { return Stringify(Undefined()); }, "undefined"},
        {"JSON.parse of a text nested 30,000 deep",
         [this] { return Parse(Repeat("[", 30000) + Repeat("]", 30000)); },
         "threw SyntaxError: JSON.parse - error parsing input data"},
        {"JSON.parse of a text nested 30,000 deep that json-c reads",
         [this] { return Parse("[\"\\u0000\"," + Repeat("[", 30000) + Repeat("]", 30001)); },
         "threw SyntaxError: JSON.parse - error parsing input data"},
        {"JSON.parse of a text nested 2,048 deep", [&] { return Parse(deepText); }, deepJson},
        {"JSON.parse of an integer past 2^64", [this] { return Parse("12345678901234567890"); },
         "1.2345678901234567e+19"},
        {"JSON.parse of an integer past 2^53", [this] { return Parse("9007199254740993"); },
         "9007199254740992"},
        {"JSON.parse of a negative integer past 2^63",
         [this] { return Parse("-12345678901234567890123"); }, "-1.2345678901234568e+22"},
        {"JSON.parse of an integer past 2^63 in a text json-c reads",
         [this] { return Parse("[12345678901234567890,\"\\u0000\"]"); },
         "[12345678901234567168.000000,\"\"]"},
        {"String() of an array nested 10,000 deep",
         [this] { return String(DeepArray(10000, Real(1))); },
         "threw RangeError: Maximum call stack size exceeded"},
        {"String() of an array nested 1,000 deep",
         [this] { return String(DeepArray(1000, Real(1))); }, "1"},
        {"String() of a = [1]; a.push(a)",
         [this] {
             VXObjectBase* a = Array({Real(1)});
             Outcome(Call(a, "push", {Obj(a)}));
             return String(Obj(a));
         },
         "1,"},
        {"toLocaleString of a = [1]; a.push(a)",
         [this] {
             VXObjectBase* a = Array({Real(1)});
             Outcome(Call(a, "push", {Obj(a)}));
             return Outcome(Call(a, "toLocaleString"));
         },
         "1,"},
        {"String() of an error whose message is itself",
         [this] {
             ScriptValue e = CallFn(Global(), GlobalObject("Error"), {Text("m")});
             Put(e.obj, "message", Obj(e.obj));
             return String(e);
         },
         "threw RangeError: Maximum call stack size exceeded"},
        {"a.length = -1", [this] { return SetLength(-1); },
         "threw RangeError: Unable to resize array; length 3"},
        {"a.length = 4294967295", [this] { return SetLength(4294967295.0); },
         "threw RangeError: Unable to resize array; length 3"},
        {"a.length = 5", [this] { return SetLength(5); }, "length 5"},
        {"a[2000000000] = 1",
         [this] {
             VXObjectBase* a = Array({});
             ScriptValue one = Real(1);
             JS_PutProperty(a, &one, "2000000000", false);
             return Outcome(Get(a, "length"));
         },
         "threw RangeError: Unable to resize array"},
        {"f.apply(null, [1,,3])", [this] { return Apply(Obj(Array({Real(1), Unset(), Real(3)}))); },
         "number,undefined,number"},
        {"f.apply(null, {length: 2})",
         [this] {
             VXObjectBase* o = JS_NewOrdinaryObject();
             Put(o, "length", Real(2));
             return Apply(Obj(o));
         },
         "undefined,undefined"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;
}

}  // namespace js_hostile_values_test
