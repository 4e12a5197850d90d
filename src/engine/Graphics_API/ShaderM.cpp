/*
 * Loads the SHDR chunk into CShader objects, compiles them and feeds uniforms to the active one. A
 * shader that does not compile stays in the list with its error text, which Shader_Apply reports
 * when it is applied. Shader_SetPending just notes a request; Shader_Apply makes it current, sets
 * the device program and uploads the matrices and lights. The uniform setters write to the current
 * shader, so an index from Shader_FindUniform is meaningful only while the shader it came from is
 * current.
 */
#include "Graphics_API/ShaderM.h"

#include <algorithm>
#include <memory>

#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Core/ChunkReader.h"
#include "Core/GameData.h"
#include "Graphics_API/Graphics_3D_Light.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/VertexBatch.h"

namespace {

// Owns the shaders, and a position here is the shader's index. The two pointers below borrow from
// it, so Shader_FreeAll clears them before the list.
std::vector<std::unique_ptr<CShader>> g_Shaders;
CShader* g_Requested = nullptr;
CShader* g_Current = nullptr;
bool g_Dirty = false;

const char* const kBuiltinNames[SHADER_BUILTIN_COUNT] = {"ks_Matrices",        "ks_Lights_Direction",
                                                         "ks_Lights_PosRange", "ks_Lights_Colour",
                                                         "ks_AmbientColour",   "ks_LightingEnabled"};

constexpr uint32_t kExtendedBit = 0x80000000u;
// 4 + 4 + 8 * 4 + 4 bytes; the attribute name offsets follow directly.
constexpr uint32_t kFixedFields = 44; // name, type word, eight texts, attribute count

const char* const kSourceNames[8] = {"first vertex", "first fragment", "second vertex", "second fragment",
                                     "third vertex", "third fragment", "fourth vertex", "fourth fragment"};

// Blocks 1 to 4 (offset, length), then block 5 and 6 offsets each followed by
// a word that is not read. The blocks are not read here, but what they claim
// must lie in the game data all the same.
bool ReadBlocks(ChunkReader& r, const GameDataView& data, uint32_t at, uint32_t entry, CShader* s) {
    // Version 1 entries have 32 bytes of blocks and later versions 16 more behind them, so the
    // position moves on between the two steps.
    if (s->version >= 1) {
        if (!r.Require(at, 32, "shader blocks")) return false;
        for (int b = 0; b < 4; ++b) {
            s->blocks.offset[b] = r.U32(at + 8 * b);
            s->blocks.length[b] = r.U32(at + 8 * b + 4);
        }
        at += 32;
    }
    if (s->version >= 2) {
        if (!r.Require(at, 16, "shader blocks")) return false;
        s->blocks.offset[4] = r.U32(at);
        s->blocks.offset[5] = r.U32(at + 8);
    }
    for (int b = 0; b < 6; ++b) {
        // Blocks 5 and 6 come without a length, so just their offset is checked. An offset of 0
        // means no block. The limit is the whole game data, not this chunk.
        const uint32_t length = b < 4 ? s->blocks.length[b] : 0;
        if (s->blocks.offset[b] != 0 && !data.Contains(s->blocks.offset[b], length)) {
            return r.Fail("shader entry at offset %u has block %d at %u (%u bytes) outside the game data",
                          entry, b + 1, s->blocks.offset[b], length);
        }
    }
    return true;
}

// On failure the shader is left partly filled, and the caller has to discard it.
bool ReadEntry(ChunkReader& r, const GameDataView& data, uint32_t at, CShader* s) {
    if (!r.Require(at, kFixedFields, "shader entry")) return false;
    const uint32_t typeWord = r.U32(at + 4);
    // The top bit tells that a version word follows the names; the rest is the type. 0x80000001 is
    // an extended entry of type 1.
    s->extended = (typeWord & kExtendedBit) != 0;
    s->type = typeWord & ~kExtendedBit;
    if (!r.Text(r.U32(at), &s->name, "shader name")) return false;
    for (int t = 0; t < 8; ++t) {
        if (!r.Text(r.U32(at + 8 + 4 * t), &s->source[t], kSourceNames[t])) return false;
    }
    const uint32_t count = r.U32(at + 40);
    // Checked before the resize, so a damaged count fails the load instead of asking for a huge
    // allocation.
    if (!r.InChunk(at + kFixedFields, 4 * static_cast<size_t>(count))) {
        return r.Fail("shader entry at offset %u has %u attribute names that run past the chunk", at, count);
    }
    s->attributes.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (!r.Text(r.U32(at + kFixedFields + 4 * static_cast<size_t>(i)), &s->attributes[i],
                    "attribute name")) {
            return false;
        }
    }
    if (!s->extended) return true;
    // With 3 attribute names the version lies at at + 44 + 12, that is at + 56.
    const uint32_t versionAt = at + kFixedFields + 4 * count;
    if (!r.Require(versionAt, 4, "shader version")) return false;
    s->version = r.U32(versionAt);
    return ReadBlocks(r, data, versionAt + 4, at, s);
}

