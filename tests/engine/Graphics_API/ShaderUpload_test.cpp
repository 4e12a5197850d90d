// Shaders compiled on the null device: the constant list and its lookups,
// what each upload puts in which register, binding and the built-in
// uniforms, and compile errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Graphics/Graphics_ShaderSelect.h"
#include "Graphics_API/Graphics_3D_Light.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "engine/Graphics_API/ShaderFixture.h"

namespace {

using ShaderUpload = ShaderFixture;

using Registers = std::vector<std::pair<int, std::vector<float>>>;

// Loading compiles the shader and fills its constant list without making it current. The U_
// indices are positions in that list, and the setters in the later tests take them as handles.
TEST_F(ShaderUpload, TheConstantListAndItsLookups) {
    LoadShaders();
    const CShader* flat = Shader_Get(0);
    ASSERT_TRUE(flat->native);
    EXPECT_TRUE(flat->errorText.empty());
    // A uniform array takes one register per element when its elements have four components, so
    // these two elements fill registers 2 and 3.
    const ShaderConstant& pair = flat->native->constants[U_PAIR];
    EXPECT_EQ(pair.registerIndex, 2);
    EXPECT_EQ(pair.registerCount, 2);
    EXPECT_EQ(pair.elementSize, 4);
    EXPECT_EQ(pair.elements, 2);

    // The underscored name wins, looked up with or without its underscore.
    EXPECT_EQ(Shader_FindUniform(flat, "u_colour"), U_UNDERSCORED);
    // Both spellings must lead to the same entry, so a caller need not know which one the shader
    // declares.
    EXPECT_EQ(Shader_FindUniform(flat, "_u_colour"), U_UNDERSCORED);
    EXPECT_EQ(Shader_FindUniform(flat, "u_pair"), U_PAIR);
    EXPECT_EQ(Shader_FindUniform(flat, "u_none"), -1);
    // A name of 3000 characters must simply miss, like any other unknown name.
    EXPECT_EQ(Shader_FindUniform(flat, std::string(3000, 'u').c_str()), -1);
    EXPECT_EQ(Shader_FindSampler(flat, "u_tex0"), 0);
    EXPECT_EQ(Shader_FindSampler(flat, "ks_BaseTexture"), 1);
    // This is the stage that the lookup of ks_BaseTexture gave above. Applying the shader hands it
    // on to g_BatchBaseStage.
    EXPECT_EQ(flat->baseTextureStage, 1);
    EXPECT_EQ(flat->builtin[SHADER_MATRICES], U_MATRICES);
    // A built-in uniform the shader does not declare is kept as -1. ShaderLights below adds the
    // light uniforms to cover the other case.
    EXPECT_EQ(flat->builtin[SHADER_LIGHTS_COLOUR], -1);

    // Not compiled: nothing is found.
    EXPECT_EQ(Shader_FindUniform(Shader_Get(1), "u_colour"), -1);
    EXPECT_EQ(Shader_FindSampler(Shader_Get(1), "u_tex0"), -1);
}

TEST_F(ShaderUpload, ValuesArePackedIntoRegisters) {
    UseFlat();
    const float two[] = {1, 2};
    // An upload covers whole registers, so two floats go out as 1, 2, 0, 0.
    EXPECT_TRUE(Shader_SetUniformFloat(U_COLOUR, 2, two));
    EXPECT_EQ(Floats(), (Registers{{1, {1, 2, 0, 0}}}));

    dev->uniformUploads.clear();
    const float five[] = {1, 2, 3, 4, 5};
    // The fifth value spills into the second register, whose other three components are filled
    // with zeros.
    EXPECT_TRUE(Shader_SetUniformFloatArray(U_PAIR, 5, five));
    EXPECT_EQ(Floats(), (Registers{{2, {1, 2, 3, 4}}, {3, {5, 0, 0, 0}}}));

    // Whole registers go straight in, cut to the uniform's registers.
    dev->uniformUploads.clear();
    const float twelve[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Twelve values would fill registers 2 to 4, but this uniform ends at 3 and U_MAT begins at 4.
    // Values 9 to 12 are dropped, or they would overwrite the matrix.
    EXPECT_TRUE(Shader_SetUniformFloatArray(U_PAIR, 12, twelve));
    EXPECT_EQ(Floats(), (Registers{{2, {1, 2, 3, 4}}, {3, {5, 6, 7, 8}}}));

    dev->uniformUploads.clear();
    const int32_t ints[] = {7, -3};
    // Integers keep their own kind and are not turned into floats, so -3 is compared by its bit
    // pattern. The bool goes through as the 9 it was given, not reduced to 1.
    EXPECT_TRUE(Shader_SetUniformInt(U_COLOUR, 2, ints));
    EXPECT_TRUE(Shader_SetUniformBool(U_COLOUR, 9));
    ASSERT_EQ(dev->uniformUploads.size(), 2u);
    EXPECT_EQ(dev->uniformUploads[0].kind, GFXUNIFORM_INT);
    EXPECT_EQ((std::vector<uint32_t>(dev->uniformUploads[0].bits, dev->uniformUploads[0].bits + 4)),
              (std::vector<uint32_t>{7, static_cast<uint32_t>(-3), 0, 0}));
    EXPECT_EQ(dev->uniformUploads[1].kind, GFXUNIFORM_BOOL);
    EXPECT_EQ(dev->uniformUploads[1].bits[0], 9u);

    // Handles outside the list do nothing.
    dev->uniformUploads.clear();
    EXPECT_FALSE(Shader_SetUniformFloat(-1, 2, two));
    EXPECT_FALSE(Shader_SetUniformFloat(7, 2, two));
    EXPECT_TRUE(dev->uniformUploads.empty());
}

TEST_F(ShaderUpload, NoCurrentShaderTakesNoUploads) {
    // The shader is compiled but neither requested nor applied. A valid handle alone is therefore
    // not enough: the setters need a current shader and report false without one.
    LoadShaders();
    const float two[] = {1, 2};
    EXPECT_FALSE(Shader_SetUniformFloat(U_COLOUR, 2, two));
    EXPECT_FALSE(Shader_SetUniformMatrices(U_MAT, 0, two));
    EXPECT_TRUE(dev->uniformUploads.empty());
}

// A type-1 shader receives each square matrix transposed; others receive
// the values in the order given.
TEST_F(ShaderUpload, MatricesAreTransposedForTypeOneOnly) {
    // Each element holds its own index, so a register's contents show which elements reached it.
    // In the order given register 4 gets 0, 1, 2, 3; transposed it gets 0, 4, 8, 12.
    float m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(i);
    for (uint32_t type : {2u, 1u}) {
        // The type has to be set before UseFlat, which loads the shader.
        flatType = type;
        UseFlat();
        EXPECT_TRUE(Shader_SetUniformMatrices(U_MAT, 1, m));
        // Six values are first padded with zeros to a full matrix, with rows 0 1 2 3 and 4 5 0 0
        // and two empty ones. Transposing that gives 0 4 0 0, then 1 5 0 0, 2 0 0 0 and 3 0 0 0.
        EXPECT_TRUE(Shader_SetUniformFloatArray(U_MAT, 6, m)); // packed, then transposed alike
        const Registers asGiven = {
            {4, {0, 1, 2, 3}}, {5, {4, 5, 6, 7}}, {6, {8, 9, 10, 11}}, {7, {12, 13, 14, 15}}};
        const Registers transposed = {
            {4, {0, 4, 8, 12}}, {5, {1, 5, 9, 13}}, {6, {2, 6, 10, 14}}, {7, {3, 7, 11, 15}}};
        const Registers packedAsGiven = {
            {4, {0, 1, 2, 3}}, {5, {4, 5, 0, 0}}, {6, {0, 0, 0, 0}}, {7, {0, 0, 0, 0}}};
        const Registers packedTransposed = {
            {4, {0, 4, 0, 0}}, {5, {1, 5, 0, 0}}, {6, {2, 0, 0, 0}}, {7, {3, 0, 0, 0}}};
        // The log is not cleared between the two uploads, so the expected list is the full matrix
        // followed by the packed one.
        Registers want = type == 1 ? transposed : asGiven;
        for (const auto& r : type == 1 ? packedTransposed : packedAsGiven)
            want.push_back(r);
        EXPECT_EQ(Floats(), want) << "type " << type;
        // The shader is unbound before it is freed, and the game data is released too, so that the
        // next pass loads afresh with its own type.
        Shader_SetPending(nullptr);
        Shader_Apply();
        Shader_FreeAll();
        GameData_Release();
    }
}

TEST_F(ShaderUpload, ApplyingBindsAndFeedsTheMatrices) {
    LoadShaders();
    CShader* flat = Shader_Get(0);
    // A request only records the shader and marks the state dirty. The program, the base stage and
    // the matrices follow at Shader_Apply.
    Shader_SetPending(flat);
    EXPECT_TRUE(Shader_IsDirty());
    EXPECT_EQ(dev->program, nullptr); // a request binds nothing
    Shader_Apply();
    EXPECT_FALSE(Shader_IsDirty());
    EXPECT_EQ(Shader_Current(), flat);
    EXPECT_EQ(dev->program, flat->native->program);
    EXPECT_EQ(g_BatchBaseStage, 1);
    // View, projection, world, world x view, world x view x projection.
    ASSERT_EQ(dev->uniformUploads.size(), 20u);
    // Five matrices of four rows make the 20 uploads, one register per row from register 8 on.
    // World is matrix 2, so its last row is upload 4 * 2 + 3 = 11 and lands in register 8 + 8 + 3
    // = 19.
    for (int m = 0; m < 5; ++m) {
        float want[16];
        Graphics_GetMatrix(m, want);
        for (int r = 0; r < 4; ++r) {
            const NullUniformUpload& u = dev->uniformUploads[4 * m + r];
            EXPECT_EQ(u.reg, 8 + 4 * m + r);
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(u.Float(c), want[4 * r + c]) << m << "," << r << "," << c;
        }
    }
    // A matrix change reaches the current shader.
    dev->uniformUploads.clear();
    // A scale by 2 with the translation 5, 6, 7 in the last row, so that row's first value tells
    // the new matrix from the old.
    float world[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1};
    Graphics_SetMatrix(MATRIX_WORLD, world);
    // Changing one matrix sends all five again, since the products containing world change with
    // it.
    ASSERT_EQ(dev->uniformUploads.size(), 20u);
    EXPECT_EQ(dev->uniformUploads[11].Float(0), 5.0f); // world's last row

    Shader_SetPending(nullptr);
    Shader_Apply();
    EXPECT_EQ(dev->program, nullptr);
    EXPECT_EQ(g_BatchBaseStage, 0);
    // The log is emptied first, so the final check sees only what this call sends. With no shader
    // current, a matrix change must upload nothing.
    dev->uniformUploads.clear();
    Graphics_SetMatrix(MATRIX_WORLD, world);
    EXPECT_TRUE(dev->uniformUploads.empty());
}

// A layer's shader: selected around its elements, an index naming no shader
// selects none.
TEST_F(ShaderUpload, ALayerSelectsItsShaderAndResetsIt) {
    LoadShaders();
    // Unlike Shader_SetPending, selecting takes effect at once, with no Shader_Apply in between.
    Shader_Select(0);
    EXPECT_EQ(Shader_Current(), Shader_Get(0));
    EXPECT_EQ(dev->program, Shader_Get(0)->native->program);
    Shader_Reset();
    EXPECT_EQ(Shader_Current(), nullptr);
    EXPECT_EQ(dev->program, nullptr);
    // Shader 0 is selected again so that index 99 has something to drop. Starting from no shader,
    // a call that ignored the bad index would pass as well.
    Shader_Select(0);
    Shader_Select(99);
    EXPECT_EQ(Shader_Current(), nullptr);
    EXPECT_EQ(dev->program, nullptr);
}

// A clear drawn as a quad puts the shader aside: it comes back bound (its
// matrices fed again), and a request made before the clear stays pending.
TEST_F(ShaderUpload, AManualClearPutsTheShaderAsideAndBringsItBack) {
    UseFlat();
    g_Display.manualClears = true;
    Graphics_Clear(0xFF0000FFu, 1.0f, 0, 1);
    EXPECT_EQ(Shader_Current(), Shader_Get(0));
    EXPECT_EQ(dev->program, Shader_Get(0)->native->program);
    // UseFlat leaves the upload log empty, so these 20 come from the clear alone. Feeding the
    // matrices for the quad as well would give more.
    EXPECT_EQ(dev->uniformUploads.size(), 20u);  // ks_Matrices once, on the way back

    // The request for no shader is left unapplied on purpose. Restoring must bring back the
    // current shader without using up or overwriting that request.
    Shader_SetPending(nullptr);
    Graphics_Clear(0xFF0000FFu, 1.0f, 0, 1);
    EXPECT_EQ(Shader_Current(), Shader_Get(0));
    EXPECT_EQ(Shader_Requested(), nullptr);
    EXPECT_TRUE(Shader_IsDirty());
    // g_Display is global, so the flag is put back for the tests that follow.
    g_Display.manualClears = false;
}

// A shader declaring the light uniforms receives the light state when it is
// bound: the ambient colour as four components, each light's vectors, its
// colour only while enabled, and the lighting switch.
class ShaderLights : public ShaderFixture {
protected:
    void Configure() override {
        ShaderFixture::Configure();
        // The uniforms are appended after the fixture's own, which keeps the U_ positions valid.
        // They must be in place before LoadShaders compiles the shader.
        auto& u = NullDevice_Config().programUniforms;
        u.push_back({"ks_AmbientColour", GFXUNIFORM_FLOAT, 0, 0, 4, 1, 1});
        u.push_back({"ks_Lights_Direction", GFXUNIFORM_FLOAT, 0, 0, 4, 1, 8});
        u.push_back({"ks_Lights_PosRange", GFXUNIFORM_FLOAT, 0, 0, 4, 1, 8});
        u.push_back({"ks_Lights_Colour", GFXUNIFORM_FLOAT, 0, 0, 4, 1, 8});
        u.push_back({"ks_LightingEnabled", GFXUNIFORM_BOOL, 0, 0, 1, 1, 1});
    }
    void TearDown() override {
        // The light state is reset here so that lights defined by one test do not show up in the
        // next.
        Light_Reset();
        ShaderFixture::TearDown();
    }
    // The last values uploaded to register `offset` of a uniform.
    const NullUniformUpload* At(const char* uniform, int offset) const {
        // Gives null when the shader lacks the uniform or nothing was uploaded to that register.
        // The result points into the upload log, so do not keep it across a further upload or a
        // clear of the log.
        const CShader* shader = Shader_Get(0);
        const int index = Shader_FindUniform(shader, uniform);
        if (index < 0) return nullptr;
        // Each light's entry takes one register, so the offset is the light's index.
        const int reg = shader->native->constants[index].registerIndex + offset;
        const NullUniformUpload* last = nullptr;
        for (const NullUniformUpload& u : dev->uniformUploads)
            if (u.reg == reg) last = &u;
        return last;
    }
    // Needs four wanted values, as the loop reads all four. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    void Expect(const char* uniform, int offset, std::vector<float> want) const {
        const NullUniformUpload* u = At(uniform, offset);
        ASSERT_NE(u, nullptr) << uniform << "[" << offset << "]";
        EXPECT_EQ(u->kind, GFXUNIFORM_FLOAT);
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(u->Float(c), want[c]) << uniform << "[" << offset << "]." << c;
    }
};

TEST_F(ShaderLights, BindingFeedsTheLightsTheAmbientColourAndTheSwitch) {
    LoadShaders();
    Light_Reset();
    // The lowest byte is the first component: 0x80402010 arrives as 0x10, 0x20, 0x40 and 0x80,
    // each divided by 255.
    Light_DefineAmbient(0x80402010u);
    Light_DefineDirection(0, 0, 0, 5, 0x0000FFu);  // along +z, red
    Light_Enable(0, true);
    Light_DefinePoint(3, 1, 2, 3, 50, 0x00FF00u);  // defined, not enabled
    Light_SetLighting(true);
    Shader_SetPending(Shader_Get(0));
    Shader_Apply();

    Expect("ks_AmbientColour", 0, {0x10 / 255.0f, 0x20 / 255.0f, 0x40 / 255.0f, 0x80 / 255.0f});
    // The direction 0, 0, 5 arrives at unit length and reversed, with 1 as its fourth component.
    // Light 3 is a point light, so its direction entry stays zero and its position and range go to
    // ks_Lights_PosRange instead.
    Expect("ks_Lights_Direction", 0, {0, 0, -1, 1});
    Expect("ks_Lights_Direction", 3, {0, 0, 0, 0});
    Expect("ks_Lights_PosRange", 3, {1, 2, 3, 50});
    Expect("ks_Lights_PosRange", 0, {0, 0, 0, 0});
    Expect("ks_Lights_Colour", 0, {1, 0, 0, 1});
    // Light 3 is defined but not enabled: its position was sent above, yet its colour is zero, so
    // it adds nothing. Light 7 was never defined and is zero too.
    Expect("ks_Lights_Colour", 3, {0, 0, 0, 0});
    Expect("ks_Lights_Colour", 7, {0, 0, 0, 0});
    // Expect accepts float uploads only, so the switch is checked through its raw bits.
    const NullUniformUpload* on = At("ks_LightingEnabled", 0);
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->kind, GFXUNIFORM_BOOL);
    EXPECT_EQ(on->bits[0], 1u);

