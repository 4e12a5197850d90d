#pragma once
// A hidden window on the OpenGL back end, with the screen read back as
// 0xAARRGGBB words: the fixture of the back end's pixel tests.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Graphics/Graphics_DrawState.h"
#include "Graphics/Graphics_Readback.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"
#include "Platform/MemoryManager.h"
#include "platform/TestWindow.h"

class GLPixelTest : public ::testing::Test {
protected:
    static constexpr int W = 64, H = 48;
    GraphicsWindow* window = nullptr;

    void SetUp() override {
        window = TestWindow_CreateHidden(W, H);
        if (!window) GTEST_SKIP() << "no display";
        Gfx_SetBackend(GFXBACKEND_GL);
        Display_Options() = DisplayOptions{};
        g_TexturesOnDemand = false;
        g_TextureGlobalScale = 1;
        g_DrawState = {0xFFFFFF, 1.0f, 0.0f, false};
        ASSERT_TRUE(Graphics_Init(window, W, H, 0));
        Graphics_StartFrame();
    }

    void TearDown() override {
        if (!window) return;
        Graphics_EndScene();
        Texture_FreeAll();
        Graphics_Shutdown();
        TestWindow_Destroy(window);
        Gfx_SetBackend(GFXBACKEND_NULL);
    }

    // The whole screen as 0xAARRGGBB words, rows top to bottom.
    std::vector<uint32_t> Screen() {
        int w = W, h = H;
        uint32_t* p = Graphics_ReadScreen(W, H, 0, 0, &w, &h);
        EXPECT_NE(p, nullptr);
        std::vector<uint32_t> out(p, p + static_cast<size_t>(w) * h);
        MemFree(p);
        return out;
    }
    static uint32_t At(const std::vector<uint32_t>& s, int x, int y) { return s[static_cast<size_t>(y) * W + x]; }

    // The rectangle x1..x2, y1..y2 (inclusive) is `inside` at its four
    // corners, and each corner's neighbours across its two edges are `outside`.
    static void ExpectRect(const std::vector<uint32_t>& s, int x1, int y1, int x2, int y2, uint32_t inside,
                           uint32_t outside = 0xFF000000u) {
        for (int x : {x1, x2}) {
            for (int y : {y1, y2}) {
                EXPECT_EQ(At(s, x, y), inside) << "corner " << x << "," << y;
                const int ox = x == x1 ? x1 - 1 : x2 + 1, oy = y == y1 ? y1 - 1 : y2 + 1;
                // Braced: EXPECT_EQ is an if/else of its own.
                if (ox >= 0 && ox < W) {
                    EXPECT_EQ(At(s, ox, y), outside) << "beside " << x << "," << y;
                }
                if (oy >= 0 && oy < H) {
                    EXPECT_EQ(At(s, x, oy), outside) << "beside " << x << "," << y;
                }
            }
        }
    }

    struct V16 {
        float x, y, z;
        uint32_t c;
    };
    void Rect16(float l, float t, float r, float b, uint32_t c, float z = 0) {
        auto* v = static_cast<V16*>(Batch_AllocVertices(GFXPT_TRIANGLELIST, g_Display.whiteDevice, 16, 6));
        v[0] = {l, t, z, c};
        v[1] = {r, t, z, c};
        v[2] = {r, b, z, c};
        v[3] = {r, b, z, c};
        v[4] = {l, b, z, c};
        v[5] = {l, t, z, c};
    }
};
