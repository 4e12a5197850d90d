// The collector: objects no root reaches are released, cycles among them
// included, while what the global object, the scope chain and the data
// structures hold survives with everything it reaches.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "Javascript/JS_Collector.h"
#include "Javascript/JS_Json.h"
#include "Object/VXObjectBase.h"
#include "Support/DS_Registry.h"
#include "Variable/Variable_Access.h"
#include "engine/Javascript/JsStandardFixture.h"

namespace js_collector_test {

using jsfix::Obj;
using jsfix::Put;

// Keeps what existed before a test alive and frees the lists the test makes, so that a collection
// can be judged by that test's own objects.
class CollectorTest : public JsStandardTest {
protected:
    void SetUp() override {
        // The base goes first, so objects it creates are already in the table when the loop below
        // puts them into the list.
        JsStandardTest::SetUp();
        // Objects other tests of this program made and still point at stay:
        // a list of this test's own holds them while the collector runs.
        m_keep = DsList_CreateEmpty();
        for (int i = 0; i < ObjectTable_Capacity(); ++i)
            if (VXObjectBase* o = ObjectTable_Get(i)) {
                ScriptValue v = Obj(o);
                g_DsLists.Get(m_keep)->Add(&v);
            }
    }
    void TearDown() override {
        // The lists are freed before the base tears the runtime down, as they hold script objects.
        g_DsLists.Free(m_keep);
        for (int32_t id : m_made) g_DsLists.Free(id);
        JsStandardTest::TearDown();
    }
public:
    // A new list holding the value.
    void HoldInList(const ScriptValue& v) {
        // The id is remembered for TearDown. Until then the list keeps the value reachable, which
        // is what the cases depend on.
        m_made.push_back(DsList_CreateEmpty());
        g_DsLists.Get(m_made.back())->Add(&v);
    }
    // Compares addresses without reading the object, which may be gone. For that reason the index
    // has to be saved while the object still lives.
    static bool Alive(VXObjectBase* o, int index) { return ObjectTable_Get(index) == o; }

private:
    std::vector<int32_t> m_made;
    int32_t m_keep = -1;
};

TEST_F(CollectorTest, ReleasesUnreachedCyclesAndKeepsWhatRootsReach) {
    // Each case makes an object `target` and holds it some way (or not).
    struct Case {
        // One way of holding the target. The text names the case when a check fails, and hold gets
        // the fixture because most cases go through its HoldInList.
        const char* how;
        bool survives;
        std::function<void(CollectorTest*, VXObjectBase* target)> hold;
    };
    const Case cases[] = {
        {"a cycle nothing holds", false,
         [](CollectorTest*, VXObjectBase* t) {
             // Each of the two objects refers to the other, so neither may be kept merely for
             // being referred to.
             VXObjectBase* other = JS_NewOrdinaryObject();
             Put(t, "next", Obj(other));
             Put(other, "next", Obj(t));
         }},
        {"in a ds_list", true, [](CollectorTest* f, VXObjectBase* t) { f->HoldInList(Obj(t)); }},
        {"a property of an object in a ds_list, in a cycle", true,
         [](CollectorTest* f, VXObjectBase* t) {
             VXObjectBase* holder = JS_NewOrdinaryObject();
             Put(holder, "child", Obj(t));
             Put(t, "parent", Obj(holder));
             f->HoldInList(Obj(holder));
         }},
        {"the prototype of an object in a ds_list", true,
         [](CollectorTest* f, VXObjectBase* t) {
             VXObjectBase* holder = JS_NewOrdinaryObject();
             // The prototype link is the sole way to the target here; no property names it.
             holder->prototype = t;
             f->HoldInList(Obj(holder));
         }},
        {"an element of an Array in a ds_list", true,
         [](CollectorTest* f, VXObjectBase* t) {
             VXObjectBase* array = jsfix::ArrayOf(3);
             // The last of three slots is used, so the collector has to go through the elements to
             // the end.
             JS_InitObject(&JS_ElementStore(array)->slots[2], t, 7);
             f->HoldInList(Obj(array));
         }},
        {"inside an engine array in a ds_list", true,
         [](CollectorTest* f, VXObjectBase* t) {
             ScriptValue array;
             ScriptValue_InitUndefined(&array);
             ScriptValue v = Obj(t);
             // Puts the object at row 1, column 4, so the search has to go beyond the first row of
             // the nested array.
             ScriptValue_SetIndexed(&array, &v, 1 * ARRAY_ROW_STRIDE + 4);
             f->HoldInList(array);
             ScriptValue_Free(&array);
         }},
        {"a value of a ds_map", true,
         [](CollectorTest* f, VXObjectBase* t) {
             const int32_t id = DsMap_CreateEmpty();
             ScriptValue key = jsfix::Real(1), v = Obj(t);
             DsMap_Get(id)->Add(&key, &v);
             ScriptValue mapId = jsfix::Real(id);
             // A map id is a plain number. The mark in its kind tells the list that the number
             // stands for a map, through which the target is reached.
             mapId.kind = static_cast<ValueKind>(static_cast<uint32_t>(mapId.kind) | DS_MARK_MAP);
             f->HoldInList(mapId);  // the list owns the map
         }},
        {"the outer scope of a scope a ds_list holds", true,
         [](CollectorTest* f, VXObjectBase* t) {
             VXObjectBase* inner = JS_NewOrdinaryObject();
             // The target is reached through the scope link alone, not through a property or the
             // prototype.
             inner->chain_next = t;
             f->HoldInList(Obj(inner));
         }},
        {"a property of the global object", true,
         [](CollectorTest*, VXObjectBase* t) { Put(g_JSGlobalScope, "collectorTestHeld", Obj(t)); }},
    };
    std::vector<std::pair<VXObjectBase*, int>> made;
    for (const Case& c : cases) {
        VXObjectBase* target = JS_NewOrdinaryObject();
        // The table index is taken now, because a collected object can no longer be asked for it.
        made.emplace_back(target, target->table_index);
        c.hold(this, target);
    }
    // Given an object, the call answers whether that object is garbage. Case 0 is the loose cycle
    // and case 1 the object in a list.
    EXPECT_TRUE(Object_CollectGarbage(made[0].first)) << "a candidate nothing holds is garbage";
    EXPECT_FALSE(Object_CollectGarbage(made[1].first)) << "a held candidate is not";
    EXPECT_TRUE(Alive(made[0].first, made[0].second)) << "asking about a candidate frees nothing";

    // Without an argument the collection really runs, and it returns false even though it releases
    // the cycle.
    EXPECT_FALSE(Object_CollectGarbage());
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(Alive(made[i].first, made[i].second), cases[i].survives) << cases[i].how;
    ScriptValue deleted = jsfix::Undefined();
    // The global object outlives this test, so the property is removed again to let its target go.
    JS_Object_Delete(g_JSGlobalScope, &deleted, "collectorTestHeld", false);
}

TEST_F(CollectorTest, DoesNothingWhileTheModeIsOff) {
    VXObjectBase* lost = JS_NewOrdinaryObject();
    const int index = lost->table_index;
    // With the mode off both forms must answer false, even for an object nothing holds, and leave
    // the table alone.
    GameData_EditState().scriptObjectMode = false;
    EXPECT_FALSE(Object_CollectGarbage(lost));
    EXPECT_FALSE(Object_CollectGarbage());
    GameData_EditState().scriptObjectMode = true;
    EXPECT_TRUE(Alive(lost, index));
    // Nothing about the object has changed but the mode, so its release now shows that the mode
    // alone had kept it.
    Object_CollectGarbage();
    EXPECT_FALSE(Alive(lost, index));
}

TEST_F(CollectorTest, ANewEnvironmentsFirstArraysLeaveNothingOnceCollected) {
    // Everything the runtime keeps is made with the environment: parsing
    // and dropping its first arrays and objects leaves the table as it was.
    JS_InitGlobalEnvironmentOn(JS_NewOrdinaryObject());
    // Clears leftovers first, so the count below is a steady starting point and later collections
    // cannot lower it by releasing older objects.
    Object_CollectGarbage();
    const int before = ObjectTable_Count();
    for (const char* text : {"[[[[]]]]", "{\"a\":[1,{\"b\":[]}]}", "[]"}) {
        ScriptValue parsed = jsfix::Undefined();
        ASSERT_TRUE(JS_JsonParseText(text, static_cast<int32_t>(std::strlen(text)), &parsed)) << text;
        // Once the value is dropped nothing leads to the parsed arrays and objects, and the
        // collection can take them.
        ScriptValue_Free(&parsed);
        Object_CollectGarbage();
        // Each round is compared with the same first count, so an object left by one text would
        // also show in the rounds after it.
        EXPECT_EQ(ObjectTable_Count(), before) << text;
    }
}

}  // namespace js_collector_test
