/*
 * Keeps instance bounding boxes in an R-tree and tracks which instances have outdated boxes and
 * which have moved. A change goes through InstanceTree_SetDirty onto both lists; a query first
 * empties DirtyList by recomputing boxes, then searches the tree. MovedList is only filled and
 * unlinked here. The instance code reaches these functions through the service table filled in at
 * the end.
 */
#include "Room/InstanceTree.h"

#include "Object/Instance_Class.h"
#include "Object/Instance_Services.h"
#include "Object/Object_Class.h"
#include "Option/Option_Main.h"
#include "Platform/ServiceTable.h"
#include "Room/InstanceTree_Lists.h"
#include "Room/Room_Main.h"
#include "Support/RTree.h"

static RTree* g_Tree = nullptr;
InstanceTreeList DirtyList;
InstanceTreeList MovedList;

bool InstanceTree_Enabled() { return g_Options.fastCollision; }
RTree* InstanceTree_Get() { return g_Tree; }

static RTree* EnsureTree() {
    if (!g_Tree) g_Tree = new RTree(1024);
    return g_Tree;
}

// ---- Intrusive lists ----------------------------------------------------------------

void InstanceTreeList::Unlink(InstanceTreeLink* link) {
    // A link that sits in another list, or in none, is left alone, so callers may unlink without
    // checking first.
    if (link->list != this) return;
    link->prev->next = link->next;
    link->next->prev = link->prev;
    // Pointing the link at itself leaves no stale neighbours in it.
    link->next = link->prev = link;
    link->list = nullptr;
    count--;
}

void InstanceTreeList::PushHead(InstanceTreeLink* link) {
    // A link sits in one list at a time. Pushing one that is already here moves it to the front
    // and leaves count unchanged.
    if (link->list) static_cast<InstanceTreeList*>(link->list)->Unlink(link);
    link->next = head.next;
    link->prev = &head;
    head.next->prev = link;
    head.next = link;
    link->list = this;
    count++;
}

// ---- The tree ---------------------------------------------------------------------------

RTreeRect InstanceTree_BoxRect(const IntRect& b) {
    // Puts the edges in order, since a box may come in mirrored: left 10 and right 4 become 4 and
    // 10.
    return RTreeRect{b.left < b.right ? b.left : b.right, b.top < b.bottom ? b.top : b.bottom,
                     b.left < b.right ? b.right : b.left, b.top < b.bottom ? b.bottom : b.top};
}

static RTreeRect CurrentRect(const CInstance* inst) {
    return InstanceTree_BoxRect(IntRect{inst->bbox_left, inst->bbox_top, inst->bbox_right, inst->bbox_bottom});
}

static bool Collides(const CInstance* inst) {
    return inst->object && (inst->object->flags & OBJECT_FLAG_COLLISIONS_ENABLED) != 0;
}

void InstanceTree_Insert(CInstance* inst) {
    if (!InstanceTree_Enabled()) return;
    EnsureTree();
    inst->ComputeBoundingBox(true);
    // The instance is queued for the collision pass even if its object has collisions switched
    // off; that flag is tested when a box is filed in the tree.
    InstanceTree_SetMoved(inst);
}

void InstanceTree_Update(CInstance* inst, const IntRect& oldBox) {
    if (!InstanceTree_Enabled() || inst->destroyed || inst->deactivated || !Collides(inst)) return;
    RTree* tree = EnsureTree();
    // The entry must be looked up under the box it was filed with, so the caller passes the box
    // from before the change; the instance already holds the new one.
    tree->Remove(InstanceTree_BoxRect(oldBox), inst, true);
    tree->Insert(CurrentRect(inst), inst);
}

