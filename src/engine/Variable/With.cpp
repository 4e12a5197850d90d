/*
 * Collects the instances a with statement visits into a block and steps through it backwards.
 * With_Begin saves self and other and sets the first target, With_Next takes the entry before the
 * cursor until it meets the null in entry 0, and With_End frees the block and puts both pointers
 * back. Object targets are first gathered in g_Gather, which all loops share; With_CollectObject
 * empties it into the loop's own block before returning, so a nested loop can use it again.
 */
#include "Variable/With.h"

#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Object/Object_Main.h"
#include "Platform/MemoryManager.h"

namespace {
// Circular list through each instance's embedded with link.
struct GatherList {
    CInstance* head = nullptr;
    int count = 0;
} g_Gather;

inline bool LiveInScope(const CInstance* inst) { return !inst->destroyed && !inst->deactivated; }

void Unlink(CInstance* inst) {
    WithLink& l = inst->with_link;
    // An instance that is not in the list is left alone, which lets WithList_Append call this
    // without checking.
    if (l.list != &g_Gather) return;
    if (l.next == inst) {
        g_Gather.head = nullptr;
    } else {
        l.prev->with_link.next = l.next;
        l.next->with_link.prev = l.prev;
        if (g_Gather.head == inst) g_Gather.head = l.next;
    }
    l.next = l.prev = nullptr;
    l.list = nullptr;
    g_Gather.count--;
}

CInstance** NewBlock(int entries) {
    // Entry 0 is the null end mark and the first target goes straight to self, so n targets need n
    // entries: the null and n - 1 pointers.
    auto** block = (CInstance**)MemAlloc(sizeof(CInstance*) * (entries > 0 ? entries : 1));
    block[0] = nullptr;
    return block;
}
}  // namespace

void WithList_Reset() {
    while (g_Gather.head) Unlink(g_Gather.head);
}

void WithList_Append(CInstance* inst) {
    // Unlinking first moves an instance that is appended twice to the tail and counts it once, so
    // one found in several lists is visited only once.
    Unlink(inst);
    WithLink& l = inst->with_link;
    l.list = &g_Gather;
    if (!g_Gather.head) {
        l.next = l.prev = inst;
        g_Gather.head = inst;
    } else {
        // The list is circular, so the head's prev is the tail.
        CInstance* tail = g_Gather.head->with_link.prev;
        l.prev = tail;
        l.next = g_Gather.head;
        tail->with_link.next = inst;
        g_Gather.head->with_link.prev = inst;
    }
    g_Gather.count++;
}

int32_t With_CollectObject(WithIterator* it, CInstance** self, CInstance** other, int objectIndex) {
    CObjectClass* obj = Object_Get(objectIndex);
    if (!obj) return 0;
    WithList_Reset();
    for (ObjectInstanceNode* n = obj->all_instances.head; n; n = n->next)
        if (LiveInScope(n->instance)) WithList_Append(n->instance);
    for (int i = 0; i < ChangedObjectList.count; i++) {
        CInstance* inst = ChangedObjectList.items[i];
        if (LiveInScope(inst) && inst->object_index == objectIndex) WithList_Append(inst);
    }
    for (int i = 0; i < ActivationList.count; i++) {
        CInstance* inst = ActivationList.items[i];
        if (LiveInScope(inst) && inst->object_index == objectIndex) WithList_Append(inst);
    }
    int count = g_Gather.count;
    if (count == 0) return 0;
    CInstance** block = NewBlock(count);
    *other = it->savedSelf;
    int stored = 1;
    // With A, B and C gathered, the block becomes null, A, B and self gets C. The cursor starts
    // just past B, so With_Next gives B, then A, then stops.
    while (g_Gather.count > 1) {
        CInstance* inst = g_Gather.head;
        Unlink(inst);
        block[stored++] = inst;
    }
    CInstance* last = g_Gather.head;
    Unlink(last);
    *self = last;
    it->targets = block;
    it->cursor = block + stored;
    return count;
}

int32_t With_Begin(WithIterator* it, CInstance** self, CInstance** other, int target) {
    it->savedSelf = *self;
    it->savedOther = *other;
    // The paths that return 0 or -1 leave targets null, and With_Next then answers false at once.
    it->targets = nullptr;
    it->cursor = nullptr;
    switch (target) {
    case -1:
    case -6:
        it->targets = NewBlock(1);
        it->cursor = it->targets + 1;
        *other = it->savedSelf;
        return 1;
    case -2:
        it->targets = NewBlock(1);
        it->cursor = it->targets + 1;
        *self = it->savedOther;
        *other = it->savedSelf;
        return 1;
    case -3: {
        int count = 0;
        InstanceList* live = RunningRoomInstances();
        CInstance* head = live ? live->head : nullptr;
        for (CInstance* inst = head; inst; inst = inst->next)
            if (LiveInScope(inst)) count++;
        if (count == 0) return 0;
        CInstance** block = NewBlock(count);
        *other = it->savedSelf;
        CInstance* held = nullptr;
        int stored = 1;
        for (CInstance* inst = head; inst; inst = inst->next) {
            if (!LiveInScope(inst)) continue;
            // held lags one live instance behind, so the last one ends up in self and the others
            // in the block, the same order as for an object target.
            if (held) block[stored++] = held;
            held = inst;
        }
        *self = held;
        it->targets = block;
        it->cursor = block + stored;
        return count;
    }
    default: break;
    }
    if (target >= 100000) {
        CInstance* inst = Instance_FindById(target);
        // A deactivated instance is no target here, even when named by its id.
        if (!inst || !LiveInScope(inst)) return 0;
        it->targets = NewBlock(1);
        it->cursor = it->targets + 1;
        *other = it->savedSelf;
        *self = inst;
        return 1;
    }
    if (target >= 0) return With_CollectObject(it, self, other, target);
    if (target == -7 || target == -5 || target == -4) return -1;
    return 0;
}

bool With_Next(WithIterator* it, CInstance** self) {
    if (!it->targets) return false;
    it->cursor--;
    CInstance* inst = *it->cursor;
    if (!inst) {
        it->cursor++;  // stay on the end entry
        return false;
    }
    *self = inst;
    return true;
}

void With_End(WithIterator* it, CInstance** self, CInstance** other) {
    MemFree(it->targets);
    it->targets = nullptr;
    *self = it->savedSelf;
    *other = it->savedOther;
}
