#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Graphics/Graphics_Readback.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics_API/TextureCompress.h"
#include "Platform/MemoryManager.h"
#include "engine/Graphics/ImageFixtures.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"

namespace {

class TexturesTest : public NullGraphicsTest {};

TEST_F(TexturesTest, SidesRoundUpToPowersOfTwoUnlessMadeOnDemand) {
    DeviceTexture* t = DeviceTexture_Create(300, 200, 0, 6);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 512);
    EXPECT_EQ(t->height, 256);
    EXPECT_EQ(t->texture->width, 512);
    DeviceTexture_Free(t);
    g_TexturesOnDemand = true;
    t = DeviceTexture_Create(300, 200, 0, 6);
    EXPECT_EQ(t->width, 300);
    EXPECT_EQ(t->texture, nullptr);
    DeviceTexture_Free(t);
    g_TexturesOnDemand = false;
}

class SmallTexturesTest : public NullGraphicsTest {
    void Configure() override { NullDevice_Config().caps.maxTextureWidth = NullDevice_Config().caps.maxTextureHeight = 256; }
};

TEST_F(SmallTexturesTest, ASideBeyondTheMaximumBecomesTheMaximum) {
    DeviceTexture* t = DeviceTexture_Create(300, 20, 0, 6);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 256);
    EXPECT_EQ(t->height, 32);
    DeviceTexture_Free(t);
}

std::vector<uint8_t> RawBlock(uint32_t w, uint32_t h, uint32_t format, std::vector<uint8_t> pixels) {
    std::vector<uint8_t> b(16 + pixels.size());
    std::memcpy(b.data(), "RAW ", 4);
    std::memcpy(b.data() + 4, &w, 4);
    std::memcpy(b.data() + 8, &h, 4);
    std::memcpy(b.data() + 12, &format, 4);
    if (!pixels.empty()) std::memcpy(b.data() + 16, pixels.data(), pixels.size());
    return b;
}

TEST_F(TexturesTest, RawBlocksConvertInPlaceAndRefuseUnknownFormats) {
    auto raw = RawBlock(1, 1, 0, {1, 2, 3, 4});
    TextureImageInfo info{};
    DeviceTexture* t = DeviceTexture_CreateFromFileData(raw.data(), static_cast<uint32_t>(raw.size()), &info, 6, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(raw[16], 3);  // red and blue traded places in the block
    EXPECT_EQ(raw[18], 1);
    EXPECT_EQ(info.width, 1);
    DeviceTexture_Free(t);
    auto bad = RawBlock(1, 1, 2, {1, 2, 3, 4});
    EXPECT_EQ(DeviceTexture_CreateFromFileData(bad.data(), static_cast<uint32_t>(bad.size()), &info, 6, 0), nullptr);
    // A block claiming more pixels than it holds is refused, not read past.
    auto shortBlock = RawBlock(100, 100, 0, {1, 2, 3, 4});
    EXPECT_EQ(DeviceTexture_CreateFromFileData(shortBlock.data(), static_cast<uint32_t>(shortBlock.size()), &info, 6, 0),
              nullptr);
}

TEST_F(TexturesTest, ARenderTargetResolvesOncePerDrawing) {
    DeviceTexture* t = DeviceTexture_Create(16, 16, 2, 6);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->depth, nullptr);
    ASSERT_TRUE(RenderTarget_Push());
    ASSERT_TRUE(RenderTarget_Set(0, t));
    EXPECT_TRUE(t->flags & DeviceTexture::RENDERED);
    RenderTarget_Pop();
    DeviceTexture_SetStage(0, t);
    EXPECT_FALSE(t->flags & DeviceTexture::RENDERED);
    uint64_t changes = g_TextureChanges;
    DeviceTexture_SetStage(0, t);  // nothing drawn since: no copy
    EXPECT_FALSE(t->flags & DeviceTexture::RENDERED);
    EXPECT_EQ(g_TextureChanges, changes);
    DeviceTexture_SetStage(9, t);
    DeviceTexture_Free(t);
}

