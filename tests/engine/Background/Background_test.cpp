// The BGND chunk (hand-written fixtures of both record forms), the
// background list and its edge cases, and the draws on the null device.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Graphics/Graphics_Bitmap32.h"
#include "Graphics/Graphics_DrawServices.h"
#include "Graphics/TBitmap.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "engine/Font/FontFixture.h"
#include "engine/Graphics/ImageFixtures.h"
#include "support/AsyncEvents.h"
#include "support/ConsoleCapture.h"
#include "support/TempSandbox.h"
#include "support/TestHttpServer.h"

namespace {

// Covers backgrounds from their loading to the quads they put on the device. A test loads a hex
// fixture, sometimes with a few bytes patched first, or makes backgrounds from bitmaps, files or a
// URL, and then asks the background list for them by index. Drawing goes to the null device, whose
// log Drawn turns into quads that can be compared as numbers. The chunk reader has to be
// registered before a test loads its fixture, and the list is shut down before the base fixture
// goes.
class BackgroundTest : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        Background_RegisterChunkReader();
        Background_Init();
    }
    void TearDown() override {
        Background_Shutdown();
        FontTest::TearDown();
    }
    // The quads drawn since the log was cleared.
    std::vector<CapturedQuad> Drawn() {
        std::vector<CapturedQuad> all;
        // Flattened in drawing order, so the tests need not care how the quads were batched into
        // draws.
        for (const CapturedDraw& d : CaptureDraws(dev))
            for (const CapturedQuad& q : Quads(d)) all.push_back(q);
        return all;
    }
};

TEST_F(BackgroundTest, TwentyByteRecordsLoadWhateverTheChunkOrder) {
    ASSERT_TRUE(LoadFixture("bgnd.hex")) << GameData_LastError();
    ASSERT_EQ(Background_Count(), 3);
    CBackgroundClass* sky = Background_Get(0);
    ASSERT_NE(sky, nullptr);
    EXPECT_STREQ(Background_GetName(0), "bSky");
    // The entry is the record inside the loaded data itself, at byte 304, not a copy. That is why
    // the background does not own it and needs the data to stay loaded.
    EXPECT_EQ(sky->entry, reinterpret_cast<const TexturePageEntry*>(At(304)));
    EXPECT_FALSE(sky->owns_entry);
    EXPECT_EQ(sky->GetWidth(), 8);  // the entry's bounding size
    EXPECT_EQ(sky->GetHeight(), 4);
    EXPECT_FALSE(sky->GetTransparent() || sky->GetSmooth() || sky->GetPreload());
    EXPECT_EQ(sky->image, nullptr);
    // The texture is a handle standing for the page entry, so it can be compared without any
    // texture having been made.
    EXPECT_EQ(sky->GetTexture(), TexturePageEntry_ToHandle(sky->entry));

    // Entry offset 0: a 0 x 0 background with its flags.
    CBackgroundClass* none = Background_Get(1);
    EXPECT_EQ(none->entry, nullptr);
    EXPECT_EQ(none->GetWidth(), 0);
    EXPECT_EQ(none->GetHeight(), 0);
    EXPECT_TRUE(none->GetTransparent() && none->GetSmooth() && none->GetPreload());
    // Neither image nor entry: nothing to read back or to cover.
    EXPECT_FALSE(none->GrabImageFromTexture());
    // With no image to cover, the call leaves the entry null, and the texture stays -1.
    none->BuildOwnTexturePageEntry();
    EXPECT_EQ(none->entry, nullptr);
    EXPECT_EQ(none->GetTexture(), -1);

    EXPECT_EQ(Background_Get(2)->GetWidth(), 8);
    EXPECT_EQ(Background_Get(2)->GetHeight(), 8);
    // Two of one name: the lower index; names compare exactly.
    EXPECT_EQ(Background_Find("bSky"), 0);
    EXPECT_EQ(Background_Find("bsky"), -1);
    EXPECT_EQ(Background_Find("bNone"), 1);
}

