// The shader built-ins, texture stages and texel sizes. Uniform setters
// flush the batch and apply a pending shader first, so a value lands in the
// shader that draws the next vertices; their handle indexes the current
// shader's constant list.
#include "Function/Function_Shader.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "Function/Function_GraphicsBuiltins.h"
#include "Graphics/Graphics_ShaderSelect.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/ShaderM.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"

#define SHADER_BUILTIN_TABLE(X) \
    X(shader_set, 1) \
    X(shader_reset, 0) \
    X(shader_current, 0) \
    X(shader_get_uniform, 2) \
    X(shader_get_sampler_index, 2) \
    X(shader_set_uniform_i, -1) \
    X(shader_set_uniform_i_array, 2) \
    X(shader_set_uniform_f, -1) \
    X(shader_set_uniform_f_array, 2) \
    X(shader_set_uniform_matrix, 1) \
    X(shader_set_uniform_matrix_array, 2) \
    X(shader_is_compiled, 1) \
    X(shaders_are_supported, 0) \
    X(texture_set_stage, 2) \
    X(texture_get_texel_width, 1) \
    X(texture_get_texel_height, 1)

namespace {

using gfx::F;
using gfx::I;

// The shader an argument names, or null after "Illegal shader handle".
CShader* ShaderArg(ScriptValue* args, int i) {
    CShader* shader = Shader_Get(I(args, i));
    if (!shader) Graphics_ReportError("Illegal shader handle");
    return shader;
}

// Before any upload: what is batched draws with the shader it was batched
// under, and a pending request is bound.
void PrepareUpload() {
    Batch_Flush();
    if (Shader_IsDirty()) Shader_Apply();
}

// The first row of an array argument with at least `least` values, or null
// after the report.
const ArrayRow* FirstRow(ScriptValue* v, int least) {
    if (v->kind != ValueKind::Array || !v->arr) {
        Graphics_ReportError("Illegal argument type");
        return nullptr;
    }
    if (v->arr->rowCount < 1 || v->arr->rows[0].length < least) {
        Graphics_ReportError("Illegal array count");
        return nullptr;
    }
    return &v->arr->rows[0];
}

template <typename T> std::vector<T> RowValues(const ArrayRow& row, int count) {
    std::vector<T> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double d = ScriptValue_ToReal(&row.values[i]);
        if constexpr (std::is_same_v<T, float>) out[i] = static_cast<float>(d);
        else out[i] = Real_TruncateInt32(d);
    }
    return out;
}

// The texture a texture value names, null for -1 or one not usable.
const DeviceTexture* TextureOf(ScriptValue* args, int i) {
    DeviceTexture* device = nullptr;
    TexturePageEntry* entry = nullptr;
    return Texture_ResolveScriptValue(Arg_GetInt64(args, i), &device, &entry) ? device : nullptr;
}

GFX_BUILTIN(shader_set) {
    GFX_NEED(1);
    const int index = I(args, 0);
    if (index != -1 && !ShaderArg(args, 0)) return;
    Shader_Select(index);
}

GFX_BUILTIN(shader_reset) {
    if (argc != 0) {
        gfx::ReportArgumentCount();
        return;
    }
    Shader_Reset();
}

GFX_BUILTIN(shader_current) {
    ScriptValue_SetReal(result, Shader_Requested() ? Shader_Requested()->index : -1);
}

GFX_BUILTIN(shader_get_uniform) {
    ScriptValue_SetReal(result, -1);
    GFX_NEED(2);
    if (const CShader* shader = ShaderArg(args, 0))
        ScriptValue_SetReal(result, Shader_FindUniform(shader, Arg_GetString(args, 1)));
}

GFX_BUILTIN(shader_get_sampler_index) {
    ScriptValue_SetReal(result, -1);
    GFX_NEED(2);
    if (const CShader* shader = ShaderArg(args, 0))
        ScriptValue_SetReal(result, Shader_FindSampler(shader, Arg_GetString(args, 1)));
}