// Needs s->native set, since the finders called below search the list filled here. A position in
// that list is the index callers hold, so its order must not change afterwards.
void BuildConstantList(CShader* s) {
    const GfxProgram* program = s->native->program;
    for (int i = 0; i < program->UniformCount(); ++i) {
        const GfxUniform& u = program->Uniform(i);
        s->native->constants.push_back({u.name, true, u.registerIndex, u.registerCount, u.kind, u.columns,
                                        u.rows, u.rows * u.columns, u.elements});
    }
    // The sampler gives a register number, the built-ins below a list position; both are -1 when
    // the shader does not declare the name.
    s->baseTextureStage = Shader_FindSampler(s, "ks_BaseTexture");
    for (int b = 0; b < SHADER_BUILTIN_COUNT; ++b)
        s->builtin[b] = Shader_FindUniform(s, kBuiltinNames[b]);
}

void FailCompile(CShader* s, int stage, const char* text) {
    s->failed = true;
    s->failingStage = stage;
    s->errorText = text;
}

// Compiles the third pair; false with no error text when there is no pair.
bool NativeShader_Compile(CShader* s) {
    if (s->Vertex().empty() || s->Fragment().empty()) return false;
    GfxDevice* device = Graphics_Device();
    if (device == nullptr) {
        FailCompile(s, 0, "no graphics device to compile on");
        return false;
    }
    GfxProgramError error{};
    GfxProgram* program = nullptr;
    if (device->CreateProgram(s->Vertex().c_str(), s->Fragment().c_str(), &program, &error) != GFX_OK ||
        program == nullptr) {
        // Any stage other than 1 is reported as the vertex stage.
        const int stage = error.stage == 1 ? 1 : 0;
        if (error.text[0] == 0) {
            FailCompile(s, stage, "D3DXCompile failed - result\n");
        } else if (stage == 0) {
            g_OutputConsole.Output("Error in vertex shader \"%s\":\n\n %s\n", s->name.c_str(), error.text);
            FailCompile(s, 0, error.text);
        } else {
            g_OutputConsole.Output("Error in fragment shader \"%s\"\n\n %s\n", s->name.c_str(), error.text);
            FailCompile(s, 1, error.text);
        }
        return false;
    }
    // Made only once a program exists, so a shader without native is one whose compile failed, and
    // other functions test for that.
    s->native = std::make_unique<NativeShader>();
    s->native->program = program;
    BuildConstantList(s);
    return true;
}

// The constant list lookup of both finders: "_" + name wins over the name.
const ShaderConstant* FindConstant(const CShader* s, const char* name, int* index) {
    if (s == nullptr || !s->native || name == nullptr) return nullptr;
    const std::string underscored = std::string("_") + name;
    const auto& list = s->native->constants;
    // The whole list is searched for the underscored name before the plain one gets its turn. The
    // index is written only on a hit.
    for (const char* want : {underscored.c_str(), name}) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].name == want) {
                *index = static_cast<int>(i);
                return &list[i];
            }
        }
    }
    return nullptr;
}