TEST_F(BackgroundTest, Version2RecordsCarryTheirTileSets) {
    ASSERT_TRUE(LoadFixture("bgnd-v2.hex")) << GameData_LastError();
    ASSERT_EQ(Background_Count(), 2);
    const CBackgroundClass* set = Background_Get(0);
    EXPECT_EQ(set->tile_width, 4u);
    EXPECT_EQ(set->tile_height, 4u);
    EXPECT_EQ(set->tile_columns, 2u);
    EXPECT_EQ(set->frames_per_tile, 1u);
    EXPECT_EQ(set->tile_count, 2u);
    EXPECT_EQ(set->further[0], 7u);
    EXPECT_EQ(set->further[1], 9u);
    // Checked fatally, because the next lines read the table.
    ASSERT_NE(set->tile_ids, nullptr);
    EXPECT_EQ(set->tile_ids[0], 1);
    EXPECT_EQ(set->tile_ids[1], 0);
    TilesetInfo info{};
    ASSERT_TRUE(Background_Tileset(0, &info));
    EXPECT_EQ(info.imageWidth, 8);
    EXPECT_EQ(info.tileWidth, 4);
    EXPECT_EQ(info.columns, 2);
    // The same address: the info points into the background's own table, so it is good only as
    // long as the background is.
    EXPECT_EQ(info.frames, set->tile_ids);
    EXPECT_EQ(info.texture, set->GetTexture());
    // Only two backgrounds are loaded; a missing index gives false.
    EXPECT_FALSE(Background_Tileset(5, &info));
    // Tile-set version 0: the words are not read.
    const CBackgroundClass* old = Background_Get(1);
    EXPECT_EQ(old->tile_width, 0u);
    EXPECT_EQ(old->tile_ids, nullptr);
    EXPECT_TRUE(old->GetTransparent());
}

TEST_F(BackgroundTest, BrokenChunksFailNamingBgnd) {
    // One 32-bit word of a good fixture, at byte offset at, is replaced by value.
    struct Patch {
        const char* fixture;
        uint32_t at, value;
        const char* why;
    };
    // The counts test the arithmetic as well as the limits: four times 0x40000001 is 0x100000004,
    // which wraps to 4 in 32 bits and would look like a tiny table.
    const Patch cases[] = {
        {"bgnd.hex", 208, 30, "offsets past the chunk"},
        {"bgnd.hex", 220, 280, "a record running past the chunk"},
        {"bgnd.hex", 240, 310, "an entry that is no TPAG record"},
        {"bgnd-v2.hex", 312, 100, "a tile table past the chunk"},
        {"bgnd-v2.hex", 308, 0x40000001, "a tile table that overflows"},
        {"bgnd-v2.hex", 260, 344, "a version-2 record too short for its tile set"},
    };
    for (const Patch& p : cases) {
        // The fixture is read anew for every case, so patches do not add up.
        std::vector<uint8_t> data = LoadHexFixture(p.fixture);
        std::memcpy(data.data() + p.at, &p.value, 4);
        EXPECT_FALSE(Load(data)) << p.why;
        EXPECT_NE(std::string(GameData_LastError()).find("BGND"), std::string::npos)
            << p.why << ": " << GameData_LastError();
        // A failed load leaves no backgrounds behind, not even those whose records came before the
        // broken one.
        EXPECT_EQ(Background_Count(), 0) << p.why;
    }
}

TEST_F(BackgroundTest, ABackgroundTilesOverTheView) {
    ASSERT_TRUE(LoadFixture("bgnd.hex")) << GameData_LastError();
    Graphics_SetViewArea(0, 0, 20, 10, 0);
    g_Transforms.areaLeft = 0, g_Transforms.areaTop = 0, g_Transforms.areaRight = 20, g_Transforms.areaBottom = 10;
    // The view area was written by hand just above, so bounds kept from an earlier view have to be
    // dropped before drawing.
    Graphics_InvalidateCullBounds();
    Background_Get(0)->DrawTiled(2, 1, 1, 1, true, true, 0, 0, 20, 10, 0xFFFFFF, 1);
    auto quads = Drawn();
    // Copies stepped by the bounding size from beyond the view's top-left corner.
    ASSERT_EQ(quads.size(), 25u);
    std::set<float> lefts, tops;
    for (const CapturedQuad& q : quads) {
        // The smaller side is taken, so the order in which a quad's corners were written does not
        // matter.
        lefts.insert(std::min(q.left, q.right));
        tops.insert(std::min(q.top, q.bottom));
        EXPECT_FLOAT_EQ(std::fabs(q.right - q.left), 8);
        EXPECT_FLOAT_EQ(std::fabs(q.bottom - q.top), 4);
    }
    // Copies stand at 2 + 8k across and 1 + 4k down. They begin one step before the view's corner,
    // at -6 and -3, and run past its far sides at 20 and 10, which makes 5 * 5 = 25.
    EXPECT_EQ(lefts, (std::set<float>{-6, 2, 10, 18, 26}));
    EXPECT_EQ(tops, (std::set<float>{-3, 1, 5, 9, 13}));
    // The page is 16 x 8; E0 is its top-left 8 x 4.
    EXPECT_FLOAT_EQ(std::max(quads[0].u0, quads[0].u1), 0.5f);
    EXPECT_FLOAT_EQ(std::max(quads[0].v0, quads[0].v1), 0.5f);

    // Stretched to height 0: nothing.
    dev->ClearLog();
    Background_Get(0)->DrawStretched(0, 0, 40, 0, 0xFFFFFF, 1);
    EXPECT_TRUE(Drawn().empty());
    Background_Get(0)->DrawStretched(0, 0, 16, 12, 0xFFFFFF, 1);
    auto stretched = Drawn();
    ASSERT_EQ(stretched.size(), 1u);
    EXPECT_FLOAT_EQ(stretched[0].right, 16);
    EXPECT_FLOAT_EQ(stretched[0].bottom, 12);
}

