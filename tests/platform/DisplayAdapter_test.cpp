#include "platform/DisplayAdapter.h"

#include <gtest/gtest.h>

#include "support/TempSandbox.h"

namespace {

TEST(DisplayAdapter, VideoMemoryComesFromTheCardOfTheDisplay) {
    TempSandbox box;
    TempSandbox::WriteFile(box.root + "/drm/card0/device/mem_info_vram_total", "268435456\n");
    TempSandbox::WriteFile(box.root + "/drm/card2/device/mem_info_vram_total", "garbage\n");
    const std::string root = box.root + "/drm";
    uint64_t bytes = 0;
    ASSERT_TRUE(PlatformDisplay_QueryVideoMemory(root.c_str(), 0, &bytes));
    EXPECT_EQ(bytes, 268435456u);
    // No card for the display, or one that does not tell: the query fails.
    for (int index : {1, 2, -1}) {
        bytes = 7;
        EXPECT_FALSE(PlatformDisplay_QueryVideoMemory(root.c_str(), index, &bytes)) << index;
        EXPECT_EQ(bytes, 7u);
    }
}

}  // namespace
