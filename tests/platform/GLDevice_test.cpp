// Pixel tests of the OpenGL back end under a real (Xvfb + Mesa) display: what
// the renderer draws must land on the pixels Direct3D 9 would give.
#include "support/GLPixelFixture.h"

#include "engine/Graphics/ImageFixtures.h"
#include "platform/GLDevice.h"

#include <array>
#include <functional>
#include <iterator>
#include <vector>

namespace {

// A surface's texels, width x height from its top-left corner; none when
// they cannot be read.
std::vector<uint32_t> SurfacePixels(int id, int width, int height) {
    std::vector<uint32_t> pixels;
    if (uint32_t* px = Texture_ReadPixels(Texture_GetDevice(Surface_GetTexture(id)), 0, 0, width, height)) {
        pixels.assign(px, px + static_cast<size_t>(width) * height);
        MemFree(px);
    }
    return pixels;
}

// The pixels of the surface being drawn on: the target reset, its texels
// read whole, the surface freed.
std::vector<uint32_t> FinishedSurface(int id, int width, int height) {
    EXPECT_TRUE(Surface_ResetTarget());
    std::vector<uint32_t> pixels = SurfacePixels(id, width, height);
    Surface_Free(id, false);
    EXPECT_EQ(pixels.size(), static_cast<size_t>(width) * height);
    return pixels;
}

// A new surface, the draw target, cleared to one colour: whole, so that its
// view goes on blocks, or in two parts (the last `strip` rows apart), so
// that it is drawn whole.
int ClearedSurface(int width, int height, bool onBlocks, int strip) {
    const int id = Surface_Create(width, height, -1);
    EXPECT_GE(id, 0);
    EXPECT_TRUE(Surface_SetTarget(0, id));
    Graphics_SetViewportRect(0, 0, width, onBlocks ? height : height - strip);
    Graphics_Clear(0xFF304050u, 1.0f, 0, 7);
    if (!onBlocks) {
        Graphics_SetViewportRect(0, height - strip, width, strip);
        Graphics_Clear(0xFF304050u, 1.0f, 0, 7);
    }
    Graphics_SetViewportRect(0, 0, width, height);
    return id;
}

// w x h texels of a fixed run of random values, alpha too.
std::vector<uint32_t> RandomTexels(int w, int h, uint32_t seed) {
    std::vector<uint32_t> t(static_cast<size_t>(w) * h);
    for (uint32_t& c : t) c = seed = seed * 1664525u + 1013904223u;
    return t;
}

// A texture of w x h texels.
int TextureOf(int w, int h, const std::vector<uint32_t>& texels) {
    return Texture_CreateFromPixels(w, h, texels.data(), static_cast<uint32_t>(texels.size() * 4));
}

// The pixels a scene gives a new w x h surface: drawn whole (the surface
// cleared in two parts), then on blocks (cleared whole), in that order.
std::array<std::vector<uint32_t>, 2> WholeAndOnBlocks(int w, int h, int strip,
                                                      const std::function<void(bool onBlocks)>& scene) {
    std::array<std::vector<uint32_t>, 2> pixels;
    for (const bool onBlocks : {false, true}) {
        const int id = ClearedSurface(w, h, onBlocks, strip);
        if (id < 0) {
            pixels[onBlocks].assign(static_cast<size_t>(w) * h, 0);  // the failure is reported
            continue;
        }
        scene(onBlocks);
        pixels[onBlocks] = FinishedSurface(id, w, h);
    }
    return pixels;
}

int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int differing = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) differing += a[i] != b[i];
    return differing + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