TEST_F(BackgroundTest, ADuplicateReadsItsImageBackAndDrawsAtTheSourcesSize) {
    std::vector<uint8_t> data = LoadHexFixture("bgnd.hex");
    // E1 holds its 8 x 8 image at half size: target and bounds of 16 x 16.
    const int16_t big[] = {16, 16, 16, 16};
    // E1 begins at byte 326, 22 bytes after E0 at 304. Four 16-bit fields are overwritten from its
    // byte 12 on.
    std::memcpy(data.data() + 326 + 12, big, sizeof big);
    ASSERT_TRUE(Load(data)) << GameData_LastError();
    // Index 2 is the background that uses E1. The copy takes the next free index, 3, which also
    // ends its name.
    int copy = Background_Duplicate(2);
    ASSERT_EQ(copy, 3);
    EXPECT_STREQ(Background_GetName(3), "__newbackground3");
    CBackgroundClass* d = Background_Get(copy);
    ASSERT_NE(d->image, nullptr);
    EXPECT_EQ(d->image->width, 8);  // read back at the page's size
    EXPECT_TRUE(d->owns_entry);
    EXPECT_EQ(d->GetWidth(), 16);
    d->Draw(0, 0);
    auto quads = Drawn();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].right, 16);  // the source's size on the screen
    EXPECT_FLOAT_EQ(quads[0].bottom, 16);
    // A handle a script kept of the copy's own entry names nothing once the
    // copy is gone, instead of the freed entry.
    const int64_t handle = d->GetTexture();
    DeviceTexture* device = nullptr;
    TexturePageEntry* entry = nullptr;
    EXPECT_TRUE(Texture_ResolveScriptValue(handle, &device, &entry));
    EXPECT_EQ(entry, d->entry);
    ASSERT_TRUE(Background_Delete(copy));
    EXPECT_EQ(TexturePageEntry_FromHandle(handle), nullptr);
    EXPECT_FALSE(Texture_ResolveScriptValue(handle, &device, &entry));
    copy = Background_Duplicate(2);
    // A new copy must not get the old handle back, or the one a script kept would suddenly name a
    // different background.
    EXPECT_NE(Background_Get(copy)->GetTexture(), handle);

    // Assigned from the game data: the entry is shared, no image.
    int target = Background_AddEmpty();
    ASSERT_TRUE(Background_Assign(target, 0));
    EXPECT_EQ(Background_Get(target)->entry, Background_Get(0)->entry);
    // The entry belongs to the game data, so neither background that shares it may free it.
    EXPECT_FALSE(Background_Get(target)->owns_entry);
    EXPECT_EQ(Background_Get(target)->image, nullptr);
    // No background at index 100 to copy from; on the next line it is the target that does not
    // exist.
    EXPECT_FALSE(Background_Assign(target, 1 + 99));
    EXPECT_FALSE(Background_Assign(99, 0));
    EXPECT_EQ(Background_Duplicate(99), -1);
}

TEST_F(BackgroundTest, AnImageLargerThanTheDeviceAllowsBecomesRed) {
    ConsoleCapture console;
    // The limits are global, so they are saved here and put back before the first assertion that
    // could end the test early.
    int saved[2] = {g_Display.caps.maxTextureWidth, g_Display.caps.maxTextureHeight};
    g_Display.caps.maxTextureWidth = g_Display.caps.maxTextureHeight = 4096;
    // Only the width, 5000, is over the limit of 4096. The pixels are green, so red ones in the
    // result cannot come from the source.
    std::vector<uint32_t> px(5000 * 100, 0xFF00FF00u);
    BitmapLoader* loader = BitmapLoader_Create(px.data(), 5000, 100);
    TBitmap* picture = loader->NewBitmap(0);
    CBackgroundClass b;
    b.CreateFromBitmap(picture, false, false, false, true);
    // Deleted before the background is looked at, which must therefore hold pixels of its own.
    delete picture;
    delete loader;
    g_Display.caps.maxTextureWidth = saved[0], g_Display.caps.maxTextureHeight = saved[1];
    // The side over the limit is cut to it, and the height, being within it, stays at 100.
    EXPECT_EQ(b.GetWidth(), 4096);
    EXPECT_EQ(b.GetHeight(), 100);
    ASSERT_NE(b.image, nullptr);
    EXPECT_EQ(b.image->width, 4096);
    EXPECT_TRUE(std::all_of(b.image->pixels, b.image->pixels + 4096 * 100, [](uint32_t p) { return p == 0xFFFF0000u; }));
    EXPECT_TRUE(console.Contains("Error creating background: image width or height exceeds maximum texture size of 4096\n"));
}

