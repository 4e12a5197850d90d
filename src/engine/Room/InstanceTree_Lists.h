#pragma once
// The instance tree's two bookkeeping lists, shared by the tree and the
// collision pass. Both push at the head.

#include "Object/Instance_Class.h"
#include "Support/RTree.h"

struct InstanceTreeList {
    InstanceTreeLink head{nullptr};
    int count = 0;
    void Unlink(InstanceTreeLink* link);
    void PushHead(InstanceTreeLink* link);
    bool Empty() const { return head.next == &head; }
};

extern InstanceTreeList DirtyList;
extern InstanceTreeList MovedList;

RTreeRect InstanceTree_BoxRect(const IntRect& box);