TEST_F(GLPixelTest, ClearFillsTheViewportOnly) {
    Graphics_Clear(0xFF0000FFu, 1.0f, 0, 7);  // opaque red (0xAABBGGRR)
    auto s = Screen();
    EXPECT_EQ(At(s, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(s, W - 1, H - 1), 0xFFFF0000u);
    EXPECT_EQ(Graphics_GetPixel(3, 3), 0xFF0000FFu);  // engine order: red in the low byte

    Graphics_SetViewportRect(8, 4, 16, 10);
    Graphics_Clear(0xFFFF0000u, 1.0f, 0, 1);  // opaque blue
    s = Screen();
    ExpectRect(s, 8, 4, 23, 13, 0xFF0000FFu, 0xFFFF0000u);
}

TEST_F(GLPixelTest, AnUnscaledTexturedQuadLandsOnWholePixels) {
    Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
    uint32_t src[5 * 3];
    for (int i = 0; i < 15; ++i) src[i] = 0xFF000000u | (static_cast<uint32_t>(i * 17) << 16) | (static_cast<uint32_t>(255 - i * 13) << 8) | static_cast<uint32_t>(i * 5);
    int id = Texture_CreateFromPixels(5, 3, src, sizeof(src));
    ASSERT_TRUE(Texture_IsValid(id));
    ASSERT_TRUE(Texture_Draw(id, 10, 7));
    auto s = Screen();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(At(s, 10 + x, 7 + y), src[y * 5 + x]) << x << "," << y;
    EXPECT_EQ(At(s, 9, 7), 0xFF000000u);
    EXPECT_EQ(At(s, 15, 7), 0xFF000000u);
    EXPECT_EQ(At(s, 10, 6), 0xFF000000u);
    EXPECT_EQ(At(s, 10, 10), 0xFF000000u);
}

// The device holds what is bound: freeing the texture of the last draw
// leaves nothing dangling for the next one.
TEST_F(GLPixelTest, FreeingTheBoundTextureIsSafe) {
    uint32_t px = 0xFFFFFFFFu;
    int id = Texture_CreateFromPixels(1, 1, &px, 4);
    Texture_Draw(id, 0, 0);
    Batch_Flush();
    Texture_Free(id);
    Rect16(0, 0, 2, 2, 0xFF00FF00u);
    Batch_Flush();
    EXPECT_EQ(At(Screen(), 1, 1), 0xFF00FF00u);
}

TEST_F(GLPixelTest, AMirroredDrawFlipsTheTexelsExactly) {
    Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
    uint32_t src[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    int id = Texture_CreateFromPixels(4, 1, src, sizeof(src));
    ASSERT_TRUE(Texture_DrawExt(id, 0, 0, 20, 5, -1.0f, 1.0f, 0, 0xFFFFFF, 1.0f));
    auto s = Screen();
    // Mirrored about x = 20: columns 16..19 hold the texels in reverse.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(s, 19 - x, 5), src[x]) << x;
}

TEST_F(GLPixelTest, PrimitivesCoverTheirPixelsAndFlatShadingTakesTheFirstVertex) {
    Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
    Rect16(20, 20, 30, 25, 0xFF00FF00u);
    Batch_Flush();
    auto s = Screen();
    ExpectRect(s, 20, 20, 29, 24, 0xFF00FF00u);

    D3D_SetShading(false);
    auto* v = static_cast<V16*>(Batch_AllocVertices(GFXPT_TRIANGLELIST, g_Display.whiteDevice, 16, 3));
    v[0] = {0, 0, 0, 0xFFFF0000u};
    v[1] = {16, 0, 0, 0xFF00FF00u};
    v[2] = {0, 16, 0, 0xFF0000FFu};
    Batch_Flush();
    s = Screen();
    EXPECT_EQ(At(s, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(At(s, 12, 2), 0xFFFF0000u);
    EXPECT_EQ(At(s, 2, 12), 0xFFFF0000u);
}

// Smooth shading in one draw of two triangles: the first of one colour
// (which the device draws as its first corner's), the second blending its
// corners' colours.
TEST_F(GLPixelTest, SmoothShadingBlendsOnlyTrianglesOfSeveralColours) {
    Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
    D3D_SetShading(true);
    auto* v = static_cast<V16*>(Batch_AllocVertices(GFXPT_TRIANGLELIST, g_Display.whiteDevice, 16, 6));
    v[0] = {0, 0, 0, 0xFF2080C0u};
    v[1] = {16, 0, 0, 0xFF2080C0u};
    v[2] = {0, 16, 0, 0xFF2080C0u};
    v[3] = {32, 0, 0, 0xFFFF0000u};
    v[4] = {48, 0, 0, 0xFFFF0000u};
    v[5] = {32, 16, 0, 0xFF0000FFu};
    Batch_Flush();
    const auto s = Screen();
    EXPECT_EQ(At(s, 2, 2), 0xFF2080C0u);
    EXPECT_EQ(At(s, 12, 2), 0xFF2080C0u);
    const uint32_t between = At(s, 33, 10);  // most of the way down to blue
    EXPECT_GT(between & 0xFF, (between >> 16) & 0xFF) << std::hex << between;
    EXPECT_GT((between >> 16) & 0xFF, 0u) << std::hex << between;
}

// A draw of an opaque texture with vertices of full alpha is made without
// blending, and one with white vertices without the colour: each must give
// the pixels the blend gives, whatever came before it in the frame.
TEST_F(GLPixelTest, OpaqueAndWhiteDrawsGiveTheBlendedPixels) {
    Graphics_Clear(0xFF404040u, 1.0f, 0, 7);
    uint32_t solid[16], holed[16];
    for (int i = 0; i < 16; ++i) solid[i] = holed[i] = 0xFFC08040u;
    holed[5] = 0x80C08040u;  // texel (1, 1) half transparent
    const int opaque = Texture_CreateFromPixels(4, 4, solid, sizeof(solid));
    const int withHole = Texture_CreateFromPixels(4, 4, holed, sizeof(holed));
    const int patched = Texture_CreateFromPixels(4, 4, solid, sizeof(solid));
    GfxTexture* page = Texture_GetDevice(patched)->texture;
    GfxRect texel{1, 1, 2, 2};
    GfxLockedRect locked{};
    ASSERT_EQ(page->LockRect(0, &locked, &texel, 0), GFX_OK);
    *static_cast<uint32_t*>(locked.bits) = 0x80C08040u;
    ASSERT_EQ(page->UnlockRect(0), GFX_OK);

    struct Row {
        const char* what;
        int texture;
        uint32_t colour;
        float alpha;
        uint32_t plain, atTexel11;  // 0xRRGGBB
    };
    const Row rows[] = {
        {"white, opaque", opaque, 0xFFFFFF, 1.0f, 0xC08040, 0xC08040},
        {"tinted, opaque", opaque, 0x808080, 1.0f, 0x604020, 0x604020},
        {"white, half alpha", opaque, 0xFFFFFF, 0.5f, 0x806040, 0x806040},
        {"white, opaque again", opaque, 0xFFFFFF, 1.0f, 0xC08040, 0xC08040},
        {"a texel half transparent", withHole, 0xFFFFFF, 1.0f, 0xC08040, 0x806040},
        {"a texel made half transparent by a lock", patched, 0xFFFFFF, 1.0f, 0xC08040, 0x806040},
        {"tinted, a texel half transparent", withHole, 0x808080, 1.0f, 0x604020, 0x504030},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        ASSERT_TRUE(Texture_DrawExt(row.texture, 0, 0, 6.0f * static_cast<float>(i), 0, 1, 1, 0, row.colour, row.alpha));
        Batch_Flush();  // each row a draw of its own
    }
    const auto s = Screen();
    auto expectNear = [](uint32_t got, uint32_t want, const char* what, const char* where) {
        for (int shift : {16, 8, 0}) {
            EXPECT_NEAR(static_cast<int>((got >> shift) & 255), static_cast<int>((want >> shift) & 255), 1)
                << what << " " << where << std::hex << ": 0x" << got;
        }
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const int x = 6 * static_cast<int>(i);
        expectNear(At(s, x, 0), rows[i].plain, rows[i].what, "(0, 0)");
        expectNear(At(s, x + 1, 1), rows[i].atTexel11, rows[i].what, "(1, 1)");
        EXPECT_EQ(At(s, x + 4, 0), 0xFF404040u) << rows[i].what;
    }
}

TEST_F(GLPixelTest, BlendModesAndAlphaTestFollowTheState) {
    Graphics_Clear(0xFF404040u, 1.0f, 0, 7);
    GPU_SetBlendMode(1);  // additive
    Rect16(0, 0, 4, 4, 0x80404040u);
    GPU_SetBlendMode(0);
    Rect16(4, 0, 8, 4, 0x00FFFFFFu);  // fully transparent: nothing changes
    GPU_SetAlphaTest(true);
    GPU_SetAlphaRef(200);
    GPU_SetBlendMode(0);
    RenderStateCache::SetState(RS_ALPHAFUNC, 7);  // greater or equal
    Rect16(8, 0, 12, 4, 0x80FF0000u);             // alpha 128 fails the test
    Rect16(12, 0, 16, 4, 0xF0FF0000u);            // alpha 240 passes
    GPU_SetAlphaTest(false);
    Batch_Flush();
    auto s = Screen();
    uint32_t added = At(s, 1, 1);
    EXPECT_NEAR(static_cast<int>((added >> 16) & 255), 0x40 + 0x20, 1);  // 0x40 + 0x40 * 128/255
    EXPECT_EQ(At(s, 5, 1), 0xFF404040u);
    EXPECT_EQ(At(s, 9, 1), 0xFF404040u);
    EXPECT_NE(At(s, 13, 1), 0xFF404040u);
}

TEST_F(GLPixelTest, CullingDropsCounterClockwiseTrianglesOnScreen) {
    Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
    D3D_SetCulling(true);  // counter-clockwise faces culled
    auto* v = static_cast<V16*>(Batch_AllocVertices(GFXPT_TRIANGLELIST, g_Display.whiteDevice, 16, 6));
    // Clockwise on screen (y down): top-left, top-right, bottom-left.
    v[0] = {0, 0, 0, 0xFF00FF00u};
    v[1] = {10, 0, 0, 0xFF00FF00u};
    v[2] = {0, 10, 0, 0xFF00FF00u};
    // Counter-clockwise on screen.
    v[3] = {20, 0, 0, 0xFFFF0000u};
    v[4] = {20, 10, 0, 0xFFFF0000u};
    v[5] = {30, 0, 0, 0xFFFF0000u};
    D3D_SetCulling(false);
    Batch_Flush();
    auto s = Screen();
    EXPECT_EQ(At(s, 2, 2), 0xFF00FF00u);
    EXPECT_EQ(At(s, 22, 2), 0xFF000000u);
}

TEST_F(GLPixelTest, DepthTestKeepsTheNearerDrawWithZFromZeroToOne) {
    Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
    g_GPUSide.mode3D = true;
    D3D_SetHidden(true);
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float view[16];
    Graphics_GetMatrix(MATRIX_VIEW, view);
    // The 2D view puts z = 0 at depth 16001/31999; nearer means smaller z.
    Rect16(0, 0, 8, 8, 0xFF00FF00u, -100);  // nearer, drawn first
    Rect16(0, 0, 8, 8, 0xFFFF0000u, 100);   // farther: hidden
    Batch_Flush();
    D3D_SetHidden(false);
    g_GPUSide.mode3D = false;
    RenderStateCache::SetState(RS_ZENABLE, 0);
    Batch_Flush();
    (void)identity;
    auto s = Screen();
    EXPECT_EQ(At(s, 4, 4), 0xFF00FF00u);
}

// The device leaves out a depth clear that would write what the surface
// holds: one after a draw that wrote depth still clears, so a farther draw
// shows; a draw that only tests depth keeps what was cleared.
TEST_F(GLPixelTest, ADepthClearAfterADrawThatWroteDepthClearsAgain) {
    for (bool writesDepth : {true, false}) {
        SCOPED_TRACE(writesDepth ? "the near draw writes depth" : "the near draw only tests it");
        Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
        g_GPUSide.mode3D = true;
        D3D_SetHidden(true);
        D3D_SetZWrite(writesDepth);
        Rect16(0, 0, 8, 8, 0xFF00FF00u, -100);  // near
        Batch_Flush();
        Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
        D3D_SetZWrite(true);
        Rect16(0, 0, 8, 8, 0xFFFF0000u, 100);  // far, over a cleared depth
        Rect16(0, 0, 8, 8, 0xFF0000FFu, 200);  // farther still: behind the far one
        D3D_SetHidden(false);
        g_GPUSide.mode3D = false;
        RenderStateCache::SetState(RS_ZENABLE, 0);
        Batch_Flush();
        EXPECT_EQ(At(Screen(), 4, 4), 0xFFFF0000u);
    }
}

// A scene shown at three times its size: on a surface cleared over its
// viewport the device draws it on blocks of 3 x 3 pixels at a third of the
// size, from its first layer over the whole view on; cleared in two parts
// it draws it whole. Every pixel comes out the
// same, read while still on blocks, or after a batch that leaves them.
TEST_F(GLPixelTest, DrawingOnBlocksGivesThePixelsOfTheWholeDraw) {
    constexpr int SW = 96, SH = 48;
    auto texels = [](int w, int h, uint32_t seed, bool opaque) {
        std::vector<uint32_t> t(static_cast<size_t>(w) * h);
        for (uint32_t& c : t) {
            seed = seed * 1664525u + 1013904223u;
            c = opaque ? seed | 0xFF000000u : seed;
        }
        return t;
    };
    const std::vector<uint32_t> ground = texels(32, 16, 3, false), solid = texels(8, 4, 1, true),
                                seeThrough = texels(8, 8, 2, false);
    const int g = TextureOf(32, 16, ground);
    const int a = TextureOf(8, 4, solid);
    const int b = TextureOf(8, 8, seeThrough);
    auto scene = [&](bool leaves) {
        GPU_SetBlendMode(0);
        Texture_DrawExt(g, 0, 0, 0, 0, 3, 3, 0, 0xFFFFFF, 1);  // the whole view
        Batch_Flush();
        Texture_DrawExt(a, 0, 0, 0, 0, 3, 3, 0, 0xFFFFFF, 1);    // opaque texels
        Texture_DrawExt(b, 0, 0, 36, 6, -3, 3, 0, 0xFFFFFF, 1);  // mirrored, some alpha
        Batch_Flush();
        GPU_SetBlendMode(1);  // additive, six pixels a texel across
        Texture_DrawExt(b, 0, 0, 48, 0, 6, 3, 0, 0xFFFFFF, 1);
        Batch_Flush();
        GPU_SetBlendMode(0);
        Rect16(30, 30, 60, 45, 0x80FF8000u);
        Batch_Flush();
        Texture_DrawExt(a, 0, 0, 60, 24, 3, 3, 0, 0x8040C0, 0.5f);  // tinted
        if (!leaves) return;
        Texture_DrawExt(a, 0, 0, 40.5f, 31, 3, 3, 0, 0xFFFFFF, 1);  // off the blocks, in one batch with the last
        Batch_Flush();
        Texture_DrawExt(b, 0, 0, 3, 36, 3, 1.5f, 0, 0xFFFFFF, 1);  // a texel over a block and a half
    };
    for (const bool leaves : {false, true}) {
        SCOPED_TRACE(leaves ? "a batch leaves the blocks" : "every draw on blocks");
        const auto pixels = WholeAndOnBlocks(SW, SH, 3, [&](bool onBlocks) {
            const uint64_t before = GLDevice_Savings().blockDraws;
            scene(leaves);
            Batch_Flush();
            EXPECT_EQ(GLDevice_Savings().blockDraws > before, onBlocks);
        });
        EXPECT_EQ(Differing(pixels[0], pixels[1]), 0);
        EXPECT_NE(pixels[0][SW * 2 + 2], 0xFF304050u) << "the scene was drawn";
    }
}

// A turned quad over a scene on blocks turns only the pixels round it to
// full size: the layers after it, blended over the whole view and in
// batches that mix quads on and off the blocks, still go on the blocks
// elsewhere, and every pixel comes out as the whole draw gives it.
TEST_F(GLPixelTest, TurnedQuadsAmongLayersOnBlocksGiveThePixelsOfTheWholeDraw) {
    constexpr int SW = 96, SH = 48;
    const std::vector<uint32_t> ground = RandomTexels(32, 16, 5), sprite = RandomTexels(8, 8, 6);
    // Its left half opaque, its right half not.
    std::vector<uint32_t> halves = RandomTexels(8, 8, 7);
    for (size_t i = 0; i < halves.size(); ++i) halves[i] = (halves[i] & 0xFFFFFFu) | (i % 8 < 4 ? 0xFF000000u : 0x80000000u);
    const int g = TextureOf(32, 16, ground);
    const int s = TextureOf(8, 8, sprite);
    const int h = TextureOf(8, 8, halves);
    const auto pixels = WholeAndOnBlocks(SW, SH, 3, [&](bool onBlocks) {
        GPU_SetBlendMode(0);
        Texture_DrawExt(g, 0, 0, 0, 0, 3, 3, 0, 0xFFFFFF, 1);  // the whole view
        Texture_DrawExt(s, 4, 4, 30, 20, 3, 3, 33, 0xFFFFFF, 1);  // turned, in one batch with the view
        Batch_Flush();
        const uint64_t before = GLDevice_Savings().blockDraws;
        Texture_DrawExt(g, 0, 0, 0, 0, 3, 3, 0, 0x80C040, 0.5f);  // over the whole view again, tinted
        Batch_Flush();
        EXPECT_EQ(GLDevice_Savings().blockDraws > before, onBlocks) << "the blocks go on after a turned quad";
        // One batch on the blocks, over fine cells too: a quad of the
        // translucent half, then one of the opaque half (opaque runs, the
        // last without blending, and the fine cells drawn after them).
        Texture_DrawPart(h, 4, 0, 4, 8, 33, 9, 3, 3, 0, 0xFFFFFF, 1);
        Texture_DrawPart(h, 0, 0, 4, 8, 18, 9, 3, 3, 0, 0xFFFFFF, 1);
        Batch_Flush();
        Texture_DrawExt(s, 4, 4, 70, 30, 3, 3, -20, 0xFFFFFF, 1);  // turned, before quads on the blocks in one batch
        Texture_DrawExt(s, 0, 0, 24, 12, 3, 3, 0, 0xFFFFFF, 1);    // over the first turned quad's cells and others
        Texture_DrawExt(s, 0, 0, 60, 0, 6, 3, 0, 0x4080FF, 0.75f);
        GPU_SetBlendMode(1);
        Texture_DrawExt(s, 0, 0, 12, 24, 3, 3, 0, 0xFFFFFF, 1);  // additive, another batch
        Batch_Flush();
    });
    GPU_SetBlendMode(0);
    EXPECT_EQ(Differing(pixels[0], pixels[1]), 0);
    EXPECT_NE(pixels[0][SW * 24 + 32], pixels[0][SW * 2 + 2]) << "the scene was drawn";
}

// A layer wider than the view, scrolled sideways by a fraction of a pixel,
// starts the view on blocks a pixel wide and three high: the layers on
// square blocks, turned quads and a blended layer after it go on those
// too, or at full size round the turned ones, and every pixel comes out as
// the whole draw gives it.
TEST_F(GLPixelTest, ALayerScrolledSidewaysGoesOnBlocksAPixelWide) {
    constexpr int SW = 96, SH = 48;
    const std::vector<uint32_t> wide = RandomTexels(40, 16, 21), sprite = RandomTexels(8, 8, 22);
    const int w = TextureOf(40, 16, wide);
    const int s = TextureOf(8, 8, sprite);
    const auto pixels = WholeAndOnBlocks(SW, SH, 3, [&](bool onBlocks) {
        const uint64_t before = GLDevice_Savings().blockDraws;
        GPU_SetBlendMode(1);  // additive over the clear
        Texture_DrawExt(w, 0, 0, -13.174f, 0, 3, 3, 0, 0xFFFFFF, 0.6f);
        Batch_Flush();
        EXPECT_EQ(GLDevice_Savings().blockDraws > before, onBlocks) << "the first layer goes on blocks";
        GPU_SetBlendMode(0);
        Texture_DrawExt(s, 0, 0, 9, 6, 3, 3, 0, 0xFFFFFF, 1);      // on square blocks
        Texture_DrawExt(s, 4, 4, 60, 20, 3, 3, 25, 0xFFFFFF, 1);   // turned, in one batch with it
        Texture_DrawExt(s, 0, 0, 30.4f, 21, 3, 3, 0, 0xFFFFFF, 1);  // off the blocks sideways too
        Batch_Flush();
        Texture_DrawExt(w, 0, 0, -1.6f, 0, 3, 3, 0, 0x80C040, 0.5f);  // tinted over the whole view
        Texture_DrawExt(s, 0, 0, 57, 24, 6, 3, 0, 0xFFFFFF, 0.75f);  // over the turned quad's cells
        Batch_Flush();
    });
    EXPECT_EQ(Differing(pixels[0], pixels[1]), 0);
    EXPECT_NE(pixels[0][SW * 9 + 12], pixels[0][SW * 40 + 2]) << "the scene was drawn";
}

// A layer of a surface holding a few marks, drawn over fine cells, shades
// only the pixels that may read the tiles holding them: marks in a tile,
// across a tile's corner and at the surface's edges, blended normally and
// added, give the pixels of the whole draw of a texture of the same texels.
TEST_F(GLPixelTest, ALayerOfAFewMarksOverFineCellsGivesThePixelsOfTheWholeDraw) {
    constexpr int SW = 192, SH = 96;  // 8 x 4 tiles of the layer's
    const int ground = TextureOf(64, 32, RandomTexels(64, 32, 31)), sprite = TextureOf(8, 8, RandomTexels(8, 8, 32));
    std::vector<uint32_t> opaque = RandomTexels(3, 3, 33);
    for (uint32_t& t : opaque) t |= 0xFF000000u;
    const int stamp = TextureOf(3, 3, opaque);
    const int marks = Surface_Create(64, 32, -1);
    ASSERT_GE(marks, 0);
    ASSERT_TRUE(Surface_SetTarget(0, marks));
    Graphics_Clear(0x00000000u, 1.0f, 0, 7);
    GPU_SetBlendMode(0);
    Texture_Draw(stamp, 2, 2);    // in one tile
    Texture_Draw(stamp, 15, 7);   // across four tiles' corner
    Texture_Draw(stamp, 61, 2);   // at the right edge
    Texture_Draw(stamp, 40, 29);  // at the bottom
    Batch_Flush();
    ASSERT_TRUE(Surface_ResetTarget());
    const std::vector<uint32_t> texels = SurfacePixels(marks, 64, 32);
    ASSERT_EQ(texels.size(), 64u * 32u);
    const int copy = TextureOf(64, 32, texels);
    for (const int blend : {0, 1}) {
        uint64_t cut = 0;
        const auto pixels = WholeAndOnBlocks(SW, SH, 3, [&](bool onBlocks) {
            GPU_SetBlendMode(0);
            Texture_DrawExt(ground, 0, 0, 0, 0, 3, 3, 0, 0xFFFFFF, 1);
            // Turned, sending the cells round them to full size: over
            // tiles of alpha 0 and the bottom mark, and over the corner mark.
            Texture_DrawExt(sprite, 4, 4, 118, 78, 3, 3, 25, 0xFFFFFF, 1);
            Texture_DrawExt(sprite, 4, 4, 48, 24, 3, 3, 70, 0xFFFFFF, 1);
            Texture_DrawExt(sprite, 4, 4, 180, 10, 3, 3, 40, 0xFFFFFF, 1);
            Batch_Flush();
            const uint64_t before = GLDevice_Savings().tileCutPixels;
            GPU_SetBlendMode(blend);
            Texture_DrawExt(onBlocks ? Surface_GetTexture(marks) : copy, 0, 0, 0, 0, 3, 3, 0, 0xFFFFFF, 0.6f);
            Batch_Flush();
            GPU_SetBlendMode(0);
            if (onBlocks) cut = GLDevice_Savings().tileCutPixels - before;
        });
        EXPECT_EQ(Differing(pixels[0], pixels[1]), 0) << "blend " << blend;
        EXPECT_GT(cut, 0u) << "blend " << blend;
    }
    Surface_Free(marks, false);
}

// Fine cells that an opaque quad on the blocks covers whole go back to the
// blocks: the layers blended over the whole view after it, over turned
// quads, faded quads and a batch of more parts than are drawn apart, still
// give the pixels of the whole draw.
TEST_F(GLPixelTest, OpaqueQuadsOverFineCellsTurnThemCoarseAgain) {
    constexpr int SW = 144, SH = 72;
    const std::vector<uint32_t> ground = RandomTexels(48, 24, 11);
    // One page: a 16 x 16 sprite seen through but for its middle, and an
    // opaque 8 x 4 beside it.
    std::vector<uint32_t> page = RandomTexels(24, 16, 12);
    for (int i = 0; i < 24 * 16; ++i) {
        const int x = i % 24, y = i / 24;
        const bool opaque = x >= 16 ? y < 4 : x >= 5 && x < 11 && y >= 5 && y < 11;
        page[static_cast<size_t>(i)] = (page[static_cast<size_t>(i)] & 0xFFFFFFu) | (opaque ? 0xFF000000u : 0x60000000u);
    }
    const int g = TextureOf(48, 24, ground);
    const int p = TextureOf(24, 16, page);
    // Parts of the page: the sprite's texels from (u, v), and the opaque
    // ones from (16 + u, v).
    auto sprite = [&](int u, int v, int w, int h, float x, float y, float angle) {
        Texture_DrawPart(p, u, v, w, h, x, y, 3, 3, angle, 0xFFFFFF, 1);
    };
    auto solid = [&](int w, int h, float x, float y, float xs, float ys, float alpha) {
        Texture_DrawPart(p, 16, 0, w, h, x, y, xs, ys, 0, 0xFFFFFF, alpha);
    };
    const auto pixels = WholeAndOnBlocks(SW, SH, 3, [&](bool onBlocks) {
        const uint64_t before = GLDevice_Savings().coarsenedCells;
        GPU_SetBlendMode(0);
        Texture_DrawExt(g, 0, 0, 0, 0, 3, 3, 0, 0xFFFFFF, 1);
        Batch_Flush();
        // Turned, its opaque middle across the left edge of the opaque quad
        // after it, which lies on blocks but across cells.
        sprite(0, 0, 16, 16, 20, 20, 0.2f);
        solid(8, 4, 42, 12, 9, 15, 1);
        Batch_Flush();
        Texture_DrawExt(g, 0, 0, 0, 0, 3, 3, 0, 0x80C040, 0.5f);  // tinted over the whole view
        Batch_Flush();
        // Turned again, under a faded quad and the sprite on blocks, seen
        // through: neither is an opaque one.
        sprite(0, 0, 16, 16, 100, 10, -0.7f);
        solid(8, 4, 108, 24, 3, 3, 0.75f);
        sprite(0, 0, 16, 16, 96, 12, 0);
        Batch_Flush();
        // Quads on and off the blocks by turns, more parts than a draw makes:
        // the last part holds an opaque quad before a turned one over it.
        for (int i = 0; i < 9; ++i) {
            solid(1, 1, 6.0f * i, 63, 3, 3, 1);
            sprite(5, 5, 2, 2, 6.0f * i + 3, 63, 0.8f);
        }
        solid(8, 4, 0, 24, 3, 3, 1);
        sprite(5, 5, 6, 6, 4, 26, 0.25f);
        Batch_Flush();
        // A turned quad over the whole view, then an opaque one in the same
        // batch: no cell is coarse for it, so its blocks are not drawn and
        // none may turn coarse.
        Texture_DrawPart(p, 0, 0, 16, 16, -40, -60, 12, 12, 0.3f, 0xFFFFFF, 0.5f);
        solid(8, 4, 48, 24, 6, 12, 1);
        Batch_Flush();
        Texture_DrawExt(g, 0, 0, 0, 0, 3, 3, 0, 0xFFFFFF, 0.5f);
        Batch_Flush();
        EXPECT_EQ(GLDevice_Savings().coarsenedCells > before, onBlocks) << "fine cells go back to the blocks";
    });
    EXPECT_EQ(Differing(pixels[0], pixels[1]), 0);
    EXPECT_NE(pixels[0][SW * 30 + 30], pixels[0][SW * 60 + 130]) << "the scene was drawn";
}

// Blocks of a large view lie whole in the software rasterizer's tiles,
// which it shades by paths of its own on a target without depth where the
// texels are kept blue first; those round some products of texels and
// colours otherwise. Tinted and faded layers over texels of every alpha,
// in each blend, give the pixels on blocks that the whole draw gives.
TEST_F(GLPixelTest, TintedLayersOfALargeViewOnBlocksGiveThePixelsOfTheWholeDraw) {
    constexpr int kViewW = 320, kViewH = 200, kScale = 3, kW = kViewW * kScale, kH = kViewH * kScale;
    std::vector<uint32_t> noise(static_cast<size_t>(kViewW) * kViewH);
    uint32_t seed = 5;
    for (uint32_t& c : noise) c = seed = seed * 1664525u + 1013904223u;
    const int layer = TextureOf(kViewW, kViewH, noise);
    struct Tint {
        uint32_t colour;  // 0xBBGGRR
        float alpha;
    };
    const Tint tints[] = {{0xFFFFFF, 0.85f}, {0x4E4E63, 1}, {0xB0D0F0, 0.7f}};
    for (const int mode : {0, 1, 3}) {  // normal, additive, subtractive
        const auto pixels = WholeAndOnBlocks(kW, kH, kScale, [&](bool onBlocks) {
            const uint64_t before = GLDevice_Savings().blockDraws;
            for (const Tint& t : tints) {
                GPU_SetBlendMode(mode);
                Texture_DrawExt(layer, 0, 0, 0, 0, kScale, kScale, 0, t.colour, t.alpha);
                Batch_Flush();
            }
            GPU_SetBlendMode(0);
            EXPECT_EQ(GLDevice_Savings().blockDraws > before, onBlocks);
        });
        EXPECT_EQ(Differing(pixels[0], pixels[1]), 0) << "blend mode " << mode;
    }
}

// A quad over the whole viewport in one colour through the white texel,
// whose pixels come out one colour whatever was there, is made as a clear:
// the same pixels as the quad drawn through a texture of four white texels,
// which is drawn, over the same ground.
TEST_F(GLPixelTest, AFillOfTheViewportGivesThePixelsOfTheDraw) {
    constexpr int SW = 32, SH = 16;
    std::vector<uint32_t> ground(SW * SH);
    uint32_t seed = 7;
    for (uint32_t& c : ground) c = seed = seed * 1664525u + 1013904223u;
    const int groundId = TextureOf(SW, SH, ground);
    const std::vector<uint32_t> white(4, 0xFFFFFFFFu);
    const int fourWhite = Texture_CreateFromPixels(2, 2, white.data(), 16);
    struct V24 {
        float x, y, z;
        uint32_t c;
        float u, v;
    };
    struct Case {
        const char* what;
        int source, dest;  // 0, 0: blending off
        uint32_t colour;
        bool fill;
    };
    const Case cases[] = {
        {"subtract of white", GFXBLEND_ZERO, GFXBLEND_INVSRCCOLOR, 0xFFFFFFFFu, true},
        {"normal, opaque", GFXBLEND_SRCALPHA, GFXBLEND_INVSRCALPHA, 0xFF336699u, true},
        {"premultiplied, opaque", GFXBLEND_ONE, GFXBLEND_INVSRCALPHA, 0xFF336699u, true},
        {"zero and zero", GFXBLEND_ZERO, GFXBLEND_ZERO, 0x80336699u, true},
        {"blending off", 0, 0, 0x80336699u, true},
        {"normal, half seen", GFXBLEND_SRCALPHA, GFXBLEND_INVSRCALPHA, 0x80336699u, false},
        {"subtract of grey", GFXBLEND_ZERO, GFXBLEND_INVSRCCOLOR, 0xFF808080u, false},
        {"additive", GFXBLEND_SRCALPHA, GFXBLEND_ONE, 0xFF336699u, false},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels[2];
        for (const bool throughWhiteTexel : {false, true}) {
            const int id = Surface_Create(SW, SH, -1);
            ASSERT_TRUE(Surface_SetTarget(0, id));
            GPU_SetBlendMode(0);
            Texture_Draw(groundId, 0, 0);
            Batch_Flush();
            if (c.source) GPU_SetBlendFactors(c.source, c.dest);
            else RenderStateCache::SetState(RS_ALPHABLEND, 0);
            const uint64_t fills = GLDevice_Savings().fills;
            if (throughWhiteTexel) {
                Rect16(-1, -1, SW + 1, SH + 1, c.colour);
            } else {
                auto* v = static_cast<V24*>(
                    Batch_AllocVertices(GFXPT_TRIANGLELIST, Texture_GetDevice(fourWhite), 24, 6));
                const float l = -1, t = -1, r = SW + 1, b = SH + 1;
                v[0] = {l, t, 0, c.colour, 0, 0};
                v[1] = {r, t, 0, c.colour, 1, 0};
                v[2] = {r, b, 0, c.colour, 1, 1};
                v[3] = v[2];
                v[4] = {l, b, 0, c.colour, 0, 1};
                v[5] = v[0];
            }
            Batch_Flush();
            EXPECT_EQ(GLDevice_Savings().fills > fills, throughWhiteTexel && c.fill) << c.what;
            RenderStateCache::SetState(RS_ALPHABLEND, 1);
            GPU_SetBlendMode(0);
            pixels[throughWhiteTexel] = FinishedSurface(id, SW, SH);
        }
        EXPECT_EQ(pixels[0], pixels[1]) << c.what;
    }
}

// A surface is drawn from its texture, which takes what was drawn on the
// surface since its last copy: after each change the screen shows what
// the surface holds, changes far apart and a clear of a part included.
TEST_F(GLPixelTest, ASurfaceDrawnAgainShowsEveryChange) {
    constexpr int SW = 32, SH = 24;
    const int id = Surface_Create(SW, SH, -1);
    ASSERT_GE(id, 0);
    const std::vector<uint32_t> patch(8 * 4, 0xFF8040C0u);
    const int patchId = TextureOf(8, 4, patch);
    struct Probe {
        int x, y;
        uint32_t argb;
    };
    struct Change {
        std::function<void()> make;
        std::vector<Probe> probes;  // pixels of the surface after it
    };
    const Change changes[] = {
        {[] { Graphics_Clear(0xFF102030u, 1.0f, 0, 7); }, {{0, 0, 0xFF302010u}, {31, 23, 0xFF302010u}}},
        {[this] { Rect16(2, 3, 6, 5, 0xFFFF0000u); }, {{2, 3, 0xFFFF0000u}, {6, 3, 0xFF302010u}}},
        {[this] { Rect16(25, 18, 30, 22, 0x8000FF00u); }, {}},
        {[] {
             Graphics_SetViewportRect(10, 8, 6, 4);
             Graphics_Clear(0xFF0000FFu, 1.0f, 0, 7);
             Graphics_SetViewportRect(0, 0, SW, SH);
         },
         {{10, 8, 0xFFFF0000u}, {15, 11, 0xFFFF0000u}, {9, 8, 0xFF302010u}, {2, 3, 0xFFFF0000u}}},
        {[this] { Rect16(0, 0, 1, 1, 0xFFFFFFFFu); }, {{0, 0, 0xFFFFFFFFu}}},
        // A clear and a draw over part of it; a clear and a copy of texels
        // over part of it.
        {[this] {
             Graphics_Clear(0xFF00FF00u, 1.0f, 0, 7);
             Rect16(4, 4, 8, 8, 0xFFFF00FFu);
         },
         {{5, 5, 0xFFFF00FFu}, {20, 20, 0xFF00FF00u}}},
        {[&] {
             Graphics_Clear(0xFF404040u, 1.0f, 0, 7);
             RenderStateCache::SetState(RS_ALPHABLEND, 0);
             Texture_Draw(patchId, 3, 5);
             Batch_Flush();
             RenderStateCache::SetState(RS_ALPHABLEND, 1);
         },
         {{3, 5, 0xFF8040C0u}, {10, 8, 0xFF8040C0u}, {11, 5, 0xFF404040u}, {20, 20, 0xFF404040u}}},
    };
    for (size_t step = 0; step < std::size(changes); ++step) {
        SCOPED_TRACE("after change " + std::to_string(step));
        ASSERT_TRUE(Surface_SetTarget(0, id));
        changes[step].make();
        Batch_Flush();
        ASSERT_TRUE(Surface_ResetTarget());
        uint32_t* held = Texture_ReadPixels(Texture_GetDevice(Surface_GetTexture(id)), 0, 0, SW, SH);
        ASSERT_NE(held, nullptr);
        for (const Probe& p : changes[step].probes) EXPECT_EQ(held[p.y * SW + p.x], p.argb) << p.x << "," << p.y;
        Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
        GPU_SetBlendMode(0);
        RenderStateCache::SetState(RS_ALPHABLEND, 0);  // the surface's alpha as it is
        ASSERT_TRUE(Surface_Draw(id, 0, 0));
        Batch_Flush();
        RenderStateCache::SetState(RS_ALPHABLEND, 1);
        const auto s = Screen();
        int differing = 0;
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) differing += At(s, x, y) != held[y * SW + x];
        MemFree(held);
        EXPECT_EQ(differing, 0);
    }
    Surface_Free(id, false);
}

TEST_F(GLPixelTest, LinearFogBlendsTowardsTheFogColour) {
    Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
    // The 2D view's eye is 16000 from z = 0: fog from 15999 to 16001 puts
    // it half way.
    D3D_SetFog(true, 0x0000FF, 15999, 16001);
    Rect16(0, 0, 4, 4, 0xFF000000u);
    D3D_SetFog(false, 0, 0, 0);
    Batch_Flush();
    auto s = Screen();
    EXPECT_NEAR(static_cast<int>((At(s, 1, 1) >> 16) & 255), 128, 3);
    EXPECT_EQ(At(s, 1, 1) & 0xFFFF, 0u);
}

TEST_F(GLPixelTest, SurfacesHaveATopLeftOrigin) {
    Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
    int id = Surface_Create(32, 16, -1);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(Surface_SetTarget(0, id));
    Graphics_Clear(0xFF00FF00u, 1.0f, 0, 7);  // green
    Rect16(0, 0, 4, 2, 0xFFFF0000u);         // red in the top-left corner
    ASSERT_TRUE(Surface_ResetTarget());

    DeviceTexture* t = Texture_GetDevice(Surface_GetTexture(id));
    uint32_t* px = Texture_ReadPixels(t, 0, 0, 32, 16);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[3 + 32 * 1], 0xFFFF0000u);
    EXPECT_EQ(px[4], 0xFF00FF00u);
    EXPECT_EQ(px[32 * 2], 0xFF00FF00u);
    EXPECT_EQ(px[32 * 15], 0xFF00FF00u);
    MemFree(px);

    ASSERT_TRUE(Surface_Draw(id, 20, 10));
    auto s = Screen();
    EXPECT_EQ(At(s, 20, 10), 0xFFFF0000u);
    EXPECT_EQ(At(s, 23, 11), 0xFFFF0000u);
    EXPECT_EQ(At(s, 24, 10), 0xFF00FF00u);
    EXPECT_EQ(At(s, 20, 25), 0xFF00FF00u);
    EXPECT_EQ(At(s, 51, 25), 0xFF00FF00u);
    EXPECT_EQ(At(s, 19, 10), 0xFF000000u);
    EXPECT_EQ(At(s, 20, 26), 0xFF000000u);
    Surface_Free(id, false);
}

TEST_F(GLPixelTest, WritingAndCopyingSurfacePixels) {
    int a = Surface_Create(32, 32, -1), b = Surface_Create(32, 32, -1);
    DeviceTexture* ta = Texture_GetDevice(Surface_GetTexture(a));
    DeviceTexture* tb = Texture_GetDevice(Surface_GetTexture(b));
    std::vector<uint32_t> block(4 * 2, 0xFF112233u);
    Texture_WritePixels(block.data(), ta, 16, 8, 4, 2);
    uint32_t* px = Texture_ReadPixels(ta, 0, 0, 32, 32);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[8 * 32 + 16], 0xFF112233u);
    EXPECT_EQ(px[9 * 32 + 19], 0xFF112233u);
    EXPECT_EQ(px[8 * 32 + 15], 0u);
    EXPECT_EQ(px[10 * 32 + 16], 0u);
    MemFree(px);
    // Destination column -2 clips two source columns: source 18..19 land at 0..1.
    EXPECT_TRUE(Texture_CopyRegion(tb, -2, 0, ta, 16, 8, 10, 2));
    px = Texture_ReadPixels(tb, 0, 0, 32, 32);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0], 0xFF112233u);
    EXPECT_EQ(px[32 + 1], 0xFF112233u);
    EXPECT_EQ(px[2], 0u);
    EXPECT_EQ(px[2 * 32], 0u);
    MemFree(px);
    Surface_Free(a, false);
    Surface_Free(b, false);
}

