// The id tables of the six kinds, the lock, ds_exists, ds_set_precision
// and the registration of every ds_* built-in.
#include "Function/Function_Data_Structures.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "Code/ErrorReport.h"
#include "Function/DS_Builtins.h"
#include "Platform/BiasedLock.h"
#include "Platform/Crc32.h"
#include "Platform/CsvLoad.h"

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

bool CsvSetString(int32_t grid, int32_t column, int32_t row, const char* text) {
    CDS_Grid* g = g_DsGrids.Get(grid);
    if (!g || !g->Contains(column, row)) return false;
    ScriptValue_SetString(g->Cell(column, row), text);
    return true;
}

void CsvDestroy(int32_t grid) { g_DsGrids.Free(grid); }

DS_BUILTIN(F_DsSetPrecision) { Compare_SetEpsilon(Arg_GetReal(args, 0)); }

DS_BUILTIN(F_DsExists) {
    DsMutexScope lock;
    ScriptValue_SetReal(result, 1);
    int32_t id = Arg_GetInt32(args, 0);
    int32_t kind = Arg_GetInt32(args, 1);
    bool exists = false;
    switch (kind) {
    case ds_type_map: exists = g_DsMaps.Get(id) != nullptr; break;
    case ds_type_list: exists = g_DsLists.Get(id) != nullptr; break;
    case ds_type_stack: exists = g_DsStacks.Get(id) != nullptr; break;
    case ds_type_queue: exists = g_DsQueues.Get(id) != nullptr; break;
    case ds_type_grid: exists = g_DsGrids.Get(id) != nullptr; break;
    case ds_type_priority: exists = g_DsPriorities.Get(id) != nullptr; break;
    default: break;
    }
    if (!exists) ScriptValue_SetReal(result, 0);
}

} // namespace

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

void Ds_ReportCorrupt(const char* builtin) {
    char text[160];
    snprintf(text, sizeof text, "%s: the data structure text is corrupt", builtin);
    Error_ReportRuntime(text, false);
}

void Ds_SetTextResult(ScriptValue* result, char* text) {
    ScriptValue_SetString(result, text ? text : "");
    MemFree(text);
}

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

void DS_RegisterFunctions() {
    g_CsvGridServices.create = DsGrid_Create;
    g_CsvGridServices.setString = CsvSetString;
    g_CsvGridServices.destroy = CsvDestroy;

    Builtin_Register("ds_set_precision", F_DsSetPrecision, 1, 1);
    Builtin_Register("ds_exists", F_DsExists, 2, 1);
    DS_RegisterStackFunctions();
    DS_RegisterQueueFunctions();
    DS_RegisterListFunctions();
    DS_RegisterMapFunctions();
    DS_RegisterPriorityFunctions();
    DS_RegisterGridFunctions();
}
