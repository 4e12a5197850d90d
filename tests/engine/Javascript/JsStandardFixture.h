#pragma once
// A fixture with the standard objects built (once for the whole test
// program) onto a global object of its own, installed for each test and
// taken away after it, and helpers to call methods and read what a call
// threw.

#include <string>
#include <vector>

#include "Javascript/JS_Array.h"
#include "Javascript/JS_Builtins.h"
#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Function.h"
#include "Javascript/JS_ObjectObject.h"
#include "Javascript/JS_Global.h"
#include "engine/Javascript/JsFixtures.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"

class JsStandardTest : public JsRuntimeTest {
protected:
    void SetUp() override {
        JsRuntimeTest::SetUp();
        m_savedPrototypes = g_JSPrototypes;
        m_savedGlobal = g_JSGlobalScope;
        static JS_Prototypes s_built;
        static VXObjectBase* s_global = nullptr;
        if (!s_global) {
            s_global = JS_NewOrdinaryObject();
            JS_InitGlobalEnvironmentOn(s_global);
            s_built = g_JSPrototypes;
        }
        g_JSPrototypes = s_built;
        g_JSGlobalScope = s_global;
        // An uncaught throw reports a run-time error: let it return (as if
        // the game were ending) without a dialog. Its report goes to the
        // output; gtest's own messages stay visible.
        m_savedDialogs = g_ErrorDialogsEnabled;
        m_savedServices = g_ErrorServices;
        g_ErrorDialogsEnabled = false;
        g_ErrorServices = ErrorServices{};
        g_ExitGamePending = true;
    }
    void TearDown() override {
        g_ExitGamePending = false;
        g_ErrorAborting = false;
        g_ErrorOccurred = false;
        g_ErrorDialogsEnabled = m_savedDialogs;
        g_ErrorServices = m_savedServices;
        g_JSPrototypes = m_savedPrototypes;
        g_JSGlobalScope = m_savedGlobal;
        JsRuntimeTest::TearDown();
    }

    VXObjectBase* Global() { return g_JSGlobalScope; }

    // A property's value ([[Get]]); the caller frees it.
    static ScriptValue Get(VXObjectBase* obj, const char* name) {
        ScriptValue v = jsfix::Unset();
        JS_GetProperty(obj, &v, name);
        return v;
    }
    // A global's object (a constructor, Math, JSON ...).
    VXObjectBase* GlobalObject(const char* name) {
        ScriptValue v = Get(Global(), name);
        EXPECT_TRUE(JS_IsObjectValue(&v)) << name;
        return JS_IsObjectValue(&v) ? v.obj : nullptr;
    }

    // Calls a function object with `this` and arguments.
    static ScriptValue CallFn(VXObjectBase* thisObj, VXObjectBase* fn, std::vector<ScriptValue> args = {}) {
        ScriptValue result = jsfix::Undefined();
        JS_CallFunction(thisObj, &result, fn, static_cast<int>(args.size()), args.data());
        return result;
    }
    // Calls the method found by [[Get]] on thisObj.
    static ScriptValue Call(VXObjectBase* thisObj, const char* method, std::vector<ScriptValue> args = {}) {
        ScriptValue fn = Get(thisObj, method);
        EXPECT_TRUE(JS_IsObjectValue(&fn)) << method;
        if (!JS_IsObjectValue(&fn)) return jsfix::Undefined();
        return CallFn(thisObj, fn.obj, std::move(args));
    }
    // A primitive wrapped (ToObject), to call a prototype method on it.
    static VXObjectBase* Wrap(ScriptValue v) {
        ScriptValue o = jsfix::Undefined();
        EXPECT_EQ(F_JS_ToObject(&o, &v), JS_STATUS_OK);
        return o.obj;
    }

    // "Kind: message" of the error the last call threw, "" when it threw
    // nothing; forgets it.
    std::string Thrown() {
        std::string text;
        if (g_JSException.inFlight && JS_IsObjectValue(&g_JSException.value)) {
            ScriptValue name = Get(g_JSException.value.obj, "name");
            ScriptValue message = Get(g_JSException.value.obj, "message");
            text = jsfix::TextOf(name) + ": " + jsfix::TextOf(message);
            ScriptValue_Free(&name);
            ScriptValue_Free(&message);
        }
        JS_ResetExceptionState();
        g_ErrorAborting = false;
        g_ErrorOccurred = false;
        return text;
    }

    // The text of a value by ToString.
    static std::string Str(const ScriptValue& v) {
        ScriptValue s = jsfix::Undefined();
        if (JS_ToString(&s, &v) != JS_STATUS_OK) return "<no text>";
        std::string text = jsfix::TextOf(s);
        ScriptValue_Free(&s);
        return text;
    }

    // A new array of the given values.
    static VXObjectBase* Array(std::vector<ScriptValue> values) {
        ScriptValue a = jsfix::Undefined();
        ScriptValue* e = JS_NewArrayObject(&a, static_cast<uint32_t>(values.size()));
        for (size_t i = 0; i < values.size(); ++i) {
            if (values[i].kind == ValueKind::Unset) continue;  // a hole
            JS_CopyValue(&e[i], &values[i]);
            e[i].flags = 7;
        }
        return a.obj;
    }

private:
    bool m_savedDialogs = true;
    ErrorServices m_savedServices{};
    JS_Prototypes m_savedPrototypes;
    VXObjectBase* m_savedGlobal = nullptr;
};