// The constant of the current shader that an upload goes to, or null.
const ShaderConstant* UploadTarget(int index) {
    // Goes by g_Current, not g_Requested: a value set between Shader_SetPending and Shader_Apply
    // still goes to the shader being replaced. The index -1 of an undeclared uniform gives null,
    // and the setters then answer false.
    if (g_Current == nullptr || !g_Current->native) return nullptr;
    const auto& list = g_Current->native->constants;
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[index];
}

// Without a device nothing is sent, yet the setters still answer true: their answer tells that the
// constant exists, not that it arrived.
void Upload(GfxUniformKind kind, const ShaderConstant& c, const void* registers, int count) {
    if (GfxDevice* device = Graphics_Device(); device != nullptr && count > 0) {
        device->SetUniformRegisters(kind, c.registerIndex, registers, count);
    }
}

// Swaps component j of register i with component i of register j in each
// block of n x n registers.
template <typename T> void TransposeBlocks(T* registers, int count, int n) {
    // Registers are four components apart whatever n is, so with n = 3 the fourth component stays
    // put. An incomplete block at the end is left alone.
    for (int block = 0; block + n <= count; block += n) {
        T* b = registers + 4 * block;
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j)
                std::swap(b[4 * i + j], b[4 * j + i]);
        }
    }
}

// Sends exactly one register. Missing components are 0 and values past the fourth are ignored, so
// 5 and 6 go up as (5, 6, 0, 0).
template <typename T> bool SetVector(GfxUniformKind kind, int index, int count, const T* values) {
    const ShaderConstant* c = UploadTarget(index);
    if (c == nullptr) return false;
    T reg[4] = {};
    for (int i = 0; i < std::min(count, 4); ++i)
        reg[i] = values[i];
    Upload(kind, *c, reg, 1);
    return true;
}

// Spreads tightly packed values over four-component registers, one vector or matrix row to a
// register.
template <typename T> bool SetArray(GfxUniformKind kind, int index, int count, const T* values) {
    const ShaderConstant* c = UploadTarget(index);
    if (c == nullptr || count < 0) return false;
    const int columns = std::clamp(c->columns, 1, 4);
    const int rows = std::max(c->rows, 1);
    // Four-component vectors already have the register layout, so they go up without a copy.
    if (c->columns == 4 && c->rows == 1 && count % 4 == 0) {
        Upload(kind, *c, values, std::min(count / 4, c->registerCount));
        return true;
    }
    // Rounds up to whole elements. Seven values for a three-component vector need (7 + 2) / 3 = 3
    // registers; ten values for a 3 x 3 matrix need (10 + 8) / 9 * 3 = 6. What the values do not
    // fill stays 0.
    const int64_t elementSize = static_cast<int64_t>(rows) * columns;
    const int64_t registers = (count + elementSize - 1) / elementSize * rows;
    std::vector<T> packed(4 * static_cast<size_t>(registers), T{});
    // With three columns, value 6 goes to 4 * 2 + 0 = 8, the start of the third register.
    for (int k = 0; k < count; ++k)
        packed[4 * (k / columns) + k % columns] = values[k];
    // Type 1 shaders get square matrices with rows and columns swapped. This must follow the
    // packing, as TransposeBlocks expects the register layout.
    if (rows >= 2 && rows == columns && g_Current->type == 1)
        TransposeBlocks(packed.data(), (int)registers, rows);
    // Capped at the constant's own registers, so a long array does not run over those of another
    // constant.
    Upload(kind, *c, packed.data(), static_cast<int>(std::min<int64_t>(registers, c->registerCount)));
    return true;
}

// The five transform matrices. ks_Matrices declares them in the order the
// transforms keep them, so they go up as they are.
static_assert(MATRIX_VIEW == 0 && MATRIX_PROJECTION == 1 && MATRIX_WORLD == 2 && MATRIX_WORLD_VIEW == 3 &&
              MATRIX_WVP == 4);
