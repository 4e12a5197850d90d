// Programs from GLSL source on the OpenGL back end (Xvfb + Mesa): what the
// device adds around a game's sources, the uniform list it reports, register
// uploads and the errors of each stage.
#include <string>

#include "Graphics_API/GraphicsDevice.h"
#include "support/GLPixelFixture.h"

namespace {

const char* const kVertex = R"(
in vec3 ks_Position;
in vec4 ks_Colour;
uniform mat4 u_wvp;
out vec4 v_colour;
void main() {
    gl_Position = u_wvp * vec4(ks_Position, 1.0);
    v_colour = ks_Colour;
}
)";

// The uniform colour times both samplers' texels (the batch binds its own
// white texture on stage 0).
const char* const kFragment = R"(
in vec4 v_colour;
uniform vec4 u_colour;
uniform vec4 u_pair[2];
uniform ivec2 u_count;
uniform bool u_flag;
uniform mat3 u_turn;
uniform sampler2D u_first;
uniform sampler2D u_second;
void main() {
    vec4 c = u_colour * texture(u_first, vec2(0.5)) * texture(u_second, vec2(0.5));
    if (u_flag) c = v_colour;
    if (u_count.x == 12345) c += u_pair[1] + vec4(u_turn[0], float(u_count.y));  // kept, never taken
    ks_FragColour = c;
}
)";

class GLProgramTest : public GLPixelTest {
protected:
    GfxProgram* program = nullptr;
    GfxProgramError error{};
    DeviceTexture* green = nullptr;

    void TearDown() override {
        if (window) {
            Batch_Flush();
            Graphics_Device()->SetProgram(nullptr);
            if (program) program->Release();
            DeviceTexture_SetStage(1, nullptr);
            if (green) DeviceTexture_Free(green);
        }
        GLPixelTest::TearDown();
    }
    // A green texel on stage 1, the program bound, the transform uploaded.
    void Begin() {
        ASSERT_EQ(Device()->CreateProgram(kVertex, kFragment, &program, &error), GFX_OK) << error.text;
        Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
        const uint32_t texel = 0xFF00FF00u;
        TextureImageInfo info{};
        green = DeviceTexture_CreateFromRaw(&texel, 1, 1, &info);
        ASSERT_NE(green, nullptr);
        Batch_Flush();
        Device()->SetProgram(program);
        DeviceTexture_SetStage(1, green);
        UploadTransform();
    }
    GfxDevice* Device() { return Graphics_Device(); }
    const GfxUniform* Find(const char* name) {
        for (int i = 0; i < program->UniformCount(); ++i) {
            if (std::string(program->Uniform(i).name) == name) return &program->Uniform(i);
        }
        return nullptr;
    }
    void SetFloats(const char* name, std::initializer_list<float> values) {
        const GfxUniform* u = Find(name);
        ASSERT_NE(u, nullptr) << name;
        std::vector<float> regs(values);
        regs.resize((regs.size() + 3) / 4 * 4, 0.0f);
        Device()->SetUniformRegisters(GFXUNIFORM_FLOAT, u->registerIndex, regs.data(), static_cast<int>(regs.size() / 4));
    }
    // The engine's Direct3D-style transform, one register per matrix row.
    void UploadTransform() {
        const GfxUniform* u = Find("u_wvp");
        ASSERT_NE(u, nullptr);
        Device()->SetUniformRegisters(GFXUNIFORM_FLOAT, u->registerIndex, g_Transforms.matrix[MATRIX_WVP], 4);
    }
};

TEST_F(GLProgramTest, TheUniformListNumbersRegistersAndSamplerUnits) {
    ASSERT_EQ(Device()->CreateProgram(kVertex, kFragment, &program, &error), GFX_OK) << error.text;
    struct Want {
        const char* name;
        GfxUniformKind kind;
        int columns, rows, elements;
    };
    const Want wants[] = {
        {"u_wvp", GFXUNIFORM_FLOAT, 4, 4, 1}, {"u_colour", GFXUNIFORM_FLOAT, 4, 1, 1},
        {"u_pair", GFXUNIFORM_FLOAT, 4, 1, 2}, {"u_count", GFXUNIFORM_INT, 2, 1, 1},
        {"u_flag", GFXUNIFORM_BOOL, 1, 1, 1},  {"u_turn", GFXUNIFORM_FLOAT, 3, 3, 1},
        {"u_first", GFXUNIFORM_SAMPLER, 1, 1, 1}, {"u_second", GFXUNIFORM_SAMPLER, 1, 1, 1},
    };
    EXPECT_EQ(program->UniformCount(), 8);  // the device's own uniforms are not listed
    std::vector<bool> taken(64, false);
    for (const Want& w : wants) {
        const GfxUniform* u = Find(w.name);
        ASSERT_NE(u, nullptr) << w.name;
        EXPECT_EQ(u->kind, w.kind) << w.name;
        EXPECT_EQ(u->columns, w.columns) << w.name;
        EXPECT_EQ(u->rows, w.rows) << w.name;
        EXPECT_EQ(u->elements, w.elements) << w.name;
        if (w.kind == GFXUNIFORM_SAMPLER) continue;
        // Value registers do not overlap.
        EXPECT_EQ(u->registerCount, w.rows * w.elements) << w.name;
        for (int r = u->registerIndex; r < u->registerIndex + u->registerCount; ++r) {
            EXPECT_FALSE(taken[r]) << w.name;
            taken[r] = true;
        }
    }
    // Samplers take the units in the list's order.
    const bool firstBefore = Find("u_first") < Find("u_second");
    EXPECT_EQ(Find("u_first")->registerIndex, firstBefore ? 0 : 1);
    EXPECT_EQ(Find("u_second")->registerIndex, firstBefore ? 1 : 0);
}