TEST_F(BackgroundTest, AFileThatIsNoImageGivesItsSlotBack) {
    ConsoleCapture console;
    TempSandbox box;
    TempSandbox::WriteFile(box.save + "bad.png", "no image here");
    std::vector<uint32_t> px(3 * 2, 0xFF102030u);
    std::vector<uint8_t> png = MakeRgbaPng(3, 2, px.data());
    TempSandbox::WriteFile(box.save + "good.png", std::string(png.begin(), png.end()));
    // A failed add answers -1 and leaves the count at 0, for a file that does not decode as well
    // as for one that is missing.
    EXPECT_EQ(Background_Add("bad.png", false, false, false), -1);
    EXPECT_TRUE(console.Contains("Failed to decode background data in bad.png\n"));
    EXPECT_EQ(Background_Add("missing.png", false, false, false), -1);
    EXPECT_EQ(Background_Count(), 0);
    int index = Background_Add("good.png", false, false, true);
    EXPECT_EQ(index, 0);  // the slot the failed add gave back
    EXPECT_STREQ(Background_GetName(0), "__newbackground0");
    EXPECT_EQ(Background_Get(0)->GetWidth(), 3);
    EXPECT_TRUE(Background_Get(0)->owns_entry);
    EXPECT_TRUE(Background_Replace(0, "good.png", true, false, false));
    // A failed replace does not remove the background: the first delete below still finds it, and
    // only the second has nothing left to delete.
    EXPECT_FALSE(Background_Replace(0, "bad.png", false, false, false));
    EXPECT_TRUE(Background_Delete(0));
    EXPECT_FALSE(Background_Delete(0));
    // The name of a missing background is a placeholder text, not null.
    EXPECT_STREQ(Background_GetName(0), "<undefined>");
}

TEST_F(BackgroundTest, AUrlAddRaisesImageLoaded) {
    // Answers the one path with a 5 x 4 image and others with 404, so the size seen at the end can
    // only have come over the connection.
    TestHttpServer server([](const TestHttpServer::Request& r) -> TestHttpServer::Response {
        std::vector<uint32_t> px(5 * 4, 0xFF336699u);
        std::vector<uint8_t> png = MakeRgbaPng(5, 4, px.data());
        if (r.path == "/sky.png") return {200, std::string(png.begin(), png.end()), {}};
        return {404, "not found", {}};
    });
    // Listening before the request is made, so the event cannot arrive unseen.
    AsyncEventLog log;
    int index = Background_Add(server.Url("/sky.png").c_str(), false, false, false);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(Background_Get(index)->GetWidth(), 0);  // empty until the image arrives
    // Looked up afresh on each call rather than kept, as the list may still grow. The cast on the
    // last return is needed because both returns of a lambda without a stated type must agree.
    auto loaded = [&]() {
        for (const AsyncEvent& e : log.events)
            if (e.kind == 60) return &e;
        return static_cast<const AsyncEvent*>(nullptr);
    };
    // Other events may come first, so each round waits for one more than there are now. The limit
    // of 4000 rounds ends the loop if the image never arrives, and the assertion below then fails.
    for (int tries = 0; tries < 4000 && !loaded(); ++tries) log.WaitFor(log.events.size() + 1);
    ASSERT_NE(loaded(), nullptr);
    EXPECT_EQ(loaded()->Real("id"), index);
    EXPECT_EQ(loaded()->Real("http_status"), 200);
    EXPECT_EQ(loaded()->Real("status"), 0);
    EXPECT_EQ(loaded()->Text("filename"), server.Url("/sky.png"));
    // The same index now has the image's size, so the id a script got from the add stays good.
    EXPECT_EQ(Background_Get(index)->GetWidth(), 5);
    EXPECT_EQ(Background_Get(index)->GetHeight(), 4);
}

}  // namespace