TEST_F(TexturesTest, FreeingASavedTargetIsRefusedWithTheMessage) {
    DeviceTexture* t = DeviceTexture_Create(8, 8, 2, 6);
    RenderTarget_Push();
    RenderTarget_Set(0, t);
    RenderTarget_Push();  // t is now saved in a level
    DeviceTexture_Free(t);
    EXPECT_TRUE(GraphicsSaid("Cannot free this surface - call surface_reset_target before calling surface_free\n"));
    EXPECT_NE(t->texture, nullptr);  // intact
    RenderTarget_PopAll();
    DeviceTexture_Free(t);
}

TEST_F(TexturesTest, UploadedPixelsLandInTheTopLeftCorner) {
    uint32_t px[6] = {1, 2, 3, 4, 5, 6};
    TextureImageInfo info{};
    DeviceTexture* t = DeviceTexture_CreateFromRaw(px, 3, 2, &info);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(info.width, 4);
    GfxLockedRect lr;
    ASSERT_EQ(t->texture->LockRect(0, &lr, nullptr, GFXLOCK_READONLY), GFX_OK);
    auto* rows = static_cast<uint32_t*>(lr.bits);
    EXPECT_EQ(rows[0], 1u);
    EXPECT_EQ(rows[2], 3u);
    EXPECT_EQ(rows[3], 0u);
    EXPECT_EQ(rows[lr.pitch / 4], 4u);
    t->texture->UnlockRect(0);
    DeviceTexture_Free(t);
}

TEST_F(TexturesTest, SlotsAreReusedAndFractionsFollowTheDeviceSize) {
    std::vector<uint32_t> px(100 * 10, 0xFFFFFFFFu);
    int a = Texture_CreateFromPixels(100, 10, px.data(), static_cast<uint32_t>(px.size() * 4));
    int b = Texture_CreateFromPixels(100, 10, px.data(), static_cast<uint32_t>(px.size() * 4));
    EXPECT_FLOAT_EQ(Texture_GetWidthFraction(a), 0.78125f);  // 100 of 128
    EXPECT_FLOAT_EQ(Texture_GetWidthFraction(12345), 1.0f);
    Texture_Free(a);
    EXPECT_FALSE(Texture_IsValid(a));
    EXPECT_EQ(Texture_GetDevice(a), nullptr);
    int c = Texture_AllocSlot();
    EXPECT_EQ(c, a);
    Texture_Free(b);
    Texture_Free(-5);
}

// The mend of the global scale: one rule for every texture made from an
// image file, at once or on demand: the device texture is the image halved
// once per factor of two, and coordinates stay in the image's own pixels.
TEST_F(TexturesTest, TheGlobalScaleAppliesOnceToEveryImageTexture) {
    std::vector<uint32_t> src(64 * 32, 0xFF336699u);
    auto png = MakeRgbaPng(64, 32, src.data());
    for (bool onDemand : {false, true}) {
        g_TexturesOnDemand = onDemand;
        g_TextureGlobalScale = 2;
        int id = Texture_CreateFromChunk(png.data(), static_cast<uint32_t>(png.size()), 0);
        TextureSlot* slot = Texture_GetSlot(id);
        ASSERT_NE(slot, nullptr) << onDemand;
        EXPECT_EQ(slot->width, 64) << onDemand;
        EXPECT_FLOAT_EQ(slot->texelWidth, 1.0f / 64) << onDemand;
        EXPECT_FLOAT_EQ(Texture_GetWidthFraction(id), 1.0f) << onDemand;
        DeviceTexture* d = slot->device;
        EXPECT_EQ(d->width, 32) << onDemand;
        DeviceTexture_EnsureCreated(d);
        ASSERT_NE(d->texture, nullptr) << onDemand;
        EXPECT_EQ(d->texture->width, 32) << onDemand;  // halved once, not twice
        EXPECT_EQ(d->texture->height, 16) << onDemand;
        Texture_Free(id);
        g_TextureGlobalScale = 1;
    }
    g_TexturesOnDemand = false;
}

