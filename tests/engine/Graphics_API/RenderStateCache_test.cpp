/*
 * Checks how recorded render and sampler states travel from the cache to the device. A set changes
 * only the cache and is pending while it differs from what the device holds; a flush sends it, so
 * the tests flush before they read the device's copies or its call log. Push and pop work on the
 * recorded values, and popping can itself leave states pending. Blend, fog and texture calls are
 * judged by the states they leave behind. The fixture empties the log after start-up, so counts
 * cover only a test's own calls.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Graphics_API/Graphics_Transforms.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"

namespace {

class StateCacheTest : public NullGraphicsTest {
protected:
    // Counts the sets logged since the last ClearLog, including ones that repeat a value the
    // device already had.
    size_t RenderSets(GfxRenderState state) const {
        size_t n = 0;
        for (const auto& c : dev->log) n += c.op == NULLOP_RENDERSTATE && c.a == state;
        return n;
    }
    // Draws one 6-vertex textured quad with no texture.
    void Quad() { Batch_AllocVertices(GFXPT_TRIANGLELIST, nullptr, 24, 6); }
};

// Relies on blending being 1 on the device after start-up. Going 1, 0, 1 ends where the device is,
// so the second quad joins the first one's batch and a single draw comes out.
TEST_F(StateCacheTest, SettingAStateBackBeforeTheFlushCostsNothing) {
    Quad();
    RenderStateCache::SetState(RS_ALPHABLEND, 0);
    EXPECT_TRUE(RenderStateCache_AnyPending());
    RenderStateCache::SetState(RS_ALPHABLEND, 1);
    EXPECT_FALSE(RenderStateCache_AnyPending());
    Quad();
    Batch_Flush();
    EXPECT_EQ(Draws(), 1u);
    EXPECT_EQ(RenderSets(GFXRS_ALPHABLENDENABLE), 0u);
}

// Values outside a state's table fall back to a fixed choice: source blend 99 becomes ZERO,
// stencil operation 9 becomes KEEP. Colour write 0x1F is cut to its low four bits, 15.
TEST_F(StateCacheTest, AChangeReachesTheDeviceOnceAtTheFlushConverted) {
    struct Case {
        int id;
        uint32_t value;
        GfxRenderState state;
        uint32_t sent;
    } cases[] = {
        {RS_CULLMODE, 1, GFXRS_CULLMODE, GFXCULL_CW},      {RS_CULLMODE, 2, GFXRS_CULLMODE, GFXCULL_CCW},
        {RS_SRCBLEND, 99, GFXRS_SRCBLEND, GFXBLEND_ZERO},  {RS_ZFUNC, 0, GFXRS_ZFUNC, GFXCMP_ALWAYS},
        {RS_COLORWRITE, 0x1F, GFXRS_COLORWRITEENABLE, 15}, {RS_FILLMODE, 2, GFXRS_FILLMODE, GFXFILL_WIREFRAME},
        {RS_SHADEMODE, 1, GFXRS_SHADEMODE, GFXSHADE_FLAT}, {RS_STENCILPASS, 9, GFXRS_STENCILPASS, GFXSTENCILOP_KEEP},
        {RS_FOGTABLEMODE, 7, GFXRS_FOGTABLEMODE, GFXFOG_LINEAR},
    };
    // A value equal to the recorded one would log no set, so each case must change its state. The
    // second flush shows that the first one cleared the pending mark.
    for (const Case& c : cases) {
        dev->ClearLog();
        RenderStateCache::SetState(c.id, c.value);
        EXPECT_EQ(RenderSets(c.state), 0u) << c.id;  // only recorded so far
        Batch_Flush();
        Batch_Flush();
        EXPECT_EQ(RenderSets(c.state), 1u) << c.id;
        EXPECT_EQ(dev->renderState[c.state], c.sent) << c.id;
    }
}

// Ids run to 35 and stages to 7, so id 36 and stage 8 are past the end and read as 0.
TEST_F(StateCacheTest, StatesWithoutADeviceStateAreKeptButNotSent) {
    RenderStateCache::SetState(RS_SEPARATEALPHA, 1);
    RenderStateCache::SetSamplerState(0, SS_MAXANISO, 4);
    Batch_Flush();
    EXPECT_TRUE(dev->log.empty());
    EXPECT_EQ(RenderStateCache::GetState(RS_SEPARATEALPHA), 1u);
    EXPECT_EQ(RenderStateCache::GetSamplerState(0, SS_MAXANISO), 4u);
    EXPECT_EQ(RenderStateCache::GetState(36), 0u);
    EXPECT_EQ(RenderStateCache::GetSamplerState(8, 0), 0u);
}

// The device holds 0 at first. Without a flush the pop returns to that same 0; with one the device
// has 1, so the restored 0 must be sent.
TEST_F(StateCacheTest, PopMarksPendingOnlyWhatDiffersFromTheDevice) {
    RenderStateCache::PushState();
    RenderStateCache::SetState(RS_ZENABLE, 1);
    RenderStateCache::PopState();
    EXPECT_FALSE(RenderStateCache_AnyPending());  // never reached the device

    RenderStateCache::PushState();
    RenderStateCache::SetState(RS_ZENABLE, 1);
    Batch_Flush();
    RenderStateCache::PopState();
    EXPECT_TRUE(RenderStateCache_AnyPending());
    Batch_Flush();
    EXPECT_EQ(dev->renderState[GFXRS_ZENABLE], 0u);
}

// The refused push must not overwrite the top entry: the first pop gives 31, not 100, and the rest
// follow down to 0.
TEST_F(StateCacheTest, TheThirtyThirdPushReportsAndKeepsTheSavedEntries) {
    for (int i = 0; i < 32; ++i) {
        RenderStateCache::SetState(RS_ALPHAREF, static_cast<uint32_t>(i));
        RenderStateCache::PushState();
    }
    RenderStateCache::SetState(RS_ALPHAREF, 100);
    RenderStateCache::PushState();
    EXPECT_TRUE(GraphicsSaid("GPU state stack has run out of space\n"));
    for (int i = 31; i >= 0; --i) {
        RenderStateCache::PopState();
        EXPECT_EQ(RenderStateCache::GetState(RS_ALPHAREF), static_cast<uint32_t>(i));
    }
}

// A pop leaves its entry in place, so the extra pop finds the 40 saved at depth zero and replaces
// 77 with it.
TEST_F(StateCacheTest, PopOnAnEmptyStackReportsAndReloadsDepthZero) {
    RenderStateCache::SetState(RS_ALPHAREF, 40);
    RenderStateCache::PushState();
    RenderStateCache::PopState();
    RenderStateCache::SetState(RS_ALPHAREF, 77);
    RenderStateCache::PopState();
    EXPECT_TRUE(GraphicsSaid("Attempting to drop below bottom of GPU state stack\n"));
    EXPECT_EQ(RenderStateCache::GetState(RS_ALPHAREF), 40u);
}

// Stage 0 must keep clamping while stage 7 wraps; the calls without a stage do not see stage 7's
// setting.
TEST_F(StateCacheTest, SamplerStatesOfEveryStageReachTheDevice) {
    Texture_SetRepeatStage(7, true);
    Texture_SetInterpolationStage(7, false);
    Texture_SetInterpolationStage(8, true);  // refused
    Batch_Flush();
    EXPECT_EQ(dev->samplerState[7][GFXSAMP_ADDRESSU], GFXTADDRESS_WRAP);
    EXPECT_EQ(dev->samplerState[7][GFXSAMP_ADDRESSV], GFXTADDRESS_WRAP);
    EXPECT_EQ(dev->samplerState[7][GFXSAMP_MINFILTER], GFXTEXF_POINT);
    EXPECT_EQ(dev->samplerState[0][GFXSAMP_ADDRESSU], GFXTADDRESS_CLAMP);
    EXPECT_TRUE(Texture_GetRepeat() == false);
    Texture_SetRepeat(true);
    EXPECT_TRUE(Texture_GetRepeat());
}

// The sets are logged by the call itself, with no flush in between.
TEST_F(StateCacheTest, InvalidateAllSendsEveryMappedState) {
    RenderStateCache::InvalidateAll();
    size_t render = dev->CountOps(NULLOP_RENDERSTATE), sampler = dev->CountOps(NULLOP_SAMPLERSTATE);
    EXPECT_EQ(render, 29u);       // ids 1..32 less 14, 19 and 22
    EXPECT_EQ(sampler, 8u * 4u);  // four mapped slots per stage
}

// Mode 9 is unknown and gets the factors of mode 0, 5 and 6. For colour write, the first and third
// flags give bits 1 + 4 = 5.
TEST_F(StateCacheTest, BlendModesSetBothFactorPairs) {
    struct Case {
        int mode;
        uint32_t src, dst;
    } cases[] = {{0, 5, 6}, {1, 5, 2}, {2, 5, 4}, {3, 1, 4}, {9, 5, 6}};
    for (const Case& c : cases) {
        GPU_SetBlendMode(c.mode);
        EXPECT_EQ(RenderStateCache::GetState(RS_SRCBLEND), c.src);
        EXPECT_EQ(RenderStateCache::GetState(RS_DESTBLEND), c.dst);
        EXPECT_EQ(RenderStateCache::GetState(RS_SRCBLENDALPHA), c.src);
        EXPECT_EQ(RenderStateCache::GetState(RS_DESTBLENDALPHA), c.dst);
    }
    GPU_SetColourWrite(true, false, true, false);
    EXPECT_EQ(RenderStateCache::GetState(RS_COLORWRITE), 5u);
}

TEST_F(StateCacheTest, FogRangeFollowsTheOrthographicProjection) {
    D3D_SetFog(true, 0x0000FF, 1, 32000);
    EXPECT_EQ(RenderStateCache::GetState(RS_FOGENABLE), 1u);
    EXPECT_EQ(RenderStateCache::GetState(RS_FOGTABLEMODE), 3u);
    // Red and blue trade places and alpha is filled in: 0x0000FF becomes 0xFFFF0000.
    EXPECT_EQ(RenderStateCache::GetState(RS_FOGCOLOR), 0xFFFF0000u);
    uint32_t endBits = RenderStateCache::GetState(RS_FOGEND);
    float end;
    // The cache keeps a float state as its raw bits, so they are copied back rather than
    // converted. Here the end comes to 31999 / 31999 = 1.
    std::memcpy(&end, &endBits, 4);
    EXPECT_FLOAT_EQ(end, (32000.0f - 1.0f) / (32000.0f - 1.0f));
    D3D_SetFog(false, 0, 0, 0);
    EXPECT_EQ(RenderStateCache::GetState(RS_FOGENABLE), 0u);
}

class NoFogDeviceTest : public StateCacheTest {
    // Runs after the fixture resets the device settings and before the device is made, so the
    // missing capability is there from the start.
    void Configure() override { NullDevice_Config().caps.rasterCaps = 0; }
};

TEST_F(NoFogDeviceTest, FogStaysOffWithoutDeviceSupport) {
    D3D_SetFog(true, 0x00FF00, 10, 100);
    EXPECT_EQ(RenderStateCache::GetState(RS_FOGENABLE), 0u);
    EXPECT_FALSE(g_GPUSide.fogEnabled);
}

// The result counts 32-bit words, not bytes: 35 * 4 = 140. Id n starts at byte (n - 1) * 4, low
// byte first, so + 3 reads the top byte.
TEST_F(StateCacheTest, WriteStatesGivesThirtyFiveWords) {
    uint8_t buffer[140];
    EXPECT_EQ(RenderStateCache::WriteStates(buffer), 35);
    EXPECT_EQ(buffer[(RS_COLORWRITE - 1) * 4], 15);
    EXPECT_EQ(buffer[(RS_STENCILMASK - 1) * 4 + 3], 0xFF);
}

}  // namespace
