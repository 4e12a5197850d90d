/*
 * Checks the variable list from the outside: values are stored under ids, names or value keys,
 * then read back, removed, copied, cleared and saved. Each entry hangs both in a bucket and in a
 * list of all entries, so several tests look at the list by both routes. Nodes come from a free
 * list that all lists share, which is why stale links in one list could reach the nodes of
 * another. The tests that save and load first register names, because the saved form goes by name
 * and not by id.
 */
#include "Variable/CVariableList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Buffer/IBuffer.h"
#include "Variable/VariableNames.h"
#include "Variable/Variable_Access.h"
#include "engine/Code/ValueTestHelpers.h"

namespace {

// The name table, the sentinel option and the node pool are shared by the whole process, so the
// fixture resets them around each test. With the names freed, the first name requested gets id
// 100000 again, and tests can write ids as plain numbers.
class CVariableListTest : public ::testing::Test {
protected:
    void SetUp() override { Variable_FreeNames(); }
    void TearDown() override {
        UnsetSentinelOption = false;
        Variable_FreeNames();
        CVariableList_FreePool();
    }
};

}  // namespace

// A missing id normally counts as a successful read of 0, and the read also clears a
// TargetNotFound left over from before. With UnsetSentinelOption on, the same read fails and gives
// 12345678.9 instead.
TEST_F(CVariableListTest, MissingIdsReadAsZeroOrTheSentinel) {
    CVariableList list;
    Slot out;
    TargetNotFound = true;
    EXPECT_TRUE(list.GetById(100003, ARRAY_INDEX_NONE, out.p()));
    EXPECT_EQ(out->real, 0);
    EXPECT_FALSE(TargetNotFound);
    UnsetSentinelOption = true;
    EXPECT_FALSE(list.GetById(100003, ARRAY_INDEX_NONE, out.p()));
    EXPECT_EQ(out->real, 12345678.9);
}

TEST_F(CVariableListTest, SetAndGetByIdWithElements) {
    CVariableList list;
    ScriptValue five = RealValue(5);
    list.SetById(100007, 3, &five);  // an element of a missing id makes an array
    ASSERT_TRUE(list.HasId(100007));
    // Writing index 3 makes row 0 just long enough to hold it, so its length is 3 + 1 = 4.
    CVariableNode* n = list.FindById(100007);
    ASSERT_EQ(n->value.kind, ValueKind::Array);
    EXPECT_EQ(n->value.arr->rows[0].length, 4);
    Slot out;
    EXPECT_TRUE(list.GetById(100007, 3, out.p()));
    EXPECT_EQ(out->real, 5);
    EXPECT_FALSE(list.GetById(100007, 9, out.p()));  // out of range
    EXPECT_TRUE(ArrayIndexError.set);
    // The bucket is id & 63: 100007 and 100071 both give 39. The second entry must chain with the
    // first and not replace it.
    list.SetById(100007 + 64, ARRAY_INDEX_NONE, &five);  // same bucket
    EXPECT_EQ(list.count, 2);
    EXPECT_TRUE(list.HasId(100007));
    EXPECT_TRUE(list.HasId(100071));
}

TEST_F(CVariableListTest, NameKeysCompareTextsNotOnlyHashes) {
    CVariableList list;
    // These two names share their CRC-32.
    CVariableNode* a = CVariableList::NewNameNode("var9149186");
    list.Link(a);
    // Only the first name is linked here, so a lookup that stopped at the equal hash would wrongly
    // return its node.
    EXPECT_EQ(list.FindByName("var16002060"), nullptr);
    CVariableNode* b = CVariableList::NewNameNode("var16002060");
    list.Link(b);
    EXPECT_EQ(list.FindByName("var9149186"), a);
    EXPECT_EQ(list.FindByName("var16002060"), b);
}

// Value keys match when they are near enough, not only when equal: 2.0 + 1e-12 finds the node made
// for 2.0, while 3.0 finds nothing.
TEST_F(CVariableListTest, ValueKeysUseTheEpsilon) {
    CVariableList list;
    ScriptValue key = RealValue(2.0);
    CVariableNode* n = CVariableList::NewNodeForValueKey(&key);
    list.Link(n);
    ScriptValue near = RealValue(2.0 + 1e-12);
    EXPECT_EQ(list.FindByValueKey(&near), n);
    ScriptValue other = RealValue(3.0);
    EXPECT_EQ(list.FindByValueKey(&other), nullptr);
}