    // Lights reach a bound shader only when it is bound again.
    dev->uniformUploads.clear();
    Light_Enable(3, true);
    Light_SetLighting(false);
    EXPECT_TRUE(dev->uniformUploads.empty());
    // Unbinding first makes the second Shader_Apply bind the shader anew, which is when the light
    // state is read.
    Shader_SetPending(nullptr);
    Shader_Apply();
    Shader_SetPending(Shader_Get(0));
    Shader_Apply();
    Expect("ks_Lights_Colour", 3, {0, 1, 0, 1});
    EXPECT_EQ(At("ks_LightingEnabled", 0)->bits[0], 0u);
}

// An empty subclass gives the compile error tests a suite name of their own on the same fixture.
class ShaderCompileError : public ShaderUpload {};

TEST_F(ShaderCompileError, TheCompilersTextIsTheErrorOfItsStage) {
    struct Case {
        const char* failsOn;
        int stage;
        const char* console;
    };
    // Each case fails on a name from one stage's source: gl_Position for the vertex stage (0),
    // ks_FragColour for the fragment stage (1). The console headings differ in punctuation, as
    // only the vertex one ends in a colon.
    const Case cases[] = {
        {"gl_Position", 0, "Error in vertex shader \"shFlat\":\n\n 0:1: 'gl_Position' : syntax error\n"},
        {"ks_FragColour", 1, "Error in fragment shader \"shFlat\"\n\n 0:1: 'ks_FragColour' : syntax error\n"},
    };
    for (const Case& c : cases) {
        // Must be set before LoadShaders, since the shader is compiled there.
        NullDevice_Config().programFailsOn = c.failsOn;
        const std::string console = LoadShaders();
        const CShader* flat = Shader_Get(0);
        ASSERT_NE(flat, nullptr);
        // A shader that fails to compile keeps its place in the list with no native part, so code
        // reaching through native has to check it first.
        EXPECT_FALSE(flat->native);
        EXPECT_EQ(flat->failingStage, c.stage);
        // errorText holds the compiler's bare message, while the console line adds the heading, a
        // leading space and a newline.
        EXPECT_EQ(flat->errorText, std::string("0:1: '") + c.failsOn + "' : syntax error");
        EXPECT_NE(console.find(c.console), std::string::npos) << console;
        Shader_FreeAll();
        GameData_Release();
    }
}

} // namespace
