/*
 * Precomputes which objects respond to which event, so that dispatch can walk a short list instead
 * of asking every object. ObjectLists_Rebuild fills one list per event type and subtype, inherited
 * events included, and then calls CollisionPairs_Rebuild for the pairs of objects that collide.
 * Both store results in file-wide tables that the getters expose without copying, so what a getter
 * returned should not be kept across a rebuild or ObjectLists_Free.
 */
#include "Object/ObjectLists.h"

#include <algorithm>
#include <vector>

#include "Object/Event.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Platform/MemoryManager.h"

namespace {
constexpr int kSubtypes = 256;
EventObjectList g_Lists[EVENT_TYPE_COUNT][kSubtypes];
EventObjectList g_Empty;
CollisionPair* g_Pairs = nullptr;
int g_PairCount = 0;
int g_PairCapacity = 0;

// The highest subtype built per type (-1: none built).
int BuiltUpTo(int type) {
    // The limit is inclusive: 0 means a single list, 12 means thirteen. Collision falls to the
    // default because its subtypes are object indices, served by the pair table instead.
    switch (type) {
    case EVENT_CREATE: case EVENT_DESTROY: case EVENT_DRAW: case EVENT_PRECREATE: return 0;
    case EVENT_ALARM: return 12;
    case EVENT_STEP: return 16;
    case EVENT_KEYBOARD: case EVENT_MOUSE: case EVENT_OTHER:
    case EVENT_KEYPRESS: case EVENT_KEYRELEASE: case EVENT_GESTURE: return 128;
    default: return -1;
    }
}

// Whether the object or one of its ancestors has an event of the type, of
// any subtype: only such an object can be listed for the type, and most
// have none (the lists are rebuilt at every game start). Parent cycles are
// rejected when objects load, so the walk ends.
bool ChainHasEventOfType(const CObjectClass* object, int type) {
    while (object) {
        const EventList& list = object->events[type];
        for (int s = 0; s < list.count; s++)
            if (list.events[s] && list.events[s]->IsPresent()) return true;
        // A negative parent index marks the top of the chain.
        if (object->parent_index < 0) break;
        object = Object_Get(object->parent_index);
    }
    return false;
}

void Append(EventObjectList& list, int object) {
    if (list.count >= list.capacity) {
        list.capacity += 5;
        list.objects = (int32_t*)MemRealloc(list.objects, sizeof(int32_t) * list.capacity);
    }
    list.objects[list.count++] = object;
}
}  // namespace

void ObjectLists_Rebuild() {
    int n = Object_Count();
    std::vector<CObjectClass*> candidates(static_cast<size_t>(n));
    for (int t = 0; t < EVENT_TYPE_COUNT; t++) {
        // Only the count is reset; the storage is reused by the next fill.
        for (int s = 0; s < kSubtypes; s++) g_Lists[t][s].count = 0;
        int last = BuiltUpTo(t);
        if (last < 0) continue;
        for (int i = 0; i < n; i++) {
            CObjectClass* o = Object_Get(i);
            // Slots match object indices. Checking the type once here spares the costlier
            // inherited lookup for each subtype.
            candidates[static_cast<size_t>(i)] = o && ChainHasEventOfType(o, t) ? o : nullptr;
        }
        for (int s = 0; s <= last; s++)
            for (int i = 0; i < n; i++)
                if (CObjectClass* o = candidates[static_cast<size_t>(i)]; o && o->FindEventInherited(t, s))
                    Append(g_Lists[t][s], i);
    }
    CollisionPairs_Rebuild();
}

void CollisionPairs_Rebuild() {
    // The instance tree is not used: pairs are always listed.
    g_PairCount = 0;
    int n = Object_Count();
    for (int i = 0; i < n; i++) {
        CObjectClass* oi = Object_Get(i);
        if (!oi || !ChainHasEventOfType(oi, EVENT_COLLISION)) continue;
        for (int j = 0; j < n; j++) {
            CObjectClass* oj = Object_Get(j);
            if (!oj || !oi->FindEventInherited(EVENT_COLLISION, j)) continue;
            // A pair counts once, whichever side has the event. If 2 and 5 both name each other, i
            // = 2 stores {2, 5} and i = 5 finds it. A pair stored as {5, 2} needs no match,
            // because i = 2 has already passed.
            int lo = std::min(i, j), hi = std::max(i, j);
            bool listed = false;
            for (int p = 0; p < g_PairCount && !listed; p++) listed = g_Pairs[p].a == lo && g_Pairs[p].b == hi;
            if (listed) continue;
            oi->flags |= OBJECT_FLAG_COLLISIONS_LISTED;
            oj->flags |= OBJECT_FLAG_COLLISIONS_LISTED;
            if (g_PairCount >= g_PairCapacity) {
                g_PairCapacity += 5;
                g_Pairs = (CollisionPair*)MemRealloc(g_Pairs, sizeof(CollisionPair) * g_PairCapacity);
            }
            g_Pairs[g_PairCount++] = CollisionPair{i, j, oi, oj, true};
        }
    }
}

const EventObjectList& EventObjectLists_Get(int type, int subtype) {
    // Out-of-range requests get a shared empty list, so callers can loop without a null check.
    if (type < 0 || type >= EVENT_TYPE_COUNT || subtype < 0 || subtype >= kSubtypes) return g_Empty;
    return g_Lists[type][subtype];
}

int CollisionObjectPairs_Count() { return g_PairCount; }
const CollisionPair* CollisionObjectPairs_Get(int index) {
    return index >= 0 && index < g_PairCount ? &g_Pairs[index] : nullptr;
}

void ObjectLists_Free() {
    for (auto& row : g_Lists)
        for (auto& list : row) {
            MemFree(list.objects);
            // Resetting each list to its empty state lets a later rebuild start afresh.
            list = EventObjectList{};
        }
    MemFree(g_Pairs);
    g_Pairs = nullptr;
    g_PairCount = g_PairCapacity = 0;
}
