/*
 * Implements object definitions: linked lists of instances, event rows per type, and the parent
 * link between definitions. Append, Remove and FreeAll advance a list's version, which
 * CurrentBoxes compares with the version of its box copy to decide on a rebuild. HasEventInherited
 * and HasAncestor climb by parent_index through Object_Get, while SetParent moves instances along
 * the parent pointers, so the index and the pointer have to agree.
 */
#include "Object/Object_Class.h"

#include <climits>
#include <cstring>

#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Object/Object_Main.h"
#include "Platform/MemoryManager.h"
#include "Code/Console.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Platform/Timing.h"

void ObjectInstanceList::Append(CInstance* inst) {
    // next is not written here, so walks that stop at a null next rely on MemAlloc returning
    // zeroed memory.
    auto* node = (ObjectInstanceNode*)MemAlloc(sizeof(ObjectInstanceNode));
    node->instance = inst;
    node->prev = tail;
    if (tail)
        tail->next = node;
    else
        head = node;
    tail = node;
    count++;
    version++;
}

// A linear search from the head; an instance that is not in the list leaves count and version as
// they were.
void ObjectInstanceList::Remove(CInstance* inst) {
    for (ObjectInstanceNode* n = head; n; n = n->next) {
        if (n->instance != inst) continue;
        if (n->prev) n->prev->next = n->next; else head = n->next;
        if (n->next) n->next->prev = n->prev; else tail = n->prev;
        MemFree(n);
        count--;
        version++;
        return;
    }
}

void ObjectInstanceList::FreeAll() {
    for (ObjectInstanceNode* n = head, *next; n; n = next) {
        // The link is read before the node that holds it is freed.
        next = n->next;
        MemFree(n);
    }
    head = tail = nullptr;
    count = 0;
    version++;
    MemFree(boxes);
    boxes = nullptr;
    boxCount = boxCapacity = 0;
    boxesMade = false;
}

const ObjectInstanceBox* ObjectInstanceList::CurrentBoxes() {
    // boxesMade is needed beside the versions: in a fresh list both are 0 and would match before a
    // copy exists.
    if (boxesMade && boxesVersion == version) return boxes;
    // The buffer grows but does not shrink. The old boxes need no copying, since the loop below
    // writes them anew.
    if (boxCapacity < count) {
        MemFree(boxes);
        boxCapacity = count;
        boxes = (ObjectInstanceBox*)MemAlloc(sizeof(ObjectInstanceBox) * (size_t)boxCapacity);
    }
    boxCount = 0;
    for (ObjectInstanceNode* n = head; n && n->instance && boxCount < count; n = n->next) {
        CInstance* inst = n->instance;
        if (inst->skeleton_state || inst->destroyed || inst->deactivated) {
            boxes[boxCount++] = ObjectInstanceBox{INT_MIN, INT_MIN, INT_MAX - 1, INT_MAX - 1, inst};
            continue;
        }
        inst->RefreshBoundingBox();
        boxes[boxCount++] = ObjectInstanceBox{inst->bbox_left, inst->bbox_top, inst->bbox_right, inst->bbox_bottom,
                                              inst};
    }
    // Refreshing touched the lists of the boxes it recomputed: the copy
    // holds what they are now.
    boxesVersion = version;
    boxesMade = true;
    return boxes;
}

CObjectClass::CObjectClass(int idx) {
    Clear();
    index = idx;
}

CObjectClass::~CObjectClass() {
    Clear();
    MemFree(physics_points);
}

void CObjectClass::Clear() {
    sprite_index = parent_index = mask_index = -1;
    // 18 is OBJECT_FLAG_VISIBLE (2) plus OBJECT_FLAG_COLLISIONS_ENABLED (16).
    flags = 18;
    depth = 0;
    parent = nullptr;
    MemFree(name);
    name = nullptr;
    for (EventList& list : events) {
        for (int i = 0; i < list.count; i++) delete list.events[i];
        MemFree(list.events);
        list.events = nullptr;
        list.count = 0;
    }
    own_instances.FreeAll();
    all_instances.FreeAll();
}

