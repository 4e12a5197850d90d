// The slots of an asset list: run-time names by prefix and index, slots that
// never shift, look-up by exact name, and every asset destroyed once.
#include <gtest/gtest.h>

#include <vector>

#include "Core/AssetSlots.h"

namespace {

// Assets constructed and not yet destroyed. A leak leaves it too high, a second destruction too
// low.
int g_Alive = 0;

struct Asset {
    Asset() { ++g_Alive; }
    ~Asset() { --g_Alive; }
};

class AssetSlotsTest : public ::testing::Test {
protected:
    void SetUp() override { g_Alive = 0; }
    // The list is cleared here because the fixture's members are destroyed only after TearDown,
    // too late for the count to be checked. The list owns what it is given, so no test deletes an
    // asset itself.
    void TearDown() override {
        list.Clear();
        EXPECT_EQ(g_Alive, 0);
    }
    AssetList<Asset> list{"__newasset"};
};

TEST_F(AssetSlotsTest, AppendedSlotsTakeTheirRunTimeNames) {
    EXPECT_EQ(list.Append(new Asset), 0);
    EXPECT_EQ(list.Append(nullptr), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_STREQ(list.Name(0), "__newasset0");
    EXPECT_STREQ(list.Name(1), "__newasset1");
    // A slot without an asset keeps its name but shows none.
    EXPECT_FALSE(list.Exists(1));
    EXPECT_EQ(list.Get(1), nullptr);
    EXPECT_STREQ(list.NameOrUndefined(1), "<undefined>");
    EXPECT_STREQ(list.NameOrUndefined(0), "__newasset0");
    // Find passes over a slot without an asset, although Name(1) still returns this very text.
    EXPECT_EQ(list.Find("__newasset1"), -1);
    EXPECT_EQ(list.Find("__newasset0"), 0);
}

// Unlike Append(nullptr), Resize leaves its new slots without a name. The loop takes both ends of
// the range and the index just outside each.
TEST_F(AssetSlotsTest, ResizedSlotsAreEmptyAndOutOfRangeIsNothing) {
    list.Resize(3);
    EXPECT_EQ(list.Count(), 3);
    for (int i : {-1, 0, 2, 3}) {
        EXPECT_FALSE(list.Exists(i)) << i;
        EXPECT_EQ(list.Get(i), nullptr) << i;
        EXPECT_EQ(list.Name(i), nullptr) << i;
        EXPECT_STREQ(list.NameOrUndefined(i), "<undefined>") << i;
    }
    EXPECT_TRUE(list.InRange(2));
    EXPECT_FALSE(list.InRange(3));
    EXPECT_EQ(list.Append(new Asset), 3);
    EXPECT_STREQ(list.Name(3), "__newasset3");
}

TEST_F(AssetSlotsTest, FindTakesTheLowestIndexOfTheExactName) {
    list.Resize(3);
    for (int i = 0; i < 3; ++i) {
        list.Put(i, new Asset);
        list.SetName(i, i == 0 ? "sKnight" : "sSword");
    }
    EXPECT_EQ(list.Find("sSword"), 1);
    EXPECT_EQ(list.Find("ssword"), -1);
    EXPECT_EQ(list.Find(nullptr), -1);
    // With the lower of two equal names gone, the search must go on to slot 2.
    EXPECT_TRUE(list.Delete(1));
    EXPECT_EQ(list.Find("sSword"), 2);
}

TEST_F(AssetSlotsTest, DeletedSlotsStayWhereTheyAre) {
    for (int i = 0; i < 3; ++i) list.Append(new Asset);
    EXPECT_TRUE(list.Delete(1));
    // Delete reports whether it destroyed something: an empty slot and an index past the end both
    // give false.
    EXPECT_FALSE(list.Delete(1));
    EXPECT_FALSE(list.Delete(7));
    EXPECT_EQ(g_Alive, 2);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Name(1), nullptr);
    EXPECT_STREQ(list.Name(2), "__newasset2");
    // A slot filled again is named anew; a named one keeps its name.
    list.Put(1, new Asset);
    // Delete cleared the name and Put sets none, so the slot has no name until this call.
    list.NameIfUnnamed(1);
    EXPECT_STREQ(list.Name(1), "__newasset1");
    list.SetName(2, "sKept");
    list.NameIfUnnamed(2);
    EXPECT_STREQ(list.Name(2), "sKept");
}

TEST_F(AssetSlotsTest, PutReplacesTheAssetAndKeepsTheName) {
    list.Append(new Asset);
    auto* second = new Asset;
    list.Put(0, second);
    // Two were made and one is left: Put destroys the asset it replaces.
    EXPECT_EQ(g_Alive, 1);
    EXPECT_EQ(list.Get(0), second);
    EXPECT_STREQ(list.Name(0), "__newasset0");
}

TEST_F(AssetSlotsTest, AGivenBackSlotIsGone) {
    list.Append(new Asset);
    int index = list.Append(new Asset);
    // Unlike Delete, this removes the last slot itself along with its asset, so the next Append
    // gets index 1 again.
    list.GiveBack(index);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(g_Alive, 1);
    EXPECT_EQ(list.Append(nullptr), 1);
    EXPECT_STREQ(list.Name(1), "__newasset1");
}

TEST_F(AssetSlotsTest, ForEachVisitsTheAssetsInIndexOrder) {
    Asset* a = new Asset;
    Asset* b = new Asset;
    list.Append(a);
    list.Append(nullptr);
    list.Append(b);
    std::vector<Asset*> seen;
    // The empty slot in the middle is skipped, so the callback never receives null.
    list.ForEach([&](Asset* asset) { seen.push_back(asset); });
    EXPECT_EQ(seen, (std::vector<Asset*>{a, b}));
}

TEST_F(AssetSlotsTest, ClearDestroysEveryAssetAndLeavesNoSlots) {
    list.Resize(2);
    list.Put(1, new Asset);
    list.Append(new Asset);
    list.Clear();
    EXPECT_EQ(g_Alive, 0);
    EXPECT_EQ(list.Count(), 0);
    // Numbering starts at 0 again after Clear.
    EXPECT_EQ(list.Append(nullptr), 0);
}

}  // namespace
