// A vertex buffer of a script's own format drawn on the OpenGL back end
// (Xvfb + Mesa): its declaration feeds the device's inputs.
#include "Buffer/Buffer_Vertex.h"
#include "support/BuiltinCall.h"
#include "support/GLPixelFixture.h"

namespace {

class VertexPixelTest : public GLPixelTest {
protected:
    void SetUp() override {
        GLPixelTest::SetUp();
        if (Builtin_FindIndex("vertex_format_begin") < 0) {
            VertexFormat_RegisterBuiltins();
            VertexBuffer_RegisterBuiltins();
        }
    }
    void TearDown() override {
        if (window) {
            VertexBuffer_FreeAll();
            VertexFormat_FreeAll();
        }
        GLPixelTest::TearDown();
    }
    static double Do(const char* name, std::initializer_list<Val> args = {}) {
        return CallAs(nullptr, name, args).v.real;
    }
};

// Position, an unused float and the colour: the colour sits where no
// flexible format would put it. Drawn as built and frozen.
TEST_F(VertexPixelTest, ACustomFormatBufferDraws) {
    Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
    Do("vertex_format_begin");
    Do("vertex_format_add_position");
    Do("vertex_format_add_custom", {1, 12});
    Do("vertex_format_add_colour");
    const double format = Do("vertex_format_end");
    const double vb = Do("vertex_create_buffer");
    Do("vertex_begin", {vb, format});
    const double corners[6][2] = {{8, 6}, {24, 6}, {24, 20}, {24, 20}, {8, 20}, {8, 6}};
    for (const auto& c : corners) {
        Do("vertex_colour", {vb, 0x00FF00, 1.0});
        Do("vertex_float1", {vb, 123.0});
        Do("vertex_position", {vb, c[0], c[1]});
    }
    Do("vertex_end", {vb});
    Do("vertex_submit", {vb, 4, -1});
    Batch_Flush();
    auto s = Screen();
    ExpectRect(s, 8, 6, 23, 19, 0xFF00FF00u);

    Do("vertex_freeze", {vb});
    Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
    Do("vertex_submit", {vb, 4, -1});
    EXPECT_EQ(At(Screen(), 16, 12), 0xFF00FF00u);
}

}  // namespace
