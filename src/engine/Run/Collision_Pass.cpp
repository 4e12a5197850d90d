/*
 * Finds the instances that touch each other and runs the Collision events of both sides. With the
 * instance tree enabled, the instances on the moved list are searched for first and the pairs
 * found are stored, and events run only after the searching is done. Without it, the registered
 * object pairs are walked and events run as soon as a contact is found. Both ways end in
 * PerformPair, which also handles solid instances.
 */
#include "Run/Collision_Pass.h"

#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Object/Instance_Services.h"
#include "Object/ObjectLists.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Platform/MemoryManager.h"
#include "Room/InstanceTree.h"
#include "Room/InstanceTree_Lists.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Support/RTree.h"

int32_t CollisionPassCounter = 0;

static CollisionPairRecord* g_Pairs = nullptr;
static int g_PairCount = 0;
static int g_PairCapacity = 0;

int CollisionPairs_Count() { return g_PairCount; }
int CollisionPairs_Capacity() { return g_PairCapacity; }

// The capacity goes from 0 to 64, then 128, and so on. Growth may move the array, so no pointer or
// reference into it should be used after a call.
void CollisionPairs_Add(CInstance* first, CInstance* second) {
    if (g_PairCount == g_PairCapacity) {
        g_PairCapacity = 2 * (g_PairCapacity > 32 ? g_PairCapacity : 32);
        g_Pairs = (CollisionPairRecord*)MemRealloc(g_Pairs, sizeof(CollisionPairRecord) * g_PairCapacity);
    }
    g_Pairs[g_PairCount++] = CollisionPairRecord{first, second};
}

static void GoBack(CInstance* inst) {
    inst->SetPosition(inst->xprevious, inst->yprevious);
    inst->SetPathPosition(inst->path_positionprevious);
}

// Both Collision events of a colliding pair, with the solid handling.
static void PerformPair(CInstance* a, CInstance* b) {
    // With a solid on either side, both return to their previous place before the events and then
    // try the move again. Moving from 96 to 100 into a solid, an instance is put back to 96; if
    // its event sets hspeed to 0 it stays there, else it tries 100 again and returns if they still
    // touch.
    if (a->solid || b->solid) {
        GoBack(a);
        GoBack(b);
    }
    Event_Perform(a, b, EVENT_COLLISION, b->object_index);
    Event_Perform(b, a, EVENT_COLLISION, a->object_index);
    // Tested afresh, as the events may have changed `solid` or the speeds.
    if (a->solid || b->solid) {
        a->StepPath();
        b->StepPath();
        a->SetPosition(a->x + a->hspeed, a->y + a->vspeed);
        b->SetPosition(b->x + b->hspeed, b->y + b->vspeed);
        if (a->CollisionInstance(b, true)) {
            GoBack(a);
            GoBack(b);
        }
    }
}

bool Collision_QueryCallback(void* foundData, void* queryingData) {
    CInstance* found = static_cast<CInstance*>(foundData);
    CInstance* querying = static_cast<CInstance*>(queryingData);
    if (found == querying || !found->object || !querying->object) return true;
    bool wanted = querying->object->FindEventInherited(EVENT_COLLISION, found->object_index) ||
                  found->object->FindEventInherited(EVENT_COLLISION, querying->object_index);
    // A found instance stamped in this pass has done its own search and recorded the pair then. If
    // A and B both moved and A searches first, A stores the pair and B then skips A.
    if (wanted && found->collision_pass != CollisionPassCounter) CollisionPairs_Add(querying, found);
    return true;
}

void Collision_HandlePair(const CollisionPairRecord& pair) {
    // Both pointers are copied out first, because events may add pairs and move the array that
    // `pair` refers to.
    CInstance* a = pair.first;
    CInstance* b = pair.second;
    // Tested again at this point, since the events of earlier pairs may have moved or deactivated
    // either one.
    if (a->deactivated || b->deactivated || !a->CollisionInstance(b, true)) return;
    InstanceTree_SetMoved(b);
    PerformPair(a, b);
}

static bool HasManyFramePreciseMask(const CInstance* inst) {
    const CSprite* s = Sprite_Get(inst->MaskSprite());
    return inst->precise && s && s->frame_count > 1;
}

static void RunTreePass() {
    g_PairCount = 0;
    InstanceTreeList requery;
    if (RTree* tree = InstanceTree_Get()) {
        InstanceTree_RefreshDirty();
        while (!MovedList.Empty()) {
            InstanceTreeLink* link = MovedList.head.next;
            CInstance* inst = link->instance;
            MovedList.Unlink(link);
            if (inst->destroyed || inst->deactivated) continue;
            RTreeRect r = InstanceTree_BoxRect(inst->GetBoundingBox());
            tree->Search(r, Collision_QueryCallback, inst);
            // An animated precise mask can meet something without moving.
            if (HasManyFramePreciseMask(inst)) requery.PushHead(link);
            inst->collision_pass = CollisionPassCounter;
        }
    }
    // The stamps set above stop matching from here on, so the next pass starts with no instance
    // marked as searched.
    CollisionPassCounter++;
    while (!MovedList.Empty()) MovedList.Unlink(MovedList.head.next);
    // These go back only after the search loop has ended; put back at once, they would keep the
    // moved list from ever running empty.
    while (!requery.Empty()) {
        InstanceTreeLink* link = requery.head.next;
        requery.Unlink(link);
        MovedList.PushHead(link);
    }
    // Events may add pairs; the count is read again each time.
    for (int i = 0; i < g_PairCount; i++) Collision_HandlePair(g_Pairs[i]);
}

static inline bool Skip(const CInstance* inst, uint64_t stamp) {
    return inst->destroyed || inst->deactivated || inst->creation_stamp > stamp;
}

static void RunObjectPairPass() {
    int pairs = CollisionObjectPairs_Count();
    for (int p = 0; p < pairs; p++) {
        const CollisionPair* record = CollisionObjectPairs_Get(p);
        if (!record || !record->active || !record->objectA || !record->objectB) continue;
        CObjectClass* objA = record->objectA;
        CObjectClass* objB = record->objectB;
        if (!objA->own_instances.head || !objA->own_instances.head->instance) continue;
        // The stamp is the value before the increment. With a stamp of 7, instances stamped 8 or
        // later are skipped, which keeps ones created by this pair's events from joining in.
        uint64_t stamp = StepStampCounter++;
        for (ObjectInstanceNode* na = objA->own_instances.head, *nextA; na && na->instance; na = nextA) {
            // The next node is read before any event runs, as an event may change the list.
            nextA = na->next;
            CInstance* a = na->instance;
            if (Skip(a, stamp)) continue;
            for (ObjectInstanceNode* nb = objB->own_instances.head, *nextB; nb && nb->instance; nb = nextB) {
                nextB = nb->next;
                CInstance* b = nb->instance;
                if (Skip(b, stamp)) continue;
                if (a->CollisionInstance(b, true)) PerformPair(a, b);
            }
        }
    }
}

void Collision_RunPass() {
    if (InstanceTree_Enabled())
        RunTreePass();
    else
        RunObjectPairPass();
}
