#pragma once
// Shaders on the null device: the SHDR fixture loaded (shader 0 "shFlat"
// compiled with the uniforms below, shader 1 "shOld" without a GLSL pair),
// and the float registers each upload sets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/GameDataView.h"
#include "Graphics_API/ShaderM.h"
#include "Runner/Runner_Form.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "support/GameDataLoad.h"

// Registers: _u_colour 0, u_colour 1, u_pair 2-3, u_mat 4-7, ks_Matrices
// 8-27; samplers u_tex0 on unit 0, ks_BaseTexture on unit 1.
const GfxUniform kUniforms[] = {
    {"_u_colour", GFXUNIFORM_FLOAT, 0, 0, 4, 1, 1},   {"u_colour", GFXUNIFORM_FLOAT, 0, 0, 4, 1, 1},
    {"u_pair", GFXUNIFORM_FLOAT, 0, 0, 4, 1, 2},      {"u_mat", GFXUNIFORM_FLOAT, 0, 0, 4, 4, 1},
    {"u_tex0", GFXUNIFORM_SAMPLER, 0, 0, 1, 1, 1},    {"ks_BaseTexture", GFXUNIFORM_SAMPLER, 0, 0, 1, 1, 1},
    {"ks_Matrices", GFXUNIFORM_FLOAT, 0, 0, 4, 4, 5},
};
enum { U_UNDERSCORED, U_COLOUR, U_PAIR, U_MAT, U_TEX0, U_BASE, U_MATRICES };

class ShaderFixture : public NullGraphicsTest, public TestGameData {
  protected:
    const char* failsOn = nullptr;
    uint32_t flatType = 2;

    void Configure() override {
        NullDevice_Config().programUniforms.assign(std::begin(kUniforms), std::end(kUniforms));
        NullDevice_Config().programFailsOn = failsOn;
    }
    void SetUp() override {
        NullGraphicsTest::SetUp();
        GameData_ResetChunkReaders();
        Shader_RegisterChunkReader();
    }
    void TearDown() override {
        Shader_SetPending(nullptr);
        Shader_Apply();
        Shader_FreeAll();
        GameData_ResetChunkReaders();
        GameData_Release();
        GameData_ClearError();
        NullGraphicsTest::TearDown();
    }
    // Loads the fixture (shader 0 "shFlat" with a GLSL pair, shader 1
    // "shOld" without one); returns the console text.
    std::string LoadShaders() {
        std::vector<uint8_t> data = LoadHexFixture("shdr.hex");
        std::memcpy(data.data() + 36, &flatType, 4);
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(LoadChunks(std::move(data))) << GameData_LastError();
        return ::testing::internal::GetCapturedStdout();
    }
    void UseFlat() {
        LoadShaders();
        Shader_SetPending(Shader_Get(0));
        Shader_Apply();
        dev->uniformUploads.clear();
    }
    // The float registers uploaded since the last clear, by register.
    std::vector<std::pair<int, std::vector<float>>> Floats() const {
        std::vector<std::pair<int, std::vector<float>>> out;
        for (const NullUniformUpload& u : dev->uniformUploads) {
            EXPECT_EQ(u.kind, GFXUNIFORM_FLOAT);
            out.push_back({u.reg, {u.Float(0), u.Float(1), u.Float(2), u.Float(3)}});
        }
        return out;
    }
};