// The hook may still point here after Shader_FreeAll has cleared g_Current, hence the null test. A
// shader without ks_Matrices has -1 and gets no upload.
void UploadMatrices(const float (*matrices)[16]) {
    const int index = g_Current ? g_Current->builtin[SHADER_MATRICES] : -1;
    if (index >= 0) Shader_SetUniformMatrices(index, 5, matrices[0]);
}

// Returns early when the compile worked or has left its own error. What remains is a shader
// without vertex or fragment text, which gets a general message.
void Compile(CShader* s) {
    if (NativeShader_Compile(s) || s->failed) return;
    g_OutputConsole.Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                           s->name.c_str());
    s->errorText = "Invalid shader";
    s->failed = true;
}

} // namespace

NativeShader::~NativeShader() {
    if (program) program->Release();
}

void Shader_FreeAll() {
    g_Requested = g_Current = nullptr;
    g_Dirty = false;
    g_Shaders.clear();
}

// Replaces the shaders of an earlier load. A bad entry leaves the list empty and fails the load,
// while a compile error is just kept in its shader.
bool Shader_LoadChunk(const GameDataChunk& chunk) {
    Shader_FreeAll();
    std::string error;
    ChunkReader r(chunk.block.base, chunk.block.size, chunk.offset, chunk.size, "SHDR", &error);
    const int32_t n = r.ok() ? r.List(chunk.offset, "shader list") : -1;
    if (n < 0) return ChunkReader::Report(chunk, error);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t at = r.U32(chunk.offset + 4 + 4 * static_cast<size_t>(i));
        // Empty slots get no index: the offsets A, 0, B make shaders 0 and 1.
        if (at == 0) continue;
        auto shader = std::make_unique<CShader>();
        shader->index = static_cast<int32_t>(g_Shaders.size());
        if (!ReadEntry(r, chunk.block, at, shader.get())) {
            Shader_FreeAll();
            return ChunkReader::Report(chunk, error);
        }
        g_Shaders.push_back(std::move(shader));
    }
    // Compiled once every entry was read, so a bad entry fails the load
    // before anything is compiled or reported.
    for (auto& shader : g_Shaders)
        Compile(shader.get());
    return true;
}

void Shader_RegisterChunkReader() {
    GameData_RegisterChunk("SHDR", Shader_LoadChunk, Shader_FreeAll);
}

int Shader_Count() {
    return static_cast<int>(g_Shaders.size());
}

CShader* Shader_Get(int index) {
    return Shader_Exists(index) ? g_Shaders[index].get() : nullptr;
}

bool Shader_Exists(int index) {
    return index >= 0 && index < Shader_Count();
}

// The match is exact, and of shaders with the same name the first is found.
int Shader_Find(const char* name) {
    if (name == nullptr) return -1;
    for (const auto& shader : g_Shaders) {
        if (shader->name == name) return shader->index;
    }
    return -1;
}

int Shader_FindUniform(const CShader* shader, const char* name) {
    int index = -1;
    return FindConstant(shader, name, &index) ? index : -1;
}

// Gives the sampler's register, not its list position, so the result is no index for the uniform
// setters.
int Shader_FindSampler(const CShader* shader, const char* name) {
    int index = -1;
    const ShaderConstant* c = FindConstant(shader, name, &index);
    return c ? c->registerIndex : -1;
}

// Null asks for no shader. Asking for the current one again clears the flag, so switching away and
// back leaves nothing to apply.
void Shader_SetPending(CShader* shader) {
    g_Requested = shader;
    g_Dirty = g_Requested != g_Current;
}

CShader* Shader_Requested() {
    return g_Requested;
}
CShader* Shader_Current() {
    return g_Current;
}
bool Shader_IsDirty() {
    return g_Dirty;
}

