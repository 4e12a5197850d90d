/*
 * Checks the objects the runtime builds: Boolean wrappers, object literals, errors and the table
 * of resource names, along with the JSON made from nested objects. Results are examined both
 * through ordinary property reads and through raw lookups, which expose internal names and the
 * flags stored with a property. The resource test swaps the global g_JSResourceKinds table for its
 * own and puts it back once the object is built. The error test also covers a throw that nothing
 * catches.
 */
#include "Javascript/JS_Create.h"

#include <gtest/gtest.h>

#include <json-c/json.h>

#include <string>

#include "Function/Function_Json.h"
#include "engine/Javascript/JsFixtures.h"
#include "support/RuntimeErrorCapture.h"

using namespace jsfix;

class JS_Create : public JsRuntimeTest {};

TEST_F(JS_Create, BooleanObjects) {
    ScriptValue zeroText = Text("0");
    // The count decides first: with argc 0 the argument is ignored and false is held. Otherwise
    // the truth of the value counts, so the text "0" gives true and the number 0 gives false.
    const struct { int argc; ScriptValue arg; bool held; } cases[] = {
        {0, Undefined(), false}, {1, zeroText, true}, {1, Real(0), false}, {1, Real(2), true},
    };
    for (const auto& c : cases) {
        ScriptValue result = Undefined(), arg = c.arg;
        JS_NewBooleanObject(&result, nullptr, nullptr, c.argc, &arg);
        ASSERT_TRUE(JS_IsObjectValue(&result));
        EXPECT_STREQ(result.obj->class_name, "Boolean");
        const ScriptValue* held = JS_FindRawProperty(result.obj, "[[PrimitiveValue]]");
        // A failed assertion leaves the test here, before the null pointer would be read below.
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->kind, ValueKind::Bool);
        EXPECT_EQ(held->real != 0, c.held);
        EXPECT_EQ(held->flags, 0u);
        // Slot 0 holds a second object whose constructor property leads back to the new Boolean,
        // so the two refer to each other.
        const ScriptValue* companion = result.obj->GetSlot(0);
        ASSERT_TRUE(JS_IsObjectValue(companion));
        ScriptValue constructor = Undefined();
        JS_GetProperty(companion->obj, &constructor, "constructor");
        EXPECT_EQ(constructor.obj, result.obj);
    }
    ScriptValue_Free(&zeroText);
}

TEST_F(JS_Create, ObjectLiteralKeepsTheLaterOfTwoNames) {
    // Names and values alternate, so three pairs are six arguments. The second "a" replaces 1 with
    // 3 and adds no new property.
    ScriptValue args[6] = {Text("a"), Real(1), Text("b"), Real(2), Text("a"), Real(3)};
    ScriptValue result = Undefined();
    JS_NewObjectLiteral(&result, nullptr, nullptr, 6, args);
    ScriptValue v = Undefined();
    JS_GetOwnProperty(result.obj, &v, "a");
    EXPECT_EQ(v.real, 3);
    EXPECT_EQ(v.flags, 7u);
    JS_GetOwnProperty(result.obj, &v, "b");
    EXPECT_EQ(v.real, 2);
    CJSPropertyIterator it(result.obj);
    int count = 0;
    while (it.Next(&v)) ++count;
    EXPECT_EQ(count, 2) << "a name given twice is one property";
    ScriptValue_Free(&v);
    for (ScriptValue& a : args) ScriptValue_Free(&a);
}

TEST_F(JS_Create, NestedObjectsToJson) {
    VXObjectBase* inner = JS_NewOrdinaryObject();
    Put(inner, "n", Real(2));
    VXObjectBase* outer = JS_NewOrdinaryObject();
    Put(outer, "name", Text("x"));
    Put(outer, "inner", Obj(inner));
    // Flags 6 lack the lowest bit, which the properties of a literal (7) carry; the JSON below
    // leaves this property out.
    Put(outer, "hidden", Real(1), 6);
    ScriptValue v = Obj(outer);
    json_object* json = Json_ValueToObject(&v);
    ASSERT_NE(json, nullptr);
    // json_object_object_get_ex lends its result without adding a reference, so nested, n and name
    // are not released; putting the root frees the whole tree.
    json_object* nested = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(json, "inner", &nested));
    EXPECT_EQ(json_object_get_type(nested), json_type_object);
    json_object* n = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(nested, "n", &n));
    EXPECT_EQ(json_object_get_double(n), 2);
    json_object* name = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(json, "name", &name));
    EXPECT_STREQ(json_object_get_string(name), "x");
    EXPECT_FALSE(json_object_object_get_ex(json, "hidden", nullptr));
    EXPECT_FALSE(json_object_object_get_ex(json, "[[Delete]]", nullptr));
    json_object_put(json);

    Put(inner, "loop", Obj(outer));  // a cycle ends instead of recursing
    json = Json_ValueToObject(&v);
    ASSERT_NE(json, nullptr);
    json_object_put(json);
}

