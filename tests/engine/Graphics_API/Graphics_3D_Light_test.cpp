// The light state on the null device: what each definition keeps for the
// shaders and what it hands the device's fixed-function lighting.
#include "Graphics_API/Graphics_3D_Light.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Graphics_API/NullGraphicsFixture.h"

namespace {

class LightTest : public NullGraphicsTest {
protected:
    void SetUp() override {
        // Runs before the base fixture sets up, so whatever that setup reads of the light state is
        // the default one.
        Light_Reset();
        NullGraphicsTest::SetUp();
    }
    void TearDown() override {
        // The light state is reached through free functions and outlives the fixture, so it is
        // cleared again lest a later test in the same process inherit it.
        Light_Reset();
        NullGraphicsTest::TearDown();
    }
    // `v` must point at four floats or more. The checks are non-fatal, so a wrong vector reports
    // all its bad components at once.
    static void ExpectVector(const float* v, float x, float y, float z, float w) {
        EXPECT_FLOAT_EQ(v[0], x);
        EXPECT_FLOAT_EQ(v[1], y);
        EXPECT_FLOAT_EQ(v[2], z);
        EXPECT_FLOAT_EQ(v[3], w);
    }
};

TEST_F(LightTest, AllLightsStartOffAndTheAmbientWhite) {
    const LightState& s = Light_State();
    EXPECT_EQ(s.ambient, 0xFFFFFFFFu);
    EXPECT_FALSE(s.lighting);
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        EXPECT_EQ(s.enabled[i], 0.0f);
        ExpectVector(s.direction[i], 0, 0, 0, 0);
        ExpectVector(s.posRange[i], 0, 0, 0, 0);
    }
}