namespace {

// The ambient colour, the lights (colours times their enabled value) and
// the lighting switch, to the built-in uniforms the shader declares.
void UploadLights(const int* builtin) {
    const LightState& s = Light_State();
    float ambient[4];
    // The lowest byte comes first: 0xFF0000FF gives (1, 0, 0, 1).
    for (int i = 0; i < 4; ++i) ambient[i] = static_cast<float>((s.ambient >> (8 * i)) & 0xFF) / 255.0f;
    // A light whose enabled value is 0 goes up with a black colour, which is how the shader learns
    // that it is off.
    float colours[LIGHT_COUNT][4];
    for (int l = 0; l < LIGHT_COUNT; ++l)
        for (int i = 0; i < 4; ++i) colours[l][i] = s.colour[l][i] * s.enabled[l];
    // Built-ins the shader lacks are -1, which UploadTarget refuses, so none is tested here.
    SetArray(GFXUNIFORM_FLOAT, builtin[SHADER_AMBIENT_COLOUR], 4, ambient);
    SetArray(GFXUNIFORM_FLOAT, builtin[SHADER_LIGHTS_DIRECTION], 4 * LIGHT_COUNT, &s.direction[0][0]);
    SetArray(GFXUNIFORM_FLOAT, builtin[SHADER_LIGHTS_COLOUR], 4 * LIGHT_COUNT, &colours[0][0]);
    SetArray(GFXUNIFORM_FLOAT, builtin[SHADER_LIGHTS_POSRANGE], 4 * LIGHT_COUNT, &s.posRange[0][0]);
    Shader_SetUniformBool(builtin[SHADER_LIGHTING_ENABLED], s.lighting ? 1 : 0);
}

}  // namespace

void Shader_Apply() {
    // Must come before the switch, so that vertices gathered so far are drawn with the old
    // program.
    Batch_Flush();
    g_Current = g_Requested;
    g_Dirty = false;
    GfxDevice* device = Graphics_Device();
    // Cleared first, so that neither a null nor a failed shader leaves the hook set on return.
    g_ShaderMatrixUpload = nullptr;
    if (g_Current == nullptr) {
        if (device) device->SetProgram(nullptr);
        g_BatchBaseStage = 0;
        return;
    }
    // Has to be tested before native is used below, because a failed shader has none.
    if (g_Current->failed) {
        const std::string text =
            std::string(g_Current->failingStage == 0
                            ? "FATAL ERROR in Vertex Shader compilation\n\nShaderName: "
                            : "FATAL ERROR in Fragment Shader compilation\n\nShaderName: ") +
            g_Current->name + "\n\n" + g_Current->errorText;
        Error_ReportRuntime(text.c_str(), true);
        return;
    }
    if (device) device->SetProgram(g_Current->native->program);
    g_ShaderMatrixUpload = UploadMatrices;
    // The uploads find their target through g_Current, so they have to come after it was set
    // above. Values a caller set for its own uniforms are not sent again here.
    UploadMatrices(g_Transforms.matrix);
    g_BatchBaseStage = g_Current->baseTextureStage;
    UploadLights(g_Current->builtin);
}

bool Shader_SetUniformBool(int index, int value) {
    const int32_t v = value;
    return SetVector(GFXUNIFORM_BOOL, index, 1, &v);
}

bool Shader_SetUniformInt(int index, int count, const int32_t* values) {
    return SetVector(GFXUNIFORM_INT, index, count, values);
}

bool Shader_SetUniformFloat(int index, int count, const float* values) {
    return SetVector(GFXUNIFORM_FLOAT, index, count, values);
}

bool Shader_SetUniformIntArray(int index, int count, const int32_t* values) {
    return SetArray(GFXUNIFORM_INT, index, count, values);
}

bool Shader_SetUniformFloatArray(int index, int count, const float* values) {
    return SetArray(GFXUNIFORM_FLOAT, index, count, values);
}

bool Shader_SetUniformMatrices(int index, int count, const float* values) {
    const ShaderConstant* c = UploadTarget(index);
    if (c == nullptr || count < 0) return false;
    // The caller passes 16 floats a matrix. They are copied because the transpose works in place
    // and must not change the caller's data.
    std::vector<float> registers(values, values + 16 * static_cast<size_t>(count));
    if (c->rows == 4 && c->columns == 4 && g_Current->type == 1)
        TransposeBlocks(registers.data(), 4 * count, 4);
    Upload(GFXUNIFORM_FLOAT, *c, registers.data(), 4 * count);
    return true;
}
