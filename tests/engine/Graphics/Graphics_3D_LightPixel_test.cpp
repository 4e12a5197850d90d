// Lighting on the OpenGL back end under Xvfb: the front face of a block lit
// by a directional or point light and the ambient colour lands within 1/255
// of the lighting formula per colour channel; unlit it has the draw colour.
#include <cmath>
#include <functional>

#include "Graphics/Graphics_3D.h"
#include "Graphics/Graphics_3D_Primitive.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics_API/Graphics_3D_Light.h"
#include "support/GLPixelFixture.h"

namespace {

class LightPixelTest : public GLPixelTest {
protected:
    void SetUp() override {
        Light_Reset();
        GLPixelTest::SetUp();
    }
    void TearDown() override {
        Light_Reset();
        GLPixelTest::TearDown();
    }

    // A block seen from the front in an orthographic 3D view of the screen:
    // its face at z 0 (normal -z) covers (16, 12) to (48, 36); the rest
    // lies behind it.
    void Block(uint32_t colour) {
        D3D_SetMode(true);
        D3D_SetProjectionOrtho(0, 0, W, H, 0);
        Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
        Draw_SetColour(colour);
        D3DShape_Block(16, 12, 0, 48, 36, 20, -1, 1, 1);
        D3D_SetMode(false);
    }
    static void ExpectNear(uint32_t got, const float want[3], const char* what) {
        const int channels[3] = {static_cast<int>((got >> 16) & 255), static_cast<int>((got >> 8) & 255),
                                 static_cast<int>(got & 255)};
        for (int c = 0; c < 3; ++c) {
            const float w = std::fmin(std::fmax(want[c], 0.0f), 1.0f) * 255.0f;
            EXPECT_LE(std::fabs(channels[c] - w), 1.0f) << what << " channel " << c << ": " << channels[c]
                                                         << " against " << w;
        }
    }
};

TEST_F(LightPixelTest, ABlocksLitFrontFollowsTheFormulaAndUnlitHasTheDrawColour) {
    // Ambient (20, 40, 60); draw colour (128, 255, 64).
    const float ambient[3] = {20 / 255.0f, 40 / 255.0f, 60 / 255.0f};
    const float vertex[3] = {128 / 255.0f, 1.0f, 64 / 255.0f};
    const float lightColour[3] = {200 / 255.0f, 100 / 255.0f, 50 / 255.0f};
    // Directional along (1, 0, 2): N.L = 2 / sqrt 5. The point light 15
    // in front of the face's centre is 25 from each corner: N.L = 0.6,
    // attenuation 1 / (1 + 25 / 100) = 0.8 (lighting is per vertex).
    const float directional = 2.0f / std::sqrt(5.0f);
    struct Case {
        const char* what;
        std::function<void()> define;
        float factor;  // sum of N.L x attenuation of the light
    } cases[] = {
        {"directional", [] { Light_DefineDirection(0, 1, 0, 2, 0x3264C8); Light_Enable(0, true); }, directional},
        {"point in range", [] { Light_DefinePoint(4, 32, 24, -15, 100, 0x3264C8); Light_Enable(4, true); }, 0.48f},
        {"point out of range", [] { Light_DefinePoint(4, 32, 24, -15, 20, 0x3264C8); Light_Enable(4, true); }, 0.0f},
        {"disabled", [] { Light_DefineDirection(0, 1, 0, 2, 0x3264C8); }, 0.0f},
        {"from behind", [] { Light_DefineDirection(2, 0, 0, -1, 0x3264C8); Light_Enable(2, true); }, 0.0f},
    };
    const uint32_t colour = 0x40FF80;  // red 0x80, green 0xFF, blue 0x40
    for (const Case& c : cases) {
        Light_Reset();
        for (int i = 0; i < LIGHT_COUNT; ++i) Light_Enable(i, false);
        Light_DefineAmbient(0x3C2814);  // red 0x14, green 0x28, blue 0x3C
        c.define();
        Light_SetLighting(true);
        Block(colour);
        float want[3];
        for (int k = 0; k < 3; ++k) want[k] = vertex[k] * lightColour[k] * c.factor + ambient[k];
        const auto s = Screen();
        ExpectNear(At(s, 32, 24), want, c.what);
        ExpectNear(At(s, 17, 13), want, c.what);
        EXPECT_EQ(At(s, 15, 24), 0xFF000000u) << c.what;
    }

    Light_SetLighting(false);
    Block(colour);
    EXPECT_EQ(At(Screen(), 32, 24), 0xFF80FF40u);
}

}  // namespace
