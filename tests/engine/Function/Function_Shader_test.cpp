// The shader built-ins on the null device, over the SHDR fixture: selection
// and its handle errors, lookups, what each setter uploads, the fatal error
// of an uncompiled shader, texture stages and texel sizes.
#include "Function/Function_Shader.h"

#include "Code/ErrorReport.h"
#include "Function/Function_Graphics.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/TexturesM.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"
#include "engine/Graphics_API/ShaderFixture.h"
#include "support/BuiltinCall.h"
#include "support/RuntimeErrorCapture.h"

namespace {

using Registers = std::vector<std::pair<int, std::vector<float>>>;

// These tests call the shader built-ins by name and watch two outlets: the null device, which
// records the program, the textures and the uniform uploads, and the list of renderer messages.
// Setup loads the fixture's shaders, of which 0 compiles and 1 does not, and then empties the
// messages. Uploaded() and Reports() hand over what has gathered and clear it, so a check made
// through them covers only the calls since the last one.
class ShaderBuiltins : public ShaderFixture {
protected:
    void SetUp() override {
        ShaderFixture::SetUp();
        // The built-in table outlives a single test, so one known name is looked up first to keep
        // the family from being registered twice.
        if (Builtin_FindIndex("shader_set") < 0) Shader_RegisterBuiltins();
        LoadShaders();
        // Anything reported while the shaders load is dropped here, or the first Reports() of a
        // test would return it too.
        GraphicsMessages().clear();
    }
    static double Real(const char* name, std::initializer_list<Val> args = {}) {
        return CallAs(nullptr, name, args).v.real;
    }
    // The copy is taken before the record is cleared. The clear drops uploads of every kind, so
    // integer uploads have to be checked on the device before this is called.
    Registers Uploaded() {
        Registers out = Floats();
        dev->uniformUploads.clear();
        return out;
    }
    static std::vector<std::string> Reports() {
        std::vector<std::string> out = GraphicsMessages();
        GraphicsMessages().clear();
        return out;
    }
};

TEST_F(ShaderBuiltins, SelectionLookupsAndBadHandles) {
    EXPECT_EQ(Real("shader_current"), -1);
    CallAs(nullptr, "shader_set", {-1});  // nothing current: nothing happens
    EXPECT_EQ(dev->program, nullptr);

    CallAs(nullptr, "shader_set", {0});
    EXPECT_EQ(Real("shader_current"), 0);
    // The device already holds the program when the call returns, so shader_set takes effect at
    // once and does not wait for a draw.
    EXPECT_EQ(dev->program, Shader_Get(0)->native->program);
    EXPECT_EQ(Real("shader_get_uniform", {0, "u_colour"}), U_UNDERSCORED);
    EXPECT_EQ(Real("shader_get_uniform", {0, "u_none"}), -1);
    EXPECT_EQ(Real("shader_get_sampler_index", {0, "ks_BaseTexture"}), 1);
    EXPECT_EQ(Real("shader_get_uniform", {1, "u_colour"}), -1);  // not compiled
    EXPECT_EQ(Real("shader_is_compiled", {0}), 1);
    EXPECT_EQ(Real("shader_is_compiled", {1}), 0);
    EXPECT_TRUE(Reports().empty());

    // Bad handles report and change nothing.
    CallAs(nullptr, "shader_set", {2});
    EXPECT_EQ(Real("shader_get_uniform", {-3, "u_colour"}), -1);
    EXPECT_EQ(Real("shader_get_sampler_index", {7, "u_tex0"}), -1);
    EXPECT_EQ(Real("shader_is_compiled", {2}), 0);
    // The four calls above used the handles 2, -3, 7 and 2, and each must leave exactly one
    // message.
    EXPECT_EQ(Reports(), std::vector<std::string>(4, "Illegal shader handle"));
    // Shader 0 is still selected, so the refused shader_set did not deselect it.
    EXPECT_EQ(Real("shader_current"), 0);

    CallAs(nullptr, "shader_reset", {1});  // with an argument: reported, nothing done
    EXPECT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Real("shader_current"), 0);
    CallAs(nullptr, "shader_reset");
    EXPECT_EQ(Real("shader_current"), -1);
    EXPECT_EQ(dev->program, nullptr);
    // The expected answer is asked of the engine, so the test holds whether or not shaders are
    // supported.
    EXPECT_EQ(Real("shaders_are_supported"), Graphics_ShadersSupported() ? 1 : 0);
}

