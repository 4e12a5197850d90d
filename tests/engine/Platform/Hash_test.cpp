/*
 * Tests a hash table of pointers with integer keys, in which the low bits of the key pick a bucket
 * and each bucket is a chain in insertion order. Values stay the caller's until a removal or clear
 * names an ownership kind, which decides whether they are left alone, deleted or freed. Destructor
 * counts show which values were really destroyed.
 */
#include "Platform/Hash.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct Record {
    explicit Record(int* deaths = nullptr) : deaths(deaths) {}
    // A record without a counter dies silently, so plain stack records can serve as values that
    // the table does not own.
    ~Record() {
        if (deaths) ++*deaths;
    }
    int* deaths;
};

std::vector<int> KeysInWalkOrder(const CHash<Record>& hash) {
    std::vector<int> keys;
    CHashIterator<Record> it(hash);
    Record* value;
    int key;
    while (it.Next(&value, &key)) keys.push_back(key);
    return keys;
}

}  // namespace

TEST(CHash, BucketsAreKeyAndMaskAndEntriesAppendAtTheTail) {
    CHash<Record> table(128);
    EXPECT_EQ(table.GetBucketCount(), 128);
    Record a, b, c, d;
    table.Insert(129, &a);  // bucket 1
    table.Insert(2, &b);    // bucket 2
    table.Insert(1, &c);    // bucket 1, after 129
    // The mask works on the two's complement bits, so -128 & 127 is 0 and negative keys need no
    // special case.
    table.Insert(-128, &d);  // bucket 0
    EXPECT_EQ(KeysInWalkOrder(table), (std::vector<int>{-128, 129, 1, 2}));
    EXPECT_EQ(table.Find(1), &c);
    EXPECT_EQ(table.Find(129), &a);
    // 257 & 127 is also 1, so this lookup reaches the chain of 129 and 1 and misses only because
    // whole keys are compared.
    EXPECT_EQ(table.Find(257), nullptr);
    table.Clear(eOwnNone);
    EXPECT_EQ(KeysInWalkOrder(table), std::vector<int>{});

    EXPECT_EQ(CHash<Record>(100).GetBucketCount(), 128);
    EXPECT_EQ(CHash<Record>(0).GetBucketCount(), 1);
}

TEST(CHash, RemoveTakesTheFirstEntryOfTheKeyByOwnershipKind) {
    int deaths = 0;
    CHash<Record> table(8);
    Record* older = new Record(&deaths);
    Record* newer = new Record(&deaths);
    table.Insert(5, older);
    table.Insert(5, newer);
    EXPECT_EQ(table.Find(5), older);
    EXPECT_TRUE(table.Remove(5, eOwnDelete));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(table.Find(5), newer);
    EXPECT_TRUE(table.Remove(5, eOwnNone));  // only unlinked
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(table.Remove(5, eOwnDelete));
    delete newer;

    // Kinds 2 and 3 give the value's block back to the memory manager.
    void* block = MemAlloc(48);
    CHash<Record> blocks(8);
    blocks.Insert(1, static_cast<Record*>(block));
    EXPECT_TRUE(blocks.Remove(1, eOwnFree));
    void* again = MemAlloc(64);
    // Requests of 48 and 64 bytes share the 64-byte pool class, which hands out the last freed
    // block first. Getting the same address back therefore shows that Remove freed it.
    EXPECT_EQ(again, block);
    MemFree(again);
}

TEST(CHash, ClearReleasesEveryValue) {
    int deaths = 0;
    CHash<Record> table(4);
    for (int key = 0; key < 20; ++key) table.Insert(key, new Record(&deaths));
    table.Clear(eOwnDelete);
    EXPECT_EQ(deaths, 20);
    EXPECT_EQ(table.Find(3), nullptr);
}

TEST(CHash, TheEntryJustWalkedMayBeRemoved) {
    int deaths = 0;
    CHash<Record> table(4);
    for (int key = 0; key < 10; ++key) table.Insert(key, new Record(&deaths));
    CHashIterator<Record> it(table);
    Record* value;
    int key;
    int walked = 0;
    while (it.Next(&value, &key)) {
        ++walked;
        // This deletes the entry Next has just returned, so the iterator must not need that entry
        // to find the following one.
        if (key % 2 == 0) table.Remove(key, eOwnDelete);
    }
    EXPECT_EQ(walked, 10);
    EXPECT_EQ(deaths, 5);
    // Of the four buckets, 0 and 2 held only even keys and are now empty; bucket 1 keeps 1, 5, 9
    // and bucket 3 keeps 3, 7.
    EXPECT_EQ(KeysInWalkOrder(table), (std::vector<int>{1, 5, 9, 3, 7}));
    table.Clear(eOwnDelete);
}