// A surface mostly of alpha 0 drawn blended: the device shades only the
// pixels that may read its texels of other alpha, and must give the pixels
// of the same draw from a texture of the same texels, for which it keeps no
// such account. Some blends change the target where alpha is 0: there every
// pixel counts.
TEST_F(GLPixelTest, ABlendedSurfaceGivesThePixelsOfItsTexels) {
    // The same ground under both halves of the screen.
    std::vector<uint32_t> ground(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ground[static_cast<size_t>(y) * W + x] =
                0xFF000000u | static_cast<uint32_t>((y * W / 2 + x % (W / 2)) * 2654435761u >> 8);
    const int background = TextureOf(W, H, ground);
    const int surface = Surface_Create(16, 16, -1), empty = Surface_Create(16, 16, -1);
    ASSERT_GE(surface, 0);
    ASSERT_GE(empty, 0);
    ASSERT_TRUE(Surface_SetTarget(0, surface));
    Graphics_Clear(0x00FFFFFFu, 1.0f, 0, 7);  // transparent white
    Rect16(5, 6, 9, 9, 0xFF2060A0u);
    Rect16(12, 3, 13, 4, 0x80FF8000u);
    ASSERT_TRUE(Surface_ResetTarget());
    ASSERT_TRUE(Surface_SetTarget(0, empty));
    Graphics_Clear(0x00FFFFFFu, 1.0f, 0, 7);
    ASSERT_TRUE(Surface_ResetTarget());
    const std::vector<uint32_t> texels = SurfacePixels(surface, 16, 16);
    ASSERT_EQ(texels.size(), 16u * 16u);
    const int copy = TextureOf(16, 16, texels);
    const std::vector<uint32_t> clearWhite(16 * 16, 0x00FFFFFFu);
    const int emptyCopy = Texture_CreateFromPixels(16, 16, clearWhite.data(), 16 * 16 * 4);

    struct Blend {
        const char* what;
        int source, dest;
    };
    const Blend blends[] = {
        {"normal", GFXBLEND_SRCALPHA, GFXBLEND_INVSRCALPHA}, {"additive", GFXBLEND_SRCALPHA, GFXBLEND_ONE},
        {"zero source", GFXBLEND_ZERO, GFXBLEND_INVSRCALPHA}, {"premultiplied", GFXBLEND_ONE, GFXBLEND_INVSRCALPHA},
        {"subtract colour", GFXBLEND_ZERO, GFXBLEND_INVSRCCOLOR}, {"multiply", GFXBLEND_DESTCOLOR, GFXBLEND_ZERO},
    };
    // About the texture's centre, at the centre of the screen's left half.
    struct Placing {
        const char* what;
        float scale, angle;
    };
    const Placing placings[] = {{"scaled", 1.5f, 0}, {"mirrored", -1.25f, 0}, {"turned", 1.25f, 30}};
    for (const Blend& blend : blends) {
        for (const Placing& at : placings) {
            for (const bool nothing : {false, true}) {
                // The surface on the left half, the texture on the right.
                Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
                GPU_SetBlendMode(0);
                Texture_Draw(background, 0, 0);
                Batch_Flush();
                GPU_SetBlendFactors(blend.source, blend.dest);
                const int drawn[2] = {Surface_GetTexture(nothing ? empty : surface), nothing ? emptyCopy : copy};
                for (int half = 0; half < 2; ++half) {
                    ASSERT_TRUE(Texture_DrawExt(drawn[half], 8, 8, static_cast<float>(W / 4 + half * W / 2),
                                                static_cast<float>(H / 2), at.scale, at.scale, at.angle, 0xFFFFFF, 1));
                    Batch_Flush();
                }
                Batch_Flush();
                GPU_SetBlendMode(0);
                const auto s = Screen();
                int differing = 0, changed = 0;
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W / 2; ++x) {
                        differing += At(s, x, y) != At(s, x + W / 2, y);
                        changed += At(s, x, y) != ground[static_cast<size_t>(y) * W + x];
                    }
                EXPECT_EQ(differing, 0) << blend.what << ", " << at.what << (nothing ? ", empty" : "");
                if (!nothing) {
                    EXPECT_GT(changed, 0) << blend.what << ", " << at.what;
                }
            }
        }
    }
    Surface_Free(surface, false);
    Surface_Free(empty, false);
}

