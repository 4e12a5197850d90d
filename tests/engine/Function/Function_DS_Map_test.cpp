// Maps through their built-ins and helpers.
#include <cmath>

#include "Code/ValueOperators.h"
#include "Function/Function_Math.h"
#include "Support/Support_Data_Structures.h"
#include "support/DsFixture.h"

namespace {

using Maps = DsTest;

// Fixes what each way of writing does with a present and an absent key, and what it returns. Add
// reports success and does not overwrite, so the second add returns 0 and the value stays 1.
TEST_F(Maps, AddSetReplace) {
    Val m = Call("ds_map_create");
    EXPECT_EQ(Call("ds_map_add", {m, "k", 1}).Real(), 1);
    EXPECT_EQ(Call("ds_map_add", {m, "k", 2}).Real(), 0);
    EXPECT_EQ(Call("ds_map_find_value", {m, "k"}).Real(), 1);
    // The post form returns the previous value, 1. For a new key there is none, so the next line
    // gets the new value, 4.
    EXPECT_EQ(Call("ds_map_set_post", {m, "k", 3}).Real(), 1);
    EXPECT_EQ(Call("ds_map_set_post", {m, "new", 4}).Real(), 4);
    EXPECT_EQ(Call("ds_map_set_pre", {m, "k", 5}).Real(), 5);
    // Replacing an absent key returns 0 but still adds it, which is why the second replace returns
    // 1.
    EXPECT_EQ(Call("ds_map_replace", {m, "absent", 6}).Real(), 0);
    EXPECT_EQ(Call("ds_map_replace", {m, "absent", 7}).Real(), 1);
    // The keys are "k", "new" and "absent".
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 3);
    EXPECT_TRUE(Call("ds_map_find_value", {m, "missing"}).IsUndefined());
    EXPECT_EQ(Call("ds_map_exists", {m, "k"}).Real(), 1);
    Call("ds_map_delete", {m, "k"});
    EXPECT_EQ(Call("ds_map_exists", {m, "k"}).Real(), 0);
}

TEST_F(Maps, KeyIdentity) {
    Val m = Call("ds_map_create");
    Call("ds_map_add", {m, 0.0, "zero"});
    Call("ds_map_add", {m, -0.0, "minus zero"});
    Call("ds_map_add", {m, 1, "one"});
    Call("ds_map_add", {m, 1.0000001, "almost one"});
    Call("ds_map_add", {m, "1", "text one"});
    // 0.0 and -0.0 are separate keys although they compare equal as doubles, numbers need an exact
    // match, and the text "1" is not the number 1.
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 5);
    // The kind of number does not matter in a look-up: an Int32 1 and a true both find the real 1.
    EXPECT_EQ(Call("ds_map_find_value", {m, Val::Int32(1)}).Text(), "one");
    EXPECT_EQ(Call("ds_map_find_value", {m, Val::Bool(true)}).Text(), "one");

    double nan = std::nan("");
    Call("ds_map_add", {m, nan, 1});
    Call("ds_map_add", {m, nan, 2});
    // NaN equals nothing, itself included, so the second add finds no entry to clash with and the
    // size goes from 5 to 7. For the same reason the key cannot be looked up.
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 7);
    EXPECT_EQ(Call("ds_map_exists", {m, nan}).Real(), 0);
}

// A text key hashes the same whether its holder knows it for plain ASCII
// (string() and joins do) or not; an equal text given to ds_map_set finds
// the entry, and the entry keeps working after the given key is gone.
TEST_F(Maps, TextKeysAlikeHowEverTheyWereMade) {
    // The string built-in comes with the math functions, which are registered only if nothing has
    // done so yet.
    if (Builtin_FindIndex("string") < 0) Math_RegisterFunctions();
    Val m = Call("ds_map_create");
    for (int i = 0; i < 100; ++i) {
        Val k("k"), made = Call("string", {i}), key;
        ScriptValue_Add(&key.v, &k.v, &made.v);  // plain ASCII, known at once
        Val literal(("k" + std::to_string(i)).c_str());
        // Entries are found by hash before their keys are compared, so equal texts with different
        // hashes would become two entries.
        EXPECT_EQ(DsMap_KeyHash(&key.v), DsMap_KeyHash(&literal.v)) << i;
        Call("ds_map_set", {m, literal, i});
        // This must hit the entry made from the literal: the size stays at 100 and the value
        // becomes i + 1.
        Call("ds_map_set", {m, key, i + 1});
    }
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Call("ds_map_find_value", {m, ("k" + std::to_string(i)).c_str()}).Real(), i + 1);
    // A number key still gives way to the new one: here one of another kind.
    Call("ds_map_set", {m, 3.0, "three"});
    // The entry made for 3.0 is reused but takes over the new key, so the size is 101 and the walk
    // below meets one Int32 key.
    Call("ds_map_set", {m, Val::Int32(3), "int three"});
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 101);
    int int32Keys = 0;
    for (Val k = Call("ds_map_find_first", {m}); !k.IsUndefined(); k = Call("ds_map_find_next", {m, k}))
        int32Keys += k.Kind() == ValueKind::Int32;
    EXPECT_EQ(int32Keys, 1);
}