// The shaders' vector points towards the light; the device's the way the
// light travels.
TEST_F(LightTest, ADirectionalLightIsNormalisedAndTurnedTowardsTheLight) {
    // Leaves a position and range in slot 2 first, so the zero `posRange` below proves that
    // defining a direction clears what a point light left.
    Light_DefinePoint(2, 1, 2, 3, 10, 0);
    Light_DefineDirection(2, 0, 0, 4, 0x336699);  // along +z; red 0x99, green 0x66, blue 0x33
    const LightState& s = Light_State();
    // (0, 0, 4) is divided by its length 4 and negated to (0, 0, -1). The fourth component is 1
    // for a directional light and 0 for a point light.
    ExpectVector(s.direction[2], 0, 0, -1, 1);
    ExpectVector(s.posRange[2], 0, 0, 0, 0);
    ExpectVector(s.colour[2], 0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f, 1);

    const GfxLight& l = dev->light[2];
    EXPECT_EQ(l.type, GFXLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(l.direction[2], 1.0f);
    EXPECT_FLOAT_EQ(l.diffuse.r, 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(l.diffuse.b, 0x33 / 255.0f);

    // Length 5, so the unit vector is (0.6, 0, 0.8) before it is turned round.
    Light_DefineDirection(1, 3, 0, 4, 0xFFFFFF);
    ExpectVector(s.direction[1], -0.6f, 0, -0.8f, 1);
    // A direction of no length lights nothing instead of giving NaNs.
    Light_DefineDirection(1, 0, 0, 0, 0xFFFFFF);
    // The slot still counts as directional, w being 1. A negated zero passes too, since -0 equals
    // 0.
    ExpectVector(s.direction[1], 0, 0, 0, 1);
    EXPECT_FALSE(std::isnan(dev->light[1].direction[0]));
}

TEST_F(LightTest, APointLightFadesOverItsRange) {
    // The reverse order of the test above: here the point definition has to clear the old
    // direction.
    Light_DefineDirection(5, 1, 0, 0, 0);
    Light_DefinePoint(5, 10, 20, 30, 40, 0xFF0000);
    const LightState& s = Light_State();
    ExpectVector(s.posRange[5], 10, 20, 30, 40);
    ExpectVector(s.direction[5], 0, 0, 0, 0);
    ExpectVector(s.colour[5], 0, 0, 1, 1);
    const GfxLight& l = dev->light[5];
    EXPECT_EQ(l.type, GFXLIGHT_POINT);
    EXPECT_FLOAT_EQ(l.position[1], 20);
    EXPECT_FLOAT_EQ(l.range, 40);
    EXPECT_FLOAT_EQ(l.attenuation0, 1);
    // Direct3D divides by attenuation0 + attenuation1 * distance, so at distance 40 the divisor is
    // 1 + 40/40 = 2 and the light is at half strength where its range ends.
    EXPECT_FLOAT_EQ(l.attenuation1, 1 / 40.0f);
    EXPECT_FLOAT_EQ(l.attenuation2, 0);
    Light_DefinePoint(5, 0, 0, 0, 0, 0xFF0000);
    EXPECT_FLOAT_EQ(dev->light[5].attenuation1, 0);  // no range: no linear fall-off
}

TEST_F(LightTest, TheAmbientColourSetsAWhiteMaterialAndTheSwappedAmbientState) {
    Light_DefineAmbient(0x80112233u);
    EXPECT_EQ(Light_State().ambient, 0x80112233u);
    // The light state keeps the caller's byte order, while the device gets bytes 0 and 2
    // exchanged: 11 22 33 becomes 33 22 11 and the alpha 80 stays.
    EXPECT_EQ(dev->renderState[GFXRS_AMBIENT], 0x80332211u);
    const GfxMaterial& m = dev->material;
    for (const GfxColourValue& c : {m.diffuse, m.ambient, m.specular}) {
        EXPECT_EQ(c.r, 1.0f);
        EXPECT_EQ(c.a, 1.0f);
    }
    EXPECT_EQ(m.emissive.r, 0.0f);
    EXPECT_EQ(m.power, 1.0f);
}

TEST_F(LightTest, EnablingAndTheSwitchReachTheStateAndTheDevice) {
    Light_Enable(7, true);
    EXPECT_EQ(Light_State().enabled[7], 1.0f);
    EXPECT_TRUE(dev->lightEnabled[7]);
    Light_Enable(7, false);
    EXPECT_EQ(Light_State().enabled[7], 0.0f);
    EXPECT_FALSE(dev->lightEnabled[7]);

    Light_SetLighting(true);
    EXPECT_TRUE(Light_State().lighting);
    // The switch goes through the render state cache, so it is read back there.
    EXPECT_EQ(RenderStateCache::GetState(RS_LIGHTING), 1u);
    Light_SetLighting(false);
    EXPECT_EQ(RenderStateCache::GetState(RS_LIGHTING), 0u);
}

TEST_F(LightTest, AnIndexOutsideTheEightChangesNothing) {
    // The nearest neighbours of the valid range 0 to 7 on either side.
    for (int index : {-1, 8}) {
        Light_DefineDirection(index, 0, 0, 1, 0xFFFFFF);
        Light_DefinePoint(index, 1, 1, 1, 5, 0xFFFFFF);
        Light_Enable(index, true);
    }
    EXPECT_EQ(dev->CountOps(NULLOP_LIGHT) + dev->CountOps(NULLOP_LIGHTENABLE), 0u);
    for (int i = 0; i < LIGHT_COUNT; ++i) EXPECT_EQ(Light_State().enabled[i], 0.0f);
}

// Vertices already batched are drawn under the lights they were made for.
TEST_F(LightTest, ChangingALightDrawsWhatIsBatchedFirst) {
    Draw_Rectangle(0, 0, 10, 10, false);
    Light_Enable(0, true);
    // Fatal, because the order checked below means nothing without a draw.
    ASSERT_EQ(Draws(), 1u);
    bool drawnFirst = false;
    // Walks the log up to the first light call, so a draw made only after it leaves `drawnFirst`
    // false.
    for (const NullDeviceCall& call : dev->log) {
        if (call.op == NULLOP_DRAW || call.op == NULLOP_DRAWUP) drawnFirst = true;
        if (call.op == NULLOP_LIGHTENABLE) break;
    }
    EXPECT_TRUE(drawnFirst);
}

}  // namespace
