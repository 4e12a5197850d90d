// JSON through json-c: the text scripts receive and the maps they get back.
#include <functional>

#include "support/FileFixture.h"

namespace {

using Json = FileTest;

// Keys are written as text, so the number 7 becomes "7", and reals get six decimals.
TEST_F(Json, EncodeInMapOrder) {
    Val m = Call("ds_map_create");
    Call("ds_map_add", {m, "x", 1.5});
    Call("ds_map_add", {m, 7, "seven"});
    // Buckets: 7 (91) before "x" (124).
    EXPECT_EQ(Call("json_encode", {m}).Text(), "{ \"7\": \"seven\", \"x\": 1.500000 }");
    Val empty = Call("ds_map_create");
    EXPECT_EQ(Call("json_encode", {empty}).Text(), "{ }");
    Call("ds_map_destroy", {empty});
    // A destroyed map gives empty text, which a script can tell from the "{ }" of an empty one.
    EXPECT_EQ(Call("json_encode", {empty}).Text(), "");
}

TEST_F(Json, NestedRoundTrip) {
    Val m = Call("json_decode", {"{ \"a\": null, \"b\": [null, true, {\"c\": \"d\\\"e\"}], \"n\": 3, \"f\": 2.5 }"});
    ASSERT_GE(m.Real(), 0);
    // A null member of an object does not show up as a key, whereas a null in an array keeps its
    // place and reads as 0.
    EXPECT_EQ(Call("ds_map_exists", {m, "a"}).Real(), 0);
    Val list = Call("ds_map_find_value", {m, "b"});
    EXPECT_EQ(Call("ds_list_size", {list}).Real(), 3);
    EXPECT_EQ(Call("ds_list_find_value", {list, 0}).Real(), 0);
    EXPECT_EQ(Call("ds_list_find_value", {list, 1}).Real(), 1);
    Val inner = Call("ds_list_find_value", {list, 2});
    EXPECT_EQ(Call("ds_map_find_value", {inner, "c"}).Text(), "d\"e");
    EXPECT_EQ(Call("ds_map_find_value", {m, "n"}).Real(), 3);

    // Encoding again gives nested objects and arrays.
    std::string text = Call("json_encode", {m}).Text();
    Val again = Call("json_decode", {text});
    // The text is stable after one trip only: null and true became the reals 0 and 1 while
    // decoding, so the first encoding differs from the source text but the second equals the
    // first.
    EXPECT_EQ(Call("json_encode", {again}).Text(), text);
    EXPECT_NE(text.find("[ 0.000000, 1.000000, { \"c\": \"d\\\"e\" } ]"), std::string::npos);

    // Destroying the map destroys what it holds.
    Call("ds_map_destroy", {m});
    EXPECT_EQ(Call("ds_exists", {list, ds_type_list}).Real(), 0);
    EXPECT_EQ(Call("ds_exists", {inner, ds_type_map}).Real(), 0);
}

// A script always gets a map if the text can be read: whatever is not an object is put under the
// key "default".
TEST_F(Json, DecodeWrapsWhatIsNoObject) {
    Val arr = Call("json_decode", {"[1, 2]"});
    Val list = Call("ds_map_find_value", {arr, "default"});
    EXPECT_EQ(Call("ds_list_size", {list}).Real(), 2);
    EXPECT_EQ(Call("ds_list_find_value", {list, 1}).Real(), 2);
    EXPECT_EQ(Call("ds_map_find_value", {Call("json_decode", {"hello"}), "default"}).Text(), "hello");
    // The number 3 is turned into its text form "3.00" first and then kept as text.
    EXPECT_EQ(Call("ds_map_find_value", {Call("json_decode", {3}), "default"}).Text(), "3.00");
    // Text that starts like an object but breaks off gives -1 and no map.
    EXPECT_EQ(Call("json_decode", {"{ broken \" json"}).Real(), -1);
}

TEST_F(Json, MarkedValuesAndCycles) {
    Val m = Call("ds_map_create");
    Val inner = Call("ds_map_create");
    Call("ds_map_add", {inner, "k", "v"});
    Call("ds_map_add_map", {m, "nested", inner});
    // Added the plain way, the id is just a number and is encoded as such; only ds_map_add_map
    // marks it as a nested map.
    Call("ds_map_add", {m, "plain", inner});
    std::string text = Call("json_encode", {m}).Text();
    EXPECT_NE(text.find("\"nested\": { \"k\": \"v\" }"), std::string::npos);
    EXPECT_NE(text.find("\"plain\": " + std::to_string(int(inner.Real())) + ".000000"), std::string::npos);

    // A map nested in itself encodes its inner meeting as null.
    Val self = Call("ds_map_create");
    Call("ds_map_add_map", {self, "me", self});
    EXPECT_EQ(Call("json_encode", {self}).Text(), "{ \"me\": null }");
    // Destroying must also come to an end although the map holds itself.
    Call("ds_map_destroy", {self});
}

// Structures nested in one another 100,000 deep, which scripts build in a
// loop: json_encode refuses them with an error instead of following them,
// and destroying the outermost destroys them all without recursing once
// per level (which overflowed the stack).
TEST_F(Json, StructuresNestedFarTooDeepAreRefusedAndDestroyed) {
    constexpr int kDepth = 100000;
    // The nesting is built directly; ds_map_add_map and a marked list
    // entry hold the same marked id.
    const auto marked = [](int32_t id, uint32_t mark) {
        // A marked value is a real holding the id, with its kind overwritten by the mark. The mark
        // is what makes encoding and destroying follow the id.
        ScriptValue v;
        ScriptValue_InitReal(&v, id);
        v.kind = static_cast<ValueKind>(mark);
        return v;
    };
    // One row for each kind of structure: create makes an empty one, nest puts a marked value into
    // it.
    const struct Way {
        const char* kind;
        int type;
        uint32_t mark;
        std::function<int32_t()> create;
        std::function<void(int32_t outer, const ScriptValue& inner)> nest;
    } ways[] = {
        {"maps", ds_type_map, DS_MARK_MAP, [] { return DsMap_CreateEmpty(); },
         [](int32_t outer, const ScriptValue& inner) {
             ScriptValue key;
             ScriptValue_InitReal(&key, 0);
             g_DsMaps.Get(outer)->Add(&key, &inner);
         }},
        {"lists", ds_type_list, DS_MARK_LIST, [] { return DsList_CreateEmpty(); },
         [](int32_t outer, const ScriptValue& inner) { g_DsLists.Get(outer)->Add(&inner); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.kind);
        const int32_t innermost = way.create();
        int32_t outer = innermost;
        // Built from the inside out: each new structure takes the previous one in. Starting at 1
        // counts the innermost, so there are kDepth in all.
        for (int i = 1; i < kDepth; ++i) {
            const int32_t next = way.create();
            way.nest(next, marked(outer, way.mark));
            outer = next;
        }
        Val holder = Call("ds_map_create");
        // The outermost goes in through the built-in, so the script's own way of marking is
        // covered as well.
        Call(way.type == ds_type_map ? "ds_map_add_map" : "ds_map_add_list", {holder, "deep", outer});
        // Drops earlier messages, so the check below can only be met by this json_encode call.
        errors.Reset();
        EXPECT_EQ(Call("json_encode", {holder}).Text(), "");
        EXPECT_TRUE(errors.Reported("nested deeper than 2048 levels")) << errors.console.text;
        Call("ds_map_destroy", {holder});
        EXPECT_EQ(Call("ds_exists", {outer, way.type}).Real(), 0);
        // With both the outermost and the innermost gone, destruction has gone the whole way down
        // the chain.
        EXPECT_EQ(Call("ds_exists", {innermost, way.type}).Real(), 0);
    }
}

TEST_F(Json, ValueKinds) {
    Val m = Call("ds_map_create");
    Call("ds_map_add", {m, "i", Val::Int32(-4)});
    Call("ds_map_add", {m, "b", Val::Bool(true)});
    Call("ds_map_add", {m, "u", Val()});
    Call("ds_map_add", {m, "s", "a/b\n\x01"});
    std::string text = Call("json_encode", {m}).Text();
    EXPECT_NE(text.find("\"i\": -4"), std::string::npos);
    EXPECT_NE(text.find("\"b\": true"), std::string::npos);
    EXPECT_NE(text.find("\"u\": null"), std::string::npos);
    EXPECT_NE(text.find("\"s\": \"a\\/b\\n\\u0001\""), std::string::npos);
}

TEST_F(Json, LoadCsv) {
    TempSandbox::WriteFile(box.program + "table.csv", "a,b\n1,2\n");
    Val g = Call("load_csv", {"table.csv"});
    ASSERT_GE(g.Real(), 0);
    EXPECT_EQ(Call("ds_grid_width", {g}).Real(), 2);
    // Cells stay text, so the 2 is compared as a string. Column and row both count from 0.
    EXPECT_EQ(Call("ds_grid_get", {g, 1, 1}).Text(), "2");
    // A number is not turned into a file name; it gives -1 and an error.
    EXPECT_EQ(Call("load_csv", {5}).Real(), -1);
    EXPECT_TRUE(errors.Reported("load_csv - parameter should be a filename"));
}

} // namespace
