#pragma once
// Guttman's R-tree with the quadratic split over integer rectangles (edges
// inclusive), at most 6 and at least 2 branches per node. Leaves hold the
// caller's pointers. Nodes come from a pool of fixed-size blocks with a
// free list; a node goes back to the free list, never to the heap, until
// the tree is deleted.

#include <cstdint>

struct RTreeRect {
    int32_t minx, miny, maxx, maxy;
};

constexpr int kRTreeMaxBranches = 6;
constexpr int kRTreeMinBranches = 2;

struct RTreeNode;
struct RTreeBranch {
    RTreeRect rect;
    void* child;  // the child node in an inner node, the stored pointer in a leaf
};
struct RTreeNode {
    int32_t count;  // branches in use
    int32_t level;  // 0 leaf, one more per level up; -1 while free
    RTreeBranch branches[kRTreeMaxBranches];
};

struct RTreeNodePool {
    int32_t block_nodes;
    RTreeNode** blocks;
    int32_t used;        // nodes handed out from the newest block
    RTreeNode* free_list;
    int32_t block_count;
};

// Search callback: false stops the search.
typedef bool (*RTreeCallback)(void* data, void* context);

class RTree {
public:
    explicit RTree(int blockNodes);
    virtual ~RTree();
    RTree(const RTree&) = delete;
    RTree& operator=(const RTree&) = delete;

    void Insert(const RTreeRect& rect, void* data);
    // Removes the entry holding data, looked for under rect; with retry, a
    // miss searches again under the root's cover.
    bool Remove(const RTreeRect& rect, void* data, bool retry);
    // Calls back for every leaf entry overlapping rect; returns how many met.
    int Search(const RTreeRect& rect, RTreeCallback callback, void* context) const;
    // Calls back for every leaf entry whose box the segment crosses, boxes
    // taken as [min, max + 1) as the instances' own line test takes them; the
    // end points stay as given (truncating them could move the segment off a
    // box the instance's test finds). Returns how many met.
    int SearchSegment(float x1, float y1, float x2, float y2, RTreeCallback callback, void* context) const;

    RTreeNode* Root() const { return root; }
    int BlockCount() const { return node_pool->block_count; }

    RTreeNodePool* node_pool;
    RTreeNode* root;

private:
    RTreeNode* AllocNode();
    void FreeNode(RTreeNode* node);
    bool InsertRec(const RTreeRect& rect, void* data, RTreeNode* node, RTreeNode** newNode, int level);
    void InsertAtLevel(const RTreeRect& rect, void* data, int level);
    bool AddBranch(const RTreeBranch& branch, RTreeNode* node, RTreeNode** newNode);
    void SplitNode(RTreeNode* node, const RTreeBranch& branch, RTreeNode** newNode);
    bool RemoveRec(const RTreeRect& rect, void* data, RTreeNode* node, struct RTreeNodeList* reinsert);
    bool RemoveUnder(const RTreeRect& rect, void* data);
};

RTreeRect RTree_NodeCover(const RTreeNode* node);
bool RTree_Overlap(const RTreeRect& a, const RTreeRect& b);
