/*
 * Tests a map from text to integers that keeps its entries in one slot array, doubling it as it
 * fills. The tests start from 128 slots, insert generated or hand-picked names, and check lookups,
 * capacity and count. The map keeps the caller's key pointers, so the strings are built before the
 * inserts and stay alive while the map is used. Some tests first search for names whose hashes
 * collide, because lookups, growth and removal are hardest to get right there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/CProbeMap.h"

namespace {

std::vector<std::string> Names(int count, const char* prefix) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

TEST(CProbeMap, GrowsPastFourFifthsAndKeepsEveryEntry) {
    CProbeMap map(128);
    EXPECT_EQ(map.growThreshold, 102);
    const std::vector<std::string> names = Names(300, "name_");
    for (int i = 0; i < 300; ++i) {
        map.Insert(names[i].c_str(), i);
        const int inserted = i + 1;
        // The threshold is four fifths of the capacity, rounded down, and an insertion that finds
        // more entries than that grows the table. At 128 slots it is 102, so insertion 104, which
        // finds 103 entries, is the first to grow; at 256 slots it is 204 and insertion 206 grows.
        EXPECT_EQ(map.capacity, inserted < 104 ? 128 : inserted < 206 ? 256 : 512) << inserted;
    }
    EXPECT_EQ(map.growThreshold, 409);
    for (int i = 0; i < 300; ++i) {
        const int32_t* value = map.Find(names[i].c_str());
        ASSERT_NE(value, nullptr) << names[i];
        EXPECT_EQ(*value, i);
    }
    EXPECT_EQ(map.FindSlot("missing"), -1);
}

TEST(CProbeMap, EntriesSharingAHomeSlotAreAllFoundAfterGrowth) {
    std::vector<std::string> same;
    const std::vector<std::string> candidates = Names(20000, "v");
    // With 128 slots the mask is 127, so the home slot is the low seven bits of the hash. An even
    // spread would put about 156 of the 20000 candidates on one slot, far more than the 12 needed.
    const uint32_t home = CProbeMap::HashOf(candidates[0].c_str()) & 127;
    for (const std::string& name : candidates) {
        if ((CProbeMap::HashOf(name.c_str()) & 127) == home) same.push_back(name);
        if (same.size() == 12) break;
    }
    ASSERT_EQ(same.size(), 12u);
    CProbeMap map(128);
    for (size_t i = 0; i < same.size(); ++i) map.Insert(same[i].c_str(), static_cast<int32_t>(i));
    // Two doublings take the table from 128 to 512 slots, so two more hash bits choose the home
    // slot. Entries that shared one may now part, and each must be placed again by its hash to be
    // found.
    map.Grow();
    map.Grow();
    EXPECT_EQ(map.capacity, 512);
    for (size_t i = 0; i < same.size(); ++i) {
        const int32_t* value = map.Find(same[i].c_str());
        ASSERT_NE(value, nullptr) << same[i];
        EXPECT_EQ(*value, static_cast<int32_t>(i));
    }
}

// Removal shifts the run after the gap back: every name that shared a home
// slot with a removed one (or was pushed past it) is still found.
TEST(CProbeMap, EraseKeepsTheNamesThatCollidedWithIt) {
    std::vector<std::string> same;
    const std::vector<std::string> candidates = Names(20000, "s");
    const uint32_t home = CProbeMap::HashOf(candidates[0].c_str()) & 127;
    for (const std::string& name : candidates) {
        if ((CProbeMap::HashOf(name.c_str()) & 127) == home) same.push_back(name);
        if (same.size() == 6) break;
    }
    const std::vector<std::string> others = Names(60, "other_");
    CProbeMap map(128);
    for (size_t i = 0; i < same.size(); ++i) map.Insert(same[i].c_str(), static_cast<int32_t>(i));
    for (size_t i = 0; i < others.size(); ++i) map.Insert(others[i].c_str(), static_cast<int32_t>(100 + i));
    const int32_t count = map.count;
    // Indices 0, 2 and 4 are erased, hence the 3 below; erasing an absent name must not change the
    // count. The 66 insertions stay under the growth point, so the shared home slot holds for the
    // whole test.
    for (size_t i = 0; i < same.size(); i += 2) map.Erase(same[i].c_str());
    map.Erase("never inserted");
    EXPECT_EQ(map.count, count - 3);
    for (size_t i = 0; i < same.size(); ++i) {
        const int32_t* value = map.Find(same[i].c_str());
        if (i % 2 == 0) {
            EXPECT_EQ(value, nullptr) << same[i];
        } else {
            ASSERT_NE(value, nullptr) << same[i];
            EXPECT_EQ(*value, static_cast<int32_t>(i));
        }
    }
    for (size_t i = 0; i < others.size(); ++i) EXPECT_NE(map.Find(others[i].c_str()), nullptr) << others[i];
}

// "var47053" and "var66952" share the 31-bit hash 0x44348ba9: a map that
// matched by hash alone would answer the first for the second.
TEST(CProbeMap, NamesWithEqualHashesStayApart) {
    ASSERT_EQ(CProbeMap::HashOf("var47053"), CProbeMap::HashOf("var66952"));
    CProbeMap map(128);
    map.Insert("var47053", 1);
    EXPECT_EQ(map.Find("var66952"), nullptr);
    map.Insert("var66952", 2);
    ASSERT_NE(map.Find("var47053"), nullptr);
    ASSERT_NE(map.Find("var66952"), nullptr);
    EXPECT_EQ(*map.Find("var47053"), 1);
    EXPECT_EQ(*map.Find("var66952"), 2);
}

// The empty name hashes to 0, the mark of an empty slot.
TEST(CProbeMap, NameHashingToZeroIsStored) {
    CProbeMap map(128);
    map.Insert("", 7);
    ASSERT_NE(map.Find(""), nullptr);
    EXPECT_EQ(*map.Find(""), 7);
    const char* key = nullptr;
    ASSERT_NE(map.GetNth(0, &key), nullptr);
    EXPECT_STREQ(key, "");
}

TEST(CProbeMap, EqualTextUpdatesAndCountsEveryInsertion) {
    CProbeMap map(128);
    // Two string objects with equal text have different addresses, which lets the test tell whose
    // pointer the map holds.
    std::string first = "speed", second = "speed";
    map.Insert(first.c_str(), 1);
    map.Insert(second.c_str(), 2);
    EXPECT_EQ(map.count, 2);
    EXPECT_EQ(*map.Find("speed"), 2);
    const char* key = nullptr;
    EXPECT_EQ(*map.GetNth(0, &key), 2);
    EXPECT_EQ(key, second.c_str());  // the newest caller pointer is kept
    // count also counts the update: the second position has no entry.
    EXPECT_EQ(map.GetNth(1, &key), nullptr);
    EXPECT_EQ(map.GetNth(-1, &key), nullptr);
}

TEST(CProbeMap, GetNthWalksOccupiedSlotsInSlotOrder) {
    CProbeMap map(128);
    const std::vector<std::string> names = Names(10, "x");
    for (int i = 0; i < 10; ++i) map.Insert(names[i].c_str(), i);
    // Starting at -1 lets the first entry sit in slot 0 and still pass the strict comparison.
    int32_t lastSlot = -1;
    for (int n = 0; n < 10; ++n) {
        const char* key = nullptr;
        int32_t* value = map.GetNth(n, &key);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(names[*value], key);
        const int32_t slot = map.FindSlot(key);
        EXPECT_GT(slot, lastSlot);
        lastSlot = slot;
    }
    EXPECT_EQ(map.GetNth(10, nullptr), nullptr);
}

}  // namespace
