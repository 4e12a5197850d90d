// Games built by kdat load in the engine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/TexturePages.h"
#include "Language/Language_Manager.h"
#include "Option/Option_Main.h"
#include "Platform/Timing.h"
#include "Runner/Runner_Form.h"
#include "support/BuildPaths.h"
#include "support/GameDataLoad.h"

namespace {

const std::string kFixtures = FixturesDir();

class KdatGameTest : public ::testing::Test, protected TestGameData {
protected:
    void SetUp() override { GameData_ResetChunkReaders(); }
    void TearDown() override {
        GameData_Release();
        Option_InitDefaults();
        Option_SetSleepMargin(10);
    }
};

TEST_F(KdatGameTest, TinyGameLoads) {
    ASSERT_TRUE(LoadGame(kFixtures + "/games/tiny")) << GameData_LastError();
    const GameDataHeader& h = GameData_Header();
    EXPECT_STREQ(h.gameName, "Tiny");
    EXPECT_STREQ(h.displayName, "Tiny test game");
    EXPECT_EQ(h.gameId, 77);
    EXPECT_EQ(h.guid[1], 0x11);
    EXPECT_EQ(h.windowWidth, 640u);
    EXPECT_EQ(h.steamAppId, 480);
    EXPECT_EQ(h.lastObjectId, 100051u);
    ASSERT_EQ(GameData_RoomOrderCount(), 2u);
    EXPECT_EQ(GameData_RoomOrderEntry(0), 1);

    EXPECT_EQ(g_Options.windowColour, 0x102030u);
    EXPECT_EQ(g_Options.drawColour, 0xFFFFFFFFu);
    EXPECT_EQ(Option_GetSleepMargin(), 1);
    EXPECT_EQ(SleepMargin, 1) << "the value the frame wait reads";
    ASSERT_EQ(g_Options.constantCount, 1);
    EXPECT_EQ(g_Options.versionMajor, 3);

    ASSERT_EQ(g_Languages.languageCount, 2);
    EXPECT_STREQ(g_Languages.entryNames[1], "bye");
    EXPECT_STREQ(g_Languages.languages[1].texts[1], "Tschüss");
    EXPECT_EQ(g_Languages.current, 0);

    EXPECT_EQ(GameData_State().globCount, 1u);
    EXPECT_EQ(GameData_GlobEntry(0), 1);
    EXPECT_STREQ(GameData_String(0), "Tiny");

    // One page holding both images; each entry names it.
    ASSERT_EQ(GameData_TexturePageCount(), 1u);
    const GameDataTexturePage* page = GameData_TexturePage(0);
    EXPECT_EQ(std::memcmp(page->image, "\x89PNG", 4), 0);
    EXPECT_EQ(std::memcmp(page->image + page->imageSize - 8, "IEND", 4), 0);
    ASSERT_EQ(GameData_TexturePageEntryCount(), 2u);
    EXPECT_TRUE(GameData_TexturePageEntryValid(0));
    int16_t entry[11];
    std::memcpy(entry, GameData_TexturePageEntry(0), 22);
    EXPECT_EQ(entry[8], 5);   // bounding width of the 5x5 dot
    EXPECT_EQ(entry[4], 2);   // trimmed two pixels off its left
}

TEST_F(KdatGameTest, TheGamesDataLoads) {
    ASSERT_TRUE(LoadBuiltGame()) << GameData_LastError();
    const GameDataHeader& h = GameData_Header();
    EXPECT_STREQ(h.gameName, "Gorvath");
    EXPECT_STREQ(h.configName, "Default");
    EXPECT_EQ(h.formatVersion, 16);
    EXPECT_EQ(h.windowWidth, 960u);
    EXPECT_EQ(h.windowHeight, 600u);
    EXPECT_EQ(h.infoFlags, 0x28D0u);
    ASSERT_EQ(GameData_RoomOrderCount(), 62u);
    for (uint32_t i = 0; i < 62; ++i) EXPECT_EQ(GameData_RoomOrderEntry(i), static_cast<int32_t>(i));
    EXPECT_EQ(Option_GetSleepMargin(), 1);
    EXPECT_EQ(g_Options.drawColour, 0xFFFFFFFFu);
    EXPECT_EQ(g_Options.constantCount, 0);
}

}  // namespace
