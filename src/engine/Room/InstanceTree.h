#pragma once
// The instance tree: an R-tree of instance bounding boxes that the
// collision pass and the collision queries use when the game data switches
// it on (OPTN flag 0x04000000). Boxes are re-filed lazily: a change puts
// the instance on DirtyList, and queries refresh that list first. MovedList
// holds the instances the next collision pass must query.

#include <cstdint>

class CInstance;
class RTree;
struct IntRect;

bool InstanceTree_Enabled();
// The tree, null until first needed and after it was dropped.
RTree* InstanceTree_Get();

void InstanceTree_Insert(CInstance* inst);
// Re-files the instance: out from under its old box, in under its current one.
void InstanceTree_Update(CInstance* inst, const IntRect& oldBox);
// From the instance's destructor: out of the tree and both lists.
void InstanceTree_Remove(CInstance* inst);
void InstanceTree_SetDirty(CInstance* inst);
void InstanceTree_SetMoved(CInstance* inst);
void InstanceTree_RefreshDirty();
// Deletes the tree (the lists stay); the next need makes a new one.
void InstanceTree_Drop();
// A new tree from the running room's live instances.
void InstanceTree_Rebuild();
// The exclusion test of the tree queries: excludes nothing.
bool InstanceTree_SkipEntry(CInstance* inst);

// Visits the live instances whose boxes overlap the rectangle (after the
// dirty boxes were refreshed); `visit` returns false to stop.
int InstanceTree_Query(const IntRect& rect, bool (*visit)(CInstance* inst, void* context), void* context);
// The same for the boxes a segment crosses.
int InstanceTree_QuerySegment(float x1, float y1, float x2, float y2, bool (*visit)(CInstance* inst, void* context),
                              void* context);

// Bookkeeping lists, for the pass and for tests.
bool InstanceTree_IsDirty(const CInstance* inst);
bool InstanceTree_IsMoved(const CInstance* inst);
int InstanceTree_MovedCount();
