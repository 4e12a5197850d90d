#pragma once
// Engine-wide instance bookkeeping: the id map, the room's depth-ordered
// instance list, the step's pending lists and the counters.

#include <cstdint>

class CInstance;

// A counted, growable array of instance pointers (32 entries at first,
// doubled when full).
struct PointerArray {
    CInstance** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    void Add(CInstance* inst);
    // Adds the instance unless the array already holds it.
    void AddOnce(CInstance* inst);
    void RemoveAll(CInstance* inst);  // drops every entry of that instance
    void Clear() { count = 0; }
    void Free();
};

CInstance* PointerArray_GetAt(const PointerArray* array, int index);

// Pending lists of the step, applied after each event phase.
extern PointerArray ChangedObjectList;
extern PointerArray DepthChangedList;
extern PointerArray ActivationList;

// Incremented at the start of each dispatching phase; a new instance copies
// it, so that a phase can skip the instances it made.
extern uint64_t StepStampCounter;
// Instances destroyed since the last removal pass.
extern int32_t DestroyedCount;

// The room's instance list, ordered by ascending sorted_depth head to tail.
struct InstanceList {
    CInstance* head = nullptr;
    CInstance* tail = nullptr;
    int32_t count = 0;
};

void InstanceList_Insert(InstanceList* list, CInstance* inst);
void InstanceList_Append(InstanceList* list, CInstance* inst);
void InstanceList_Unlink(InstanceList* list, CInstance* inst);
// Unlinks and deletes the instance.
void InstanceList_Remove(InstanceList* list, CInstance* inst);

// The running room's active list (or its deactivated one), null without a
// room.
InstanceList* RunningRoomInstances(bool deactivated = false);

// Instance id -> instance: 512 buckets by id & 511, each a chain in
// insertion order.
void InstanceIdMap_Insert(CInstance* inst);
void InstanceIdMap_Remove(int id);
// Removes the entry of this very instance (not another with its id).
void InstanceIdMap_RemoveInstance(CInstance* inst);
CInstance* Instance_FindById(int id);
int InstanceIdMap_Count();
// Visits bucket by bucket, each chain in insertion order.
void InstanceIdMap_ForEach(void (*fn)(CInstance*, void*), void* user);

// Destroys the instance: flags it, counts it for the removal pass. Its
// memory stays valid until the room's removal pass, so code still running
// on it (the rest of its own event, a `with` over it) never touches freed
// memory. With events, Destroy and then Clean Up run first, once.
void Instance_Destroy(CInstance* inst, bool performEvents);

// At shutdown: deletes every instance still in the id map.
void Instance_FreeAll();
void Step_ClearPendingLists();