// 100000 and 100064 share bucket 32 and 100001 sits in bucket 33, so the removal has to mend a
// chain that still holds another entry.
TEST_F(CVariableListTest, RemoveUnlinksAndRecyclesTheNode) {
    CVariableList list;
    ScriptValue v = RealValue(1);
    list.SetById(100000, ARRAY_INDEX_NONE, &v);
    list.SetById(100064, ARRAY_INDEX_NONE, &v);
    list.SetById(100001, ARRAY_INDEX_NONE, &v);
    CVariableNode* gone = list.FindById(100064);
    list.Remove(gone);
    EXPECT_EQ(list.count, 2);
    EXPECT_FALSE(list.HasId(100064));
    EXPECT_TRUE(list.HasId(100000));
    // The walk over listNext checks the second set of links: a node taken out of its bucket only
    // would still be counted here.
    int listed = 0;
    for (CVariableNode* n = list.head; n; n = n->listNext) ++listed;
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(CVariableList::NewIdNode(5), gone);  // taken back from the free list
    // This node was never linked into a list, so no list will free it and the test has to.
    CVariableList::FreeNode(gone);
}

TEST_F(CVariableListTest, CopySharesHoldersAndWritesCopyOnWrite) {
    CVariableList source, copy;
    Slot s("shared"), a;
    FillRow(a, {1, 2});
    source.SetById(100000, ARRAY_INDEX_NONE, s.p());
    source.SetById(100001, ARRAY_INDEX_NONE, a.p());
    copy.CopyFrom(source);
    EXPECT_EQ(copy.count, 2);
    // One holder serves three owners: the slot s, the entry in source and the entry in copy.
    EXPECT_EQ(s->str->refCount, 3);
    ScriptArray* sharedArray = a->arr;
    EXPECT_EQ(copy.FindById(100001)->value.arr, sharedArray);

    ScriptValue nine = RealValue(9);
    // Writing one element through the copy must first give it an array of its own. The slot and
    // the source go on sharing the old one, where element 0 is still 1.
    copy.SetById(100001, 0, &nine);
    EXPECT_NE(copy.FindById(100001)->value.arr, sharedArray);
    EXPECT_EQ(ElementReal(a, 0), 1);
    EXPECT_EQ(source.FindById(100001)->value.arr, sharedArray);
}

TEST_F(CVariableListTest, SavedFormRoundTripsAndSkipsVanishedNames) {
    Variable_GetId("hp");     // 100000
    Variable_GetId("name");   // 100001
    Variable_GetId("ghost");  // 100002
    CVariableList list;
    Slot text("Yellow"), grid;
    ScriptValue hp = RealValue(75);
    ScriptValue_SetIndexed(grid.p(), &hp, 32000 + 1);
    list.SetById(100000, ARRAY_INDEX_NONE, &hp);
    list.SetById(100001, ARRAY_INDEX_NONE, text.p());
    list.SetById(100002, ARRAY_INDEX_NONE, grid.p());
    // The id is dropped from the list but its name stays registered, so this entry is left out
    // because it was removed, not because it has no name.
    list.Remove(list.FindById(100002));

    Buffer_Standard buffer(16, buffer_grow, 1);
    list.WriteToBuffer(&buffer);
    const int32_t written = buffer.GetPosition();
    // The saved form starts with its entry count, which is read here by hand before the whole is
    // loaded from the start again.
    buffer.Seek(0, 0);
    ScriptValue count;
    ScriptValue_InitUndefined(&count);
    buffer.Read(buffer_s32, &count);
    EXPECT_EQ(count.i32, 2);  // the removed entry is not written

    // A game without "hp" loads the rest.
    Variable_FreeNames();
    Variable_GetId("name");  // now 100000
    buffer.Seek(0, 0);
    CVariableList loaded;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(loaded.ReadFromBuffer(&buffer));
    ::testing::internal::GetCapturedStdout();
    // The value of the unknown "hp" has to be read past even though it is not kept. Otherwise the
    // next entry would be read from the wrong place and the end position would differ.
    EXPECT_EQ(buffer.GetPosition(), written);
    EXPECT_EQ(loaded.count, 1);
    // "name" was saved under 100001 and comes back under 100000, the id it has now.
    ASSERT_TRUE(loaded.HasId(100000));
    EXPECT_EQ(TextOf(&loaded.FindById(100000)->value), "Yellow");
}

TEST_F(CVariableListTest, MalformedSavedFormsAreRefused) {
    // With "hp" registered its entry is not passed over as a vanished name, so a refusal comes
    // from the bytes themselves.
    Variable_GetId("hp");
    // The lengths are given outright because the bytes contain zeros, at which a plain C string
    // would end.
    const struct { std::string bytes; const char* what; } cases[] = {
        {std::string("\xff\xff\xff\x7f", 4), "huge count"},
        {std::string("\x01\x00\x00\x00hp\x00\x00\x00\x00", 11), "value cut short"},
        {std::string("\x01\x00\x00\x00hp\x00\x63\x00\x00\x00\x00\x00\x00\x00", 15), "unknown kind"},
        {std::string("\x01\x00\x00", 3), "count cut short"},
    };
    for (const auto& c : cases) {
        Buffer_Standard buffer(const_cast<char*>(c.bytes.data()), static_cast<int32_t>(c.bytes.size()), buffer_fixed, 1, false);
        CVariableList list;
        EXPECT_FALSE(list.ReadFromBuffer(&buffer)) << c.what;
        // A refused load leaves no entries behind.
        EXPECT_EQ(list.count, 0) << c.what;
    }
}

