/*
 * Keeps rectangles with caller pointers in a balanced tree and finds those meeting a rectangle or
 * a line segment. An insertion descends to the wanted level, and a full node there splits in two,
 * which may pass a new branch upward until the root itself splits and the tree gains a level. A
 * removal takes out nodes that became too small and inserts their branches again at the level they
 * came from. Searches follow only branches whose cover meets the query, so each cover must enclose
 * everything below it. Nodes come from the tree's own pool, and the stored pointers are never
 * freed here.
 */
#include "Support/RTree.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "Platform/MemoryManager.h"

namespace {

inline RTreeRect Combine(const RTreeRect& a, const RTreeRect& b) {
    return RTreeRect{a.minx < b.minx ? a.minx : b.minx, a.miny < b.miny ? a.miny : b.miny,
                     a.maxx > b.maxx ? a.maxx : b.maxx, a.maxy > b.maxy ? a.maxy : b.maxy};
}

// The sides become floats before the product, since 100000 by 100000 would overflow an int. Edges
// are not widened by one here, so a single point has area 0.
inline float Area(const RTreeRect& r) { return (float)(r.maxx - r.minx) * (float)(r.maxy - r.miny); }

// The branches of a full node plus the one that did not fit, and where each goes.
struct SplitPartition {
    RTreeBranch branches[kRTreeMaxBranches + 1];
    int total;
    int minFill;
    // Is -1 until Classify puts the branch into group 0 or 1.
    int group[kRTreeMaxBranches + 1];
    int count[2];
    RTreeRect cover[2];
    float area[2];
    RTreeRect coverAll;
    float areaAll;
};

// Keeps the group's count, cover and area in step. The first member sets the cover outright,
// because cover holds nothing valid while the count is 0.
void Classify(SplitPartition& p, int index, int group) {
    p.group[index] = group;
    p.cover[group] = p.count[group] == 0 ? p.branches[index].rect : Combine(p.branches[index].rect, p.cover[group]);
    p.area[group] = Area(p.cover[group]);
    p.count[group]++;
}

// Starts the groups with the pair that would waste the most area in one box. Boxes (0,0)-(10,10)
// and (90,0)-(100,10) combine to 1000, less 100 each, a waste of 800. Two identical boxes give a
// negative waste, so the first pair is accepted by the flag and not by comparison with 0.
void PickSeeds(SplitPartition& p) {
    float areas[kRTreeMaxBranches + 1];
    for (int i = 0; i < p.total; i++) areas[i] = Area(p.branches[i].rect);
    int seed0 = 0, seed1 = 1;
    float worst = 0;
    bool first = true;
    for (int i = 0; i < p.total - 1; i++)
        for (int j = i + 1; j < p.total; j++) {
            float waste = Area(Combine(p.branches[i].rect, p.branches[j].rect)) - areas[i] - areas[j];
            if (first || waste > worst) {
                worst = waste;
                seed0 = i;
                seed1 = j;
                first = false;
            }
        }
    Classify(p, seed0, 0);
    Classify(p, seed1, 1);
}

void ChoosePartition(SplitPartition& p) {
    PickSeeds(p);
    // With 7 branches and a minimum of 2 the limit is 5. Once a group holds 5, the rest must go to
    // the other, or it would end below the minimum.
    const int limit = p.total - p.minFill;
    while (p.count[0] + p.count[1] < p.total && p.count[0] < limit && p.count[1] < limit) {
        // Below any absolute difference, so the first unassigned branch is taken and chosen
        // becomes a valid index.
        float biggest = -1;
        int chosen = -1, betterGroup = 0;
        for (int i = 0; i < p.total; i++) {
            if (p.group[i] != -1) continue;
            float growth0 = Area(Combine(p.branches[i].rect, p.cover[0])) - p.area[0];
            float growth1 = Area(Combine(p.branches[i].rect, p.cover[1])) - p.area[1];
            // The branch with the strongest preference goes first. Growth of 10 in group 0 against
            // 50 in group 1 gives 40, which favours group 0; on equal strength the smaller group
            // gains.
            float diff = growth1 - growth0;
            int group = diff >= 0 ? 0 : 1;
            if (diff < 0) diff = -diff;
            if (diff > biggest) {
                biggest = diff;
                chosen = i;
                betterGroup = group;
            } else if (diff == biggest && p.count[group] < p.count[betterGroup]) {
                chosen = i;
                betterGroup = group;
            }
        }
        Classify(p, chosen, betterGroup);
    }
    if (p.count[0] + p.count[1] < p.total) {
        int group = p.count[0] >= limit ? 1 : 0;
        for (int i = 0; i < p.total; i++)
            if (p.group[i] == -1) Classify(p, i, group);
    }
}

}  // namespace