// Up to four values after the handle, missing ones 0, read by `read`.
template <typename T>
void SetUniformValues(int argc, ScriptValue* args, T (*read)(ScriptValue*, int), bool (*set)(int, int, const T*)) {
    GFX_NEED(1);
    PrepareUpload();
    T values[4] = {};
    const int n = std::min(argc - 1, 4);
    for (int i = 0; i < n; ++i)
        values[i] = read(args, i + 1);
    set(I(args, 0), n, values);
}

GFX_BUILTIN(shader_set_uniform_i) { SetUniformValues<int32_t>(argc, args, I, Shader_SetUniformInt); }

GFX_BUILTIN(shader_set_uniform_f) { SetUniformValues<float>(argc, args, F, Shader_SetUniformFloat); }

GFX_BUILTIN(shader_set_uniform_i_array) {
    GFX_NEED(2);
    PrepareUpload();
    if (const ArrayRow* row = FirstRow(&args[1], 1)) {
        const auto values = RowValues<int32_t>(*row, row->length);
        Shader_SetUniformIntArray(I(args, 0), row->length, values.data());
    }
}

GFX_BUILTIN(shader_set_uniform_f_array) {
    GFX_NEED(2);
    PrepareUpload();
    if (const ArrayRow* row = FirstRow(&args[1], 1)) {
        const auto values = RowValues<float>(*row, row->length);
        Shader_SetUniformFloatArray(I(args, 0), row->length, values.data());
    }
}

GFX_BUILTIN(shader_set_uniform_matrix) {
    GFX_NEED(1);
    PrepareUpload();
    float world[16];
    Graphics_GetMatrix(MATRIX_WORLD, world);
    Shader_SetUniformMatrices(I(args, 0), 1, world);
}

GFX_BUILTIN(shader_set_uniform_matrix_array) {
    GFX_NEED(2);
    PrepareUpload();
    if (const ArrayRow* row = FirstRow(&args[1], 16)) {
        const int matrices = row->length / 16;  // whole matrices only
        const auto values = RowValues<float>(*row, 16 * matrices);
        Shader_SetUniformMatrices(I(args, 0), matrices, values.data());
    }
}

GFX_BUILTIN(shader_is_compiled) {
    ScriptValue_SetReal(result, 0);
    GFX_NEED(1);
    if (const CShader* shader = ShaderArg(args, 0)) ScriptValue_SetReal(result, shader->errorText.empty() ? 1 : 0);
}

GFX_BUILTIN(shaders_are_supported) { ScriptValue_SetReal(result, Graphics_ShadersSupported() ? 1 : 0); }

// -1 or a slot not in use leaves the stage empty; a page entry whose page
// is not in use changes nothing.
GFX_BUILTIN(texture_set_stage) {
    GFX_NEED(2);
    Batch_Flush();
    const int stage = I(args, 0);
    if (stage < 0 || stage >= GFX_TEXTURE_STAGES) return;
    const int64_t value = Arg_GetInt64(args, 1);
    DeviceTexture* device = nullptr;
    TexturePageEntry* entry = nullptr;
    if (!Texture_ResolveScriptValue(value, &device, &entry) && TexturePageEntry_FromHandle(value)) return;
    DeviceTexture_SetStage(stage, device);
}

GFX_BUILTIN(texture_get_texel_width) {
    ScriptValue_SetReal(result, 1);
    GFX_NEED(1);
    if (const DeviceTexture* t = TextureOf(args, 0); t && t->width > 0) ScriptValue_SetReal(result, 1.0 / t->width);
}

GFX_BUILTIN(texture_get_texel_height) {
    ScriptValue_SetReal(result, 1);
    GFX_NEED(1);
    if (const DeviceTexture* t = TextureOf(args, 0); t && t->height > 0) ScriptValue_SetReal(result, 1.0 / t->height);
}

}  // namespace

void Shader_RegisterBuiltins() {
#define SHADER_ENTRY(name, count) Builtin_Register(#name, name, count, 0);
    SHADER_BUILTIN_TABLE(SHADER_ENTRY)
#undef SHADER_ENTRY
}