// A surface cleared and drawn by the same steps as before keeps its pixels
// without their draws; a step that differs, a source changed, or a read
// before the last step draws first what was left out. Each case's second
// frame is compared with the same frame drawn on a surface of its own, from
// sources of the same texels.
TEST_F(GLPixelTest, ASurfaceDrawnAgainByTheSameStepsHasThePixelsOfItsDraws) {
    constexpr int SW = 24, SH = 20;  // its texture is larger: the clears are of a part of it
    constexpr uint32_t kClear = 0x80304050u;
    const std::vector<uint32_t> texels = RandomTexels(8, 8, 11), changed = RandomTexels(8, 8, 13);
    const int b = TextureOf(8, 8, RandomTexels(8, 8, 12));
    auto drawInto = [](int target, int texture, float x, float y) {
        ASSERT_TRUE(Surface_SetTarget(0, target));
        ASSERT_TRUE(Texture_Draw(texture, x, y));
        Batch_Flush();
        ASSERT_TRUE(Surface_ResetTarget());
    };
    auto newSource = [&] {
        const int source = Surface_Create(8, 8, -1);
        EXPECT_TRUE(Surface_SetTarget(0, source));
        Graphics_Clear(0xFF102030u, 1.0f, 0, 7);
        EXPECT_TRUE(Surface_ResetTarget());
        drawInto(source, b, 2, 0);
        return source;
    };
    // Steps: the texture, the source added, the texture again.
    struct Frame {
        uint32_t clear = kClear;
        float sourceX = 9;
        int steps = 2;
        int clearRows = SH, drawRows = SH;  // of the viewport at the clear and at the steps
        float depth = 1.0f;                 // cleared to; the steps test it when below 1
        enum { kNone, kTextureBefore, kTextureAfterFirst, kSourceBefore, kSourceAfterFirst } change = kNone;
    };
    auto frame = [&](int target, int texture, int source, const Frame& f) {
        auto change = [&] {
            if (f.change == Frame::kTextureBefore || f.change == Frame::kTextureAfterFirst) {
                EXPECT_TRUE(DeviceTexture_Upload(Texture_GetDevice(texture), 0, 8, 8, changed.data()));
            }
            if (f.change == Frame::kSourceBefore || f.change == Frame::kSourceAfterFirst) drawInto(source, b, 1, 1);
            if (f.change == Frame::kSourceBefore) SurfacePixels(source, 8, 8);  // copied into its texture now
        };
        if (f.change == Frame::kTextureBefore || f.change == Frame::kSourceBefore) change();
        ASSERT_TRUE(Surface_SetTarget(0, target));
        Graphics_SetViewportRect(0, 0, SW, f.clearRows);
        Graphics_Clear(f.clear, f.depth, 0, 7);
        Graphics_SetViewportRect(0, 0, SW, f.drawRows);
        GPU_SetBlendMode(0);
        RenderStateCache::SetState(RS_ZENABLE, f.depth < 1.0f ? 1 : 0);
        ASSERT_TRUE(Texture_Draw(texture, 2, 3));
        Batch_Flush();
        RenderStateCache::SetState(RS_ZENABLE, 0);
        if (f.change == Frame::kTextureAfterFirst || f.change == Frame::kSourceAfterFirst) change();
        if (f.steps >= 2) {
            GPU_SetBlendMode(1);
            ASSERT_TRUE(Texture_Draw(Surface_GetTexture(source), f.sourceX, 6));
            Batch_Flush();
            GPU_SetBlendMode(0);
        }
        if (f.steps >= 3) {
            ASSERT_TRUE(Texture_Draw(texture, 12, 10));
            Batch_Flush();
        }
        ASSERT_TRUE(Surface_ResetTarget());
    };
    auto with = [](std::function<void(Frame&)> set) {
        Frame f;
        set(f);
        return f;
    };
    struct Case {
        const char* what;
        Frame second;
        bool skips, replays;
        Frame first = {};
    };
    const Case cases[] = {
        {"the same steps", Frame{}, true, false},
        {"the second step moved", with([](Frame& f) { f.sourceX = 10; }), true, true},
        {"a step more", with([](Frame& f) { f.steps = 3; }), true, false},
        {"a step fewer, then read", with([](Frame& f) { f.steps = 1; }), true, true},
        {"another clear", with([](Frame& f) { f.clear = 0xFF000000u; }), false, false},
        {"the texture changed before", with([](Frame& f) { f.change = Frame::kTextureBefore; }), false, false},
        {"the texture changed after the first step, the second moved", with([](Frame& f) {
             f.change = Frame::kTextureAfterFirst;
             f.sourceX = 10;
         }),
         true, true},
        {"the source changed before", with([](Frame& f) { f.change = Frame::kSourceBefore; }), true, true},
        {"the source changed after the first step", with([](Frame& f) { f.change = Frame::kSourceAfterFirst; }), true,
         true},
        {"more cleared than before", with([](Frame& f) { f.drawRows = 14; }), false, false,
         with([](Frame& f) { f.clearRows = f.drawRows = 14; })},
        // The first step tests depth: passing over depth 0.75, hidden behind 0.25.
        {"a step that tests depth", with([](Frame& f) { f.depth = 0.25f; }), false, false,
         with([](Frame& f) { f.depth = 0.75f; })},
    };
    for (const Case& c : cases) {
        const int texture = TextureOf(8, 8, texels), twinTexture = TextureOf(8, 8, texels);
        const int source = newSource(), twin = newSource();
        const int target = Surface_Create(SW, SH, -1), fresh = Surface_Create(SW, SH, -1);
        ASSERT_GE(target, 0);
        ASSERT_GE(fresh, 0);
        frame(target, texture, source, c.first);
        const GLDeviceSavings before = GLDevice_Savings();
        frame(target, texture, source, c.second);
        const std::vector<uint32_t> got = SurfacePixels(target, SW, SH);
        const GLDeviceSavings after = GLDevice_Savings();
        frame(fresh, twinTexture, twin, c.second);
        EXPECT_EQ(got.size(), static_cast<size_t>(SW * SH)) << c.what;
        EXPECT_EQ(Differing(got, SurfacePixels(fresh, SW, SH)), 0) << c.what;
        EXPECT_EQ(after.recipeSkips > before.recipeSkips, c.skips) << c.what;
        EXPECT_EQ(after.recipeReplays > before.recipeReplays, c.replays) << c.what;
        for (const int id : {source, twin, target, fresh}) Surface_Free(id, false);
        for (const int id : {texture, twinTexture}) Texture_Free(id);
    }
}

