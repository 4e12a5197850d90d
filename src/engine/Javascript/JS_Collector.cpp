/*
 * Finds which script objects are still in use by tracing from the roots into a byte map with one
 * entry per object-table slot. Object_CollectGarbage allocates the map, has CollectorReachRoots
 * fill it, and then either tests one candidate against it or sweeps the table. Objects are traced
 * directly, while data structures call CollectorReachValue back for the values they hold, with the
 * CollectorMarks passed through as the untyped context.
 */
#include "Javascript/JS_Collector.h"

#include <cstdint>
#include <initializer_list>

#include "Core/GameData.h"
#include "Javascript/JS_Array.h"
#include "Javascript/JS_Builtins.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Object.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Husk.h"
#include "Object/Instance_Main.h"
#include "Object/VXObjectBase.h"
#include "Platform/MemoryManager.h"
#include "Support/DS_Registry.h"
#include "Variable/Variable_Access.h"

namespace {

struct CollectorMarks {
    uint8_t* reach;
    int length;
};

void CollectorReachValue(ScriptValue* value, void* context) {
    auto* marks = static_cast<CollectorMarks*>(context);
    ScriptValue_TraceReachable(value, marks->reach, marks->length);
}

template <class T>
void CollectorReachTable(T** slots, int32_t count, CollectorMarks* marks) {
    // The count bounds the ids rather than the live structures, so null slots are skipped.
    for (int32_t id = 0; id < count; ++id)
        if (slots[id]) slots[id]->MarkObjects(&CollectorReachValue, marks);
}

void CollectorReachRoots(CollectorMarks* marks) {
    auto reach = [marks](VXObjectBase* obj) {
        if (obj) obj->TraceReachable(marks->reach, marks->length);
    };
    reach(GlobalVariablesObject);
    reach(g_JSGlobalScope);
    reach(ScopeChain);
    // Instances belong to their rooms, not to the collector: every one the
    // table holds is a root, those of the running room's lists among them,
    // and so are instances kept outside them (carried, scratch). A freed
    // instance (a husk) lives only while a value names it.
    for (int i = 0; i < marks->length; ++i) {
        VXObjectBase* obj = ObjectTable_Get(i);
        if (obj && obj->object_kind == JS_OBJECT_INSTANCE) reach(obj);
    }
    // What the runtime itself holds between steps.
    const JS_Prototypes& p = g_JSPrototypes;
    for (VXObjectBase* obj : {p.object, p.function, p.array, p.boolean, p.number, p.string, p.date, p.error,
                              p.evalError, p.rangeError, p.referenceError, p.syntaxError, p.typeError, p.uriError,
                              JS_ArrayLengthAccessor()})
        reach(obj);
    // The exception value sits outside the object table, so without this root a thrown object
    // could be swept while it is still pending.
    ScriptValue_TraceReachable(&g_JSException.value, marks->reach, marks->length);

    // Held until the function returns, because the table pointers and counts fetched below are
    // used right up to the last walk.
    DsMutexScope lock;
    CollectorReachTable(g_DsMaps.slots, g_DsMaps.count, marks);
    CollectorReachTable(g_DsLists.slots, g_DsLists.count, marks);
    int32_t count = 0;
    CDS_Stack** stacks = DsStack_GetTable(&count);
    CollectorReachTable(stacks, count, marks);
    CDS_Queue** queues = DsQueue_GetTable(&count);
    CollectorReachTable(queues, count, marks);
    CDS_Grid** grids = DsGrid_GetTable(&count);
    CollectorReachTable(grids, count, marks);
    CDS_Priority** priorities = DsPriority_GetTable(&count);
    CollectorReachTable(priorities, count, marks);
}

}  // namespace

bool Object_CollectGarbage(VXObjectBase* candidate) {
    if (!GameData_State().scriptObjectMode) return false;
    CollectorMarks marks{nullptr, ObjectTable_Capacity()};
    if (marks.length <= 0) return false;
    marks.reach = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(marks.length)));
    ObjectTable_NewGcPass();
    CollectorReachRoots(&marks);
    bool garbage = false;
    if (candidate) {
        // A candidate whose index lies outside the map is reported as not garbage: with length
        // 100, index 100 gives false, while index 7 gives true if reach[7] is 0.
        garbage = candidate->table_index >= 0 && candidate->table_index < marks.length &&
                  !marks.reach[candidate->table_index];
    } else {
        // The map is complete before the first release, so two objects that refer only to each
        // other are both unmarked and both go in this sweep. A husk is tested for first because it
        // has its own way of being deleted.
        for (int i = 0; i < marks.length; ++i) {
            if (marks.reach[i]) continue;
            VXObjectBase* obj = ObjectTable_Get(i);
            if (Instance_IsHusk(obj)) Instance_DeleteHusk(obj);
            else if (obj) VXObjectBase_Release(obj);
        }
    }
    MemFree(marks.reach);
    return garbage;
}
