#pragma once
// The registry of the script data structures: the id tables of the six
// kinds, the lock "DsMutex", and the entry points other areas use to make,
// find and fill them. A new structure takes the lowest free id of its kind;
// a table grows 16 slots at a time and never shrinks. Ids of different kinds
// are independent. The ds_* built-ins stand above, in
// Function/Function_Data_Structures.h.

#include <cstdint>

#include "Platform/MemoryManager.h"
#include "Support/Support_Data_Structures.h"

// ds_exists kind numbers.
enum DsKind { ds_type_map = 1, ds_type_list = 2, ds_type_stack = 3, ds_type_queue = 4, ds_type_grid = 5, ds_type_priority = 6 };

// Freed ids, lowest first: games keep thousands of grids alive while making
// and dropping a few each frame, and a search for the lowest free id from 0
// would pass over all of them every time. A bit per id, and a bit per
// 64-bit word of them that holds any, find the next lowest in a few words.
class DsFreeIds {
public:
    bool Empty() const { return m_count == 0; }
    int32_t Lowest() const { return m_lowest; }
    void Push(int32_t id);
    void Pop();  // the lowest

private:
    uint64_t* m_bits = nullptr;
    uint64_t* m_words = nullptr;  // bit w: m_bits[w] is not 0
    int32_t m_wordCount = 0, m_count = 0;
    int32_t m_lowest = 0;  // while not empty
};

template <class T>
struct DsIdTable {
    int32_t capacity = 0;
    T** slots = nullptr;
    int32_t count = 0;   // one past the highest slot ever used
    DsFreeIds freeIds;   // every null slot below count, and ids a reset left behind

    // The lowest free id; the slot stays null for the caller to fill.
    int32_t AllocateId() {
        while (!freeIds.Empty()) {
            int32_t id = freeIds.Lowest();
            freeIds.Pop();
            if (id < count && !slots[id]) return id;
        }
        if (count >= capacity) {
            slots = static_cast<T**>(MemRealloc(slots, sizeof(T*) * size_t(count + 16)));
            for (int32_t i = count; i < count + 16; ++i) slots[i] = nullptr;
            capacity = count + 16;
        }
        return count++;
    }
    T* Get(int32_t id) const { return id >= 0 && id < count ? slots[id] : nullptr; }
    // Takes `s` into the lowest free slot; returns its id.
    int32_t Add(T* s) {
        int32_t id = AllocateId();
        slots[id] = s;
        return id;
    }
    // Deletes the structure at `id` (if any) and frees the id.
    void Free(int32_t id) {
        T* s = Get(id);
        if (!s) return;
        slots[id] = nullptr;
        freeIds.Push(id);
        delete s;
    }
};

extern DsIdTable<CDS_List> g_DsLists;
extern DsIdTable<CDS_Map> g_DsMaps;
extern DsIdTable<CDS_Grid> g_DsGrids;
extern DsIdTable<CDS_Stack> g_DsStacks;
extern DsIdTable<CDS_Queue> g_DsQueues;
extern DsIdTable<CDS_Priority> g_DsPriorities;

// The process-wide re-entrant lock, made on first use. The thread that
// runs scripts takes it only while another thread shares the structures:
// each such thread is registered, by the script thread before it can run,
// and unregistered once it can touch them no more (HTTP requests while
// their records live, the debugger's thread while a dialog blocks).
void DsMutex_Lock();
void DsMutex_Unlock();
void DsMutex_ShareWithAnotherThread();
void DsMutex_StopSharing();
// The script thread's scopes open now without the lock (tests).
int32_t DsMutex_ScopesOpenUnlocked();
class DsMutexScope {
public:
    DsMutexScope() { DsMutex_Lock(); }
    ~DsMutexScope() { DsMutex_Unlock(); }
    DsMutexScope(const DsMutexScope&) = delete;
    DsMutexScope& operator=(const DsMutexScope&) = delete;
};

// Destroys the structure with that id and frees the id; nothing when the
// id names none or the structure is being cleared (a cycle of nesting).
// Called while another nested structure is being destroyed, it destroys
// this one once that one is gone (before the outermost call returns).
void DsMap_DestroyNested(int32_t id);
void DsList_DestroyNested(int32_t id);

// Creation for other subsystems; each returns the new id.
int32_t DsList_AllocId();
int32_t DsList_CreateEmpty();
int32_t DsStack_Create();
int32_t DsQueue_Create();
int32_t DsPriority_Create();
// Takes the first free map slot under the lock for a map built outside it.
int32_t DsMap_Register(CDS_Map* map);
int32_t DsMap_CreateEmpty();
// The map with that id (null when none), read under the lock.
CDS_Map* DsMap_Get(int32_t id);
void DsMap_DestroyById(int32_t id);
void DsMap_ClearById(int32_t id);
int32_t DsGrid_Create(int32_t width, int32_t height);

// Tables for the collector and the debugger: the slot array, and the
// count (null slots included) through the out-parameter.
CDS_Stack** DsStack_GetTable(int32_t* count);
CDS_Queue** DsQueue_GetTable(int32_t* count);
CDS_Priority** DsPriority_GetTable(int32_t* count);
CDS_Grid** DsGrid_GetTable(int32_t* count);

// Reports "Data structure with index does not exist." (non-fatal).
void Ds_ReportBadId();

// Map helpers through which other subsystems build the maps of their
// events. AddInt, AddReal, AddInt64 and AddString behave as ds_map_add: a
// bad id is reported.
struct DsMapPair {
    const char* key;
    double real;
    const char* text;   // a string value when not null, else the real
};
// A new default map holding the pairs, registered only once it is filled.
int32_t DsMap_CreateFromPairs(int32_t count, const DsMapPair* pairs);
bool DsMap_AddRealById(int32_t id, const char* key, double real);
void DsMap_AddInt(int32_t id, const char* key, int32_t value);
void DsMap_AddReal(int32_t id, const char* key, double value);
void DsMap_AddInt64(int32_t id, const char* key, int64_t value);
void DsMap_AddString(int32_t id, const char* key, const char* text);
bool DsMap_AddRealLocked(int32_t id, const char* key, double real);
bool DsMap_AddStringLocked(int32_t id, const char* key, const char* text);