class CompressedTexturesTest : public NullGraphicsTest {
    void Configure() override { NullDevice_Config().caps.blockCompression = true; }
    void TearDown() override {
        g_CompressTextures = false;
        NullGraphicsTest::TearDown();
    }
};

// "-compresstextures": an image file becomes a DXT5 texture of power-of-two
// sides, the image resampled onto them, with its mip chain (made at once, a
// full chain; a page of the game data, the levels its data gives), each
// level compressed; coordinates stay in the image's own pixels, and the
// texture reads back as the pixels it decodes to.
TEST_F(CompressedTexturesTest, ImageFilesBecomeBlocksWithTheirMipChains) {
    g_CompressTextures = true;
    std::vector<uint32_t> src(100 * 60, 0xFF4265FFu);
    auto png = MakeRgbaPng(100, 60, src.data());
    TextureImageInfo info{};
    DeviceTexture* at = DeviceTexture_CreateFromFileData(png.data(), static_cast<uint32_t>(png.size()), &info, 6, 0);
    ASSERT_NE(at, nullptr);
    ASSERT_NE(at->texture, nullptr);
    EXPECT_EQ(at->texture->format, GFXFMT_DXT5);
    EXPECT_EQ(at->width, 128);
    EXPECT_EQ(at->height, 64);
    EXPECT_EQ(at->texture->levels, 8);
    EXPECT_EQ(info.width, 100);  // the image's own size
    GfxLockedRect lr;
    ASSERT_EQ(at->texture->LockRect(7, &lr, nullptr, GFXLOCK_READONLY), GFX_OK);
    uint32_t last = 0;
    Dxt5_Decode(static_cast<const uint8_t*>(lr.bits), 1, 1, &last);
    at->texture->UnlockRect(7);
    EXPECT_EQ(last, 0xFF4265FFu);  // a colour 5:6:5 holds: every level keeps it
    uint32_t* read = Texture_ReadPixels(at, 3, 3, 2, 2);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read[3], 0xFF4265FFu);
    MemFree(read);
    DeviceTexture_Free(at);

    int id = Texture_CreateFromChunk(png.data(), static_cast<uint32_t>(png.size()), 0);
    TextureSlot* slot = Texture_GetSlot(id);
    ASSERT_NE(slot, nullptr);
    DeviceTexture_EnsureCreated(slot->device);
    ASSERT_NE(slot->device->texture, nullptr);
    EXPECT_EQ(slot->device->texture->format, GFXFMT_DXT5);
    EXPECT_EQ(slot->device->texture->levels, 1);
    EXPECT_EQ(slot->device->width, 128);
    EXPECT_FLOAT_EQ(slot->texelWidth, 1.0f / 100);
    Texture_Free(id);
}

// Without the block format (or without "-compresstextures") the image stays
// plain at its own size; made at once it has its full mip chain.
TEST_F(TexturesTest, WithoutTheBlockFormatImagesStayPlain) {
    g_CompressTextures = true;  // the null device here has no block format
    std::vector<uint32_t> src(100 * 60, 0xFF102030u);
    auto png = MakeRgbaPng(100, 60, src.data());
    TextureImageInfo info{};
    DeviceTexture* t = DeviceTexture_CreateFromFileData(png.data(), static_cast<uint32_t>(png.size()), &info, 6, 0);
    g_CompressTextures = false;
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->texture, nullptr);
    EXPECT_EQ(t->texture->format, GFXFMT_A8R8G8B8);
    EXPECT_EQ(t->texture->width, 100);
    EXPECT_EQ(t->texture->levels, 7);
    GfxLockedRect lr;
    ASSERT_EQ(t->texture->LockRect(6, &lr, nullptr, GFXLOCK_READONLY), GFX_OK);
    EXPECT_EQ(*static_cast<const uint32_t*>(lr.bits), 0xFF102030u);
    t->texture->UnlockRect(6);
    DeviceTexture_Free(t);
}

}  // namespace