bool RTree_Overlap(const RTreeRect& a, const RTreeRect& b) {
    return a.minx <= b.maxx && b.minx <= a.maxx && a.miny <= b.maxy && b.miny <= a.maxy;
}

// The node must hold at least one branch, as branch 0 is read without a check.
RTreeRect RTree_NodeCover(const RTreeNode* node) {
    RTreeRect r = node->branches[0].rect;
    for (int i = 1; i < node->count; i++) r = Combine(r, node->branches[i].rect);
    return r;
}

RTree::RTree(int blockNodes) {
    node_pool = (RTreeNodePool*)MemAlloc(sizeof(RTreeNodePool));
    node_pool->block_nodes = blockNodes > 0 ? blockNodes : 1;
    node_pool->blocks = (RTreeNode**)MemAlloc(sizeof(RTreeNode*));
    node_pool->blocks[0] = (RTreeNode*)MemAlloc(sizeof(RTreeNode) * node_pool->block_nodes);
    node_pool->block_count = 1;
    node_pool->used = 0;
    node_pool->free_list = nullptr;
    root = AllocNode();
    root->level = 0;
}

RTree::~RTree() {
    for (int i = 0; i < node_pool->block_count; i++) MemFree(node_pool->blocks[i]);
    MemFree(node_pool->blocks);
    MemFree(node_pool);
}

RTreeNode* RTree::AllocNode() {
    RTreeNodePool* p = node_pool;
    RTreeNode* node;
    if (p->free_list) {
        node = p->free_list;
        memcpy(&p->free_list, node, sizeof(RTreeNode*));
    } else {
        if (p->used >= p->block_nodes) {
            // Only the array of block pointers may move. The blocks stay where they are, so node
            // addresses held in branches remain valid.
            p->blocks = (RTreeNode**)MemRealloc(p->blocks, sizeof(RTreeNode*) * (p->block_count + 1));
            p->blocks[p->block_count++] = (RTreeNode*)MemAlloc(sizeof(RTreeNode) * p->block_nodes);
            p->used = 0;
        }
        node = &p->blocks[p->block_count - 1][p->used++];
    }
    // A reused node had the free-list link written over its first bytes, so these fields must be
    // set again. The caller then assigns the real level.
    node->count = 0;
    node->level = -1;
    return node;
}

// Free nodes are chained through their first word.
void RTree::FreeNode(RTreeNode* node) {
    node->level = -1;
    memcpy(node, &node_pool->free_list, sizeof(RTreeNode*));
    node_pool->free_list = node;
}

// Returns true when the node was full and had to split; *newNode is written only then.
bool RTree::AddBranch(const RTreeBranch& branch, RTreeNode* node, RTreeNode** newNode) {
    if (node->count < kRTreeMaxBranches) {
        node->branches[node->count++] = branch;
        return false;
    }
    SplitNode(node, branch, newNode);
    return true;
}

void RTree::SplitNode(RTreeNode* node, const RTreeBranch& branch, RTreeNode** newNode) {
    SplitPartition p;
    // The branches are copied out first, because the node is emptied and refilled below as group
    // 0.
    for (int i = 0; i < kRTreeMaxBranches; i++) p.branches[i] = node->branches[i];
    p.branches[kRTreeMaxBranches] = branch;
    p.total = kRTreeMaxBranches + 1;
    p.minFill = kRTreeMinBranches;
    p.coverAll = p.branches[0].rect;
    for (int i = 1; i < p.total; i++) p.coverAll = Combine(p.coverAll, p.branches[i].rect);
    p.areaAll = Area(p.coverAll);
    for (int i = 0; i < p.total; i++) p.group[i] = -1;
    p.count[0] = p.count[1] = 0;
    p.area[0] = p.area[1] = 0;
    ChoosePartition(p);

    int level = node->level;
    RTreeNode* other = AllocNode();
    other->level = level;
    node->count = 0;
    for (int i = 0; i < p.total; i++) {
        RTreeNode* target = p.group[i] == 0 ? node : other;
        target->branches[target->count++] = p.branches[i];
    }
    *newNode = other;
}

