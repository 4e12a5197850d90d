// The hand-written byte fixtures load to the values their README gives.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Code/CompiledGameLink.h"
#include "Object/Event.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Option/Option_Main.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Runner/Runner_Form.h"
#include "Script/Code_Class.h"
#include "engine/Runner/HexFixture.h"
#include "support/GameDataLoad.h"

namespace {

struct Seen {
    uint32_t offset = 0, size = 0;
    int calls = 0;
};
Seen g_Objt, g_Room;

class GameDataFixtureTest : public ::testing::Test {
protected:
    void SetUp() override { GameData_ResetChunkReaders(); }
    void TearDown() override {
        GameData_ResetChunkReaders();
        GameData_Release();
        Option_InitDefaults();
        Option_SetSleepMargin(10);
    }
    bool Load(std::vector<uint8_t>& bytes) {
        return LoadGameDataBlock(bytes);
    }
};

TEST_F(GameDataFixtureTest, HeaderAndOptionsLoadToTheirValues) {
    std::vector<uint8_t> bytes = LoadHexFixture("gen8-optn.hex");
    ASSERT_EQ(bytes.size(), 386u);
    ASSERT_TRUE(Load(bytes)) << GameData_LastError();

    const GameDataHeader& h = GameData_Header();
    EXPECT_TRUE(h.debuggerOff);
    EXPECT_EQ(h.formatVersion, 16);
    EXPECT_STREQ(h.fileName, "Gorvath");
    EXPECT_STREQ(h.configName, "Default");
    EXPECT_STREQ(h.gameName, "Gorvath");
    EXPECT_STREQ(h.displayName, "Gorvath-demo");
    EXPECT_EQ(h.lastObjectId, 100500u);
    EXPECT_EQ(h.lastTileId, 10000200u);
    EXPECT_EQ(h.gameId, -3);
    EXPECT_EQ(h.guid[0], 0x0F);
    EXPECT_EQ(h.guid[15], 0x00);
    EXPECT_EQ(h.major, 1u);
    EXPECT_EQ(h.minor, 2u);
    EXPECT_EQ(h.release, 3u);
    EXPECT_EQ(h.build, 4u);
    EXPECT_EQ(h.windowWidth, 960u);
    EXPECT_EQ(h.windowHeight, 600u);
    EXPECT_EQ(h.infoFlags, 0x28D1u);
    EXPECT_EQ(h.identification[0], 9);
    EXPECT_EQ(h.timestamp, 1500000000u);
    EXPECT_EQ(h.activeTargets, 0x11u);
    EXPECT_EQ(h.functionClassifications, 0x3Fu);
    EXPECT_EQ(h.steamAppId, 480);
    EXPECT_EQ(h.debuggerPort, 6502u);
    ASSERT_EQ(GameData_RoomOrderCount(), 3u);
    EXPECT_EQ(GameData_RoomOrderEntry(0), 0);
    EXPECT_EQ(GameData_RoomOrderEntry(1), 2);
    EXPECT_EQ(GameData_RoomOrderEntry(2), 1);
    EXPECT_FALSE(GameData_State().layerMode);

    const GameOptions& o = g_Options;
    EXPECT_TRUE(o.newAudio);                 // 0x4
    EXPECT_FALSE(o.cursorShown);             // 0x10 clear
    EXPECT_TRUE(o.sizeable);                 // 0x20
    EXPECT_TRUE(o.altEnterFullScreen);       // 0x200
    EXPECT_FALSE(o.helpKey);                 // 0x400 clear
    EXPECT_TRUE(o.closeButton);              // 0x4000
    EXPECT_FALSE(o.freezeWhenInactive);      // 0x8000 clear
    EXPECT_TRUE(o.progressScaling);          // 0x40000
    EXPECT_TRUE(o.unsetVariablesGiveUnset);  // 0x400000
    EXPECT_TRUE(o.creationEventOrder);       // 0x800000, format version 16
    EXPECT_FALSE(o.fastCollision);
    EXPECT_EQ(o.scale, 100);
    EXPECT_EQ(o.windowColour, 0x102030u);
    EXPECT_EQ(o.verticalSync, 1);
    EXPECT_EQ(o.loadAlpha, 1);
    EXPECT_EQ(Option_GetSleepMargin(), 1);
    EXPECT_EQ(o.drawColour, 0xFF0000u);
    EXPECT_EQ(o.restartDrawColour, 0xFF0000u);
    ASSERT_EQ(o.constantCount, 1);
    EXPECT_STREQ(o.constantNames[0], "VersionMinor");
    EXPECT_STREQ(o.constantValues[0], "7");
    EXPECT_EQ(o.versionMinor, 7);
}

TEST_F(GameDataFixtureTest, ObjectAndRoomChunksReachTheirReaders) {
    GameData_RegisterChunk("OBJT", [](const GameDataChunk& c) {
        g_Objt = {c.offset, c.size, g_Objt.calls + 1};
        return true;
    });
    GameData_RegisterChunk("ROOM", [](const GameDataChunk& c) {
        g_Room = {c.offset, c.size, g_Room.calls + 1};
        // The room record as the room reader takes it: the list's first
        // entry and fields read through the checked view.
        uint32_t count = 0;
        EXPECT_TRUE(c.block.List(c.offset, &count));
        EXPECT_EQ(count, 1u);
        uint32_t record = c.block.Entry(c.offset, 0);
        EXPECT_EQ(record, 444u);
        const char* name = nullptr;
        EXPECT_TRUE(c.block.StringAt(record, &name));
        EXPECT_STREQ(name, "rStart");
        int32_t speed = 0;
        EXPECT_TRUE(c.block.I32(record + 16, &speed));
        EXPECT_EQ(speed, 60);
        return true;
    });
    std::vector<uint8_t> bytes = LoadHexFixture("objt-room.hex");
    ASSERT_EQ(bytes.size(), 748u);
    ASSERT_TRUE(Load(bytes)) << GameData_LastError();
    EXPECT_EQ(g_Objt.calls, 1);
    EXPECT_EQ(g_Objt.offset, 224u);
    EXPECT_EQ(g_Objt.size, 204u);
    EXPECT_EQ(g_Room.calls, 1);
    EXPECT_EQ(g_Room.offset, 436u);
    EXPECT_EQ(g_Room.size, 312u);
    EXPECT_STREQ(GameData_Header().gameName, "Test");
    EXPECT_STREQ(GameData_Header().displayName, "Made with Kestrune: Quelva");
    EXPECT_EQ(GameData_Header().lastObjectId, 100001u);
    ASSERT_EQ(GameData_RoomOrderCount(), 1u);
    EXPECT_EQ(GameData_RoomOrderEntry(0), 0);
}

// The object and room readers of the engine read the hand-written records
// to the values the fixture's README gives.
void WallCreate(CInstance*, CInstance*) {}

TEST_F(GameDataFixtureTest, ObjectAndRoomRecordsLoadToTheirValues) {
    // Compiled code with a unit at code id 42, the index the event names.
    static CompiledScriptEntry table[43] = {};
    table[42] = {"ksl_Object_oWall_Create_0", reinterpret_cast<CompiledFunction>(&WallCreate)};
    CompiledGameLink link{};
    link.compiledFunctionCount = 43;
    link.scripts = table;
    CompiledGameLink_SetCurrent(&link);
    std::vector<uint8_t> bytes = LoadHexFixture("objt-room.hex");
    bool loaded = Load(bytes);
    CompiledGameLink_SetCurrent(nullptr);
    ASSERT_TRUE(loaded) << GameData_LastError();

    CObjectClass* wall = Object_Get(0);
    ASSERT_NE(wall, nullptr);
    EXPECT_STREQ(wall->name, "oWall");
    EXPECT_EQ(wall->sprite_index, 5);
    EXPECT_EQ(wall->depth, -10);
    EXPECT_EQ(wall->parent_index, -100);
    EXPECT_EQ(wall->mask_index, -1);
    EXPECT_EQ(wall->flags & 3u, 3u);  // solid and visible
    EXPECT_FALSE(wall->physics_enabled);
    EXPECT_EQ(wall->physics_shape, 1);
    EXPECT_FLOAT_EQ(wall->physics_density, 0.5f);
    EXPECT_FLOAT_EQ(wall->physics_friction, 0.2f);
    EXPECT_TRUE(wall->physics_awake);
    CEvent* create = wall->GetEvent(0, 0);
    ASSERT_NE(create, nullptr);
    ASSERT_NE(create->code, nullptr);
    EXPECT_EQ(create->code->code_id, 42);
    EXPECT_EQ(wall->GetEvent(3, 0), nullptr);

    CRoomClass* room = Room_Get(0);
    ASSERT_NE(room, nullptr);
    EXPECT_STREQ(Room_GetName(0), "rStart");
    EXPECT_STREQ(room->caption, "Start");
    EXPECT_EQ(room->width, 320);
    EXPECT_EQ(room->height, 200);
    EXPECT_EQ(room->speed, 60);
    EXPECT_EQ(room->colour, 0x110A09u);
    EXPECT_TRUE(room->show_colour);
    EXPECT_EQ(room->creation_code, nullptr);
    EXPECT_TRUE(room->views_enabled);
    EXPECT_TRUE(room->clear_display);
    EXPECT_TRUE(room->backgrounds[0].visible);
    EXPECT_EQ(room->backgrounds[0].index, 3);
    EXPECT_EQ(room->backgrounds[0].x, 16.0f);
    EXPECT_EQ(room->backgrounds[0].y, -4.0f);
    EXPECT_TRUE(room->backgrounds[0].htiled);
    EXPECT_FALSE(room->backgrounds[0].vtiled);
    EXPECT_EQ(room->backgrounds[0].hspeed, 2.0f);
    EXPECT_FALSE(room->backgrounds[1].visible);
    EXPECT_TRUE(room->views[0].visible);
    EXPECT_EQ(room->views[0].wview, 320.0f);
    EXPECT_EQ(room->views[0].wport, 1024);
    EXPECT_EQ(room->views[0].hport, 640);
    ASSERT_EQ(room->template_instances.count, 1);
    const RoomInstanceRecord& inst = room->template_instances.records[0];
    EXPECT_EQ(inst.x, 32);
    EXPECT_EQ(inst.y, 48);
    EXPECT_EQ(inst.object_index, 0);
    EXPECT_EQ(inst.id, 100001);
    ASSERT_EQ(room->TemplateTiles().count, 1);
    const RoomTileRecord& tile = room->TemplateTiles().records[0];
    EXPECT_EQ(tile.y, 184);
    EXPECT_EQ(tile.background, 3);
    EXPECT_EQ(tile.top, 16);
    EXPECT_EQ(tile.depth, 1000);
    EXPECT_EQ(tile.id, 10000001);
}

}  // namespace