void InstanceTree_Remove(CInstance* inst) {
    // Looks the entry up under the instance's present box, so the box fields must still match what
    // was filed.
    if (InstanceTree_Enabled() && g_Tree) g_Tree->Remove(CurrentRect(inst), inst, true);
    // The links are part of the instance, so they leave both lists even when the tree is switched
    // off or was dropped.
    DirtyList.Unlink(&inst->tree_dirty_link);
    MovedList.Unlink(&inst->tree_link_a);
}

void InstanceTree_SetDirty(CInstance* inst) {
    if (!InstanceTree_Enabled()) return;
    DirtyList.PushHead(&inst->tree_dirty_link);
    InstanceTree_SetMoved(inst);
}

void InstanceTree_SetMoved(CInstance* inst) {
    if (!InstanceTree_Enabled()) return;
    MovedList.PushHead(&inst->tree_link_a);
}

void InstanceTree_RefreshDirty() {
    while (DirtyList.head.next != &DirtyList.head) {
        InstanceTreeLink* link = DirtyList.head.next;
        CInstance* inst = link->instance;
        // Unlinking before the recompute shortens the list on each turn, also for destroyed and
        // deactivated instances, whose boxes are not recomputed.
        DirtyList.Unlink(link);
        if (!inst->destroyed && !inst->deactivated) inst->ComputeBoundingBox(true);
    }
}

void InstanceTree_Drop() {
    delete g_Tree;
    g_Tree = nullptr;
}

void InstanceTree_Rebuild() {
    InstanceTree_Drop();
    g_Tree = new RTree(1024);
    if (!RunningRoom) return;
    for (CInstance* inst = RunningRoom->instances.head; inst; inst = inst->next) {
        if (inst->destroyed || inst->deactivated || !Collides(inst)) continue;
        // A dirty box is outdated and must not be filed as it stands, so it is recomputed instead;
        // a current one goes straight in.
        if (inst->bbox_dirty)
            inst->ComputeBoundingBox(true);
        else
            g_Tree->Insert(CurrentRect(inst), inst);
    }
}

bool InstanceTree_SkipEntry(CInstance*) { return false; }

namespace {
struct QueryContext {
    bool (*visit)(CInstance*, void*);
    void* context;
};
bool QueryCallback(void* data, void* context) {
    CInstance* inst = static_cast<CInstance*>(data);
    QueryContext* q = static_cast<QueryContext*>(context);
    // Returning true passes over this entry and lets the search go on, whereas the visitor's false
    // is handed back to end it.
    if (InstanceTree_SkipEntry(inst) || inst->destroyed || inst->deactivated) return true;
    return q->visit(inst, q->context);
}
}  // namespace

int InstanceTree_Query(const IntRect& rect, bool (*visit)(CInstance*, void*), void* context) {
    if (!g_Tree) return 0;
    // Boxes are refreshed late, so without this step the search would run on positions from before
    // the latest changes.
    InstanceTree_RefreshDirty();
    QueryContext q{visit, context};
    return g_Tree->Search(InstanceTree_BoxRect(rect), QueryCallback, &q);
}

int InstanceTree_QuerySegment(float x1, float y1, float x2, float y2, bool (*visit)(CInstance*, void*),
                              void* context) {
    if (!g_Tree) return 0;
    InstanceTree_RefreshDirty();
    QueryContext q{visit, context};
    return g_Tree->SearchSegment(x1, y1, x2, y2, QueryCallback, &q);
}

bool InstanceTree_IsDirty(const CInstance* inst) { return inst->tree_dirty_link.list == &DirtyList; }
bool InstanceTree_IsMoved(const CInstance* inst) { return inst->tree_link_a.list == &MovedList; }
int InstanceTree_MovedCount() { return MovedList.count; }

namespace {
// Instances re-file themselves in the tree from the start of the program.
const ServiceInstaller s_instanceTreeServices([] {
    g_InstanceServices.treeUpdate = InstanceTree_Update;
    g_InstanceServices.treeRemove = InstanceTree_Remove;
    g_InstanceServices.treeSetDirty = InstanceTree_SetDirty;
});
}  // namespace
