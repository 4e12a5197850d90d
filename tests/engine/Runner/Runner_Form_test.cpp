/*
 * Builds small game containers in memory and checks what the loader reads from them or why it
 * refuses them. GameWith writes a valid header and lets a test append chunks; a test may then
 * spoil single bytes, and Load passes the block through the size check and, if that succeeds, the
 * chunk walk. Results come back through global loader state (header, state, last error), so the
 * fixture resets readers and options before and after each test. Chunk readers report through a
 * static list for the same reason: they have no fixture object to write to.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Option/Option_Main.h"
#include "Runner/Runner_Form.h"
#include "engine/Runner/FormBytes.h"

namespace {

class GameDataFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameData_ResetChunkReaders();
        GameData_SetLoadOptions(false, false);
        s_calls.clear();
    }
    void TearDown() override {
        GameData_ResetChunkReaders();
        GameData_SetLoadOptions(false, false);
        GameData_Release();
    }

    // The copy lives in the fixture, not on the stack, so the bytes the loader was given still
    // exist while the test looks at the header. The && means the chunks are not read when the size
    // check fails, and GameData_LastError then tells of that check.
    bool Load(FormBytes& f) {
        block = f.bytes;
        return GameData_PreScan(block.data(), static_cast<uint32_t>(block.size())) &&
               GameData_LoadChunks(block.data(), static_cast<uint32_t>(block.size()));
    }

    // Stands in for a real chunk reader: it notes tag and size, as in "ROOM:4", and reports
    // success so that the walk continues.
    static bool Record(const GameDataChunk& chunk) {
        s_calls.push_back(std::string(chunk.tag) + ":" + std::to_string(chunk.size));
        return true;
    }

    std::vector<uint8_t> block;
    // Static because Record has no fixture instance. It outlives each test, which is why SetUp
    // clears it.
    static std::vector<std::string> s_calls;
};

std::vector<std::string> GameDataFormTest::s_calls;

// Changes the size word at offset 4 without touching the data, so the two disagree. Adding -1 to
// the unsigned size wraps round to one less; memcpy avoids relying on the vector's bytes being
// aligned for a uint32_t.
void AddToOuterSize(std::vector<uint8_t>& b, int32_t delta) {
    uint32_t size = 0;
    std::memcpy(&size, &b[4], 4);
    size += delta;
    std::memcpy(&b[4], &size, 4);
}

// The extra chunks must be written before EndForm, so that they lie inside the container it
// closes. The parameter is a plain function pointer: a lambda passed here cannot capture anything.
FormBytes GameWith(const HeaderFields& h, void (*extra)(FormBytes&) = nullptr) {
    FormBytes f;
    f.BeginForm();
    WriteHeader(f, h);
    if (extra) extra(f);
    f.EndForm();
    return f;
}

TEST_F(GameDataFormTest, ReadsTheHeaderFields) {
    HeaderFields h;
    FormBytes f = GameWith(h);
    ASSERT_TRUE(Load(f)) << GameData_LastError();
    const GameDataHeader& g = GameData_Header();
    EXPECT_TRUE(g.debuggerOff);
    EXPECT_EQ(g.formatVersion, 16);
    EXPECT_STREQ(g.gameName, "Gorvath");
    EXPECT_STREQ(g.configName, "Default");
    EXPECT_STREQ(g.displayName, "Gorvath");
    EXPECT_EQ(g.lastObjectId, 100123u);
    EXPECT_EQ(g.lastTileId, 10000007u);
    EXPECT_EQ(g.gameId, 4242);
    EXPECT_EQ(g.guid[15], 15);
    EXPECT_EQ(g.windowWidth, 960u);
    EXPECT_EQ(g.windowHeight, 600u);
    EXPECT_EQ(g.infoFlags, 0x28D0u);
    EXPECT_EQ(g.functionClassifications, 0x3Fu);
    EXPECT_EQ(g.debuggerPort, 6502u);
    ASSERT_EQ(GameData_RoomOrderCount(), 3u);
    EXPECT_EQ(GameData_RoomOrderEntry(2), 2);
    // The three rooms have indexes 0 to 2; the first index past them answers -1, not a stray word
    // of the block.
    EXPECT_EQ(GameData_RoomOrderEntry(3), -1);
    EXPECT_EQ(GameData_State().versionCode, 800);
    EXPECT_TRUE(GameData_State().newCodeFormats);
    EXPECT_FALSE(GameData_State().layerMode);
}

TEST_F(GameDataFormTest, HeaderVariantsByVersionAndOptions) {
    HeaderFields h;
    h.display = "";
    FormBytes f = GameWith(h);
    ASSERT_TRUE(Load(f)) << GameData_LastError();
    EXPECT_STREQ(GameData_Header().displayName, "Made with Kestrune: Quelva");

    // Version 11: no function classifications (all bits set) and the room
    // order at offset 112.
    HeaderFields old;
    old.version = 11;
    old.rooms = {5};
    FormBytes f11 = GameWith(old);
    ASSERT_TRUE(Load(f11)) << GameData_LastError();
    EXPECT_EQ(GameData_Header().functionClassifications, ~0ull);
    EXPECT_EQ(GameData_RoomOrderEntry(0), 5);

    // Major version 2 selects the layer mode and carries a frame rate.
    HeaderFields v2;
    v2.major = 2;
    FormBytes f2 = GameWith(v2);
    ASSERT_TRUE(Load(f2)) << GameData_LastError();
    EXPECT_TRUE(GameData_State().layerMode);
    EXPECT_EQ(GameData_Header().framesPerSecond, 60.0f);

    // "-inawindow" clears the full-screen flag; a child game forces Steam on.
    HeaderFields full;
    full.infoFlags = 0x28D1;
    FormBytes ff = GameWith(full);
    // The options must be set before Load, which applies them. They stay on for later loads, so
    // this case comes last; TearDown switches them off.
    GameData_SetLoadOptions(true, true);
    ASSERT_TRUE(Load(ff)) << GameData_LastError();
    // Only the lowest bit goes: 0x28D1 becomes 0x28D0 and the other flags stay.
    EXPECT_EQ(GameData_Header().infoFlags, 0x28D0u);
    EXPECT_TRUE(GameData_State().steamOn);
}

// The readers are registered as OBJT, ROOM but the chunks are written as ROOM, OBJT, so the
// expected calls can only follow the file. The second OBJT has a reader too, yet no third call
// appears: its zero size alone makes the walk pass over it.
TEST_F(GameDataFormTest, WalksChunksInFileOrderAndSkipsEmptyOnes) {
    GameData_RegisterChunk("OBJT", Record);
    GameData_RegisterChunk("ROOM", Record);
    FormBytes f = GameWith(HeaderFields{}, [](FormBytes& f) {
        f.EndChunk(f.BeginChunk("CODE"));  // empty: skipped
        uint32_t room = f.BeginChunk("ROOM");
        f.U32(0);
        f.EndChunk(room);
        uint32_t objt = f.BeginChunk("OBJT");
        f.U32(0);
        f.U32(7);
        f.EndChunk(objt);
        f.EndChunk(f.BeginChunk("OBJT"));  // empty: skipped
    });
    ASSERT_TRUE(Load(f)) << GameData_LastError();
    EXPECT_EQ(s_calls, (std::vector<std::string>{"ROOM:4", "OBJT:8"}));
}

// The unknown chunk is placed ahead of ROOM on purpose: the recorded ROOM call then shows that
// reading continued after the bad tag, and the error must still name that tag at the end.
TEST_F(GameDataFormTest, UnknownTagFailsTheLoadAfterTheWholeWalk) {
    GameData_RegisterChunk("ROOM", Record);
    FormBytes f = GameWith(HeaderFields{}, [](FormBytes& f) {
        uint32_t z = f.BeginChunk("ZZZZ");
        f.U32(1);
        f.EndChunk(z);
        uint32_t room = f.BeginChunk("ROOM");
        f.U32(0);
        f.EndChunk(room);
    });
    EXPECT_FALSE(Load(f));
    EXPECT_NE(std::string(GameData_LastError()).find("ZZZZ"), std::string::npos) << GameData_LastError();
    EXPECT_EQ(s_calls, std::vector<std::string>{"ROOM:4"});  // the walk went on
}

TEST_F(GameDataFormTest, RegisteredTagsAreKnownAndReaderFailuresNameTheChunk) {
    GameData_RegisterChunk("QQQQ", Record);
    FormBytes f = GameWith(HeaderFields{}, [](FormBytes& f) {
        uint32_t q = f.BeginChunk("QQQQ");
        f.U32(1);
        f.EndChunk(q);
    });
    ASSERT_TRUE(Load(f)) << GameData_LastError();
    EXPECT_EQ(s_calls, std::vector<std::string>{"QQQQ:4"});

    // Registering the same tag again replaces Record. The reader gives only its own text; the
    // "QQQQ: " in front is put there by the loader.
    GameData_RegisterChunk("QQQQ", [](const GameDataChunk&) { return GameData_Fail("record 3 is bad"); });
    EXPECT_FALSE(Load(f));
    EXPECT_STREQ(GameData_LastError(), "QQQQ: record 3 is bad");
}

TEST_F(GameDataFormTest, RejectsContainersWhoseSizesDoNotAddUp) {
    FormBytes good = GameWith(HeaderFields{});
    struct Case {
        const char* name;
        void (*spoil)(std::vector<uint8_t>&);
        const char* expect;
    };
    // Each entry pairs one kind of damage with a word the error must contain. Setting bytes 12 and
    // 13 to 0xFF makes the STRG size at least 65535, far past the end. The last entry raises the
    // outer size along with the added byte, so the totals agree and only the leftover byte, too
    // short for an eight-byte chunk header, is wrong.
    const Case cases[] = {
        {"outer size too small", [](std::vector<uint8_t>& b) { AddToOuterSize(b, -1); }, "FORM"},
        {"outer size too large", [](std::vector<uint8_t>& b) { AddToOuterSize(b, 1); }, "FORM"},
        {"not FORM", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, "FORM"},
        {"chunk runs past the end", [](std::vector<uint8_t>& b) { b[12] = 0xFF; b[13] = 0xFF; }, "STRG"},
        {"trailing bytes", [](std::vector<uint8_t>& b) { b.push_back(0); AddToOuterSize(b, 1); }, "cut off"},
    };
    for (const Case& c : cases) {
        FormBytes f = good;
        c.spoil(f.bytes);
        block = f.bytes;
        EXPECT_FALSE(GameData_PreScan(block.data(), static_cast<uint32_t>(block.size()))) << c.name;
        EXPECT_NE(std::string(GameData_LastError()).find(c.expect), std::string::npos)
            << c.name << ": " << GameData_LastError();
        // Called directly, although the size check has just failed: the walk has to refuse such a
        // block by itself too.
        EXPECT_FALSE(GameData_LoadChunks(block.data(), static_cast<uint32_t>(block.size()))) << c.name;
    }
}

TEST_F(GameDataFormTest, BadHeaderFieldsFailTheLoad) {
    struct Case {
        const char* name;
        HeaderFields h;
        uint32_t patchAt;  // offset into the GEN8 data
        uint32_t value;
    };
    HeaderFields h;
    // The offsets count from the start of the header data. A text's length word stands four bytes
    // before the text, so a text offset of 2 would put the length before the block begins.
    const Case cases[] = {
        {"game name offset outside", h, 40, 0xFFFFFF00u},
        {"string without room for its length", h, 8, 2},
        {"room order count too large", h, 128, 1000},
    };
    for (const Case& c : cases) {
        FormBytes f = GameWith(c.h);
        // GEN8 data starts right after the STRG chunk.
        uint32_t strgSize = 0;
        std::memcpy(&strgSize, &f.bytes[12], 4);
        // Eight bytes of FORM header, eight of STRG header, the STRG data and eight of GEN8
        // header. With 100 bytes of STRG data the header data starts at 124, and the room order
        // count is at 124 + 128 = 252.
        uint32_t gen8 = 8 + 8 + strgSize + 8;
        // Patching after the container is closed keeps all chunk sizes right, so the failure has
        // to come from reading the header.
        f.PatchU32(gen8 + c.patchAt, c.value);
        EXPECT_FALSE(Load(f)) << c.name;
        EXPECT_NE(std::string(GameData_LastError()).find("GEN8"), std::string::npos)
            << c.name << ": " << GameData_LastError();
    }

    // A container with no chunks has sizes that add up, but nothing to take the header from.
    FormBytes none;
    none.BeginForm();
    none.EndForm();
    EXPECT_FALSE(Load(none));
    EXPECT_NE(std::string(GameData_LastError()).find("no header"), std::string::npos);
}

TEST_F(GameDataFormTest, StringsMustEndInsideTheBlock) {
    // The text starts at 24, and 24 + 0x7FFFFFFF is 0x80000017, negative as a signed 32-bit sum; a
    // bounds check done that way would let the length pass.
    FormBytes f = GameWith(HeaderFields{});
    // The game name's length word is the STRG data's first text length (at 20).
    f.PatchU32(20, 0x7FFFFFFF);
    EXPECT_FALSE(Load(f));
    f = GameWith(HeaderFields{});
    // "Gorvath" fills bytes 24 to 30, so its NUL is byte 31. The length word still says 7, which
    // leaves the terminator as the only thing wrong.
    f.bytes[24 + 7] = 'X';  // overwrite the NUL after "Gorvath"
    EXPECT_FALSE(Load(f));
    EXPECT_NE(std::string(GameData_LastError()).find("not terminated"), std::string::npos) << GameData_LastError();
}

TEST_F(GameDataFormTest, KeepsTheGlobalInitialisationList) {
    FormBytes f = GameWith(HeaderFields{}, [](FormBytes& f) {
        uint32_t glob = f.BeginChunk("GLOB");
        f.U32(2);
        f.I32(17);
        f.I32(4);
        f.EndChunk(glob);
    });
    ASSERT_TRUE(Load(f)) << GameData_LastError();
    EXPECT_EQ(GameData_State().globCount, 2u);
    EXPECT_EQ(GameData_GlobEntry(0), 17);
    EXPECT_EQ(GameData_GlobEntry(1), 4);

    // A count of 3 needs 4 + 3 * 4 = 16 bytes of data, and this chunk holds 8.
    FormBytes bad = GameWith(HeaderFields{}, [](FormBytes& f) {
        uint32_t glob = f.BeginChunk("GLOB");
        f.U32(3);
        f.I32(17);
        f.EndChunk(glob);
    });
    EXPECT_FALSE(Load(bad));
}

TEST_F(GameDataFormTest, TruncatedOrFlippedBlocksNeverCrash) {
    FormBytes good = GameWith(HeaderFields{}, [](FormBytes& f) {
        uint32_t glob = f.BeginChunk("GLOB");
        f.U32(1);
        f.I32(3);
        f.EndChunk(glob);
    });
    // Every shorter prefix must fail, the empty one included, since the outer size no longer
    // matches. Each prefix gets a vector of its own size, so a read past its end leaves the
    // allocation, where a memory checker can notice it.
    for (size_t n = 0; n < good.bytes.size(); ++n) {
        std::vector<uint8_t> cut(good.bytes.begin(), good.bytes.begin() + n);
        EXPECT_FALSE(GameData_PreScan(cut.data(), static_cast<uint32_t>(cut.size()))) << n;
    }
    for (size_t i = 0; i < good.bytes.size(); ++i) {
        // Steps of 3 flip bits 0, 3 and 6 of each byte, masks 1, 8 and 64. No result is expected
        // here, because a flipped bit inside a name, for instance, can leave a valid block; the
        // test only asks that both calls return.
        for (int bit = 0; bit < 8; bit += 3) {
            std::vector<uint8_t> b = good.bytes;
            b[i] ^= static_cast<uint8_t>(1 << bit);
            if (GameData_PreScan(b.data(), static_cast<uint32_t>(b.size()))) {
                GameData_LoadChunks(b.data(), static_cast<uint32_t>(b.size()));
            }
        }
    }
}

}  // namespace
