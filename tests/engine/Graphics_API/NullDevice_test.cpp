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

}  // namespace