TEST_F(ShaderBuiltins, SettersUploadToTheShaderAboutToDraw) {
    // A pending request is applied before the value goes up.
    Shader_SetPending(Shader_Get(0));
    CallAs(nullptr, "shader_set_uniform_f", {U_COLOUR, 1, 2});
    EXPECT_EQ(Shader_Current(), Shader_Get(0));
    Registers after = Uploaded();
    ASSERT_FALSE(after.empty());
    // Only the last upload is compared, because applying the pending shader may send registers of
    // its own first. The two values 1 and 2 are filled up with zeros to a register of four.
    EXPECT_EQ(after.back(), (Registers::value_type{1, {1, 2, 0, 0}}));

    CallAs(nullptr, "shader_set_uniform_i", {U_COLOUR, 7.9, -2.5, 3});
    ASSERT_EQ(dev->uniformUploads.size(), 1u);
    EXPECT_EQ(dev->uniformUploads[0].kind, GFXUNIFORM_INT);
    // Fractions are cut towards zero: 7.9 becomes 7 and -2.5 becomes -2. The bits are compared
    // unsigned, so -2 appears as 4294967294, and the component that was not given is 0.
    EXPECT_EQ((std::vector<uint32_t>(dev->uniformUploads[0].bits, dev->uniformUploads[0].bits + 4)),
              (std::vector<uint32_t>{7, static_cast<uint32_t>(-2), 3, 0}));
    dev->uniformUploads.clear();

    CallAs(nullptr, "shader_set_uniform_f_array", {U_PAIR, RealArray({1, 2, 3, 4, 5})});
    // Five values need two registers: 1 to 4 fill register 2, and 5 goes to register 3 followed by
    // zeros.
    EXPECT_EQ(Uploaded(), (Registers{{2, {1, 2, 3, 4}}, {3, {5, 0, 0, 0}}}));

    std::vector<double> twenty(20);
    for (int i = 0; i < 20; ++i) twenty[i] = i;
    CallAs(nullptr, "shader_set_uniform_matrix_array", {U_MAT, RealArray(twenty)});  // one whole matrix
    // Values 0 to 15 fill registers 4 to 7, four to each. The remaining 16 to 19 do not make a
    // second matrix and are not uploaded.
    EXPECT_EQ(Uploaded(), (Registers{{4, {0, 1, 2, 3}}, {5, {4, 5, 6, 7}}, {6, {8, 9, 10, 11}}, {7, {12, 13, 14, 15}}}));

    float world[16];
    Graphics_GetMatrix(MATRIX_WORLD, world);
    CallAs(nullptr, "shader_set_uniform_matrix", {U_MAT});
    Registers m = Uploaded();
    ASSERT_EQ(m.size(), 4u);
    // The matrix goes up in the order it is stored, so its elements 12 to 15 land in the last of
    // the four registers.
    EXPECT_EQ(m[3], (Registers::value_type{7, {world[12], world[13], world[14], world[15]}}));
    EXPECT_TRUE(Reports().empty());

    // Arrays that do not fit are reported and upload nothing.
    CallAs(nullptr, "shader_set_uniform_matrix_array", {U_MAT, RealArray(std::vector<double>(15, 1.0))});
    CallAs(nullptr, "shader_set_uniform_f_array", {U_PAIR, RealArray({})});
    CallAs(nullptr, "shader_set_uniform_i_array", {U_PAIR, 3});
    // The messages come in call order: 15 values are one short of a matrix, an empty array has
    // nothing to send, and 3 is no array.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Illegal array count", "Illegal array count", "Illegal argument type"}));
    // The last Uploaded() left the record empty, so anything found here would come from the three
    // refused calls.
    EXPECT_TRUE(dev->uniformUploads.empty());
}

TEST_F(ShaderBuiltins, SettingAShaderThatDidNotCompileIsFatal) {
    // The capture must exist before the call, so that the fatal error is caught by it.
    RuntimeErrorCapture errors;
    CallAs(nullptr, "shader_set", {1});
    ASSERT_TRUE(errors.Raised());
    EXPECT_NE(std::string(Error_LastText()).find("FATAL ERROR in Vertex Shader compilation\n\nShaderName: shOld"),
              std::string::npos)
        << Error_LastText();
    EXPECT_EQ(dev->program, nullptr);
}

TEST_F(ShaderBuiltins, TextureStagesAndTexelSizes) {
    // With 4 by 2 pixels the two texel sizes differ, 1/4 = 0.25 across and 1/2 = 0.5 down, so
    // swapping width and height would show.
    const int slot = Texture_CreateBlank(4, 2, false, false, 0);
    GfxTexture* device = Texture_GetDevice(slot)->texture;
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(Real("texture_get_texel_width", {-1}), 1);
    EXPECT_EQ(Real("texture_get_texel_height", {-1}), 1);
    EXPECT_EQ(Real("texture_get_texel_width", {slot}), 0.25);
    EXPECT_EQ(Real("texture_get_texel_height", {slot}), 0.5);
    EXPECT_EQ(Real("texture_get_texel_width", {slot + 50}), 1);  // names nothing

    CallAs(nullptr, "texture_set_stage", {8, slot});
    CallAs(nullptr, "texture_set_stage", {3, slot});
    CallAs(nullptr, "texture_set_stage", {9, slot});  // no such stage
    EXPECT_EQ(dev->texture[8], device);
    EXPECT_EQ(dev->texture[3], device);
    // Both -1 and a slot that names no texture unbind the stage; neither leaves the earlier
    // texture in place.
    CallAs(nullptr, "texture_set_stage", {3, -1});
    CallAs(nullptr, "texture_set_stage", {8, slot + 50});
    EXPECT_EQ(dev->texture[3], nullptr);
    EXPECT_EQ(dev->texture[8], nullptr);
    // The texture is freed only after both stages have let go of it, so the device keeps no
    // pointer to it.
    Texture_Free(slot);
}

}  // namespace
