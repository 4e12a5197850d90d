/*
 * Changes one element of a data structure in place: each function looks the id up in its registry,
 * checks the position and assigns over the old value. Stack, queue and priority share one
 * bounds-checked helper that works on a plain array.
 */
#include "Debug/DebugSetElement.h"

#include "Support/DS_Registry.h"

namespace {
bool Replace(ScriptValue* values, int32_t count, int32_t position, const ScriptValue* value) {
    if (position < 0 || position >= count) return false;
    ScriptValue_Assign(&values[position], value);
    return true;
}
}  // namespace

bool Debug_SetListElement(int32_t id, int32_t index, const ScriptValue* value) {
    CDS_List* list = g_DsLists.Get(id);
    return list && list->Replace(index, value);
}

bool Debug_SetStackElement(int32_t id, int32_t depth, const ScriptValue* value) {
    CDS_Stack* stack = g_DsStacks.Get(id);
    // Depth counts down from the top: with 5 values, depth 0 is slot 4, and depth 5 gives -1,
    // which Replace rejects.
    return stack && Replace(stack->m_values, stack->m_count, stack->m_count - 1 - depth, value);
}

bool Debug_SetQueueElement(int32_t id, int32_t position, const ScriptValue* value) {
    CDS_Queue* queue = g_DsQueues.Get(id);
    // Positions count from m_head, so slots before it cannot be reached.
    return queue && Replace(queue->m_values + queue->m_head, queue->Size(), position, value);
}

bool Debug_SetPriorityElement(int32_t id, int32_t index, const ScriptValue* value) {
    CDS_Priority* priority = g_DsPriorities.Get(id);
    return priority && Replace(priority->m_values, priority->m_count, index, value);
}

bool Debug_SetMapElement(int32_t id, int32_t position, const ScriptValue* value) {
    DsMutexScope lock;
    CDS_Map* map = g_DsMaps.Get(id);
    if (!map || position < 0 || position >= map->GetCount()) return false;
    DsMapEntry* entry = map->Next(nullptr);
    // Entries have no index, so the position is reached by stepping from the first.
    for (int32_t i = 0; entry && i < position; ++i) entry = map->Next(entry);
    if (!entry) return false;
    ScriptValue_Assign(&entry->value, value);
    return true;
}

bool Debug_SetGridElement(int32_t id, int32_t x, int32_t y, const ScriptValue* value) {
    CDS_Grid* grid = g_DsGrids.Get(id);
    if (!grid || !grid->Contains(x, y)) return false;
    grid->SetCell(x, y, value);
    return true;
}
