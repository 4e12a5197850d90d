/*
 * Builds small game images in memory, loads them and checks which values end up in the global
 * options. One helper writes the chunks around a body that each test supplies, and another writes
 * the newer body layout, which opens with a marker and a version and packs its switches into one
 * flags word. The older layout gives each option a word of its own. Because the options are
 * global, the fixture restores them after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Code/ErrorReport.h"
#include "Option/Option_Main.h"
#include "Runner/Runner_Form.h"
#include "engine/Runner/FormBytes.h"
#include "support/GameDataLoad.h"

namespace {

using Constants = std::vector<std::pair<std::string, std::string>>;

// A game with a header and an OPTN chunk whose body `write` fills; the
// texts of `constants` are laid down first so their offsets are known.
template <typename Write>
std::vector<uint8_t> GameWithOptions(const Constants& constants, Write write) {
    FormBytes f;
    f.BeginForm();
    WriteHeader(f, HeaderFields{});
    uint32_t strg = f.BeginChunk("STRG");
    // The chunk declares no strings; the constants reach their texts by offset alone.
    f.U32(0);
    std::vector<std::pair<uint32_t, uint32_t>> texts;
    // Each text is written once and its offset kept, as a name and value pair for the constant
    // list.
    for (const auto& [name, value] : constants) texts.emplace_back(f.Text(name), f.Text(value));
    f.EndChunk(strg);
    uint32_t optn = f.BeginChunk("OPTN");
    write(f, texts);
    f.EndChunk(optn);
    f.EndForm();
    return f.bytes;
}

// Writes the newer body: marker, version and 64-bit flags take 16 bytes, the eleven words after
// them 44, so the constant list starts at offset 60. A test below patches its count there, so
// adding a field here moves that offset.
void NewerForm(FormBytes& f, const std::vector<std::pair<uint32_t, uint32_t>>& texts, int32_t form = 2,
               uint64_t flags = 0xCC7A24) {
    f.U32(0x80000000u);
    f.I32(form);
    f.U64(flags);
    f.I32(3);          // scale
    f.U32(0x123456);   // window colour
    f.I32(2);
    f.I32(4);
    f.I32(1);
    f.I32(0);
    f.I32(5);          // priority
    f.U32(0);
    f.U32(0);
    f.U32(0);
    f.I32(0);
    WriteConstantList(f, texts);
}

class OptionTest : public ::testing::Test {
protected:
    void SetUp() override { GameData_ResetChunkReaders(); }
    void TearDown() override {
        GameData_Release();
        // Cleared before the defaults are applied, because the defaults leave error dialogs off
        // while this request stands.
        Option_SetNoErrors(false);
        Option_InitDefaults();
        // The sleep margin is kept apart from the options and some tests change it, so it is
        // restored separately.
        Option_SetSleepMargin(10);
    }
    bool Load(std::vector<uint8_t>& b) {
        return LoadGameDataBlock(b);
    }
};

TEST_F(OptionTest, WithoutOptionsTheDefaultsStay) {
    FormBytes f;
    f.BeginForm();
    WriteHeader(f, HeaderFields{});
    f.EndForm();
    // Both are set to the opposite of their defaults first, so the checks show that the load
    // itself applied the defaults.
    g_Options.cursorShown = false;
    g_Options.errorDialogsShown = false;
    ASSERT_TRUE(Load(f.bytes)) << GameData_LastError();
    EXPECT_TRUE(g_Options.cursorShown);
    EXPECT_TRUE(g_Options.errorDialogsShown);
    EXPECT_TRUE(g_Options.altEnterFullScreen);
    EXPECT_FALSE(g_Options.fullScreen);
    EXPECT_EQ(g_Options.scale, 100);
    EXPECT_EQ(g_Options.windowColour, 0xFFFFFFu);
    EXPECT_EQ(g_Options.loadAlpha, 255);
    EXPECT_EQ(g_Options.constantCount, 0);
}

TEST_F(OptionTest, NewerFormAppliesTheAtAtConstants) {
    struct Case {
        const char* drawColour;
        uint32_t expect;
    };
    // The text is read as C writes numbers: decimal up to the full 32 bits, which a signed int
    // could not hold, hexadecimal after 0x, and octal after a leading 0, so 010 is 8.
    for (const Case& c : {Case{"4294967295", 0xFFFFFFFFu}, Case{"0xFF0000", 0xFF0000u}, Case{"010", 8u}}) {
        auto b = GameWithOptions({{"@@SleepMargin", "1"}, {"@@DrawColour", c.drawColour}},
                                 [](FormBytes& f, const auto& t) { NewerForm(f, t); });
        ASSERT_TRUE(Load(b)) << GameData_LastError();
        EXPECT_EQ(g_Options.drawColour, c.expect) << c.drawColour;
        EXPECT_EQ(g_Options.restartDrawColour, c.expect) << c.drawColour;
        EXPECT_EQ(Option_GetSleepMargin(), 1);
        EXPECT_EQ(g_Options.constantCount, 0);  // both consumed
    }
    EXPECT_EQ(g_Options.scale, 3);
    EXPECT_EQ(g_Options.windowColour, 0x123456u);
    EXPECT_EQ(g_Options.priority, 5);
    EXPECT_TRUE(g_Options.newAudio);
    EXPECT_FALSE(g_Options.cursorShown);
}

TEST_F(OptionTest, OtherConstantsAreKeptAndVersionsRead) {
    auto b = GameWithOptions({{"VersionMajor", "4"}, {"@@SleepMargin", "3"}, {"Name", "value"}, {"VersionMinor", "2"}},
                             [](FormBytes& f, const auto& t) { NewerForm(f, t); });
    ASSERT_TRUE(Load(b)) << GameData_LastError();
    // The sleep margin constant is consumed and the rest close up in order, which puts Name at
    // index 1. The version constants are read but stay in the list.
    ASSERT_EQ(g_Options.constantCount, 3);
    EXPECT_STREQ(g_Options.constantNames[1], "Name");
    EXPECT_STREQ(g_Options.constantValues[1], "value");
    EXPECT_EQ(g_Options.versionMajor, 4);
    EXPECT_EQ(g_Options.versionMinor, 2);
    EXPECT_EQ(Option_GetSleepMargin(), 3);
}

TEST_F(OptionTest, UnknownFormVersionKeepsTheDefaults) {
    // Version 3 is not known, so the body is passed over, yet the load still succeeds.
    auto b = GameWithOptions({}, [](FormBytes& f, const auto& t) { NewerForm(f, t, 3); });
    g_Options.newAudio = false;  // not one of the options the defaults reset
    ASSERT_TRUE(Load(b)) << GameData_LastError();
    EXPECT_EQ(g_Options.scale, 100);
    EXPECT_TRUE(g_Options.cursorShown);
    // The same flags turn this option on under version 2, so false here shows that they were not
    // applied.
    EXPECT_FALSE(g_Options.newAudio);
}

TEST_F(OptionTest, OlderFormReadsOneWordPerOption) {
    auto b = GameWithOptions({{"Key", "v"}}, [](FormBytes& f, const auto& t) {
        // The 35 words fill 140 bytes, and the constant list follows them directly. Word 32 lies
        // at 32 * 4 = 128.
        std::vector<uint32_t> words(35, 0);
        words[0] = 1;         // full screen
        words[4] = 0;         // cursor hidden
        words[5] = 2;         // scale
        words[8] = 0xABCDEF;  // window colour
        words[22] = 1;        // freeze while inactive
        words[32] = 1;        // every error aborts (offset 128)
        for (uint32_t w : words) f.U32(w);
        f.U32(1);
        f.U32(t[0].first);
        f.U32(t[0].second);
    });
    g_Options.fastCollision = true;  // not in the older form: kept
    ASSERT_TRUE(Load(b)) << GameData_LastError();
    EXPECT_TRUE(g_Options.fullScreen);
    EXPECT_FALSE(g_Options.cursorShown);
    EXPECT_EQ(g_Options.scale, 2);
    EXPECT_EQ(g_Options.windowColour, 0xABCDEFu);
    EXPECT_TRUE(g_Options.freezeWhenInactive);
    EXPECT_TRUE(g_Options.everyErrorAborts);
    // The setting also reaches the separate global that the error code has.
    EXPECT_TRUE(g_ErrorAbortAlways);
    EXPECT_TRUE(g_Options.fastCollision);
    ASSERT_EQ(g_Options.constantCount, 1);
    EXPECT_STREQ(g_Options.constantNames[0], "Key");
}

TEST_F(OptionTest, ConstantsThatDoNotFitFailTheLoad) {
    auto b = GameWithOptions({}, [](FormBytes& f, const auto& t) { NewerForm(f, t); });
    // Claim a million constants in a chunk that holds none.
    uint32_t optn = 0;
    // Steps from chunk to chunk, starting after the 8-byte header of the form. Each chunk has a
    // 4-byte tag and a 4-byte size before its body, so the next one lies 8 bytes plus that size
    // further on.
    for (uint32_t i = 8; i + 8 <= b.size(); i += 8 + *reinterpret_cast<uint32_t*>(&b[i + 4])) {
        if (std::memcmp(&b[i], "OPTN", 4) == 0) optn = i + 8;
    }
    // No body can start at offset 0, so 0 means that the chunk was not found; going on would
    // overwrite the wrong bytes.
    ASSERT_NE(optn, 0u);
    uint32_t many = 1000000;
    std::memcpy(&b[optn + 60], &many, 4);
    EXPECT_FALSE(Load(b));
    // The load fails as a whole, and its message names the chunk at fault.
    EXPECT_NE(std::string(GameData_LastError()).find("OPTN"), std::string::npos) << GameData_LastError();
}

// "-noerrors" asks for no error dialogs for the whole run; reading the
// game's options must not switch them on again.
TEST_F(OptionTest, NoErrorsSurvivesTheOptionDefaults) {
    // Set before the load, as the command line is handled before the game's options are read.
    Option_SetNoErrors(true);
    auto b = GameWithOptions({}, [](FormBytes& f, const auto& t) { NewerForm(f, t); });
    ASSERT_TRUE(Load(b)) << GameData_LastError();
    EXPECT_FALSE(g_Options.errorDialogsShown);
    // The global switch must agree with the option.
    EXPECT_FALSE(g_ErrorDialogsEnabled);
}

}  // namespace
