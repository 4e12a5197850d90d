// Rooms: the ROOM reader, the room tables and order, copies and the mended
// corner cases of room_assign, room_instance_clear and the room order.
#include <gtest/gtest.h>

#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Object/Instance_Services.h"
#include "engine/Run/TestGame.h"

using namespace testgame;

namespace {

// Rooms, instances and the id counters are global, so Reset runs on both sides of a test: before
// it for a known start, after it so that the next suite finds nothing left over.
class RoomTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
};

// An instance record reads x, y, object index, id, creation code, pre-creation code. The second
// record of "alpha" has object -1, which the copy test needs, and "beta" has no records at all.
GameBytes TwoRooms() {
    ObjDef o("o");
    RoomDef a("alpha"), b("beta");
    a.instances = {{1, 2, 0, 100001, 5, 6}, {3, 4, -1, 100002}, {7, 8, 0, 100003}};
    a.code = 9;
    return Build({o}, {a, b});
}

TEST_F(RoomTest, ReaderKeepsRecordsAndCodesInItsOwnCopies) {
    GameBytes g = TwoRooms();
    InstallCode();
    std::string error;
    ASSERT_TRUE(Room_Load(g.data.data(), g.data.size(), g.room.start, g.room.length, 16, &error)) << error;
    std::vector<uint8_t> before = g.data;
    // A second load of the same bytes (a restart) reads the same codes: the
    // first load rewrote nothing in the game data.
    ASSERT_TRUE(Room_Load(g.data.data(), g.data.size(), g.room.start, g.room.length, 16, &error)) << error;
    EXPECT_EQ(g.data, before);
    CRoomClass* r = Room_Get(0);
    ASSERT_EQ(r->template_instances.count, 3);
    // An instance record holds a key that CodeList_Get turns into the code, while the room points
    // straight at its own code.
    EXPECT_EQ(CodeList_Get(r->template_instances.records[0].creation_code)->code_id, 5);
    EXPECT_EQ(CodeList_Get(r->template_instances.records[0].pre_creation_code)->code_id, 6);
    EXPECT_EQ(r->creation_code->code_id, 9);
    EXPECT_STREQ(Room_GetName(1), "beta");
    EXPECT_EQ(Room_FindByName("beta"), 1);
    // Names are compared with their case, and a failed search gives -1. Asking for the name of an
    // index past the two rooms gives a placeholder text rather than null.
    EXPECT_EQ(Room_FindByName("Beta"), -1);
    EXPECT_STREQ(Room_GetName(5), "<undefined>");
}

TEST_F(RoomTest, StretchedBackgroundsScaleToTheRoom) {
    RoomDef room("stretched");
    room.backgrounds = {{0, true}, {1, true}, {1, false}, {7, true}};
    GameBytes g = Build({ObjDef("o")}, {room});
    InstallCode();
    // Background 0 is 320 x 0, background 1 160 x 120.
    Background_Init();
    // The scales are worked out during Room_Load from the size of each background, so the
    // backgrounds must exist before the load. They are shut down before the first ASSERT, which
    // could otherwise leave the test with them still in place.
    Background_Get(Background_AddEmpty())->CreateColour(320, 0, 0, false);
    Background_Get(Background_AddEmpty())->CreateColour(160, 120, 0, false);
    std::string error;
    bool loaded = Room_Load(g.data.data(), g.data.size(), g.room.start, g.room.length, 16, &error);
    Background_Shutdown();
    ASSERT_TRUE(loaded) << error;
    const CRoomClass* r = Room_Get(0);
    // The numbers come from a room of 640 x 480: 640 / 320 = 2, 640 / 160 = 4 and 480 / 120 = 4.
    // The third entry is not stretched, and the fourth names background 7, which does not exist;
    // its index is kept all the same.
    struct {
        float xscale, yscale;
    } want[] = {{2, 1}, {4, 4}, {1, 1}, {1, 1}};  // a side of 0 or a missing background keeps 1
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(r->backgrounds[i].xscale, want[i].xscale) << i;
        EXPECT_EQ(r->backgrounds[i].yscale, want[i].yscale) << i;
        EXPECT_EQ(r->backgrounds[i].index, room.backgrounds[i].index) << i;
    }
}

