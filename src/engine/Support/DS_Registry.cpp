#include "Support/DS_Registry.h"

#include <algorithm>
#include <functional>

#include "Code/ErrorReport.h"
#include "Platform/BiasedLock.h"
#include "Platform/Crc32.h"

DsIdTable<CDS_List> g_DsLists;
DsIdTable<CDS_Map> g_DsMaps;
DsIdTable<CDS_Grid> g_DsGrids;
DsIdTable<CDS_Stack> g_DsStacks;
DsIdTable<CDS_Queue> g_DsQueues;
DsIdTable<CDS_Priority> g_DsPriorities;

namespace {

// "DsMutex": biased to the main thread, which takes it on every map and
// list operation; the worker threads of HTTP requests take it now and then.
BiasedLock& DsMutex() {
    // Made by whichever thread first needs it; the worker threads of HTTP
    // requests only ever run after the main thread has taken it.
    static BiasedLock* made = [] {
        Crc32_InitTable();
        return new BiasedLock;
    }();
    return *made;
}

template <class T>
T** TableOf(const DsIdTable<T>& table, int32_t* count) {
    if (count) *count = table.count;
    return table.slots;
}

// Adds key -> value to map `id` as ds_map_add does, then releases the value.
void AddToMap(int32_t id, const char* key, ScriptValue* value) {
    ScriptValue k;
    ScriptValue_InitUndefined(&k);
    ScriptValue_SetString(&k, key);
    {
        DsMutexScope lock;
        if (CDS_Map* map = g_DsMaps.Get(id)) map->Add(&k, value);
        else Ds_ReportBadId();
    }
    ScriptValue_Free(&k);
    ScriptValue_Free(value);
}

}  // namespace

void DsFreeIds::Push(int32_t id) {
    if (m_count == m_capacity) {
        m_capacity = m_capacity ? m_capacity * 2 : 16;
        m_ids = static_cast<int32_t*>(MemRealloc(m_ids, sizeof(int32_t) * size_t(m_capacity)));
    }
    m_ids[m_count++] = id;
    std::push_heap(m_ids, m_ids + m_count, std::greater<int32_t>());
}

void DsFreeIds::Pop() { std::pop_heap(m_ids, m_ids + m_count--, std::greater<int32_t>()); }

void DsMutex_Lock() { DsMutex().lock(); }
void DsMutex_Unlock() { DsMutex().unlock(); }

void Ds_ReportBadId() { Error_ReportRuntime("Data structure with index does not exist.", false); }

void DsMap_DestroyNested(int32_t id) {
    DsMutexScope lock;
    CDS_Map* map = g_DsMaps.Get(id);
    if (map && !map->m_clearing) g_DsMaps.Free(id);
}

void DsList_DestroyNested(int32_t id) {
    DsMutexScope lock;
    CDS_List* list = g_DsLists.Get(id);
    if (list && !list->m_clearing) g_DsLists.Free(id);
}

int32_t DsList_AllocId() { return g_DsLists.AllocateId(); }

int32_t DsList_CreateEmpty() { return g_DsLists.Add(new CDS_List()); }

int32_t DsStack_Create() { return g_DsStacks.Add(new CDS_Stack()); }

int32_t DsQueue_Create() { return g_DsQueues.Add(new CDS_Queue()); }

int32_t DsPriority_Create() { return g_DsPriorities.Add(new CDS_Priority()); }

int32_t DsMap_Register(CDS_Map* map) {
    DsMutexScope lock;
    return g_DsMaps.Add(map);
}

int32_t DsMap_CreateEmpty() { return DsMap_Register(new CDS_Map()); }

CDS_Map* DsMap_Get(int32_t id) {
    DsMutexScope lock;
    return g_DsMaps.Get(id);
}

void DsMap_DestroyById(int32_t id) {
    DsMutexScope lock;
    if (g_DsMaps.Get(id)) g_DsMaps.Free(id);
    else Ds_ReportBadId();
}

void DsMap_ClearById(int32_t id) {
    DsMutexScope lock;
    if (CDS_Map* map = g_DsMaps.Get(id)) map->Clear();
    else Ds_ReportBadId();
}

int32_t DsGrid_Create(int32_t width, int32_t height) { return g_DsGrids.Add(new CDS_Grid(width, height)); }

CDS_Stack** DsStack_GetTable(int32_t* count) { return TableOf(g_DsStacks, count); }
CDS_Queue** DsQueue_GetTable(int32_t* count) { return TableOf(g_DsQueues, count); }
CDS_Priority** DsPriority_GetTable(int32_t* count) { return TableOf(g_DsPriorities, count); }
CDS_Grid** DsGrid_GetTable(int32_t* count) { return TableOf(g_DsGrids, count); }

int32_t DsMap_CreateFromPairs(int32_t count, const DsMapPair* pairs) {
    CDS_Map* map = new CDS_Map();
    for (int32_t i = 0; i < count; ++i) map->AddNamed(pairs[i].key, pairs[i].real, pairs[i].text);
    return DsMap_Register(map);
}

bool DsMap_AddRealById(int32_t id, const char* key, double real) {
    if (!key) return false;
    // Found and filled under one hold of the lock: another thread may free it between.
    DsMutexScope lock;
    CDS_Map* map = g_DsMaps.Get(id);
    if (!map) return false;
    map->AddNamed(key, real, nullptr);
    return true;
}

void DsMap_AddInt(int32_t id, const char* key, int32_t value) { DsMap_AddReal(id, key, value); }

void DsMap_AddReal(int32_t id, const char* key, double value) {
    ScriptValue v;
    ScriptValue_InitReal(&v, value);
    AddToMap(id, key, &v);
}

void DsMap_AddInt64(int32_t id, const char* key, int64_t value) {
    ScriptValue v;
    ScriptValue_InitInt64(&v, value);
    AddToMap(id, key, &v);
}

void DsMap_AddString(int32_t id, const char* key, const char* text) {
    ScriptValue v;
    ScriptValue_InitUndefined(&v);
    ScriptValue_SetString(&v, text);
    AddToMap(id, key, &v);
}

bool DsMap_AddRealLocked(int32_t id, const char* key, double real) {
    DsMutexScope lock;
    CDS_Map* map = g_DsMaps.Get(id);
    return map && map->AddNamed(key, real, nullptr);
}

bool DsMap_AddStringLocked(int32_t id, const char* key, const char* text) {
    DsMutexScope lock;
    CDS_Map* map = g_DsMaps.Get(id);
    return map && map->AddNamed(key, 0, text ? text : "");
}