// Drawn through a program, a quad covers the pixels the fixed-function
// program covers; uniforms, a texture on a later stage and the alpha test on
// ks_FragColour reach the draw.
TEST_F(GLProgramTest, AProgramDrawsWithItsUniformsOnTheFixedFunctionPixels) {
    Begin();
    SetFloats("u_colour", {1.0f, 1.0f, 0.0f, 1.0f});  // yellow, times the green texel
    Rect16(8, 6, 24, 20, 0xFFFF00FFu);
    Batch_Flush();
    auto s = Screen();
    ExpectRect(s, 8, 6, 23, 19, 0xFF00FF00u);

    // A bool register and the vertex colour; then a colour the alpha test drops.
    const int32_t on[4] = {1, 0, 0, 0};
    Device()->SetUniformRegisters(GFXUNIFORM_BOOL, Find("u_flag")->registerIndex, on, 1);
    Rect16(30, 6, 34, 10, 0xFFFF00FFu);
    Batch_Flush();
    EXPECT_EQ(At(Screen(), 31, 7), 0xFFFF00FFu);
    GPU_SetAlphaTest(true);
    GPU_SetAlphaRef(128);
    RenderStateCache::SetState(RS_ALPHAFUNC, 7);  // greater or equal
    Rect16(40, 6, 44, 10, 0x40FFFFFFu);
    Rect16(46, 6, 50, 10, 0xC0FFFFFFu);
    Batch_Flush();
    GPU_SetAlphaTest(false);
    s = Screen();
    EXPECT_EQ(At(s, 41, 7), 0xFF000000u);
    EXPECT_EQ(At(s, 47, 7) & 0x00FFFFFFu, 0x00C0C0C0u);  // blended over black
}

// Registers outside every value uniform and uploads of the other kind
// change nothing; back on the fixed function, drawing is as before.
TEST_F(GLProgramTest, StrayUploadsChangeNothingAndNoProgramIsTheFixedFunction) {
    Begin();
    SetFloats("u_colour", {1.0f, 1.0f, 1.0f, 1.0f});
    const float junk[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    const int32_t ints[4] = {1, 1, 1, 1};
    Device()->SetUniformRegisters(GFXUNIFORM_FLOAT, 1000, junk, 2);
    Device()->SetUniformRegisters(GFXUNIFORM_FLOAT, -5, junk, 2);
    Device()->SetUniformRegisters(GFXUNIFORM_INT, Find("u_colour")->registerIndex, ints, 1);
    Rect16(0, 0, 4, 4, 0xFFFFFFFFu);
    Batch_Flush();
    EXPECT_EQ(At(Screen(), 1, 1), 0xFF00FF00u);
    Device()->SetProgram(nullptr);
    Rect16(0, 0, 4, 4, 0xFFFF0000u);
    Batch_Flush();
    EXPECT_EQ(At(Screen(), 1, 1), 0xFFFF0000u);
}

TEST_F(GLProgramTest, ErrorsCarryTheLogAndTheStage) {
    const std::string fragmentReadingV = "in vec3 v_colour;\nvoid main() { ks_FragColour = vec4(v_colour, 1.0); }\n";
    struct Case {
        const char* what;
        std::string vertex, fragment;
        int stage;
    } cases[] = {
        {"vertex syntax", "void main() { gl_Position = vec4(1.0) }\n", kFragment, 0},
        {"fragment syntax", kVertex, "void main() { ks_FragColour = vec4(1.0) }\n", 1},
        {"fragment unknown name", kVertex, "void main() { ks_FragColour = u_none; }\n", 1},
        {"link: the stages disagree", kVertex, fragmentReadingV, 1},
    };
    for (const Case& c : cases) {
        error = {};
        GfxProgram* p = reinterpret_cast<GfxProgram*>(1);
        EXPECT_NE(Device()->CreateProgram(c.vertex.c_str(), c.fragment.c_str(), &p, &error), GFX_OK) << c.what;
        EXPECT_EQ(p, nullptr) << c.what;
        EXPECT_EQ(error.stage, c.stage) << c.what;
        EXPECT_NE(error.text[0], 0) << c.what;
    }
}

}  // namespace
