#include "Support/DS_Registry.h"

#include <algorithm>
#include <atomic>
#include <vector>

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
    if (id < 0) return;
    const int32_t word = id >> 6;
    if (word >= m_wordCount) {
        const int32_t grown = std::max(word + 1, std::max(64, m_wordCount * 2));
        const int32_t summaries = (m_wordCount + 63) >> 6, grownSummaries = (grown + 63) >> 6;
        m_bits = static_cast<uint64_t*>(MemRealloc(m_bits, sizeof(uint64_t) * size_t(grown)));
        m_words = static_cast<uint64_t*>(MemRealloc(m_words, sizeof(uint64_t) * size_t(grownSummaries)));
        std::fill(m_bits + m_wordCount, m_bits + grown, 0);
        std::fill(m_words + summaries, m_words + grownSummaries, 0);
        m_wordCount = grown;
    }
    const uint64_t bit = uint64_t(1) << (id & 63);
    if (m_bits[word] & bit) return;
    m_bits[word] |= bit;
    m_words[word >> 6] |= uint64_t(1) << (word & 63);
    if (m_count++ == 0 || id < m_lowest) m_lowest = id;
}

void DsFreeIds::Pop() {
    if (m_count == 0) return;
    int32_t word = m_lowest >> 6;
    m_bits[word] &= ~(uint64_t(1) << (m_lowest & 63));
    if (m_bits[word] == 0) m_words[word >> 6] &= ~(uint64_t(1) << (word & 63));
    if (--m_count == 0) return;
    // The next lowest lies above the one taken: first in its word, then in
    // the first word the summary shows holding any.
    if (const uint64_t rest = m_bits[word] & (~uint64_t(0) << (m_lowest & 63))) {
        m_lowest = (word << 6) + __builtin_ctzll(rest);
        return;
    }
    int32_t summary = (word + 1) >> 6;
    uint64_t held = m_words[summary] & (~uint64_t(0) << ((word + 1) & 63));
    while (held == 0) held = m_words[++summary];
    word = (summary << 6) + __builtin_ctzll(held);
    m_lowest = (word << 6) + __builtin_ctzll(m_bits[word]);
}

namespace {
// Threads registered as sharing the data structures now; only the thread
// that runs scripts changes the count, and while it is 0 nothing but that
// thread can touch them: its scopes then take no lock and are counted
// instead.
std::atomic<int32_t> g_DsSharingThreads{0};
int32_t g_DsUnlockedScopes = 0;  // the script thread's

#if defined(KESTRUNE_PLAIN_LOCKS)
// ThreadSanitizer's builds take the plain lock every time.
bool OnScriptThread() { return false; }
#else
bool OnScriptThread() { return BiasedLock::OnBiasedThread(); }
#endif

bool MayGoUnlocked() { return g_DsSharingThreads.load(std::memory_order_relaxed) == 0 && OnScriptThread(); }
}  // namespace

void DsMutex_Lock() {
    if (MayGoUnlocked()) {
        ++g_DsUnlockedScopes;
        return;
    }
    DsMutex().lock();
}

void DsMutex_Unlock() {
    if (g_DsUnlockedScopes > 0 && OnScriptThread()) {
        --g_DsUnlockedScopes;
        return;
    }
    DsMutex().unlock();
}

void DsMutex_ShareWithAnotherThread() {
    if (g_DsSharingThreads.fetch_add(1, std::memory_order_relaxed) != 0 || !OnScriptThread()) return;
    // The scopes open now take the lock before the other thread can run;
    // each gives it back as it closes.
    for (; g_DsUnlockedScopes > 0; --g_DsUnlockedScopes) DsMutex().lock();
}

void DsMutex_StopSharing() { g_DsSharingThreads.fetch_sub(1, std::memory_order_relaxed); }

int32_t DsMutex_ScopesOpenUnlocked() { return g_DsUnlockedScopes; }

void Ds_ReportBadId() { Error_ReportRuntime("Data structure with index does not exist.", false); }

namespace {
// Structures nested in one being destroyed wait here for their turn: each
// goes after the one that held it, not inside its destruction, so that
// maps nested 100,000 deep are destroyed without recursing 100,000 deep.
// Destroying makes nothing, so no waiting id is taken meanwhile.
struct WaitingDestroy {
    bool map;
    int32_t id;
};
std::vector<WaitingDestroy> g_WaitingDestroys;
bool g_DestroyingNested = false;

template <class T>
void DestroyUnlessClearing(DsIdTable<T>& table, int32_t id) {
    T* s = table.Get(id);
    if (s && !s->m_clearing) table.Free(id);
}

void DestroyNested(bool map, int32_t id) {
    DsMutexScope lock;
    g_WaitingDestroys.push_back({map, id});
    if (g_DestroyingNested) return;
    g_DestroyingNested = true;
    while (!g_WaitingDestroys.empty()) {
        const WaitingDestroy next = g_WaitingDestroys.back();
        g_WaitingDestroys.pop_back();
        if (next.map) DestroyUnlessClearing(g_DsMaps, next.id);
        else DestroyUnlessClearing(g_DsLists, next.id);
    }
    g_DestroyingNested = false;
}
}  // namespace

void DsMap_DestroyNested(int32_t id) { DestroyNested(true, id); }

void DsList_DestroyNested(int32_t id) { DestroyNested(false, id); }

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

