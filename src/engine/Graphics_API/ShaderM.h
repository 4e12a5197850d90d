#pragma once
// Shaders from the game data's SHDR chunk: one record per entry, in list
// order (the list index is the shader's index that scripts use). Each entry
// carries source texts for four targets; this engine compiles the third pair
// (GLSL, vertex and fragment) and keeps the others as they are.
//
// SHDR: a count and that many entry offsets (0: skipped, takes no index).
// An entry: name, type word (bit 31: extended), eight source texts, the
// attribute names, and in an extended entry a version with precompiled
// blocks (not read here). Every offset, count and text is checked against
// the chunk and the game data; a bad one fails the load naming SHDR.

#include <cstdint>
#include <string>
#include <vector>

#include <memory>

#include "Graphics_API/GraphicsDevice.h"

struct GameDataChunk;

// One uniform or sampler of a compiled shader. A register holds `columns`
// values; an element takes `rows` registers.
struct ShaderConstant {
    std::string name;
    bool vertex; // one program serves both stages: its uniforms count as the vertex program's
    int registerIndex, registerCount;
    GfxUniformKind kind;
    int columns, rows;
    int elementSize; // rows x columns
    int elements;
};

// The device side of a compiled shader.
struct NativeShader {
    GfxProgram* program = nullptr;
    std::vector<ShaderConstant> constants;
    ~NativeShader();
};

// Indices of the uniforms the engine feeds itself.
enum ShaderBuiltinUniform {
    SHADER_MATRICES,
    SHADER_LIGHTS_DIRECTION,
    SHADER_LIGHTS_POSRANGE,
    SHADER_LIGHTS_COLOUR,
    SHADER_AMBIENT_COLOUR,
    SHADER_LIGHTING_ENABLED,
    SHADER_BUILTIN_COUNT
};

// The precompiled blocks of an extended entry: offsets of blocks 1 to 6 and
// the lengths of blocks 1 to 4 (0 when the entry has none).
struct ShaderBlocks {
    uint32_t offset[6] = {};
    uint32_t length[4] = {};
};

struct CShader {
    int32_t index = 0;
    std::string name;
    uint32_t type = 0; // the type word without bit 31
    bool extended = false;
    uint32_t version = 0; // of an extended entry
    // Vertex and fragment text of the four targets, in entry order; empty
    // where the entry has none.
    std::string source[8];
    ShaderBlocks blocks;
    std::vector<std::string> attributes;
    // Empty while the shader is usable; otherwise why it is not.
    std::string errorText;
    bool failed = false;
    int failingStage = 0; // 0 vertex, 1 fragment (with an error)

    std::unique_ptr<NativeShader> native; // none when not compiled
    int baseTextureStage = -1;            // sampler stage of ks_BaseTexture
    int builtin[SHADER_BUILTIN_COUNT] = {-1, -1, -1, -1, -1, -1};

    const std::string& Vertex() const { return source[4]; }
    const std::string& Fragment() const { return source[5]; }
};

// Frees every shader, then reads one record per entry and compiles it.
// False (after GameData_Fail) when the chunk does not fit; nothing is kept.
bool Shader_LoadChunk(const GameDataChunk& chunk);
void Shader_FreeAll();
// Registers the SHDR reader with the game data walk.
void Shader_RegisterChunkReader();

int Shader_Count();
// Null outside the list.
CShader* Shader_Get(int index);
bool Shader_Exists(int index);
// Index of the first shader of exactly that name, -1 when none.
int Shader_Find(const char* name);

// Constant-list index of a uniform: "_" + name first, then the name; -1 when
// absent or the shader is not compiled.
int Shader_FindUniform(const CShader* shader, const char* name);
// Sampler stage (register index) of a sampler, by the same lookup; -1 likewise.
int Shader_FindSampler(const CShader* shader, const char* name);

// The shader selected for what is drawn next (null: none), and the one whose
// program is bound. Setting the request binds nothing.
void Shader_SetPending(CShader* shader);
CShader* Shader_Requested();
CShader* Shader_Current();
bool Shader_IsDirty();
// Flushes the batch, binds the request and feeds it the built-in uniforms.
// Binding a shader that did not compile is a fatal run-time error.
void Shader_Apply();

// Uploads to the current shader's constant `index`; false (nothing done)
// without a current compiled shader or for an index outside its list.
bool Shader_SetUniformBool(int index, int value);
bool Shader_SetUniformInt(int index, int count, const int32_t* values); // up to four
bool Shader_SetUniformFloat(int index, int count, const float* values); // up to four
bool Shader_SetUniformIntArray(int index, int count, const int32_t* values);
bool Shader_SetUniformFloatArray(int index, int count, const float* values);
// `count` 4x4 matrices of 16 floats each, row after row.
bool Shader_SetUniformMatrices(int index, int count, const float* values);
