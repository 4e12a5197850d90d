// Shaders of a kdat-built game on the OpenGL back end: its instance draws
// through the shader built-ins, and the frame read back shows what each
// shader did. The game's shaders: a uniform colour, a pass-through of the
// vertex colour and base texture, one whose vertex source does not compile,
// and one without a GLSL pair.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Code/ErrorReport.h"
#include "Function/Function_Shader.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"
#include "engine/Graphics/GameFrameCapture.h"
#include "support/BuildPaths.h"
#include "support/ConsoleCapture.h"
#include "support/OneUnitLink.h"
#include "support/RuntimeErrorCapture.h"
#include "support/WindowChoice.h"

namespace {

constexpr int kShaderW = 160, kShaderH = 120;
constexpr int kShaderQuad = 0;
enum { kColour, kPass, kBroken, kEmpty };

double g_compiled[4];

double Real(CInstance* self, const char* name, std::initializer_list<Val> args) {
    return CallAs(self, name, args).v.real;
}

void ShaderPainterDraw(CInstance* self, CInstance*) {
    for (int s = 0; s < 4; ++s) g_compiled[s] = Real(self, "shader_is_compiled", {s});
    CallAs(self, "shader_set", {kColour});
    const double u = Real(self, "shader_get_uniform", {kColour, "u_colour"});
    CallAs(self, "shader_set_uniform_f", {u, 0.2, 0.4, 0.6, 1.0});
    CallAs(self, "draw_rectangle", {10, 10, 29, 29, false});
    CallAs(self, "shader_set", {kPass});
    CallAs(self, "draw_sprite", {kShaderQuad, 0, 40, 10});
    CallAs(self, "shader_reset");
    CallAs(self, "draw_sprite", {kShaderQuad, 0, 60, 10});  // unshaded, to compare with
}

TEST(ShaderPixelTest, AGamesShadersDrawAndReportTheirErrors) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    GraphicsBuiltins_EnsureRegistered();
    if (Builtin_FindIndex("shader_set") < 0) Shader_RegisterBuiltins();
    std::string fatal;
    GameFrameCapture frame{kShaderW, kShaderH, [&fatal] {
                               RuntimeErrorCapture errors;
                               CallAs(nullptr, "shader_set", {kBroken});
                               if (errors.Raised()) fatal = Error_LastText();
                               CallAs(nullptr, "shader_reset");
                           },
                           {}};
    ConsoleCapture console;
    std::string error;
    ASSERT_TRUE(frame.Run(FixturesDir() + "/games/shaders", OneUnitLink<ShaderPainterDraw>("ksl_Object_Painter_Draw_0"),
                          &error))
        << error;
    ASSERT_EQ(frame.screen.size(), static_cast<size_t>(kShaderW * kShaderH)) << "no frame was read back";
    auto at = [&](int x, int y) { return frame.screen[static_cast<size_t>(y) * kShaderW + x] & 0xFFFFFFu; };

    // The uniform colour, exactly, over the whole rectangle.
    for (int y = 11; y < 29; ++y)
        for (int x = 11; x < 29; ++x) ASSERT_EQ(at(x, y), 0x336699u) << x << "," << y;
    EXPECT_EQ(at(8, 15), 0x404040u);
    EXPECT_EQ(at(31, 15), 0x404040u);

    // The pass-through draw lands on the unshaded draw's pixels.
    int sprite = 0;
    for (int y = 10; y < 18; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(at(40 + x, y), at(60 + x, y)) << x << "," << y;
            sprite += at(60 + x, y) != 0x404040u;
        }
    EXPECT_GT(sprite, 0);

    EXPECT_EQ(g_compiled[kColour], 1);
    EXPECT_EQ(g_compiled[kPass], 1);
    EXPECT_EQ(g_compiled[kBroken], 0);
    EXPECT_EQ(g_compiled[kEmpty], 0);
    EXPECT_TRUE(console.Contains("Error in vertex shader \"shBroken\":\n\n ")) << console.text;
    EXPECT_TRUE(console.Contains("Invalid shader (is it marked as incompatible type for this target?) \"shEmpty\":\n"))
        << console.text;
    EXPECT_NE(fatal.find("FATAL ERROR in Vertex Shader compilation\n\nShaderName: shBroken"), std::string::npos)
        << fatal;
}

}  // namespace