// Clear has to reset head as well as the buckets. If head still pointed at a freed node, the last
// walk would run into nodes that now belong to the other list.
TEST_F(CVariableListTest, ClearEmptiesTheListOfAllEntriesToo) {
    CVariableList list, other;
    list.Link(CVariableList::NewNameNode("a"));
    list.Link(CVariableList::NewNameNode("b"));
    list.Clear();
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.count, 0);
    // The freed nodes go to other lists; this one, used again, sees only its own.
    other.Link(CVariableList::NewNameNode("c"));
    other.Link(CVariableList::NewNameNode("d"));
    list.Link(CVariableList::NewNameNode("e"));
    int walked = 0;
    for (CVariableNode* n = list.head; n; n = n->listNext) ++walked;
    EXPECT_EQ(walked, 1);
    EXPECT_NE(list.FindByName("e"), nullptr);
}

TEST_F(CVariableListTest, NamesOfTheSameTextShareAHolderOnlyWhileOneLives) {
    const int64_t live = SharedString_LiveCount();
    const std::string longName(100, 'n');
    {
        CVariableList a, b;
        a.FindOrAddName("shared");
        b.FindOrAddName("shared");
        a.FindOrAddName(longName.c_str());
        b.FindOrAddName(longName.c_str());
        EXPECT_EQ(a.FindByName("shared")->key.str, b.FindByName("shared")->key.str);
        EXPECT_EQ(a.FindByName("shared")->key.str->refCount, 2);
        EXPECT_NE(a.FindByName(longName.c_str())->key.str, b.FindByName(longName.c_str())->key.str)
            << "a long text has a holder of its own";
        // One holder is shared for the short name and two are made for the long one, so 1 + 2 = 3
        // more are alive.
        EXPECT_EQ(SharedString_LiveCount(), live + 3);
    }
    EXPECT_EQ(SharedString_LiveCount(), live) << "every holder went with the last name";
    // A holder once destroyed is never given again: the name is made anew.
    CVariableList c;
    const CVariableNode* again = c.FindOrAddName("shared");
    EXPECT_STREQ(ScriptValue_GetText(&again->key), "shared");
    EXPECT_EQ(again->key.str->refCount, 1);
}

// Bucket order (bucket 0 up, each bucket newest first) is the order of
// iteration and of the saved form, whether the list is still compact or
// has built its table: across the threshold, after removals and in a copy.
TEST_F(CVariableListTest, BucketOrderIsTheSameCompactOrNot) {
    ScriptValue v = RealValue(1);
    // The sizes run from one entry to well past kCompactEntries, so both forms of the list and the
    // change between them are covered.
    for (int32_t n = 1; n <= 2 * CVariableList::kCompactEntries + 3; ++n) {
        SCOPED_TRACE(n);
        CVariableList list;
        std::vector<int32_t> linked;  // oldest first
        for (int32_t i = 0; i < n; ++i) {
            // Ids that share buckets (id & 63) in a mixed order.
            const int32_t id = 100000 + (i * 37) % 7 + 64 * i;
            // i * 37 % 7 runs 0, 2, 4, 6, 1, 3, 5 and repeats, so the ids fall into buckets 32 to
            // 38. The 64 * i keeps them distinct without moving them: i = 7 gives 100448, in
            // bucket 32 with 100000.
            list.SetById(id, ARRAY_INDEX_NONE, &v);
            linked.push_back(id);
        }
        if (n > 3) {
            list.Remove(list.FindById(linked[2]));
            linked.erase(linked.begin() + 2);
        }
        const auto expected = [](std::vector<int32_t> oldestFirst) {
            std::vector<int32_t> order(oldestFirst.rbegin(), oldestFirst.rend());
            // The sort must be stable: the ids arrive newest first, and that order has to survive
            // within each bucket.
            std::stable_sort(order.begin(), order.end(), [](int32_t a, int32_t b) { return (a & 63) < (b & 63); });
            return order;
        };
        const auto listed = [](const CVariableList& l) {
            std::vector<int32_t> ids;
            l.ForEachInOrder([&](const CVariableNode* node) { ids.push_back(node->key.i32); });
            return ids;
        };
        EXPECT_EQ(listed(list), expected(linked));
        for (int32_t id : linked) EXPECT_TRUE(list.HasId(id)) << id;
        // A copy links the source's entries in the source's order.
        CVariableList copy;
        copy.CopyFrom(list);
        // Linking in the source's order turns each bucket round. If the source lists 100448 before
        // 100000, the copy links 100448 first and so lists 100000 first.
        EXPECT_EQ(listed(copy), expected(listed(list)));
    }
}