// A quad of a texture page whose texels read are all opaque is drawn
// without blending: it must give the pixels, alpha too, of the same quads
// from a surface of the same texels, which is always blended. One draw of
// several quads mixes both.
TEST_F(GLPixelTest, QuadsOfOpaqueTexelsGiveTheBlendedPixels) {
    constexpr int N = 16;
    std::vector<uint32_t> texels(static_cast<size_t>(N) * N);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    texels[4 * N + 4] = (texels[4 * N + 4] & 0xFFFFFFu) | 0x80000000u;
    texels[N * N - 1] &= 0x40FFFFFFu;  // the page's last corner
    const int page = TextureOf(N, N, texels);
    const int surface = Surface_Create(N, N, -1), target = Surface_Create(96, 48, -1);
    ASSERT_GE(surface, 0);
    ASSERT_GE(target, 0);
    Texture_WritePixels(texels.data(), Texture_GetDevice(Surface_GetTexture(surface)), 0, 0, N, N);
    struct Part {
        const char* what;
        float left, top, size;
    };
    const Part parts[] = {
        {"all opaque", 5, 5, 6},
        {"a half-clear texel at its corner", 4, 4, 5},
        {"at the page's edge, opaque", 10, 0, 6},
        {"at the page's edge, the clear corner in it", 10, 10, 6},
    };
    struct Placing {
        const char* what;
        float scale;
    };
    const Placing placings[] = {{"unscaled", 1}, {"scaled", 1.5f}, {"mirrored", -1.25f}};
    const int blends[][2] = {{GFXBLEND_SRCALPHA, GFXBLEND_INVSRCALPHA}, {GFXBLEND_ONE, GFXBLEND_INVSRCALPHA}};
    for (const auto& blend : blends)
        for (const Placing& at : placings)
            for (const bool oneDraw : {false, true}) {
                ASSERT_TRUE(Surface_SetTarget(0, target));
                Graphics_Clear(0x00FFFFFFu, 1.0f, 0, 7);  // transparent white, as a layer starts
                GPU_SetBlendFactors(blend[0], blend[1]);
                // The page on the left half, the surface on the right.
                const int drawn[2] = {page, Surface_GetTexture(surface)};
                for (int half = 0; half < 2; ++half) {
                    for (size_t i = 0; i < std::size(parts); ++i) {
                        const Part& p = parts[i];
                        const float x = 48.0f * static_cast<float>(half) + 12.0f * static_cast<float>(i) +
                                        (at.scale < 0 ? 10.0f : 1.0f);
                        ASSERT_TRUE(Texture_DrawPart(drawn[half], p.left, p.top, p.size, p.size, x, 4, at.scale,
                                                     at.scale, 0, 0xFFFFFF, 1));
                        if (!oneDraw) Batch_Flush();
                    }
                    Batch_Flush();
                }
                GPU_SetBlendMode(0);
                ASSERT_TRUE(Surface_ResetTarget());
                uint32_t* px = Texture_ReadPixels(Texture_GetDevice(Surface_GetTexture(target)), 0, 0, 96, 48);
                ASSERT_NE(px, nullptr);
                int differing = 0, drawnPixels = 0;
                for (int y = 0; y < 48; ++y)
                    for (int x = 0; x < 48; ++x) {
                        differing += px[y * 96 + x] != px[y * 96 + x + 48];
                        drawnPixels += px[y * 96 + x] != 0x00FFFFFFu;
                    }
                MemFree(px);
                EXPECT_EQ(differing, 0) << at.what << (oneDraw ? ", one draw" : "") << ", blend " << blend[0];
                EXPECT_GT(drawnPixels, 4 * 25) << at.what;
            }
    Surface_Free(surface, false);
    Surface_Free(target, false);
}

