// The d3d_* mode, render-state and world-transform built-ins and the two
// flushes on the null device: what each passes to the 3D layer.
#include <cstring>

#include "Graphics/Graphics_3D.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"

namespace {

// Runs drawing built-ins by name on the null device, then reads back what reached the 3D layer:
// mode flags, cached render states, transformed vertices, draw counts and reported messages. The
// mode, world matrix and matrix stack are global, so TearDown resets them before the base fixture
// goes. SetUp registers the built-ins and then clears the messages, so a test that compares the
// message list sees only its own.
class D3DBuiltins : public GraphicsBuiltinsTest {
protected:
    void SetUp() override {
        GraphicsBuiltinsTest::SetUp();
        D3DBuiltins_EnsureRegistered();
        GraphicsMessages().clear();
    }
    void TearDown() override {
        Real("d3d_end");
        D3D_TransformStackClear();
        D3D_TransformSetIdentity();
        GraphicsBuiltinsTest::TearDown();
    }
    static double Real(const char* name, std::initializer_list<Val> args = {}) {
        return CallAs(nullptr, name, args).v.real;
    }
    static uint32_t Render(int id) { return RenderStateCache::GetState(id); }
};

TEST_F(D3DBuiltins, ModeAndRenderStateSwitches) {
    EXPECT_EQ(Real("d3d_start"), 1);
    EXPECT_TRUE(D3D_GetMode());
    // 20000 is above the accepted range and is held to 16000.
    Real("d3d_set_depth", {20000});
    EXPECT_EQ(D3D_GetDepth(), 16000);
    Real("d3d_set_hidden", {0});
    EXPECT_EQ(Render(RS_ZENABLE), 0u);
    Real("d3d_set_hidden", {1});
    EXPECT_EQ(Render(RS_ZENABLE), 1u);
    Real("d3d_set_culling", {1});
    EXPECT_EQ(Render(RS_CULLMODE), 2u);
    Real("d3d_set_zwriteenable", {0});
    EXPECT_EQ(Render(RS_ZWRITE), 0u);
    Real("d3d_set_shading", {0});
    EXPECT_EQ(Render(RS_SHADEMODE), 1u);
    Real("d3d_set_perspective", {0});
    EXPECT_FALSE(g_GPUSide.perspective);

    // The colour is the nearest integer (255.6 -> 256, pure green); start
    // and end are whole numbers.
    Real("d3d_set_fog", {1, 255.6, 10.7, 100});
    EXPECT_EQ(g_GPUSide.fogColour, 256u);
    EXPECT_EQ(g_GPUSide.fogStart, 10);
    // 256 is 0x000100, and the device state gets it with the top byte set to 0xFF. Truncating
    // 255.6 would have given 0x0000FF instead.
    EXPECT_EQ(Render(RS_FOGCOLOR), 0xFF000100u);

    // Both names drive the same render state: one switches it off and the other back on.
    Real("Vexo_EnableAlphaBlend", {0});
    EXPECT_EQ(Render(RS_ALPHABLEND), 0u);
    Real("draw_enable_alphablend", {1});
    EXPECT_EQ(Render(RS_ALPHABLEND), 1u);

    EXPECT_EQ(Real("d3d_end"), 1);
    EXPECT_FALSE(D3D_GetMode());
    // Hidden was last set to 1, so this 0 comes from d3d_end.
    EXPECT_EQ(Render(RS_ZENABLE), 0u);
    EXPECT_TRUE(GraphicsMessages().empty());
}

TEST_F(D3DBuiltins, WorldTransformAndItsStack) {
    Real("d3d_transform_set_translation", {10, 0, 0});
    // An added transform applies after those already there: (1, 0, 0) moves to (11, 0, 0), then
    // turns to (0, -11, 0). The other order would give (10, -1, 0).
    Real("d3d_transform_add_rotation_z", {90});
    std::vector<double> p = Reals(CallAs(nullptr, "d3d_transform_vertex", {1, 0, 0}));
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[0], 0, 1e-5);
    EXPECT_NEAR(p[1], -11, 1e-5);
    EXPECT_NEAR(p[2], 0, 1e-5);

    EXPECT_EQ(Real("d3d_transform_stack_empty"), 1);
    EXPECT_EQ(Real("d3d_transform_stack_push"), 1);
    Real("d3d_transform_set_scaling", {2, 3, 4});
    EXPECT_EQ(Reals(CallAs(nullptr, "d3d_transform_vertex", {1, 1, 1})), (std::vector<double>{2, 3, 4}));
    // Top reloads the saved matrix but leaves it on the stack, which is why the discard below
    // still finds one entry and returns 1.
    EXPECT_EQ(Real("d3d_transform_stack_top"), 1);
    p = Reals(CallAs(nullptr, "d3d_transform_vertex", {1, 0, 0}));
    EXPECT_NEAR(p[1], -11, 1e-5);
    EXPECT_EQ(Real("d3d_transform_stack_discard"), 1);
    EXPECT_EQ(Real("d3d_transform_stack_pop"), 0);  // empty: the world stays
    p = Reals(CallAs(nullptr, "d3d_transform_vertex", {1, 0, 0}));
    EXPECT_NEAR(p[1], -11, 1e-5);

    // Too few arguments: reported, nothing done.
    Real("d3d_transform_set_identity");
    Real("d3d_transform_add_translation", {5, 5});
    EXPECT_EQ(GraphicsMessages(), std::vector<std::string>{"d3d_transform_add_translation: wrong number of arguments"});
    // A partly applied translation would show here as (6, 7, 3).
    EXPECT_EQ(Reals(CallAs(nullptr, "d3d_transform_vertex", {1, 2, 3})), (std::vector<double>{1, 2, 3}));
}

TEST_F(D3DBuiltins, FlushesDrawThePendingBatchAndDropDeviceTextures) {
    CallAs(nullptr, "draw_rectangle", {0, 0, 10, 10, 0});
    EXPECT_EQ(Draws(), 0u);
    EXPECT_EQ(Real("draw_flush"), 0);
    EXPECT_EQ(Draws(), 1u);

    g_TexturesOnDemand = true;  // made on first use, so a flush may drop them
    const uint32_t pixels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    DeviceTexture* texture = Texture_GetDevice(Texture_CreateFromPixels(2, 2, pixels, sizeof pixels));
    DeviceTexture_MakeOnUse(texture);
    // Without a device texture here, the null check after the flush would prove nothing.
    ASSERT_NE(texture->texture, nullptr);
    EXPECT_EQ(Real("draw_texture_flush"), 0);
    EXPECT_EQ(texture->texture, nullptr);
}

}  // namespace