TEST_F(JS_Create, ErrorObjectsAndUncaughtThrows) {
    ScriptValue result = Undefined();
    // No arguments at all: the message is then an empty text rather than a missing property.
    JS_Error_Construct(&result, nullptr, nullptr, 0, nullptr);
    EXPECT_STREQ(result.obj->class_name, "Error");
    const ScriptValue* message = JS_FindRawProperty(result.obj, "message");
    const ScriptValue* name = JS_FindRawProperty(result.obj, "name");
    ASSERT_TRUE(message && name);
    EXPECT_EQ(TextOf(*message), "");
    EXPECT_EQ(TextOf(*name), "Error");
    EXPECT_EQ(message->flags, 0u);
    EXPECT_EQ(name->flags, 0u);

    RuntimeErrorCapture errors;
    ScriptValue fortyTwo = Real(42);
    // With no handler around it, the throw returns here after reporting the error, and the
    // exception does not stay pending.
    JS_Throw(&fortyTwo);
    EXPECT_EQ(errors.Take(), "Unable to find a handler for exception 42");
    EXPECT_FALSE(JS_ExceptionPending());
}

namespace js_create_test {
// "oPlayer" is in both lists, at index 0 here and at index 1 among the sprites, so the value found
// under that name shows which kind was written last.
const char* const kObjects[] = {"oPlayer", "oWall"};
const char* const kSprites[] = {"sHero", "oPlayer", nullptr};
}  // namespace js_create_test

TEST_F(JS_Create, ResourceObjectNamesEveryResourceReadOnly) {
    using namespace js_create_test;
    const JS_ResourceKind saved[JS_RESOURCE_KINDS] = {g_JSResourceKinds[0], g_JSResourceKinds[1]};
    // Each kind supplies three functions: how many indices there are, whether an index exists and
    // what it is called. The count includes holes, as the sprites show with a count of 3 for two
    // names.
    g_JSResourceKinds[0] = {[] { return 2; }, [](int) { return true; }, [](int i) { return kObjects[i]; }};
    // Sprite 2 is a hole the existence test skips.
    g_JSResourceKinds[1] = {[] { return 3; }, [](int i) { return i < 2; }, [](int i) { return kSprites[i]; }};
    VXObjectBase* global = JS_NewOrdinaryObject();
    JS_InitResourceObject(global);
    // Restored straight after the object is built and before the first assertion, since a failing
    // ASSERT returns at once and would leave the test's functions in the global table.
    g_JSResourceKinds[0] = saved[0];
    g_JSResourceKinds[1] = saved[1];

    ScriptValue resource = Undefined(), v = Undefined();
    JS_GetOwnProperty(global, &resource, "resource");
    ASSERT_TRUE(JS_IsObjectValue(&resource));
    EXPECT_EQ(resource.flags, 1u);
    // Sprites come after objects: a sprite named after an object wins.
    const struct { const char* name; double index; } cases[] = {{"oPlayer", 1}, {"sHero", 0}, {"oWall", 1}};
    for (const auto& c : cases) {
        JS_GetOwnProperty(resource.obj, &v, c.name);
        EXPECT_EQ(v.real, c.index) << c.name;
        EXPECT_EQ(v.flags, 1u) << c.name;
    }
    // Read-only and permanent: a new value and a delete are refused.
    ScriptValue other = Real(9);
    // Flags 7 ask for a fully open property in place of the stored 1; the definition returns 0,
    // meaning refused.
    other.flags = 7;
    EXPECT_EQ(JS_DefineOwnProperty(resource.obj, "sHero", &other, false), 0);
    ScriptValue deleted = Undefined();
    JS_Object_Delete(resource.obj, &deleted, "sHero", false);
    EXPECT_EQ(deleted.real, 0);
}