TEST_F(RoomTest, CopyCreatesInstancesOfRecordsWithAnObject) {
    std::string error;
    ASSERT_TRUE(Start(TwoRooms(), &error)) << error;
    // Three records make two instances, because the one with object -1 is passed over and its id
    // finds nothing.
    EXPECT_EQ(RunningRoom->instances.count, 2);
    EXPECT_EQ(Instance_FindById(100002), nullptr);
    EXPECT_EQ(Instance_FindById(100001)->creation_code->code_id, 5);
}

TEST_F(RoomTest, AddDuplicateAndAssign) {
    std::string error;
    ASSERT_TRUE(Start(TwoRooms(), &error)) << error;
    // A new room goes at the end, and its name is made from its index: two rooms give index 2 and
    // "__newroom2". A duplicate is named in the same way and takes the records, not the name, of
    // its source.
    int added = Room_Add();
    EXPECT_EQ(added, 2);
    EXPECT_STREQ(Room_GetName(2), "__newroom2");
    int dup = Room_Duplicate(0);
    EXPECT_EQ(dup, 3);
    EXPECT_STREQ(Room_GetName(3), "__newroom3");
    EXPECT_EQ(Room_Get(3)->template_instances.count, 3);
    EXPECT_EQ(Room_Duplicate(42), -1);
    EXPECT_FALSE(Room_Assign(42, 0));
    // The target comes first and the source second: the empty room 1 takes the three records of
    // room 3.
    EXPECT_TRUE(Room_Assign(1, 3));
    EXPECT_EQ(Room_Get(1)->template_instances.count, 3);
}

TEST_F(RoomTest, AssigningARoomToItselfChangesNothing) {
    std::string error;
    ASSERT_TRUE(Start(TwoRooms(), &error)) << error;
    CRoomClass* before = Room_Get(0);
    // An assignment that emptied its target before copying would lose the records and the code
    // here, since source and target are one room.
    EXPECT_TRUE(Room_Assign(0, 0));
    EXPECT_EQ(Room_Get(0), before);
    EXPECT_EQ(Room_Get(0)->template_instances.count, 3);
    EXPECT_NE(Room_Get(0)->creation_code, nullptr);
}

TEST_F(RoomTest, RoomOrderNeighboursAndRoomsOutsideTheOrder) {
    // The order is a plain list of indices, and no room has been loaded for it. Both ends, and a
    // room that is not in the list such as 9, have -1 as neighbour.
    int32_t order[] = {4, 2, 7};
    RoomOrder_Set(order, 3);
    EXPECT_EQ(RoomOrder_First(), 4);
    EXPECT_EQ(RoomOrder_Last(), 7);
    EXPECT_EQ(RoomOrder_Next(4), 2);
    EXPECT_EQ(RoomOrder_Previous(7), 2);
    EXPECT_EQ(RoomOrder_Next(9), -1);
    EXPECT_EQ(RoomOrder_Previous(9), -1);
    int32_t one[] = {4};
    RoomOrder_Set(one, 1);
    EXPECT_EQ(RoomOrder_Next(4), -1);
    EXPECT_EQ(RoomOrder_Previous(4), -1);
}

TEST_F(RoomTest, InstanceRecordsAddAndClear) {
    std::string error;
    ASSERT_TRUE(Start(TwoRooms(), &error)) << error;
    CRoomClass* r = Room_Get(1);
    int next = NextInstanceId;
    // NextInstanceId holds the last id given out, so it is raised first and the raised value is
    // the new id. The record keeps whole coordinates: 5.7 is cut to 5, not rounded to 6.
    EXPECT_EQ(r->AddInstance(5.7f, 6, 0), next + 1);
    EXPECT_EQ(NextInstanceId, next + 1);
    EXPECT_EQ(r->template_instances.records[0].x, 5);
    r->ClearInstances();
    EXPECT_EQ(r->template_instances.count, 0);
    // Entering the room builds its instances from the records, so cleared records leave it empty.
    Room_Switch(1);
    EXPECT_EQ(RunningRoom->instances.count, 0);
}

