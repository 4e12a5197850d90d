/*
 * Draws texture page entries on the null device and checks the vertices it recorded, then loads
 * hand-built game data to see pages become textures. The fixture makes one texture and one trimmed
 * entry that refers to it; each test draws with these or with a changed copy. Draws wait in a
 * batch until Drawn flushes it, and the recorded vertices pile up until ClearLog, so a test that
 * checks two draws separately clears the log between them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/TexturePages.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Runner/Runner_Form.h"
#include "engine/Graphics/ImageFixtures.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"

namespace {

class EntryDrawTest : public NullGraphicsTest {
protected:
    int page = -1;
    TexturePageEntry entry{};

    void SetUp() override {
        NullGraphicsTest::SetUp();
        std::vector<uint32_t> px(2048 * 4, 0xFFFFFFFFu);
        // A 2048 x 2048 page would be slow to fill; a 2048-wide strip keeps
        // the texel width of the game's page.
        page = Texture_CreateFromPixels(2048, 4, px.data(), static_cast<uint32_t>(px.size() * 4));
        // The source is 18 x 2 texels at (422, 1), within the strip's 4 rows. It is drawn 18 x 29,
        // placed 2 right and 0 down in an untrimmed frame of 22 x 31.
        entry = {422, 1, 18, 2, 2, 0, 18, 29, 22, 31, static_cast<int16_t>(page)};
    }

    // Vertices of everything drawn since the log was cleared.
    std::vector<TexVertex> Drawn() {
        // Without the flush, quads still in the batch would be missing from the device's record.
        Batch_Flush();
        std::vector<TexVertex> v(dev->drawnVertices.size() / sizeof(TexVertex));
        if (!v.empty()) std::memcpy(v.data(), dev->drawnVertices.data(), v.size() * sizeof(TexVertex));
        return v;
    }
};

TEST_F(EntryDrawTest, APlainDrawPlacesTheTrimmedImageInItsFrame) {
    ASSERT_TRUE(TexturePageEntry_Draw(&entry, 100, 50));
    auto v = Drawn();
    // One quad is two triangles: v[0] is the top left corner, v[1] the top right and v[2] the
    // bottom right. Here x runs from 100 + 2 to 102 + 18, and y from 50 to 50 + 29.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].x, 102);
    EXPECT_FLOAT_EQ(v[0].y, 50);
    EXPECT_FLOAT_EQ(v[2].x, 120);
    EXPECT_FLOAT_EQ(v[2].y, 79);
    EXPECT_FLOAT_EQ(v[0].u, 422.0f / 2048);
    EXPECT_FLOAT_EQ(v[2].u, 440.0f / 2048);
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
}

TEST_F(EntryDrawTest, MirroringKeepsTheTrimOnTheMirroredSide) {
    ASSERT_TRUE(TexturePageEntry_DrawExt(&entry, 11, 0, 100, 50, -1, 1, 0, 0x0000FF, 0.5f));
    auto v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    // Left edge at (2 - 11) * -1 = 9 from the pivot, right edge 18 further left.
    EXPECT_FLOAT_EQ(v[0].x, 109);
    // The corners keep their image order, so after mirroring v[0] lies to the right of v[1]: 109 -
    // 18 = 91.
    EXPECT_FLOAT_EQ(v[1].x, 91);
    // The colour argument has red in its low byte, while a vertex holds 0xAARRGGBB. Alpha 0.5 *
    // 255 = 127.5 is cut to 127, or 0x7F.
    EXPECT_EQ(v[0].colour, 0x7FFF0000u);  // red, alpha 127
}

TEST_F(EntryDrawTest, PartsShiftPastTheTrimAndEmptyPartsDrawNothing) {
    // The part is measured in the untrimmed frame, so its 10 columns are 2 empty ones and 8 of the
    // image.
    ASSERT_TRUE(TexturePageEntry_DrawPart(&entry, 0, 0, 10, 10, 100, 50, 2, 2, 0, 0xFFFFFF, 1));
    auto v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].x, 104);                   // shifted 2 x scale 2
    EXPECT_FLOAT_EQ(v[0].u, 422.0f / 2048);         // from the entry's left edge
    EXPECT_FLOAT_EQ(v[1].x, 104 + 8 * 2);           // 10 less the 2 trimmed
    dev->ClearLog();
    // Columns 0 and 1 are all trim. The call still succeeds, as the entry is valid and there is
    // merely nothing to show.
    EXPECT_TRUE(TexturePageEntry_DrawPart(&entry, 0, 0, 2, 10, 100, 50, 1, 1, 0, 0xFFFFFF, 1));
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(EntryDrawTest, TilingCountsColumnsAndRefusesNegativeScales) {
    EXPECT_FALSE(TexturePageEntry_DrawTiled(&entry, 0, 0, 0, 0, -1, 1, true, false, 0xFFFFFF, 1));
    TexturePageEntry wide = entry;
    // Tiles are spaced by the frame's width, not by the 18 texels of the image.
    wide.boundingWidth = 32;
    Graphics_SetViewArea(0, 0, 100, 50, 0);
    Graphics_InvalidateCullBounds();
    g_Transforms.areaRight = 100;  // the visible area is 100 wide
    ASSERT_TRUE(TexturePageEntry_DrawTiled(&wide, 0, 0, 5, 5, 1, 1, true, false, 0xFFFFFF, 1));
    // 131 / 32 is 4 in whole numbers, so there are 6 columns in a single row, with 6 vertices
    // each.
    EXPECT_EQ(Drawn().size(), 6u * 6u);  // (100 + 31) / 32 + 2 columns
}

TEST_F(EntryDrawTest, CornerIdsRideInTheColoursOfEntryDrawsOnly) {
    g_DrawState.cornerIds = true;
    TexturePageEntry_Draw(&entry, 0, 0);
    auto v = Drawn();
    const int ids[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) {
        uint32_t c = v[i].colour;
        // Bit 0 of the id sits in the lowest bit of blue, and bit 1 in the lowest bit of red,
        // which is bit 16 of the colour. Corner 2 therefore has only bit 16 set, and corner 3 has
        // both.
        EXPECT_EQ(static_cast<int>((c & 1) | ((c >> 15) & 2)), ids[i]) << i;
    }
    dev->ClearLog();
    Texture_DrawExt(page, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    for (const auto& x : Drawn()) EXPECT_EQ(x.colour, 0xFFFFFFFFu);
    // The flag is global and would alter the colours that later tests expect.
    g_DrawState.cornerIds = false;
}

TEST_F(EntryDrawTest, InvalidEntriesAndTexturesDrawNothing) {
    EXPECT_FALSE(TexturePageEntry_Draw(nullptr, 0, 0));
    TexturePageEntry bad = entry;
    bad.page = 999;
    EXPECT_FALSE(TexturePageEntry_Draw(&bad, 0, 0));
    bad.page = -1;
    EXPECT_FALSE(TexturePageEntry_DrawExt(&bad, 0, 0, 0, 0, 1, 1, 0, 0, 1));
    EXPECT_FALSE(Texture_Draw(999, 0, 0));
    // The log was not cleared in between, so this covers all the refused draws above.
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(EntryDrawTest, ZeroTargetSizesBecomeOne) {
    TexturePageEntry e = entry;
    e.targetWidth = 0;
    TexturePageEntry_Draw(&e, 0, 0);
    // The draw corrects the entry it was given, not a private copy.
    EXPECT_EQ(e.targetWidth, 1);
}

// The mend of script texture handles: numbers are looked up, never
// turned into pointers.
TEST_F(EntryDrawTest, ScriptTextureValuesAreLookedUpInTheirTables) {
    DeviceTexture* device;
    TexturePageEntry* found;
    int64_t handle = TexturePageEntry_ToHandle(&entry);
    EXPECT_TRUE(Texture_ResolveScriptValue(handle, &device, &found));
    EXPECT_EQ(found, &entry);
    EXPECT_EQ(device, Texture_GetDevice(page));
    // A plain texture id resolves as well, but has no entry to report.
    EXPECT_TRUE(Texture_ResolveScriptValue(page, &device, &found));
    EXPECT_EQ(found, nullptr);
    // -1 is accepted and means no texture, unlike the other negative value tried below.
    EXPECT_TRUE(Texture_ResolveScriptValue(-1, &device, &found));
    EXPECT_EQ(device, nullptr);
    for (int64_t unknown : {int64_t(12345), handle + 1, int64_t(0x7fff0000), int64_t(-2)}) {
        EXPECT_FALSE(Texture_ResolveScriptValue(unknown, &device, &found)) << unknown;
        // A refused value clears both outputs, so no result of an earlier lookup can linger.
        EXPECT_EQ(device, nullptr);
        EXPECT_EQ(found, nullptr);
    }
    GameData_FreeTextures();
}

// Game data with a TPAG chunk of three entries and a TXTR chunk of one PNG
// page, laid out by hand; the second entry names a page that does not exist.
struct MiniGameData {
    std::vector<uint8_t> bytes;
    uint32_t tpag = 0, tpagSize = 0, txtr = 0, txtrSize = 0;

    // Copies bytes because the offsets may be unaligned. The vector must already reach past the
    // offset, since nothing here grows it.
    void U32(uint32_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }
    void I16(uint32_t at, int16_t v) { std::memcpy(bytes.data() + at, &v, 2); }

    explicit MiniGameData(const std::vector<uint8_t>& png) {
        bytes.assign(8, 0);
        std::memcpy(bytes.data(), "FORM", 4);
        tpag = 8;
        // The count, three offsets, three 22-byte entries and one padding byte: 4 + 12 + 66 + 1 =
        // 83.
        tpagSize = 4 + 3 * 4 + 3 * 22 + 1;
        bytes.resize(tpag + tpagSize);
        U32(tpag, 3);
        // Offsets count from the start of bytes, so the entries lie at 25, 47 and 69.
        uint32_t first = tpag + 16 + 1;  // at an odd offset on purpose
        const int16_t pages[3] = {0, 1, 0};
        for (uint32_t i = 0; i < 3; ++i) {
            uint32_t at = first + i * 22;
            U32(tpag + 4 + i * 4, at);
            const int16_t fields[11] = {static_cast<int16_t>(i * 4), 0, 4, 4, 0, 0, 4, 4, 4, 4, pages[i]};
            for (int f = 0; f < 11; ++f) I16(at + f * 2, fields[f]);
        }
        txtr = static_cast<uint32_t>(bytes.size());
        txtrSize = 4 + 4 + 8;
        bytes.resize(txtr + txtrSize);
        U32(txtr, 1);
        U32(txtr + 4, txtr + 8);
        U32(txtr + 8, 0);
        // The PNG is to start right after these 16 bytes, so this must be set before txtrSize
        // grows by the image's length.
        U32(txtr + 12, txtr + txtrSize);
        bytes.insert(bytes.end(), png.begin(), png.end());
        txtrSize += static_cast<uint32_t>(png.size());
        // The FORM size leaves out its own 8-byte header and can be written only when everything
        // has been appended.
        U32(4, static_cast<uint32_t>(bytes.size() - 8));
    }
    // The chunk points into bytes, so this object must outlive it and the vector must not grow
    // meanwhile. The tag needs four letters, as five bytes are copied with the terminator.
    GameDataChunk Chunk(const char* tag, uint32_t offset, uint32_t size) {
        GameDataChunk c{};
        c.block.base = bytes.data();
        c.block.size = static_cast<uint32_t>(bytes.size());
        std::memcpy(c.tag, tag, 5);
        c.offset = offset;
        c.size = size;
        return c;
    }
};

TEST_F(EntryDrawTest, TexturePagesBecomeTexturesAndEntriesPointAtThem) {
    std::vector<uint32_t> src(16 * 8, 0xFF102030u);
    MiniGameData data(MakeRgbaPng(16, 8, src.data()));
    // Once all three steps have run, an entry's page number, at first an index into the file's
    // pages, has become a texture id.
    ASSERT_TRUE(GameData_ReadTexturePageEntries(data.Chunk("TPAG", data.tpag, data.tpagSize)));
    ASSERT_TRUE(GameData_ReadTexturePages(data.Chunk("TXTR", data.txtr, data.txtrSize)));
    ASSERT_TRUE(Graphics_LoadTexturePages());
    ASSERT_EQ(g_TPageCount, 1);
    int id = g_TPageTextureIds[0];
    TextureSlot* slot = Texture_GetSlot(id);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->width, 16);
    EXPECT_EQ(slot->height, 8);
    ASSERT_EQ(g_TPageEntryCount, 3);
    // Read by value: the entries lie unaligned, and a reference to a packed
    // member there is undefined.
    EXPECT_EQ(int{g_TPageEntries[0]->page}, id);
    EXPECT_EQ(int{g_TPageEntries[2]->page}, id);
    // This entry asked for page 1 of a file that has only page 0; -1 makes the later draw refuse
    // it.
    EXPECT_EQ(int{g_TPageEntries[1]->page}, -1);
    EXPECT_TRUE(GraphicsSaid("what!!!!\n"));
    EXPECT_TRUE(TexturePageEntry_Draw(g_TPageEntries[2], 0, 0));
    EXPECT_FALSE(TexturePageEntry_Draw(g_TPageEntries[1], 0, 0));
    auto v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    // Entry 2 starts at texel 2 * 4 = 8 of the 16-wide page.
    EXPECT_FLOAT_EQ(v[0].u, 8.0f / 16);
    GameData_ReleaseTexturePages();
    GameData_FreeTextures();
}

}  // namespace
