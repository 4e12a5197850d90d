// A 3D model drawn from its recording on the OpenGL back end (Xvfb + Mesa):
// the device buffers of the 36-byte layout reach the screen at the model's
// position, in the draw colour of the draw.
#include "Graphics/Graphics_3D_Model.h"
#include "Graphics/Graphics_Draw.h"
#include "support/GLPixelFixture.h"

namespace {

class Model3DPixelTest : public GLPixelTest {
protected:
    void TearDown() override {
        Model3D_FreeAll();
        GLPixelTest::TearDown();
    }
};

Model3DCommand Vertex(float x, float y) {
    Model3DCommand c{};
    c.type = MODEL_VERTEX;
    c.c[0].f = x;
    c.c[1].f = y;
    return c;
}

TEST_F(Model3DPixelTest, ARecordedQuadDrawsAtItsPositionInTheDrawColour) {
    const int m = Model3D_Create();
    Model3DCommand begin{};
    begin.type = MODEL_PRIMITIVE_BEGIN;
    begin.c[0].f = 4;
    Model3D_AddCommand(m, begin);
    const float corners[6][2] = {{0, 0}, {16, 0}, {16, 14}, {16, 14}, {0, 14}, {0, 0}};
    for (const auto& c : corners) Model3D_AddCommand(m, Vertex(c[0], c[1]));
    Model3DCommand end{};
    end.type = MODEL_PRIMITIVE_END;
    Model3D_AddCommand(m, end);

    Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
    Draw_SetColour(0x00FF00);
    Model3D_Draw(m, 8, 6, 0, -1);
    auto s = Screen();
    EXPECT_EQ(At(s, 8, 6), 0xFF00FF00u);
    EXPECT_EQ(At(s, 23, 19), 0xFF00FF00u);
    EXPECT_EQ(At(s, 7, 6), 0xFF000000u);
    EXPECT_EQ(At(s, 24, 19), 0xFF000000u);

    // Again from the recording, recoloured red, elsewhere.
    Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
    Draw_SetColour(0x0000FF);
    Model3D_Draw(m, 40, 20, 0, -1);
    s = Screen();
    EXPECT_EQ(At(s, 40, 20), 0xFFFF0000u);
    EXPECT_EQ(At(s, 55, 33), 0xFFFF0000u);
    EXPECT_EQ(At(s, 16, 12), 0xFF000000u);
    EXPECT_EQ(Model3D_Get(m)->recorders.size(), 1u);
}

}  // namespace