// Returns true when `node` split; the new sibling is in *newNode.
bool RTree::InsertRec(const RTreeRect& rect, void* data, RTreeNode* node, RTreeNode** newNode, int level) {
    if (node->level > level) {
        // The branch needing the least enlargement; the smaller area on a tie.
        int best = 0;
        float bestGrowth = 0, bestArea = 0;
        for (int i = 0; i < node->count; i++) {
            float area = Area(node->branches[i].rect);
            float growth = Area(Combine(rect, node->branches[i].rect)) - area;
            if (i == 0 || growth < bestGrowth || (growth == bestGrowth && area < bestArea)) {
                best = i;
                bestGrowth = growth;
                bestArea = area;
            }
        }
        RTreeNode* child = (RTreeNode*)node->branches[best].child;
        RTreeNode* sibling = nullptr;
        if (!InsertRec(rect, data, child, &sibling, level)) {
            // Nothing moved out of the child, so widening its cover is enough. After a split the
            // child has lost branches, and its cover is computed afresh below.
            node->branches[best].rect = Combine(rect, node->branches[best].rect);
            return false;
        }
        node->branches[best].rect = RTree_NodeCover(child);
        return AddBranch(RTreeBranch{RTree_NodeCover(sibling), sibling}, node, newNode);
    }
    return AddBranch(RTreeBranch{rect, data}, node, newNode);
}

void RTree::InsertAtLevel(const RTreeRect& rect, void* data, int level) {
    RTreeNode* sibling = nullptr;
    // A split root gets a new root above both halves, so the tree grows at the top and all leaves
    // keep the same depth. In a new tree the seventh entry causes this.
    if (InsertRec(rect, data, root, &sibling, level)) {
        RTreeNode* newRoot = AllocNode();
        newRoot->level = root->level + 1;
        newRoot->branches[0] = RTreeBranch{RTree_NodeCover(root), root};
        newRoot->branches[1] = RTreeBranch{RTree_NodeCover(sibling), sibling};
        newRoot->count = 2;
        root = newRoot;
    }
}

void RTree::Insert(const RTreeRect& rect, void* data) { InsertAtLevel(rect, data, 0); }

// Nodes left with too few branches, to insert again after a removal.
struct RTreeNodeList {
    RTreeNode** nodes = nullptr;
    int count = 0, capacity = 0;
    void Add(RTreeNode* node) {
        if (count == capacity) {
            capacity = capacity ? capacity * 2 : 8;
            nodes = (RTreeNode**)MemRealloc(nodes, sizeof(RTreeNode*) * capacity);
        }
        nodes[count++] = node;
    }
    // Releases only the list; the nodes belong to the pool.
    ~RTreeNodeList() { MemFree(nodes); }
};

bool RTree::RemoveRec(const RTreeRect& rect, void* data, RTreeNode* node, RTreeNodeList* reinsert) {
    if (node->level > 0) {
        for (int i = 0; i < node->count; i++) {
            if (!RTree_Overlap(rect, node->branches[i].rect)) continue;
            RTreeNode* child = (RTreeNode*)node->branches[i].child;
            // Covers may overlap, so a miss under one child does not rule out the next.
            if (!RemoveRec(rect, data, child, reinsert)) continue;
            if (child->count >= kRTreeMinBranches) {
                node->branches[i].rect = RTree_NodeCover(child);
            } else {
                reinsert->Add(child);
                // The last branch fills the gap, so order within a node is not kept. If this node
                // is now too small itself, its parent deals with it on return.
                node->branches[i] = node->branches[--node->count];
            }
            return true;
        }
        return false;
    }
    // Entries are matched by pointer alone; rect only steers the descent. One entry is removed per
    // call, even if the pointer was stored twice.
    for (int i = 0; i < node->count; i++)
        if (node->branches[i].child == data) {
            node->branches[i] = node->branches[--node->count];
            return true;
        }
    return false;
}

