#include "Graphics_API/NullDevice.h"

#include <gtest/gtest.h>

#include "Platform/MemoryManager.h"

namespace {

// A headless run never reads its back buffer or depth surface: their
// pixels are made (zero-filled) when something first locks or copies them.
TEST(NullDevice, SurfacesMakeTheirPixelsOnFirstUse) {
    GfxPresentParams params;
    params.backBufferWidth = 1280;
    params.backBufferHeight = 1024;
    const int64_t before = MemoryManager::TotalLarge();
    NullDevice device(params);
    EXPECT_EQ(MemoryManager::TotalLarge(), before);

    GfxSurface* back = nullptr;
    ASSERT_EQ(device.GetBackBuffer(&back), GFX_OK);
    GfxLockedRect locked{};
    ASSERT_EQ(back->LockRect(&locked, nullptr, 0), GFX_OK);
    EXPECT_GE(MemoryManager::TotalLarge() - before, 1280 * 1024 * 4);
    const auto* bytes = static_cast<const unsigned char*>(locked.bits);
    for (int i : {0, 4 * 640 + 1, 1280 * 1024 * 4 - 1}) EXPECT_EQ(bytes[i], 0) << i;
    back->UnlockRect();

    // The copy reads what the lock wrote.
    static_cast<unsigned char*>(locked.bits)[0] = 0x5a;
    GfxSurface* target = nullptr;
    ASSERT_EQ(device.CreateRenderTarget(16, 16, GFXFMT_A8R8G8B8, 0, true, &target), GFX_OK);
    GfxRect corner{0, 0, 16, 16};
    ASSERT_EQ(device.StretchRect(back, &corner, target, nullptr, 0), GFX_OK);
    ASSERT_EQ(target->LockRect(&locked, nullptr, 0), GFX_OK);
    EXPECT_EQ(static_cast<unsigned char*>(locked.bits)[0], 0x5a);
    target->Release();
    back->Release();
}

// A copy repeated while neither side changed is skipped; every way a side
// can change must make the next copy happen again.
TEST(NullDevice, RepeatedCopiesFollowEveryChange) {
    NullDevice device(GfxPresentParams{});
    auto make = [&](GfxSurface** out) {
        ASSERT_EQ(device.CreateRenderTarget(8, 8, GFXFMT_A8R8G8B8, 0, true, out), GFX_OK);
    };
    GfxSurface *a = nullptr, *b = nullptr, *dst = nullptr;
    make(&a);
    make(&b);
    make(&dst);
    auto poke = [](GfxSurface* s, int x, uint8_t v) {
        GfxLockedRect l{};
        s->LockRect(&l, nullptr, 0);
        static_cast<uint8_t*>(l.bits)[x * 4] = v;
        s->UnlockRect();
    };
    auto peek = [](GfxSurface* s, int x) {
        GfxLockedRect l{};
        s->LockRect(&l, nullptr, GFXLOCK_READONLY);
        uint8_t v = static_cast<uint8_t*>(l.bits)[x * 4];
        s->UnlockRect();
        return v;
    };
    GfxRect all{0, 0, 8, 8}, shifted{1, 0, 8, 8}, to{0, 0, 7, 8};
    poke(a, 0, 1);
    ASSERT_EQ(device.StretchRect(a, &all, dst, &all, 0), GFX_OK);
    EXPECT_EQ(peek(dst, 0), 1);
    poke(a, 0, 2);   // the source changed
    device.StretchRect(a, &all, dst, &all, 0);
    EXPECT_EQ(peek(dst, 0), 2);
    poke(dst, 0, 9);   // the destination changed
    device.StretchRect(a, &all, dst, &all, 0);
    EXPECT_EQ(peek(dst, 0), 2);
    poke(b, 0, 3);   // another source
    device.StretchRect(b, &all, dst, &all, 0);
    EXPECT_EQ(peek(dst, 0), 3);
    poke(b, 1, 4);   // another rectangle of the same source
    device.StretchRect(b, &shifted, dst, &to, 0);
    EXPECT_EQ(peek(dst, 0), 4);
    device.StretchRect(b, &all, dst, &all, 0);   // back to the first copy
    EXPECT_EQ(peek(dst, 0), 3);
    a->Release();
    b->Release();
    dst->Release();
}

// A texture's image goes in when its pixels are first wanted, once, and a
// copy between surfaces that were never written (all zero) is skipped
// without making their pixels; neither may change what a read sees.
TEST(NullDevice, ImagesAndBlankCopiesWaitForTheirPixels) {
    struct CountingFill : GfxTextureFill {
        int* runs;
        explicit CountingFill(int* r) : runs(r) {}
        void Fill(GfxTexture* t) override {
            ++*runs;
            GfxLockedRect l{};
            for (int level = 0; level < t->levels; ++level) {
                t->LockRect(level, &l, nullptr, 0);
                static_cast<uint8_t*>(l.bits)[0] = static_cast<uint8_t>(0x40 + level);
                t->UnlockRect(level);
            }
        }
    };
    NullDevice device(GfxPresentParams{});
    ASSERT_TRUE(device.DefersTextureFills());
    auto peek = [](GfxSurface* s) {
        GfxLockedRect l{};
        s->LockRect(&l, nullptr, GFXLOCK_READONLY);
        return static_cast<uint8_t*>(l.bits)[0];
    };
    GfxRect all{0, 0, 8, 8};
    int runs = 0;
    GfxTexture* tex = nullptr;
    ASSERT_EQ(device.CreateTexture(8, 8, 2, 0, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED, &tex), GFX_OK);
    device.DeferTextureFill(tex, new CountingFill(&runs));
    GfxSurface *level0 = nullptr, *level1 = nullptr, *blank = nullptr, *dst = nullptr;
    tex->GetSurfaceLevel(0, &level0);
    tex->GetSurfaceLevel(1, &level1);
    ASSERT_EQ(device.CreateRenderTarget(8, 8, GFXFMT_A8R8G8B8, 0, true, &blank), GFX_OK);
    ASSERT_EQ(device.CreateRenderTarget(8, 8, GFXFMT_A8R8G8B8, 0, true, &dst), GFX_OK);
    device.SetTexture(0, tex);   // drawing from it reads nothing
    EXPECT_EQ(runs, 0);
    const int64_t before = MemoryManager::TotalLarge();
    ASSERT_EQ(device.StretchRect(blank, &all, dst, &all, 0), GFX_OK);
    EXPECT_EQ(MemoryManager::TotalLarge(), before);
    // A texture waiting for its image is not blank: the copy fills it first.
    ASSERT_EQ(device.StretchRect(level0, &all, dst, &all, 0), GFX_OK);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(peek(dst), 0x40);
    EXPECT_EQ(peek(level1), 0x41);
    EXPECT_EQ(runs, 1);
    // A blank source over written pixels clears them.
    ASSERT_EQ(device.StretchRect(blank, &all, dst, &all, 0), GFX_OK);
    EXPECT_EQ(peek(dst), 0);

    // A texture released before anything read it never runs its fill.
    int unused = 0;
    GfxTexture* other = nullptr;
    ASSERT_EQ(device.CreateTexture(4, 4, 1, 0, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED, &other), GFX_OK);
    device.DeferTextureFill(other, new CountingFill(&unused));
    other->Release();
    EXPECT_EQ(unused, 0);

    device.SetTexture(0, nullptr);
    for (GfxSurface* s : {level0, level1, blank, dst}) s->Release();
    tex->Release();
}

}  // namespace
