/*
 * Tests a doubly linked list that threads itself through pointers inside its nodes. The nodes
 * count their own destructions, so a test can tell a node that was destroyed from one whose memory
 * was merely freed or which was only unlinked. How a node was allocated has to match the ownership
 * kind it is later cleared with.
 */
#include "Platform/LinkedList.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

namespace {

struct Node {
    // The counter is written without a null check, so deaths must be set before a node is
    // destroyed.
    virtual ~Node() { ++*deaths; }
    Node* m_pNext = nullptr;
    Node* m_pPrev = nullptr;
    int* deaths = nullptr;
    int id = 0;
};

std::vector<int> Ids(const LinkedList<Node>& list) {
    std::vector<int> ids;
    for (Node* n = list.GetFirst(); n; n = n->m_pNext) ids.push_back(n->id);
    return ids;
}

// The node is built inside a block of the memory manager, so it must go back through MemFree, with
// or without its destructor, and not through delete.
Node* MakeManaged(int* deaths, int id) {
    Node* n = new (MemAlloc(sizeof(Node))) Node;
    n->deaths = deaths;
    n->id = id;
    return n;
}

}  // namespace

TEST(LinkedList, AddAndRemoveKeepHeadTailAndCount) {
    int deaths = 0;
    Node a, b, c;
    a.id = 1, b.id = 2, c.id = 3;
    a.deaths = b.deaths = c.deaths = &deaths;
    LinkedList<Node> list;
    list.AddTail(&b);
    list.AddTail(&c);
    list.AddHead(&a);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.GetCount(), 3);
    list.Remove(&b);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 3}));
    list.Remove(&a);
    list.Remove(&c);
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(LinkedList, ClearReleasesByOwnershipKind) {
    struct Row {
        int ownership;
        int expectedDeaths;
    };
    // 1 delete, 3 destroy then free: destructors run; 2 free: none; 0 unlink.
    for (Row row : {Row{eOwnDelete, 3}, Row{eOwnFree, 0}, Row{eOwnDestroyFree, 3}, Row{eOwnNone, 0}}) {
        SCOPED_TRACE(row.ownership);
        int deaths = 0;
        LinkedList<Node> list;
        std::vector<Node*> nodes;
        for (int i = 0; i < 3; ++i) {
            Node* n = row.ownership == eOwnDelete ? new Node : MakeManaged(&deaths, i);
            // A node from plain new still has a null counter here; for the managed ones this
            // repeats what MakeManaged did.
            n->deaths = &deaths;
            nodes.push_back(n);
            list.AddTail(n);
        }
        list.Clear(row.ownership);
        EXPECT_EQ(deaths, row.expectedDeaths);
        EXPECT_EQ(list.GetFirst(), nullptr);
        EXPECT_EQ(list.GetLast(), nullptr);
        EXPECT_EQ(list.GetCount(), 0);
        if (row.ownership == eOwnNone) {
            for (Node* n : nodes) {
                EXPECT_EQ(n->m_pNext, nullptr);
                // The list has let go of these nodes, so the test destroys them itself. The death
                // count was compared above, before these destructors add to it.
                n->~Node();
                MemFree(n);
            }
        }
    }
}

TEST(LinkedList, NodesMayUnlinkThemselvesWhileDeleted) {
    // A local class cannot use the enclosing function's automatic variables, so its destructor
    // reaches the list through a static.
    static LinkedList<Node>* s_list = nullptr;
    struct SelfUnlinking : Node {
        // This runs before the base destructor, while the links are still intact. DeleteAll must
        // therefore cope with a node that is unlinked during its own deletion, and must not count
        // it off twice.
        ~SelfUnlinking() override { s_list->Remove(this); }
    };
    int deaths = 0;
    LinkedList<Node> list;
    s_list = &list;
    for (int i = 0; i < 3; ++i) {
        auto* n = new SelfUnlinking;
        n->deaths = &deaths;
        list.AddTail(n);
    }
    list.DeleteAll();
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(list.GetCount(), 0);
    s_list = nullptr;
}