TEST_F(Maps, DeleteComparesKeysNotHashes) {
    // "k97872" and "k15860000" share their 32-bit hash.
    Val m = Call("ds_map_create");
    Call("ds_map_add", {m, "k97872", "first"});
    Call("ds_map_add", {m, "k15860000", "second"});
    // Removing by hash alone could take "k97872", which was added first.
    Call("ds_map_delete", {m, "k15860000"});
    EXPECT_EQ(Call("ds_map_find_value", {m, "k97872"}).Text(), "first");
    EXPECT_EQ(Call("ds_map_exists", {m, "k15860000"}).Real(), 0);
    Call("ds_map_delete", {m, "k_absent"});
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 1);
}

TEST_F(Maps, BigMapsFindWhatTheyHold) {
    // Past a few dozen entries look-ups go through an index; what they
    // find, and the order of iteration, must not change.
    Val m = Call("ds_map_create", {4});
    for (int i = 0; i < 2000; ++i) Call("ds_map_add", {m, "key" + std::to_string(i), i});
    Call("ds_map_add", {m, "k97872", "first"});
    Call("ds_map_add", {m, "k15860000", "second"});
    // Deletes key0, key3 and so on up to key1998, 667 entries. The index has to stay in step with
    // the chains.
    for (int i = 0; i < 2000; i += 3) Call("ds_map_delete", {m, "key" + std::to_string(i)});
    Call("ds_map_delete", {m, "k97872"});
    // The index must still tell the two colliding keys apart once one of them is gone.
    EXPECT_EQ(Call("ds_map_find_value", {m, "k15860000"}).Text(), "second");
    for (int i = 0; i < 2000; ++i) {
        Val v = Call("ds_map_find_value", {m, "key" + std::to_string(i)});
        if (i % 3 == 0) EXPECT_TRUE(v.IsUndefined()) << i;
        else EXPECT_EQ(v.Real(), i);
    }
    // Iteration visits every entry once, bucket by bucket.
    CDS_Map* map = g_DsMaps.Get(int(m.Real()));
    int visited = 0;
    uint32_t lastBucket = 0;
    for (DsMapEntry* e = map->FindFirst(); e; e = map->Next(e), ++visited) {
        // With four buckets the low two bits of the hash pick the bucket, and these may not go
        // down during the walk.
        EXPECT_GE(e->hash & 3u, lastBucket);
        lastBucket = e->hash & 3u;
    }
    EXPECT_EQ(visited, map->GetCount());
    // 2000 numbered keys less the 667 deleted, plus "k15860000", make 1334.
    EXPECT_EQ(visited, 2000 - 667 + 1);
}

TEST_F(Maps, BucketCounts) {
    // One bucket: iteration follows insertion order.
    Val one = Call("ds_map_create", {1});
    for (const char* k : {"z", "a", "m"}) Call("ds_map_add", {one, k, 0});
    EXPECT_EQ(Call("ds_map_find_first", {one}).Text(), "z");
    EXPECT_EQ(Call("ds_map_find_next", {one, "z"}).Text(), "a");
    EXPECT_EQ(Call("ds_map_find_last", {one}).Text(), "m");
    EXPECT_TRUE(Call("ds_map_find_next", {one, "m"}).IsUndefined());

    // Below one bucket the default is used.
    for (int count : {0, -5}) {
        Val m = Call("ds_map_create", {count});
        // Zero or a negative count cannot serve as a number of buckets, so the map falls back to
        // the default and still finds its entries.
        EXPECT_EQ(g_DsMaps.Get(int(m.Real()))->GetBucketCount(), DS_MAP_DEFAULT_BUCKETS);
        for (int i = 0; i < 50; ++i) Call("ds_map_add", {m, i, i});
        EXPECT_EQ(Call("ds_map_find_value", {m, 49}).Real(), 49);
    }
    Val empty = Call("ds_map_create");
    EXPECT_TRUE(Call("ds_map_find_first", {empty}).IsUndefined());
}

