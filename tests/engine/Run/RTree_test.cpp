/*
 * Checks two spatial indexes, the R-tree and the instance tree, mostly by asking them and a plain
 * linear scan the same question and comparing the sets of answers. The R-tree tests store small
 * integer ids as the data pointers, so nothing is ever dereferenced, and walk the nodes to verify
 * the structure after inserts and removals. The instance tests drive real instances through the
 * setters and deletion, with the scan over the fixture's own list as the reference. Random
 * generators have fixed seeds, so a failure repeats, but adding or reordering a draw changes the
 * data of all later steps in that test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "Object/Instance_Class.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Option/Option_Main.h"
#include "Room/InstanceTree.h"
#include "Support/RTree.h"
#include "support/FakeInstanceServices.h"

namespace {

struct Entry {
    RTreeRect rect;
    intptr_t id;
};

// The callback has no captures because Search takes a plain function and a context pointer; the
// result set travels through that context. A set hides an entry reported twice, so this compares
// which entries were met, not how often.
std::set<intptr_t> Found(const RTree& tree, const RTreeRect& q) {
    std::set<intptr_t> out;
    tree.Search(q, [](void* data, void* ctx) {
        static_cast<std::set<intptr_t>*>(ctx)->insert((intptr_t)data);
        return true;
    }, &out);
    return out;
}

// Uses the tree library's own overlap test, so a comparison with Found checks the descent through
// the nodes and not the overlap rule itself.
std::set<intptr_t> Linear(const std::vector<Entry>& entries, const RTreeRect& q) {
    std::set<intptr_t> out;
    for (const Entry& e : entries)
        if (RTree_Overlap(e.rect, q)) out.insert(e.id);
    return out;
}

// The corner lies in 0..extent and the sides add up to size, so extent 1000 and size 40 can reach
// 1040. A side of 0 is possible and gives a rectangle whose two edges coincide.
RTreeRect RandomRect(std::mt19937& rng, int extent, int size) {
    std::uniform_int_distribution<int> p(0, extent), s(0, size);
    int x = p(rng), y = p(rng);
    // Braces evaluate their items left to right, which keeps the two draws in a fixed order.
    return RTreeRect{x, y, x + s(rng), y + s(rng)};
}

// Every node but the root holds 2 to 6 branches; branch rectangles cover
// their children; leaves are all at level 0.
int CheckNode(const RTreeNode* node, bool isRoot) {
    EXPECT_LE(node->count, kRTreeMaxBranches);
    if (!isRoot) {
        EXPECT_GE(node->count, kRTreeMinBranches);
    }
    // The return value is the number of data entries below this node, so the caller can compare
    // the total with what it inserted and notice lost or doubled entries.
    int entries = 0;
    for (int i = 0; i < node->count; i++) {
        // At level 0 the child pointer is the caller's data, here an id cast to a pointer, and
        // must not be followed as a node.
        if (node->level == 0) {
            entries++;
            continue;
        }
        const RTreeNode* child = (const RTreeNode*)node->branches[i].child;
        EXPECT_EQ(child->level, node->level - 1);
        RTreeRect cover = RTree_NodeCover(child);
        const RTreeRect& r = node->branches[i].rect;
        // Containment is enough: a branch rectangle larger than its child's cover still finds
        // everything, while a smaller one would make searches skip entries.
        EXPECT_TRUE(r.minx <= cover.minx && r.miny <= cover.miny && r.maxx >= cover.maxx && r.maxy >= cover.maxy);
        entries += CheckNode(child, false);
    }
    return entries;
}

TEST(RTree, SearchesMatchALinearScanThroughInsertsAndRemovals) {
    std::mt19937 rng(99);
    RTree tree(16);  // small blocks, so that the pool grows
    std::vector<Entry> entries;
    for (intptr_t id = 1; id <= 1500; id++) {
        entries.push_back({RandomRect(rng, 1000, 40), id});
        tree.Insert(entries.back().rect, (void*)id);
    }
    EXPECT_EQ(CheckNode(tree.Root(), true), 1500);
    EXPECT_GT(tree.BlockCount(), 1);
    for (int q = 0; q < 200; q++) {
        RTreeRect r = RandomRect(rng, 1000, 120);
        EXPECT_EQ(Found(tree, r), Linear(entries, r));
    }
    // Removal in random order empties nodes all over the tree instead of undoing the inserts in
    // sequence.
    std::shuffle(entries.begin(), entries.end(), rng);
    while (entries.size() > 300) {
        Entry e = entries.back();
        entries.pop_back();
        // With false as the last argument the entry has to be found under the rectangle it was
        // inserted with.
        EXPECT_TRUE(tree.Remove(e.rect, (void*)e.id, false));
    }
    EXPECT_EQ(CheckNode(tree.Root(), true), 300);
    for (int q = 0; q < 200; q++) {
        RTreeRect r = RandomRect(rng, 1000, 120);
        EXPECT_EQ(Found(tree, r), Linear(entries, r));
    }
}

TEST(RTree, RemoveUnderAWrongRectangleNeedsTheRetry) {
    RTree tree(1024);
    // Id 7, for example, covers x from 70 to 75; none of the boxes comes near the wrong rectangle
    // at -100..-90.
    for (intptr_t id = 1; id <= 50; id++) tree.Insert(RTreeRect{(int)id * 10, 0, (int)id * 10 + 5, 5}, (void*)id);
    RTreeRect wrong{-100, -100, -90, -90};
    EXPECT_FALSE(tree.Remove(wrong, (void*)7, false));
    // The last argument allows a second attempt that finds the entry by its data, though its
    // rectangle does not match.
    EXPECT_TRUE(tree.Remove(wrong, (void*)7, true));
    EXPECT_FALSE(tree.Remove(wrong, (void*)7, true));  // gone: nothing changes
    EXPECT_EQ(CheckNode(tree.Root(), true), 49);
}

TEST(RTree, SearchStopsWhenTheCallbackSaysSo) {
    RTree tree(1024);
    for (intptr_t id = 1; id <= 20; id++) tree.Insert(RTreeRect{0, 0, 10, 10}, (void*)id);
    int seen = 0;
    // All 20 boxes contain the point (5, 5). The callback answers true at counts 1 and 2 and false
    // at 3, and the entry that stopped the search is included in the returned number.
    int met = tree.Search(RTreeRect{5, 5, 5, 5}, [](void*, void* ctx) { return ++*(int*)ctx < 3; }, &seen);
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(met, 3);
}

// Five entries close together and two far away split into leaves of 5 and
// 2. Removing one of the two moves the other into the first leaf, which
// then becomes the root.
TEST(RTree, AnUnderfullLeafIsReinsertedBeforeTheRootCollapses) {
    RTree tree(1024);
    for (intptr_t id = 1; id <= 5; id++) tree.Insert(RTreeRect{(int)id, (int)id, (int)id + 2, (int)id + 2}, (void*)id);
    tree.Insert(RTreeRect{1000, 1000, 1002, 1002}, (void*)6);
    // The seventh entry exceeds the six a node can hold, so this insert splits the root leaf and
    // raises the root to level 1.
    tree.Insert(RTreeRect{1005, 1000, 1007, 1002}, (void*)7);
    ASSERT_EQ(tree.Root()->level, 1);
    ASSERT_EQ(tree.Root()->count, 2);
    EXPECT_TRUE(tree.Remove(RTreeRect{1000, 1000, 1002, 1002}, (void*)6, false));
    EXPECT_EQ(tree.Root()->level, 0);
    // Seven entries less one is six, which just fits a single leaf.
    EXPECT_EQ(tree.Root()->count, 6);
    // Only entry 7 covers this point, so finding it shows that the reinsertion kept its rectangle.
    EXPECT_EQ(Found(tree, RTreeRect{1005, 1000, 1005, 1000}), std::set<intptr_t>{7});
}

// Whether the segment meets the closed box [minx, maxx + 1] x [miny, maxy + 1]
// (Liang-Barsky clipping): the rule the instances' own line test follows.
bool SegmentMeets(const RTreeRect& r, double x1, double y1, double x2, double y2) {
    // t0 and t1 bound the part of the segment still inside the edges handled so far; the segment
    // misses the box once t0 passes t1.
    double t0 = 0, t1 = 1, dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - r.minx, r.maxx + 1.0 - x1, y1 - r.miny, r.maxy + 1.0 - y1};
    for (int i = 0; i < 4; i++) {
        // The segment runs parallel to this edge: it is either wholly outside it, or the edge sets
        // no limit. This also avoids a division by zero.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        // A negative p means the segment enters across this edge, so it raises the start; a
        // positive one means it leaves, which lowers the end.
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    return t0 <= t1;
}

TEST(RTree, SegmentSearchFindsTheBoxesASegmentCrosses) {
    std::mt19937 rng(17);
    RTree tree(64);
    std::vector<Entry> entries;
    for (intptr_t id = 1; id <= 300; id++) {
        RTreeRect r = RandomRect(rng, 500, 40);
        tree.Insert(r, (void*)id);
        entries.push_back({r, id});
    }
    // Fractional end points, some left of and above the origin.
    std::uniform_real_distribution<float> coord(-60.25f, 560.75f);
    for (int q = 0; q < 400; q++) {
        float x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        // Exactly axis-aligned segments would hardly come up by chance, and they take the parallel
        // case.
        if (q % 10 == 0) x2 = x1;  // vertical
        if (q % 10 == 1) y2 = y1;  // level
        std::set<intptr_t> want, got;
        for (const Entry& e : entries)
            if (SegmentMeets(e.rect, x1, y1, x2, y2)) want.insert(e.id);
        int hits = tree.SearchSegment(x1, y1, x2, y2, [](void* data, void* ctx) {
            static_cast<std::set<intptr_t>*>(ctx)->insert((intptr_t)data);
            return true;
        }, &got);
        EXPECT_EQ(got, want) << x1 << "," << y1 << " to " << x2 << "," << y2;
        // The count exposes an entry visited twice, which the set would swallow.
        EXPECT_EQ(hits, (int)want.size());
    }
    // A visitor that answers false stops the whole search.
    int visits = 0;
    tree.SearchSegment(-100, 250, 700, 250, [](void*, void* ctx) {
        ++*static_cast<int*>(ctx);
        return false;
    }, &visits);
    EXPECT_EQ(visits, 1);
}

// A box just left of x = 0 is met by a segment that starts at -0.5: the end
// points are not truncated toward zero.
TEST(RTree, SegmentEndPointsKeepTheirFractions) {
    RTree tree(8);
    tree.Insert(RTreeRect{-3, 0, -1, 10}, (void*)1);
    // The box's right side is at -1 + 1 = 0. From -0.5 the segment is inside it for the first 0.5
    // of its 20.5 units; from 0.25 it starts beyond it.
    EXPECT_EQ(tree.SearchSegment(-0.5f, 5, 20, 5, nullptr, nullptr), 1);
    EXPECT_EQ(tree.SearchSegment(0.25f, 5, 20, 5, nullptr, nullptr), 0);
}

// ---- The instance tree -------------------------------------------------------------------

struct InstanceTreeTest : ::testing::Test {
    FakeInstanceServices assets;
    // Owns the instances. A test that deletes one must also take it out of here, or TearDown
    // deletes it again.
    std::vector<CInstance*> live;
    std::mt19937 rng{5};

    void SetUp() override {
        g_Options.fastCollision = true;
        CObjectClass* obj = new CObjectClass(0);
        obj->SetName("oThing");
        Object_Insert(obj);
        assets.AddSprite(0, 12, 8, 6, 4);
    }
    void TearDown() override {
        // Instances are deleted first, while the tree and the object class they were created with
        // still exist.
        for (CInstance* i : live) delete i;
        InstanceTree_Drop();
        g_Options.fastCollision = false;
        Object_FreeAll();
    }
    // Orders the edges so that left <= right and top <= bottom, which the overlap test in Scan
    // relies on.
    static IntRect Normalised(CInstance* i) {
        IntRect b = i->GetBoundingBox();
        return IntRect{std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right),
                       std::max(b.top, b.bottom)};
    }
    std::set<CInstance*> Query(const IntRect& r) {
        std::set<CInstance*> out;
        InstanceTree_Query(r, [](CInstance* inst, void* ctx) {
            static_cast<std::set<CInstance*>*>(ctx)->insert(inst);
            return true;
        }, &out);
        return out;
    }
    std::set<CInstance*> Scan(const IntRect& r) {
        std::set<CInstance*> out;
        for (CInstance* i : live) {
            IntRect b = Normalised(i);
            // Edges are inclusive: a box whose left equals the query's right counts as met.
            if (!i->destroyed && b.left <= r.right && r.left <= b.right && b.top <= r.bottom && r.top <= b.bottom)
                out.insert(i);
        }
        return out;
    }
};

TEST_F(InstanceTreeTest, QueriesMatchALinearScanAsInstancesMoveAndGo) {
    std::uniform_real_distribution<float> pos(0, 800), step(-30, 30), scale(-2, 2);
    for (int i = 0; i < 600; i++) {
        CInstance* inst = new CInstance(pos(rng), pos(rng), 100000 + i, 0, true);
        inst->SetSpriteIndex(0);
        live.push_back(inst);
    }
    auto compare = [&] {
        std::uniform_int_distribution<int> c(0, 800), s(0, 150);
        for (int q = 0; q < 60; q++) {
            int x = c(rng), y = c(rng);
            IntRect r{x, y, x + s(rng), y + s(rng)};
            // The scan first, whatever the compiler's argument order: its
            // boxes file the new instances, the tree exists after it.
            const std::set<CInstance*> scanned = Scan(r);
            EXPECT_EQ(Query(r), scanned);
        }
    };
    compare();
    for (int round = 0; round < 5; round++) {
        for (CInstance* i : live) {
            if (rng() % 3 == 0) i->SetPosition(i->x + step(rng), i->y + step(rng));
            // The range -2 to 2 includes mirrored instances.
            if (rng() % 10 == 0) i->SetImageXScale(scale(rng));
            if (rng() % 10 == 0) i->SetImageAngle(step(rng) * 6);
        }
        // Forty deletions in five rounds take the 600 instances down to 400.
        for (int k = 0; k < 40; k++) {
            size_t at = rng() % live.size();
            delete live[at];
            live.erase(live.begin() + at);
        }
        compare();
    }
}

TEST_F(InstanceTreeTest, ChangesGoOnTheDirtyAndMovedLists) {
    CInstance* inst = new CInstance(10, 10, 100000, 0, true);
    live.push_back(inst);
    inst->SetSpriteIndex(0);
    // The refresh takes the instance off the dirty list and leaves it on the moved list.
    InstanceTree_RefreshDirty();
    EXPECT_FALSE(InstanceTree_IsDirty(inst));
    EXPECT_TRUE(InstanceTree_IsMoved(inst));
    inst->SetPosition(50, 50);
    EXPECT_TRUE(InstanceTree_IsDirty(inst));
    // No explicit refresh comes before this query, yet it must already see the new place and no
    // longer the old one.
    EXPECT_EQ(Query(IntRect{50, 50, 50, 50}).count(inst), 1u);
    EXPECT_EQ(Query(IntRect{10, 10, 10, 10}).count(inst), 0u);
    delete inst;
    live.clear();
    // Deleting the instance has to take it off the moved list too, or a dangling pointer would
    // stay there.
    EXPECT_EQ(InstanceTree_MovedCount(), 0);
}

}  // namespace
