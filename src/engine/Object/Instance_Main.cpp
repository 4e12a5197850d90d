/*
 * Keeps track of instances in three kinds of structure: pointer arrays for pending work, doubly
 * linked room lists ordered by depth, and a hash map from id to instance. Destroying and freeing
 * are separate steps: Instance_Destroy runs events and sets a flag, while InstanceList_Remove and
 * Instance_FreeAll hand the memory to Instance_Free. Pointer arrays and map nodes do not own the
 * instances they name.
 */
#include "Object/Instance_Main.h"

#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Husk.h"
#include "Object/Instance_Services.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"

PointerArray ChangedObjectList;
PointerArray DepthChangedList;
PointerArray ActivationList;
uint64_t StepStampCounter = 0;
int32_t DestroyedCount = 0;

void PointerArray::Add(CInstance* inst) {
    if (count >= capacity) {
        int newCap = capacity ? capacity * 2 : 32;
        // Growing may move the array, so hold an index rather than a pointer into items across an
        // Add.
        items = (CInstance**)MemRealloc(items, sizeof(CInstance*) * newCap);
        capacity = newCap;
    }
    items[count++] = inst;
}

void PointerArray::AddOnce(CInstance* inst) {
    for (int i = 0; i < count; i++)
        if (items[i] == inst) return;
    Add(inst);
}

// Closes the gaps in place and keeps the order; entries behind a removed one move to lower
// indices.
void PointerArray::RemoveAll(CInstance* inst) {
    int w = 0;
    for (int r = 0; r < count; r++)
        if (items[r] != inst) items[w++] = items[r];
    count = w;
}

void PointerArray::Free() {
    MemFree(items);
    items = nullptr;
    count = capacity = 0;
}

CInstance* PointerArray_GetAt(const PointerArray* array, int index) {
    if (!array || index < 0 || index >= array->count) return nullptr;
    return array->items[index];
}

// ActivationList is not emptied here.
void Step_ClearPendingLists() {
    ChangedObjectList.Clear();
    DepthChangedList.Clear();
}

// ---- Room instance list ----------------------------------------------------

void InstanceList_Insert(InstanceList* list, CInstance* inst) {
    // Searches from the tail, so an instance goes behind those of equal depth: 5 put into 0, 5, 5,
    // 10 lands after the second 5. The order rests on sorted_depth, a copy taken here, so a later
    // change of depth does not break the list but needs an unlink and a new insert.
    CInstance* after = list->tail;
    while (after && after->sorted_depth > inst->depth) after = after->prev;
    inst->sorted_depth = inst->depth;
    inst->prev = after;
    if (after) {
        inst->next = after->next;
        after->next = inst;
    } else {
        inst->next = list->head;
        list->head = inst;
    }
    if (inst->next)
        inst->next->prev = inst;
    else
        list->tail = inst;
    list->count++;
}

// Leaves sorted_depth alone, so the caller must append in depth order.
void InstanceList_Append(InstanceList* list, CInstance* inst) {
    inst->next = nullptr;
    inst->prev = list->tail;
    if (list->tail)
        list->tail->next = inst;
    else
        list->head = inst;
    list->tail = inst;
    list->count++;
}

// An instance with a prev link is taken to be on this list. Clearing the links at the end makes a
// second call do nothing.
void InstanceList_Unlink(InstanceList* list, CInstance* inst) {
    if (inst->prev)
        inst->prev->next = inst->next;
    else if (list->head == inst)
        list->head = inst->next;
    else
        return;  // not on this list
    if (inst->next)
        inst->next->prev = inst->prev;
    else
        list->tail = inst->prev;
    inst->next = inst->prev = nullptr;
    list->count--;
}

void InstanceList_Remove(InstanceList* list, CInstance* inst) {
    InstanceList_Unlink(list, inst);
    Instance_Free(inst);
}

// ---- Instance id map -------------------------------------------------------

namespace {
struct IdNode {
    IdNode* prev;
    IdNode* next;
    int32_t key;
    CInstance* inst;
};
struct IdBucket {
    IdNode* first;
    IdNode* last;
};
IdBucket g_IdBuckets[512];
int g_IdCount = 0;
}  // namespace

void InstanceIdMap_Insert(CInstance* inst) {
    auto* node = (IdNode*)MemAlloc(sizeof(IdNode));
    node->key = inst->id;
    node->inst = inst;
    // Ids 512 apart share a bucket: 100005 and 100517 both fall in 165. A repeated id is not
    // refused; lookups find the earlier entry.
    IdBucket& b = g_IdBuckets[inst->id & 511];
    node->prev = b.last;
    if (b.last)
        b.last->next = node;
    else
        b.first = node;
    b.last = node;
    g_IdCount++;
}

static void RemoveNode(int id, CInstance* inst) {
    IdBucket& b = g_IdBuckets[id & 511];
    for (IdNode* n = b.first; n; n = n->next) {
        // With a null inst the first entry with the id goes; otherwise the instance must match
        // too.
        if (n->key != id || (inst && n->inst != inst)) continue;
        if (n->prev) n->prev->next = n->next; else b.first = n->next;
        if (n->next) n->next->prev = n->prev; else b.last = n->prev;
        MemFree(n);
        g_IdCount--;
        return;
    }
}

void InstanceIdMap_Remove(int id) { RemoveNode(id, nullptr); }
void InstanceIdMap_RemoveInstance(CInstance* inst) { RemoveNode(inst->id, inst); }

CInstance* Instance_FindById(int id) {
    if (id < 0) return nullptr;
    for (IdNode* n = g_IdBuckets[id & 511].first; n; n = n->next)
        if (n->key == id) return n->inst;
    return nullptr;
}

int InstanceIdMap_Count() { return g_IdCount; }

void InstanceIdMap_ForEach(void (*fn)(CInstance*, void*), void* user) {
    for (IdBucket& b : g_IdBuckets)
        for (IdNode* n = b.first, *next; n; n = next) {
            // Read before the call, so that fn may remove the entry it is visiting.
            next = n->next;
            fn(n->inst, user);
        }
}

void Instance_Destroy(CInstance* inst, bool performEvents) {
    if (!inst || inst->destroyed) return;
    if (performEvents && !inst->destroy_event_done) {
        // Set before the event runs. If the Destroy event destroys its own instance, the nested
        // call skips this block, runs Clean Up and sets the flag; the outer call then returns, so
        // neither is repeated.
        inst->destroy_event_done = true;
        Event_Perform(inst, inst, EVENT_DESTROY, 0);
        if (inst->destroyed) return;  // the Destroy event destroyed it again
    }
    // Clean Up runs even when performEvents is false.
    Event_Perform(inst, inst, EVENT_CLEANUP, 0);
    inst->destroyed = true;
    DestroyedCount++;
}

void Instance_FreeAll() {
    for (IdBucket& b : g_IdBuckets) {
        for (IdNode* n = b.first, *next; n; n = next) {
            // Read before the node is freed. In the script-object mode Instance_Free may leave a
            // husk instead of deleting.
            next = n->next;
            Instance_Free(n->inst);
            MemFree(n);
        }
        b.first = b.last = nullptr;
    }
    g_IdCount = 0;
}

InstanceList* RunningRoomInstances(bool deactivated) {
    return Service_Ask(g_InstanceServices.roomInstances, static_cast<InstanceList*>(nullptr), deactivated);
}