// A null or empty text leaves name null, so readers of name must test it. The old name is freed
// first, so text must not point into it.
void CObjectClass::SetName(const char* text) {
    MemFree(name);
    name = nullptr;
    if (!text || !*text) return;
    size_t n = strlen(text);
    name = (char*)MemAlloc(n + 1);
    memcpy(name, text, n + 1);
}

// Takes ownership of text without a copy; it is later passed to MemFree, so it must come from the
// matching allocator.
void CObjectClass::TakeName(char* text) {
    MemFree(name);
    name = text;
}

CEvent* CObjectClass::AddEvent(int type, int subtype) {
    // type is used unchecked and must lie in 0 to EVENT_TYPE_COUNT - 1; LoadEvents bounds it
    // before calling.
    EventList& list = events[type];
    // Rows are indexed directly by subtype: adding subtype 5 to an empty row makes six entries,
    // with 0 to 4 null.
    if (subtype >= list.count) {
        list.events = (CEvent**)MemRealloc(list.events, sizeof(CEvent*) * (subtype + 1));
        for (int i = list.count; i <= subtype; i++) list.events[i] = nullptr;
        list.count = subtype + 1;
    }
    if (!list.events[subtype]) list.events[subtype] = new CEvent();
    return list.events[subtype];
}

CEvent* CObjectClass::GetEvent(int type, int subtype) const {
    if (type < 0 || type >= EVENT_TYPE_COUNT || subtype < 0) {
        Error_ReportRuntime("Invalid event argument", true);
        return nullptr;
    }
    const EventList& list = events[type];
    if (subtype >= list.count) return nullptr;
    CEvent* ev = list.events[subtype];
    // An event that exists but is not present counts as no handler, which lets HasEventInherited
    // go on to the parent.
    return ev && ev->IsPresent() ? ev : nullptr;
}

CEvent* CObjectClass::FindEventInherited(int type, int subtype) const {
    int found;
    return Event_FindInherited(index, type, subtype, &found);
}

bool CObjectClass::HasEventInherited(int type, int subtype) const {
    int guard = Object_Count() + 1;
    for (const CObjectClass* o = this; o && guard-- > 0;) {
        if (o->GetEvent(type, subtype)) return true;
        if (o->parent_index < 0) break;
        o = Object_Get(o->parent_index);
    }
    return false;
}

bool CObjectClass::HasAncestor(int idx) const {
    // Bounded walk: a parent cycle in the data must not hang the engine.
    int guard = Object_Count() + 1;
    for (const CObjectClass* o = this; o && o->parent_index >= 0 && guard-- > 0;) {
        if (o->parent_index == idx) return true;
        o = Object_Get(o->parent_index);
    }
    return false;
}

void CObjectClass::SetParent(int idx) {
    // The old ancestors are reached through the current parent, so their lists must give up the
    // instances before the link changes.
    for (CObjectClass* p = parent; p; p = p->parent)
        for (ObjectInstanceNode* n = all_instances.head; n; n = n->next) p->all_instances.Remove(n->instance);
    parent_index = idx;
    parent = Object_Get(idx);
    // With idx -1 Object_Get returned null, and this loop does nothing.
    for (CObjectClass* p = parent; p; p = p->parent)
        for (ObjectInstanceNode* n = all_instances.head; n; n = n->next) p->all_instances.Append(n->instance);
}

bool CObjectClass::PrepareEvents() {
    // The event being prepared is the "current" one only meanwhile: error
    // reports read these after start-up too.
    const int32_t savedType = CurrentEventType, savedNumber = CurrentEventNumber;
    bool ok = true;
    for (int t = 0; t < EVENT_TYPE_COUNT && ok; t++)
        for (int s = 0; s < events[t].count && ok; s++)
            if (CEvent* ev = events[t].events[s]) {
                CurrentEventType = t;
                CurrentEventNumber = s;
                ok = ev->Prepare();
            }
    // Reached after a failure too, because the loops end through ok instead of returning.
    CurrentEventType = savedType;
    CurrentEventNumber = savedNumber;
    return ok;
}