TEST_F(Maps, NestedStructures) {
    Val m = Call("ds_map_create");
    Val list = Call("ds_list_create");
    Val inner = Call("ds_map_create");
    EXPECT_EQ(Call("ds_map_add_list", {m, "l", list}).Real(), 1);
    EXPECT_EQ(Call("ds_map_add_map", {m, "m", inner}).Real(), 1);
    // The mark does not show in a look-up: the script gets the plain id as a real.
    EXPECT_EQ(Call("ds_map_find_value", {m, "l"}).Kind(), ValueKind::Real);
    EXPECT_EQ(Call("ds_map_find_value", {m, "l"}).Real(), list.Real());

    // No list has the id 40, so nothing is added and the error is reported.
    EXPECT_EQ(Call("ds_map_add_list", {m, "bad", 40}).Real(), 0);
    EXPECT_TRUE(errors.Reported("Invalid list index for value"));
    errors.Reset();
    // A text is refused even when it spells a number.
    EXPECT_EQ(Call("ds_map_add_list", {m, "bad", "0"}).Real(), 0);
    EXPECT_TRUE(errors.Reported("Invalid list index for value"));
    errors.Reset();
    // The refused replace leaves the old entry alone, as the clear below shows by still destroying
    // inner.
    Call("ds_map_replace_map", {m, "m", m});
    EXPECT_TRUE(errors.Reported("Unable to use same map for replace"));

    // The text form writes a marked value as its kind word alone.
    Val writeOnly = Call("ds_map_create");
    Call("ds_map_add_list", {writeOnly, "x", Call("ds_list_create")});
    Val back = Call("ds_map_create");
    Call("ds_map_read", {back, Call("ds_map_write", {writeOnly})});
    EXPECT_EQ(Call("ds_map_exists", {back, "x"}).Real(), 1);
    EXPECT_TRUE(Call("ds_map_find_value", {back, "x"}).IsUndefined());

    // Overwriting leaves the structure alive; clearing destroys it.
    Call("ds_map_set", {m, "l", 0});
    EXPECT_EQ(Call("ds_exists", {list, ds_type_list}).Real(), 1);
    Call("ds_map_clear", {m});
    EXPECT_EQ(Call("ds_exists", {inner, ds_type_map}).Real(), 0);
    EXPECT_EQ(Call("ds_exists", {list, ds_type_list}).Real(), 1);
}

TEST_F(Maps, CopyIsShallow) {
    Val m = Call("ds_map_create");
    Val list = Call("ds_list_create");
    Call("ds_map_add_list", {m, "l", list});
    Val copy = Call("ds_map_create");
    Call("ds_map_copy", {copy, m});
    Call("ds_map_destroy", {copy});
    // The copy took over the id together with its mark, so destroying the copy destroys the one
    // list both maps refer to. The source keeps its entry, but the id in it names no list any
    // more.
    EXPECT_EQ(Call("ds_exists", {list, ds_type_list}).Real(), 0);
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 1);

    // Copying a map onto itself leaves it empty.
    Call("ds_map_copy", {m, m});
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 0);
}

TEST_F(Maps, MapsNestedInThemselvesClearAndDestroy) {
    Val m = Call("ds_map_create");
    // Adding a map to itself is allowed, while ds_map_replace_map refuses it.
    EXPECT_EQ(Call("ds_map_add_map", {m, "self", m}).Real(), 1);
    // Clearing reaches the map through its own entry, yet must only empty it: the id stays valid.
    Call("ds_map_clear", {m});
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 0);
    EXPECT_EQ(Call("ds_exists", {m, ds_type_map}).Real(), 1);

    Val a = Call("ds_map_create");
    Val b = Call("ds_map_create");
    Call("ds_map_add_map", {a, "b", b});
    Call("ds_map_add_map", {b, "a", a});
    // Destroying the first map takes the second along, which points back to the first. The walk
    // has to end there.
    Call("ds_map_destroy", {a});
    EXPECT_EQ(Call("ds_exists", {a, ds_type_map}).Real(), 0);
    EXPECT_EQ(Call("ds_exists", {b, ds_type_map}).Real(), 0);
}

TEST_F(Maps, HelpersForOtherSubsystems) {
    // A pair with a text stores the text, and one with a null text stores the number.
    DsMapPair pairs[] = {{"id", 3, nullptr}, {"url", 0, "http://x"}};
    int32_t id = DsMap_CreateFromPairs(2, pairs);
    EXPECT_EQ(Call("ds_map_find_value", {id, "id"}).Real(), 3);
    EXPECT_EQ(Call("ds_map_find_value", {id, "url"}).Text(), "http://x");
    DsMap_AddString(id, "s", "text");
    DsMap_AddInt64(id, "big", 1LL << 40);
    EXPECT_TRUE(DsMap_AddRealLocked(id, "locked", 9));
    EXPECT_TRUE(DsMap_AddRealById(id, "byid", 8));
    // Map 99 does not exist, which the helper reports by returning false.
    EXPECT_FALSE(DsMap_AddRealById(99, "byid", 8));
    // A double could hold this power of two exactly as well, so the kind is checked to show that
    // it stayed an Int64.
    EXPECT_EQ(Call("ds_map_find_value", {id, "big"}).Kind(), ValueKind::Int64);
    // Two entries from the pairs and one from each of the four successful helper calls.
    EXPECT_EQ(Call("ds_map_size", {id}).Real(), 6);
    DsMap_DestroyById(id);
    EXPECT_EQ(DsMap_Get(id), nullptr);
}

} // namespace