// "-compresstextures": a texture page is made of DXT5 blocks where the
// driver has them (Mesa does) and drawn, reads back as its image: blocks of
// one colour that 5:6:5 holds decode exactly, a clear block shows what lies
// under it. Where the driver has no blocks the page stays plain and draws
// the same.
TEST_F(GLPixelTest, ACompressedPageDrawsItsImage) {
    Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
    const uint32_t colours[8] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu,
                                 0x00000000u, 0xFFFF00FFu, 0xFF00FFFFu, 0xFFFFFF00u};
    std::vector<uint32_t> image(16 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) image[static_cast<size_t>(y) * 16 + x] = colours[y / 4 * 4 + x / 4];
    auto png = MakeRgbaPng(16, 8, image.data());
    g_CompressTextures = true;
    int id = Texture_CreateFromChunk(png.data(), static_cast<uint32_t>(png.size()), 0);
    const bool drawn = Texture_Draw(id, 10, 6);
    ASSERT_TRUE(drawn);
    auto s = Screen();  // the draw, and with it the page's decoding, happens here
    DeviceTexture* page = Texture_GetDevice(id);
    ASSERT_NE(page->texture, nullptr);
    EXPECT_EQ(page->texture->format, g_Display.caps.blockCompression ? GFXFMT_DXT5 : GFXFMT_A8R8G8B8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uint32_t c = image[static_cast<size_t>(y) * 16 + x];
            EXPECT_EQ(At(s, 10 + x, 6 + y), c >> 24 ? c : 0xFF000000u) << x << "," << y;
        }
    }
    EXPECT_EQ(At(s, 9, 6), 0xFF000000u);
    EXPECT_EQ(At(s, 26, 13), 0xFF000000u);
    g_CompressTextures = false;
}

