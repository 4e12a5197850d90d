// The hand-written byte fixtures load to the values their README gives.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Option/Option_Main.h"
#include "Runner/Runner_Form.h"
#include "engine/Runner/HexFixture.h"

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
        uint32_t n = static_cast<uint32_t>(bytes.size());
        return GameData_PreScan(bytes.data(), n) && GameData_LoadChunks(bytes.data(), n);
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

}  // namespace
