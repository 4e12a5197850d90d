/*
 * Builds small game files in memory with a hand-made LANG chunk, loads them, and checks what ends
 * up in the global g_Languages. The number of languages written and the number claimed in the
 * chunk are separate, so a test can make the header disagree with its contents. The tables live in
 * global state, so the fixture resets the chunk readers before each test and releases the game
 * data after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Language/Language_Manager.h"
#include "Runner/Runner_Form.h"
#include "engine/Runner/FormBytes.h"
#include "support/GameDataLoad.h"

namespace {

// LANG with `languages` x `entries` texts "e<e>" / "l<l>t<e>".
std::vector<uint8_t> GameWithLanguages(int32_t languages, int32_t entries, int32_t claimLanguages) {
    // The texts go into STRG first because LANG holds only the values f.Text returned for them.
    // Their order is the layout: entry names, then name, region and texts per language. Two
    // languages of three entries give 3 + 2 * (2 + 3) = 13 references.
    FormBytes f;
    f.BeginForm();
    WriteHeader(f, HeaderFields{});
    uint32_t strg = f.BeginChunk("STRG");
    f.U32(0);
    std::vector<uint32_t> texts;
    for (int e = 0; e < entries; ++e) texts.push_back(f.Text("e" + std::to_string(e)));
    for (int l = 0; l < languages; ++l) {
        texts.push_back(f.Text("lang" + std::to_string(l)));
        texts.push_back(f.Text("region" + std::to_string(l)));
        for (int e = 0; e < entries; ++e) texts.push_back(f.Text("l" + std::to_string(l) + "t" + std::to_string(e)));
    }
    f.EndChunk(strg);
    uint32_t lang = f.BeginChunk("LANG");
    f.U32(1);
    f.I32(claimLanguages);
    f.I32(entries);
    for (uint32_t t : texts) f.U32(t);
    f.EndChunk(lang);
    f.EndForm();
    return f.bytes;
}

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override { GameData_ResetChunkReaders(); }
    void TearDown() override { GameData_Release(); }
    bool Load(std::vector<uint8_t>& b) {
        return LoadGameDataBlock(b);
    }
};

TEST_F(LanguageTest, ReadsEveryLanguageAndMakesTheFirstCurrent) {
    auto b = GameWithLanguages(2, 3, 2);
    ASSERT_TRUE(Load(b)) << GameData_LastError();
    ASSERT_EQ(g_Languages.languageCount, 2);
    ASSERT_EQ(g_Languages.entryCount, 3);
    EXPECT_EQ(g_Languages.current, 0);
    EXPECT_STREQ(g_Languages.entryNames[2], "e2");
    EXPECT_STREQ(g_Languages.languages[1].name, "lang1");
    EXPECT_STREQ(g_Languages.languages[1].region, "region1");
    EXPECT_STREQ(g_Languages.languages[1].texts[2], "l1t2");
}

TEST_F(LanguageTest, NoLanguagesLeavesNoCurrentOne) {
    // Both claims must load without error, and entryCount must be 0 although the chunk says 2.
    for (int32_t claim : {0, -4}) {
        auto b = GameWithLanguages(0, 2, claim);
        ASSERT_TRUE(Load(b)) << GameData_LastError();
        EXPECT_EQ(g_Languages.languageCount, 0);
        EXPECT_EQ(g_Languages.entryCount, 0);
        EXPECT_EQ(g_Languages.current, -1);
    }
}

TEST_F(LanguageTest, CountsBeyondTheChunkFailTheLoad) {
    auto b = GameWithLanguages(1, 2, 0x7FFFFFFF);
    EXPECT_FALSE(Load(b));
    EXPECT_NE(std::string(GameData_LastError()).find("LANG"), std::string::npos) << GameData_LastError();
    EXPECT_EQ(g_Languages.languageCount, 0);
}

}  // namespace