// A page's decoded pixels become its texture's copy in memory instead of
// being copied there: the draw and a read of its texels give the image,
// a page made again after it is freed the same.
TEST_F(GLPixelTest, APageDrawsAndReadsTheTexelsItsDecodeGave) {
    std::vector<uint32_t> image(37 * 23);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = 0xFF000000u | static_cast<uint32_t>((i * 2654435761u) >> 8 & 0xFFFFFFu);
    auto png = MakeRgbaPng(37, 23, image.data());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
        int id = Texture_CreateFromChunk(png.data(), static_cast<uint32_t>(png.size()), 0);
        ASSERT_TRUE(Texture_Draw(id, 3, 4));
        auto s = Screen();
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) ASSERT_EQ(At(s, 3 + x, 4 + y), image[size_t(y) * 37 + x]) << x << "," << y;
        uint32_t* texels = Texture_ReadPixels(Texture_GetDevice(id), 0, 0, 37, 23);
        ASSERT_NE(texels, nullptr);
        EXPECT_EQ(std::memcmp(texels, image.data(), image.size() * 4), 0);
        MemFree(texels);
        Texture_Free(id);
    }
}

// A frame of 10,000 sprites of one page: the first draws in several calls
// as the vertex ring wraps under it, the next ones in one call once the
// ring holds the frame, and every frame gives the same pixels, the last
// sprite's texels on top.
TEST_F(GLPixelTest, AFrameOfSpritesFromOnePageDrawsInOneCallWithTheSamePixels) {
    std::vector<uint32_t> texels(32 * 32);  // four 16 x 16 images
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    const int id = TextureOf(32, 32, texels);
    ASSERT_TRUE(Texture_IsValid(id));
    TexturePageEntry entries[4];
    for (int i = 0; i < 4; ++i) {
        const int16_t x = static_cast<int16_t>(i % 2 * 16), y = static_cast<int16_t>(i / 2 * 16);
        entries[i] = {x, y, 16, 16, 0, 0, 16, 16, 16, 16, static_cast<int16_t>(id)};
    }
    constexpr int kQuads = 10000;
    auto left = [](int i) { return i * 7 % (W - 16); };
    auto top = [](int i) { return i * 13 % (H - 16); };
    std::vector<uint32_t> firstFrame;
    for (int frame = 0; frame < 3; ++frame) {
        Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
        Batch_Flush();
        const uint64_t calls = g_BatchDrawCalls;
        for (int i = 0; i < kQuads; ++i)
            TexturePageEntry_DrawExt(&entries[i % 4], 8, 8, static_cast<float>(left(i) + 8),
                                     static_cast<float>(top(i) + 8), 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
        Batch_Flush();
        const uint64_t draws = g_BatchDrawCalls - calls;
        const std::vector<uint32_t> s = Screen();
        if (frame == 0) {
            EXPECT_GT(draws, 1u);
            firstFrame = s;
            const TexturePageEntry& last = entries[(kQuads - 1) % 4];
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    EXPECT_EQ(At(s, left(kQuads - 1) + x, top(kQuads - 1) + y),
                              texels[static_cast<size_t>(last.sourceY + y) * 32 + static_cast<size_t>(last.sourceX + x)])
                        << x << "," << y;
        } else {
            EXPECT_EQ(draws, 1u) << "frame " << frame;
            size_t differing = 0;
            for (size_t i = 0; i < s.size(); ++i) differing += s[i] != firstFrame[i];
            EXPECT_EQ(differing, 0u) << "frame " << frame;
        }
        Graphics_EndScene();
        Graphics_StartFrame();
    }
}

}  // namespace