bool RTree::RemoveUnder(const RTreeRect& rect, void* data) {
    RTreeNodeList reinsert;
    bool found = RemoveRec(rect, data, root, &reinsert);
    for (int n = 0; n < reinsert.count; n++) {
        RTreeNode* node = reinsert.nodes[n];
        for (int i = 0; i < node->count; i++) InsertAtLevel(node->branches[i].rect, node->branches[i].child, node->level);
        // Must come after the loop: FreeNode overwrites the count the loop reads and lets
        // AllocNode hand the node out again.
        FreeNode(node);
    }
    // Tested after the reinsertion, which may have given the root a second branch again.
    if (root->count == 1 && root->level > 0) {
        RTreeNode* child = (RTreeNode*)root->branches[0].child;
        FreeNode(root);
        root = child;
    }
    return found;
}

bool RTree::Remove(const RTreeRect& rect, void* data, bool retry) {
    if (RemoveUnder(rect, data)) return true;
    // An empty root has no cover to search under, so it is ruled out before RTree_NodeCover reads
    // branch 0.
    if (!retry || root->count == 0) return false;
    return RemoveUnder(RTree_NodeCover(root), data);
}

namespace {

// A segment from its left end (x0, y0), w wide (never negative) and h high
// (either sign) to its right end.
struct RTreeSegment {
    double x0, y0, w, h;

    bool Crosses(const RTreeRect& r) const {
        // Computed as doubles, so adding 1 to the largest int32 edge does not overflow.
        const double left = r.minx, right = (double)r.maxx + 1, top = r.miny, bottom = (double)r.maxy + 1;
        if (x0 + w < left || x0 >= right) return false;
        if (std::fmax(y0, y0 + h) < top || std::fmin(y0, y0 + h) >= bottom) return false;
        // The part of the segment over the box's columns.
        double cl = std::fmax(x0, left), cr = std::fmin(x0 + w, right);
        // A vertical segment has w of 0; it skips the division and uses its full height.
        double yl = w > 0 ? y0 + (cl - x0) * h / w : y0;
        double yr = w > 0 ? y0 + (cr - x0) * h / w : y0 + h;
        // Rejects a segment that passes wholly above or below the box within its columns. From
        // (0,0) to (10,10) against columns 6 to 8 and rows 0 to 3, the heights are 6 and 8, both
        // past 3, although the bounding boxes overlap.
        return !((yl < top && yr < top) || (yl >= bottom && yr >= bottom));
    }
};

// Visits the leaves under `node` whose boxes (and whose parents' covers)
// `meets` accepts, until a callback answers false.
template <class Meets>
int SearchWhere(const RTreeNode* node, const Meets& meets, RTreeCallback callback, void* context, bool* stop) {
    int hits = 0;
    for (int i = 0; i < node->count && !*stop; i++) {
        if (!meets(node->branches[i].rect)) continue;
        if (node->level > 0) {
            hits += SearchWhere((const RTreeNode*)node->branches[i].child, meets, callback, context, stop);
        } else {
            // The entry is counted before the callback, so the one that stops the search is
            // included. A null callback just counts. The shared stop flag ends the loops at every
            // level.
            hits++;
            if (callback && !callback(node->branches[i].child, context)) *stop = true;
        }
    }
    return hits;
}

}  // namespace

int RTree::Search(const RTreeRect& rect, RTreeCallback callback, void* context) const {
    bool stop = false;
    return SearchWhere(root, [&rect](const RTreeRect& r) { return RTree_Overlap(rect, r); }, callback, context, &stop);
}

int RTree::SearchSegment(float x1, float y1, float x2, float y2, RTreeCallback callback, void* context) const {
    // Crosses needs a width that is not negative. Swapping both coordinates keeps the same line.
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    RTreeSegment segment{x1, y1, (double)x2 - x1, (double)y2 - y1};
    bool stop = false;
    return SearchWhere(root, [&segment](const RTreeRect& r) { return segment.Crosses(r); }, callback, context, &stop);
}