TEST_F(RoomTest, RunningTilesFindAndSort) {
    CRoomClass room;
    RoomTile t{0, 0, 1, 0, 0, 10, 10, 5, 0, 1, 1, 0xFFFFFF, 1, true};
    room.AddRuntimeTile(t);
    t.x = 4;
    room.AddRuntimeTile(t);
    t.depth = 9;
    room.AddRuntimeTile(t);
    // The arguments are depth, x, y. The first two tiles span x 0 to 10 and 4 to 14, with centres
    // at 5 and 9, so x = 7 is 2 away from both. The third tile has depth 9 and does not count.
    EXPECT_EQ(room.FindTileAt(5, 7, 5), 0);    // equal centre distances: the earlier
    EXPECT_EQ(room.FindTileAt(5, 10, 5), 1);   // right edge of the first is outside it
    EXPECT_EQ(room.FindTileAt(5, 14, 5), -1);
    // The greatest depth comes first after the sort.
    room.SortTilesByDepth();
    EXPECT_EQ(room.tiles[0].depth, 9);
    // The sort put the ids out of order: each is still found, an absent one not.
    for (int i = 0; i < room.tile_count; i++) EXPECT_EQ(room.FindTile(room.tiles[i].id), i);
    EXPECT_EQ(room.FindTile(NextTileId + 1), -1);
    const int deleted = room.tiles[1].id;
    room.DeleteTileLayer(5);
    EXPECT_EQ(room.tile_count, 1);
    EXPECT_EQ(room.FindTile(room.tiles[0].id), 0);
    EXPECT_EQ(room.FindTile(deleted), -1);
    // A restored game gives its tiles their saved ids, as written in place.
    const int added = room.tiles[room.AddRuntimeTile(t)].id;
    EXPECT_EQ(room.FindTile(added), 1);
    // Writing the id directly leaves the ids in falling order with no method told of it, so
    // FindTile cannot count on sorted ids.
    room.tiles[0].id = added + 100;
    EXPECT_EQ(room.FindTile(added + 100), 0);
    EXPECT_EQ(room.FindTile(added), 1);
}

TEST_F(RoomTest, BadCountsAndOffsetsFailTheLoadNamingTheChunk) {
    GameBytes base = TwoRooms();
    // Reads four bytes, lowest first: 1, 2, 0, 0 gives 1 + 2 * 256 = 513.
    auto word = [&](size_t at) {
        return (uint32_t)base.data[at] | base.data[at + 1] << 8 | base.data[at + 2] << 16 | base.data[at + 3] << 24;
    };
    // The chunk starts with the room count, followed by the record offsets, which count from the
    // start of the whole data. Word 48 of a record leads to its instance list, laid out likewise
    // as a count and then offsets.
    uint32_t record = word(base.room.start + 4);
    uint32_t instances = word(record + 48);
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"room count", base.room.start, 0x7FFFFFFF},
        {"record offset", base.room.start + 4, (uint32_t)(base.room.start + base.room.length - 8)},
        {"instance list", record + 48, 0xFFFFFF00},
        {"instance count", instances, 1000000},
        {"instance record", instances + 4, 12},
        {"creation code", word(instances + 4) + 16, 999},
    };
    for (const Case& c : cases) {
        // Each case starts from no rooms and a fresh copy of the good bytes, so one damaged word
        // alone decides the result.
        Reset();
        GameBytes g = base;
        for (int i = 0; i < 4; i++) g.data[c.at + i] = (uint8_t)(c.value >> (8 * i));
        InstallCode();
        std::string error;
        EXPECT_FALSE(Room_Load(g.data.data(), g.data.size(), g.room.start, g.room.length, 16, &error)) << c.what;
        // rfind with position 0 can match at the very start alone, which makes this a test for the
        // prefix.
        EXPECT_EQ(error.rfind("ROOM: ", 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(Room_Count(), 0) << c.what;
    }
}

}  // namespace
